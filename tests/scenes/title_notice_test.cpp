// The title screen says what a screener must know about the data folder
// before a child is tested: that nothing can be saved there (its lock cannot
// be taken), and that the settings file could not be read whole (its
// damaged part kept aside, byte for byte, before the defaults were written).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "common/headless_app.hpp"
#include "game/gameflow.hpp"
#include "platform/scene/game_object.hpp"
#include "platform/scene/scene.hpp"
#include "platform/store/store.hpp"
#include "platform/ui/ui.hpp"
#include "scenes/build_game.hpp"

namespace {

namespace fs = std::filesystem;
using testing_support::HeadlessApp;

const platform::GameObject* Below(const platform::GameObject& root, const std::string& name) {
  if (root.name == name) return &root;
  for (const platform::GameObject* child : root.children()) {
    if (const platform::GameObject* found = Below(*child, name)) return found;
  }
  return nullptr;
}

// The game as it starts on `data`, tapped once on its opening screen: the
// notice its title shows (a title with a notice waits for a touch of its
// own; one without goes on at the opening's tap).
std::string TitleNotice(const fs::path& data) {
  platform::headless::HeadlessConfig config = platform::headless::DefaultHeadlessConfig();
  config.fileRoot = data;
  HeadlessApp h(config, scenes::GameAppConfig());
  scenes::BuildGame(h.app);
  h.RunFor(0.5);
  h.input().TapAt(h.app.time().time, {640, 360});
  h.RunFor(5.0);
  EXPECT_EQ(h.app.scene().buildIndex(), 1);
  auto* flow = h.scene().Find("GameFlow")->GetComponent<game::Gameflow>();
  const platform::GameObject* notice =
      flow->titleGO ? Below(*flow->titleGO, "StoreNotice") : nullptr;
  EXPECT_NE(notice, nullptr);
  if (notice == nullptr) return "(no notice)";
  std::string text = notice->GetComponent<platform::Text>()->text;
  if (text.empty()) {
    EXPECT_NE(flow->gameState, game::gamestate::titleScreen) << "one tap goes on";
    return text;
  }
  EXPECT_EQ(flow->gameState, game::gamestate::titleScreen) << "the notice waits to be read";
  EXPECT_TRUE(notice->activeInHierarchy());
  h.input().TapAt(h.app.time().time, {640, 360});
  h.RunFor(1.0);
  EXPECT_NE(flow->gameState, game::gamestate::titleScreen) << "a tap after it goes on";
  return text;
}

TEST(TitleNotice, NothingToSayOnAHealthyFolder) {
  testing_support::TemporaryFolder home;
  EXPECT_EQ(TitleNotice(home.path() / "hearing-game"), "");
}

TEST(TitleNotice, ALockThatCannotBeTakenSaysNothingCanBeSaved) {
  testing_support::TemporaryFolder home;
  const fs::path data = home.path() / "hearing-game";
  fs::create_directories(data / ".lock" / "planted");
  const std::string notice = TitleNotice(data);
  EXPECT_NE(notice.find("Nothing can be saved in " + data.string()), std::string::npos) << notice;
  EXPECT_NE(notice.find((data / ".lock").string()), std::string::npos) << notice;
}

TEST(TitleNotice, AnUnreadableSettingsFileIsKeptAsideAndSaidSo) {
  testing_support::TemporaryFolder home;
  const fs::path data = home.path() / "hearing-game";
  {
    platform::SaveStore store(data);
    store.Save("orvSettings.txt?tag=numRounds", 5);
  }
  const std::string garbage = "\x01\x02 not a record: a copy cut in the middle";
  {
    std::ofstream out(data / "orvSettings.txt", std::ios::binary | std::ios::app);
    out << garbage << "\n";
  }
  const std::string notice = TitleNotice(data);
  EXPECT_NE(notice.find("The settings file could not be read whole: 1 line of it was kept in "
                        "orvSettings.txt.damaged"),
            std::string::npos)
      << notice;
  std::ifstream aside(data / "orvSettings.txt.damaged", std::ios::binary);
  std::string kept((std::istreambuf_iterator<char>(aside)), std::istreambuf_iterator<char>());
  EXPECT_EQ(kept, garbage + "\n");
  std::ifstream settings(data / "orvSettings.txt", std::ios::binary);
  const std::string now((std::istreambuf_iterator<char>(settings)),
                        std::istreambuf_iterator<char>());
  EXPECT_EQ(now.find("not a record"), std::string::npos);
}

}  // namespace
