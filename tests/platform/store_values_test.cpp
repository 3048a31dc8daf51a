// The save-file store's operations: typed round trips through the disk,
// snapshots, delete, exists, and the errors a caller can cause.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "platform/core/console.hpp"
#include "platform/store/store.hpp"
#include "store_test_support.hpp"

namespace {

using ORVUtilities::DateTime;
using ORVUtilities::DateTimeKind;
using platform::SaveStore;
using platform::StoreError;
using platform::StoreValue;
using store_testing::Describe;
using store_testing::LoadLike;
using store_testing::TempFolder;
using testing::HasSubstr;

constexpr const char* kFile = "orvSettings.txt";

std::string PathOf(const std::string& tag) {
  return std::string(kFile) + "?tag=" + tag;
}

float FromBits(uint32_t bits) {
  float f = 0;
  std::memcpy(&f, &bits, sizeof f);
  return f;
}

std::vector<bool> RandomBits(std::size_t n) {
  std::mt19937 random(7);
  std::vector<bool> bits(n);
  for (std::size_t i = 0; i < n; ++i) bits[i] = (random() & 1U) != 0;
  return bits;
}

struct RoundTripCase {
  std::string tag;
  StoreValue value;
};

std::vector<RoundTripCase> RoundTripCases() {
  return {
      {"emptyText", std::string()},
      {"textWithLineEndsAndQuotes", std::string("one\ntwo\r\n\"three\" \\ four\t{}\n")},
      {"textNonAscii", std::string("Grüße, 你好, \xF0\x9F\x90\x9E bug")},
      {"textWithNul", std::string("before\0after", 12)},
      {"textLarge", std::string(1 << 20, 'x') + "\n" + std::string(1000, '"')},
      {"boolTrue", true},
      {"boolFalse", false},
      {"intMin", std::numeric_limits<int32_t>::min()},
      {"intMax", std::numeric_limits<int32_t>::max()},
      {"intMinusOne", int32_t{-1}},
      {"floatTenth", 0.1F},
      {"floatNegativeZero", -0.0F},
      {"floatSmallestDenormal", FromBits(0x00000001U)},
      {"floatMax", FLT_MAX},
      {"floatLowest", -FLT_MAX},
      {"floatPi", 3.14159274F},
      {"floatMinusSixDb", -6.02F},
      {"floatInfinity", std::numeric_limits<float>::infinity()},
      {"floatMinusInfinity", -std::numeric_limits<float>::infinity()},
      {"floatNanWithPayload", FromBits(0x7FC00123U)},
      {"floatNegativeNan", FromBits(0xFFC00000U)},
      {"boolsEmpty", std::vector<bool>{}},
      {"boolsSevenTones", std::vector<bool>{true, true, true, false, true, true, true}},
      {"boolsMany", RandomBits(1000)},
      {"dateMin", DateTime::MinValue()},
      {"dateMaxUtc", DateTime::FromTicks(DateTime::MaxTicks, DateTimeKind::Utc)},
      {"dateLocal", DateTime::FromTicks(637'000'000'000'000'001, DateTimeKind::Local)},
      {"dateUnspecified", DateTime::FromTicks(636'500'000'123'456'789, DateTimeKind::Unspecified)},
      {"tag with ?tag= and \"quotes\" ünï", std::string("tags are text too")},
  };
}

class SaveStoreTest : public testing::Test {
 protected:
  TempFolder folder_;
};

TEST_F(SaveStoreTest, EveryTypeRoundTripsExactlyThroughTheDisk) {
  const auto cases = RoundTripCases();
  {
    SaveStore store(folder_.Path());
    for (const auto& c : cases) store_testing::SaveValue(store, PathOf(c.tag), c.value);
    // Answered from memory before any reload.
    for (const auto& c : cases) {
      EXPECT_TRUE(platform::SameStoredValue(LoadLike(store, PathOf(c.tag), c.value), c.value))
          << c.tag;
    }
  }
  platform::ConsoleCapture console;
  const SaveStore reloaded(folder_.Path());
  for (const auto& c : cases) {
    const StoreValue back = LoadLike(reloaded, PathOf(c.tag), c.value);
    EXPECT_TRUE(platform::SameStoredValue(back, c.value))
        << c.tag << ": saved " << Describe(c.value) << ", loaded " << Describe(back);
  }
  EXPECT_THAT(console.Texts(platform::LogLevel::Warning), testing::IsEmpty());
}

TEST_F(SaveStoreTest, LaterSaveOfATagWinsAfterReload) {
  {
    SaveStore store(folder_.Path());
    store.Save(PathOf("musicLevel"), -3.0F);
    store.Save(PathOf("musicLevel"), -12.5F);
    store.Save(PathOf("numRounds"), 5);
    // A tag may change its type by being saved again.
    store.Save(PathOf("numRounds"), std::string("five"));
  }
  const SaveStore store(folder_.Path());
  EXPECT_EQ(store.Load<float>(PathOf("musicLevel")), -12.5F);
  EXPECT_EQ(store.Load<std::string>(PathOf("numRounds")), "five");
}

TEST_F(SaveStoreTest, TextLiteralIsSavedAsText) {
  SaveStore store(folder_.Path());
  store.Save(PathOf("calib_version"), "v1.2");
  EXPECT_EQ(store.Load<std::string>(PathOf("calib_version")), "v1.2");
}

TEST_F(SaveStoreTest, WrongTypeIsAnErrorNamingTheTagAndBothTypes) {
  SaveStore store(folder_.Path());
  store.Save(PathOf("voLevel"), -2.0F);
  store.Save(PathOf("tonesToUse"), std::vector<bool>{true, false});
  platform::ConsoleCapture console;
  try {
    (void)store.Load<int32_t>(PathOf("voLevel"));
    FAIL() << "a float loaded as an int32";
  } catch (const StoreError& error) {
    EXPECT_THAT(error.what(), HasSubstr("voLevel"));
    EXPECT_THAT(error.what(), HasSubstr("float"));
    EXPECT_THAT(error.what(), HasSubstr("int32"));
  }
  EXPECT_THROW((void)store.Load<bool>(PathOf("tonesToUse")), StoreError);
  EXPECT_THROW((void)store.LoadSnapshot(kFile).Load<std::string>("voLevel"), StoreError);
  EXPECT_EQ(console.Texts(platform::LogLevel::Warning).size(), 3U);
  // The stored value is untouched by the refused load.
  EXPECT_EQ(store.Load<float>(PathOf("voLevel")), -2.0F);
}

TEST_F(SaveStoreTest, MissingTagOrFileIsAnError) {
  SaveStore store(folder_.Path());
  try {
    (void)store.Load<float>(PathOf("masterLevel"));
    FAIL() << "loaded a tag that was never saved";
  } catch (const StoreError& error) {
    EXPECT_THAT(error.what(), HasSubstr("masterLevel"));
    EXPECT_THAT(error.what(), HasSubstr(kFile));
  }
  store.Save(PathOf("voLevel"), -2.0F);
  EXPECT_THROW((void)store.Load<float>(PathOf("masterLevel")), StoreError);
  EXPECT_THROW((void)store.LoadSnapshot(kFile).Load<float>("masterLevel"), StoreError);
}

TEST_F(SaveStoreTest, ExistsAnswersForFilesAndTags) {
  SaveStore store(folder_.Path());
  EXPECT_FALSE(store.Exists(kFile));
  EXPECT_FALSE(store.Exists(PathOf("voLevel")));
  store.Save(PathOf("voLevel"), -2.0F);
  EXPECT_TRUE(store.Exists(kFile));
  EXPECT_TRUE(store.Exists(PathOf("voLevel")));
  EXPECT_FALSE(store.Exists(PathOf("VOLEVEL")));  // tags are exact
  EXPECT_FALSE(store.Exists("orvResultsArchive.txt"));
}

TEST_F(SaveStoreTest, SnapshotHoldsTheFileAsItWasWhenTaken) {
  SaveStore store(folder_.Path());
  EXPECT_FALSE(store.LoadSnapshot(kFile).TagExists("tonesToUse"));
  store.Save(PathOf("tonesToUse"), std::vector<bool>{true, true, false});
  store.Save(PathOf("numRounds"), 5);
  store.Save("orvResultsArchive.txt?tag=NextIndex", 3);

  const auto snapshot = store.LoadSnapshot(kFile);
  store.Save(PathOf("numRounds"), 4);
  store.Save(PathOf("sessionLog"), "later");

  EXPECT_TRUE(snapshot.TagExists("tonesToUse"));
  EXPECT_FALSE(snapshot.TagExists("NextIndex"));  // another file's tag
  EXPECT_FALSE(snapshot.TagExists("sessionLog"));
  EXPECT_EQ(snapshot.Load<int32_t>("numRounds"), 5);
  EXPECT_EQ(snapshot.Load<std::vector<bool>>("tonesToUse"), (std::vector<bool>{true, true, false}));
  EXPECT_EQ(store.LoadSnapshot(kFile).Load<int32_t>("numRounds"), 4);
}

TEST_F(SaveStoreTest, DeleteRemovesTheWholeFileAndOnlyIt) {
  {
    SaveStore store(folder_.Path());
    store.Save("orvResultsArchive.txt?tag=NextIndex", 2);
    store.Save("orvResultsArchive.txt?tag=Guid", "a guid");
    store.Save(PathOf("voLevel"), -2.0F);
    store.Delete("orvResultsArchive.txt");
    EXPECT_FALSE(store.Exists("orvResultsArchive.txt"));
    EXPECT_FALSE(store.Exists("orvResultsArchive.txt?tag=NextIndex"));
    store.Delete("orvResultsArchive.txt");  // already gone: nothing happens
  }
  {
    SaveStore store(folder_.Path());
    EXPECT_FALSE(store.Exists("orvResultsArchive.txt"));
    EXPECT_EQ(store.Load<float>(PathOf("voLevel")), -2.0F);
    store.Save("orvResultsArchive.txt?tag=NextIndex", 1);
  }
  const SaveStore store(folder_.Path());
  EXPECT_EQ(store.Load<int32_t>("orvResultsArchive.txt?tag=NextIndex"), 1);
  EXPECT_FALSE(store.Exists("orvResultsArchive.txt?tag=Guid"));
}

TEST_F(SaveStoreTest, FileIsReadOnceThenAnsweredFromMemory) {
  {
    SaveStore store(folder_.Path());
    store.Save(PathOf("numRounds"), 5);
  }
  SaveStore store(folder_.Path());
  EXPECT_EQ(store.Load<int32_t>(PathOf("numRounds")), 5);
  store_testing::WriteFile(folder_.Path() / kFile, "");  // changed behind the store's back
  EXPECT_EQ(store.Load<int32_t>(PathOf("numRounds")), 5);
  // A second store on the same folder shares what the first one read and wrote.
  const SaveStore same(folder_.Path() / "." / "");
  EXPECT_EQ(same.Load<int32_t>(PathOf("numRounds")), 5);
  store.Save(PathOf("numRounds"), 3);
  EXPECT_EQ(same.Load<int32_t>(PathOf("numRounds")), 3);
}

// Made, and locked, before anything else: a second writer started at the
// same moment finds it taken.
TEST_F(SaveStoreTest, AWriterCreatesItsFolderWhenItOpens) {
  const auto nested = folder_.Path() / "data" / "game";
  SaveStore store(nested);
  EXPECT_FALSE(store.Exists(kFile));
  EXPECT_TRUE(std::filesystem::is_directory(nested));
  EXPECT_TRUE(std::filesystem::exists(nested / ".lock"));
  store.Save(PathOf("voLevel"), -2.0F);
  EXPECT_TRUE(std::filesystem::exists(nested / kFile));
}

TEST_F(SaveStoreTest, UnsafeFileNamesAreRefusedByEveryOperation) {
  const std::vector<std::string> names = {
      "",
      "..",
      ".",
      "../escape.txt",
      "a/b.txt",
      "/etc/passwd",
      "a\\b.txt",
      ".hidden",
      "..\\x",
      std::string("nul\0.txt", 8),
      "line\nbreak",
      std::string(201, 'a'),
  };
  SaveStore store(folder_.Path());
  for (const auto& name : names) {
    const std::string path = name + "?tag=x";
    SCOPED_TRACE(testing::PrintToString(name));
    EXPECT_THROW((void)store.Exists(name), StoreError);
    EXPECT_THROW((void)store.Exists(path), StoreError);
    EXPECT_THROW(store.Save(path, 1), StoreError);
    EXPECT_THROW((void)store.Load<int32_t>(path), StoreError);
    EXPECT_THROW((void)store.LoadSnapshot(name), StoreError);
    EXPECT_THROW(store.Delete(name), StoreError);
  }
  // Nothing but the writer's lock.
  EXPECT_THAT(store_testing::FolderEntries(folder_.Path()), testing::ElementsAre(".lock"));
  EXPECT_FALSE(std::filesystem::exists(folder_.Path().parent_path() / "escape.txt"));
  // The longest name accepted still works.
  store.Save(std::string(200, 'a') + "?tag=x", 1);
  EXPECT_EQ(store.Load<int32_t>(std::string(200, 'a') + "?tag=x"), 1);
}

TEST_F(SaveStoreTest, BadPathsAndTextsAreRefusedWithoutTouchingTheFile) {
  SaveStore store(folder_.Path());
  store.Save(PathOf("voLevel"), -2.0F);
  const std::string before = store_testing::ReadFile(folder_.Path() / kFile);

  EXPECT_THROW(store.Save(kFile, 1), StoreError);  // a whole file is no tag
  EXPECT_THROW(store.Save(PathOf(""), 1), StoreError);
  EXPECT_THROW((void)store.Load<int32_t>(kFile), StoreError);
  EXPECT_THROW(store.Save(PathOf("sessionLog"), std::string("bad \xC3\x28 utf-8")), StoreError);
  EXPECT_THROW(store.Save(PathOf("bad\xFF"), 1), StoreError);

  EXPECT_EQ(store_testing::ReadFile(folder_.Path() / kFile), before);
  store.Save(PathOf("sessionLog"), "fine");
  EXPECT_EQ(store.Load<std::string>(PathOf("sessionLog")), "fine");
}

TEST_F(SaveStoreTest, DiskFailuresAreErrorsNotSilentSuccesses) {
  // The file's name taken by a folder: it can be neither read nor appended to.
  std::filesystem::create_directory(folder_.Path() / kFile);
  SaveStore store(folder_.Path());
  EXPECT_THROW((void)store.Exists(PathOf("voLevel")), StoreError);
  EXPECT_THROW(store.Save(PathOf("voLevel"), -2.0F), StoreError);
  // Other files are not affected.
  store.Save("orvResultsArchive.txt?tag=NextIndex", 1);
  EXPECT_EQ(store.Load<int32_t>("orvResultsArchive.txt?tag=NextIndex"), 1);

  // The store's folder taken by a file: a writer cannot create it, and says so.
  store_testing::WriteFile(folder_.Path() / "not-a-folder", "x");
  EXPECT_THROW(SaveStore misplaced(folder_.Path() / "not-a-folder"), StoreError);
  EXPECT_EQ(store_testing::ReadFile(folder_.Path() / "not-a-folder"), "x");
}

class UserDataFolderTest : public testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"XDG_DATA_HOME", "HOME"}) {
      const char* value = std::getenv(name);
      saved_.emplace_back(name,
                          value != nullptr ? std::optional<std::string>(value) : std::nullopt);
    }
  }
  void TearDown() override {
    for (const auto& [name, value] : saved_) {
      if (value) {
        ::setenv(name.c_str(), value->c_str(), 1);
      } else {
        ::unsetenv(name.c_str());
      }
    }
  }

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST_F(UserDataFolderTest, FollowsXdgDataHomeOrFallsBackToTheHomeFolder) {
  ::setenv("HOME", "/home/child", 1);
  ::setenv("XDG_DATA_HOME", "/data/xdg", 1);
  EXPECT_EQ(platform::UserDataFolder("bug-catcher"),
            std::filesystem::path("/data/xdg/bug-catcher"));
  ::setenv("XDG_DATA_HOME", "relative/ignored", 1);
  EXPECT_EQ(platform::UserDataFolder("bug-catcher"),
            std::filesystem::path("/home/child/.local/share/bug-catcher"));
  ::unsetenv("XDG_DATA_HOME");
  EXPECT_EQ(platform::UserDataFolder("bug-catcher"),
            std::filesystem::path("/home/child/.local/share/bug-catcher"));
  EXPECT_THROW((void)platform::UserDataFolder("../elsewhere"), StoreError);
}

}  // namespace
