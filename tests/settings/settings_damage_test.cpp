// A settings file changed behind the game's back: converted to CR LF line
// ends (a copy through another system) it reads as it is, calibration
// included; one that cannot be read whole has its damaged lines kept aside,
// byte for byte, before the defaults are written, and a notice says so.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "settings/settings_store.hpp"
#include "settings_test_support.hpp"

namespace {

namespace fs = std::filesystem;
using settings::headphonetype;
using settings_testing::CountingView;
using settings_testing::SettingsFixture;
using settings_testing::TestFlow;

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void WriteAll(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// Settings as the game leaves them after a screener chose headphones.
void StoreChosenHeadphones(const fs::path& folder) {
  TestFlow flow;
  CountingView view;
  platform::SaveStore store(folder);
  settings::SettingsFile file(flow, store, view);
  file.StartupLoad(settings::devicetype::Other);
  flow.calibrationSetting = 56;
  flow.headphoneType = headphonetype::KOSS_UR20;
  file.saveHeadphones();
  flow.numRounds = 7;
  file.saveSettings();
}

TEST(SettingsDamage, ACrLfSettingsFileKeepsEverySettingCalibrationIncluded) {
  testing_support::TemporaryFolder folder;
  StoreChosenHeadphones(folder.path());
  const fs::path path = folder.path() / "orvSettings.txt";
  std::string converted;
  for (const char c : ReadAll(path)) {
    if (c == '\n') converted += '\r';
    converted += c;
  }
  WriteAll(path, converted);

  TestFlow flow;
  CountingView view;
  platform::SaveStore store(folder.path());
  settings::SettingsFile file(flow, store, view);
  file.StartupLoad(settings::devicetype::Other);
  EXPECT_EQ(flow.calibrationSetting, 56);
  EXPECT_EQ(flow.headphoneType, headphonetype::KOSS_UR20);
  EXPECT_EQ(flow.numRounds, 7);
  EXPECT_TRUE(store.Notices().empty());
  EXPECT_FALSE(fs::exists(folder.path() / "orvSettings.txt.damaged"));
}

TEST(SettingsDamage, AFileThatCannotBeReadWholeIsKeptAsideBeforeTheDefaultsAreWritten) {
  testing_support::TemporaryFolder folder;
  StoreChosenHeadphones(folder.path());
  const fs::path path = folder.path() / "orvSettings.txt";
  // Every record changed by one byte: nothing of it reads.
  std::string bytes = ReadAll(path);
  std::string damaged;
  std::istringstream lines(bytes);
  for (std::string line; std::getline(lines, line);) {
    line[line.size() / 2] ^= 0x20;
    damaged += line + "\n";
  }
  WriteAll(path, damaged);

  TestFlow flow;
  CountingView view;
  platform::SaveStore store(folder.path());
  settings::SettingsFile file(flow, store, view);
  file.StartupLoad(settings::devicetype::Other);
  EXPECT_EQ(flow.calibrationSetting, 999);  // asked for again
  EXPECT_EQ(ReadAll(folder.path() / "orvSettings.txt.damaged"), damaged);
  ASSERT_EQ(store.Notices().size(), 1U);
  EXPECT_NE(store.Notices()[0].find("could not be read whole"), std::string::npos);
  EXPECT_EQ(store.Damage("orvSettings.txt").damagedLines, 0U);
  // The defaults are in the file now, and read back.
  EXPECT_TRUE(store.Exists(SettingsFixture::Path("tonesToUse")));
}

}  // namespace
