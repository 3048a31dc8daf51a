// The store's folder is a child's health record: owner-only permissions
// whatever the umask, one writer at a time (another process is refused,
// a read-only store still reads), a folder or file it may not write still
// read, and nothing planted in the folder (links, special files) makes the
// store read or write outside it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/console.hpp"
#include "platform/store/store.hpp"
#include "store_test_support.hpp"

namespace {

namespace fs = std::filesystem;
using platform::SaveStore;
using platform::StoreAccess;
using platform::StoreError;
using store_testing::InChild;
using store_testing::ModeOf;
using store_testing::ReadFile;
using store_testing::TempFolder;
using store_testing::WriteFile;
using testing::HasSubstr;

constexpr const char* kSettings = "orvSettings.txt";
constexpr const char* kArchive = "orvResultsArchive.txt";

std::string SettingsPath(const std::string& tag) {
  return std::string(kSettings) + "?tag=" + tag;
}

platform::StoreOptions CompactingOptions() {
  platform::StoreOptions options = platform::DefaultStoreOptions();
  options.compactMinDeadBytes = 1024;
  options.indexFileMinBytes = 0;  // an index file beside every file
  return options;
}

// 100 saves of 250 bytes: 25 KB written, far less kept once compacted.
void SaveUntilCompacted(SaveStore& store, const fs::path& file) {
  for (int i = 0; i < 100; ++i) store.Save(SettingsPath("sessionLog"), std::string(200, 'x'));
  EXPECT_LT(fs::file_size(file), 5000U) << "no compaction happened";
}

class UmaskTest : public testing::TestWithParam<mode_t> {
 protected:
  void SetUp() override { previous_ = ::umask(GetParam()); }
  void TearDown() override { ::umask(previous_); }
  TempFolder folder_;

 private:
  mode_t previous_ = 0;
};

TEST_P(UmaskTest, FolderAndFilesAreOwnerOnlyAndStaySoAfterACompaction) {
  const fs::path data = folder_.Path() / "hearing-game";
  SaveStore store(data, CompactingOptions());
  store.Save(SettingsPath("numRounds"), 5);
  store.Save(std::string(kArchive) + "?tag=NextIndex", 1);
  EXPECT_EQ(ModeOf(data), 0700U);
  for (const char* name : {kSettings, kArchive, ".lock", ".orvSettings.txt.index"}) {
    EXPECT_EQ(ModeOf(data / name), 0600U) << name;
  }
  SaveUntilCompacted(store, data / kSettings);
  EXPECT_EQ(ModeOf(data / kSettings), 0600U);
  EXPECT_EQ(ModeOf(data / ".orvSettings.txt.index"), 0600U);
}

INSTANTIATE_TEST_SUITE_P(Store, UmaskTest, testing::Values(mode_t{022}, mode_t{000}, mode_t{0777}),
                         [](const testing::TestParamInfo<mode_t>& info) {
                           char name[16];
                           std::snprintf(name, sizeof name, "umask%03o", info.param);
                           return std::string(name);
                         });

class StoreLockTest : public testing::Test {
 protected:
  TempFolder folder_;
};

TEST_F(StoreLockTest, ASecondWriterInAnotherProcessIsRefusedWithTheHoldersProcess) {
  {
    SaveStore store(folder_.Path());
    store.Save(SettingsPath("numRounds"), 5);
    const std::string said = InChild([&] {
      SaveStore second(folder_.Path());
      second.Save(SettingsPath("numRounds"), 6);
      return std::string("saved");
    });
    EXPECT_THAT(said, HasSubstr("threw: save-file store: the folder " + folder_.Path().string() +
                                " is in use by another program (process " +
                                std::to_string(::getpid()) + ")"));
    EXPECT_EQ(store.Load<int32_t>(SettingsPath("numRounds")), 5);
  }
  // Once the writer has gone, the next one gets the folder.
  EXPECT_EQ(InChild([&] {
              SaveStore next(folder_.Path());
              next.Save(SettingsPath("numRounds"), 7);
              return std::string("saved");
            }),
            "saved");
  EXPECT_EQ(SaveStore(folder_.Path()).Load<int32_t>(SettingsPath("numRounds")), 7);
}

TEST_F(StoreLockTest, AWriterThatFindsNoFolderTakesTheLockWhenItCreatesIt) {
  const fs::path data = folder_.Path() / "data";
  SaveStore store(data);
  EXPECT_FALSE(store.Exists(kSettings));
  store.Save(SettingsPath("numRounds"), 5);
  // Its own type, so that a second game can refuse to start on it.
  EXPECT_THAT(InChild([&] {
                try {
                  SaveStore second(data);
                } catch (const platform::StoreFolderInUse& e) {
                  return std::string("in use: ") + e.what();
                }
                return std::string("opened");
              }),
              HasSubstr("in use: save-file store: the folder " + data.string() +
                        " is in use by another program"));
}

TEST_F(StoreLockTest, ReadOnlyStoreReadsWhileTheWriterRunsAndNeverWrites) {
  platform::StoreOptions readOnly = platform::DefaultStoreOptions();
  readOnly.access = StoreAccess::ReadOnly;
  SaveStore writer(folder_.Path());
  writer.Save(SettingsPath("numRounds"), 5);
  writer.Save(SettingsPath("sessionLog"), std::string(100'000, 'l'));
  const std::vector<std::string> before = store_testing::FolderEntries(folder_.Path());

  const std::string said = InChild([&] {
    const SaveStore reader(folder_.Path(), readOnly);
    return std::to_string(reader.Load<int32_t>(SettingsPath("numRounds"))) + " " +
           std::to_string(reader.Load<std::string>(SettingsPath("sessionLog")).size());
  });
  EXPECT_EQ(said, "5 100000");

  // In this process too: its own view, refused writes, nothing created.
  SaveStore reader(folder_.Path(), readOnly);
  EXPECT_EQ(reader.Load<int32_t>(SettingsPath("numRounds")), 5);
  EXPECT_THROW(reader.Save(SettingsPath("numRounds"), 6), StoreError);
  EXPECT_THROW(reader.Delete(kSettings), StoreError);
  EXPECT_FALSE(reader.Exists(kArchive));
  writer.Save(SettingsPath("numRounds"), 8);
  EXPECT_EQ(reader.Load<int32_t>(SettingsPath("numRounds")), 5);  // as first read
  EXPECT_EQ(store_testing::FolderEntries(folder_.Path()), before);
  EXPECT_EQ(writer.Load<int32_t>(SettingsPath("numRounds")), 8);
}

TEST_F(StoreLockTest, ReadOnlyStoreOnAMissingFolderCreatesNothing) {
  platform::StoreOptions readOnly = platform::DefaultStoreOptions();
  readOnly.access = StoreAccess::ReadOnly;
  const SaveStore reader(folder_.Path() / "none", readOnly);
  EXPECT_FALSE(reader.Exists(kSettings));
  EXPECT_FALSE(reader.Exists(SettingsPath("numRounds")));
  EXPECT_FALSE(fs::exists(folder_.Path() / "none"));
}

// A folder or file the store may not write, as the user the game runs as:
// the tests' own user, or nobody when they run as the superuser (who may
// write anywhere). Restored when the test ends, so that it can be removed.
class StoreUnwritableTest : public testing::Test {
 protected:
  static constexpr uid_t kNobody = 65534;

  void SetUp() override {
    SaveStore store(folder_.Path());
    store.Save(SettingsPath("numRounds"), 5);
    store.Save(std::string(kArchive) + "?tag=ORVArchiveEntry-0000", std::string(50'000, 'l'));
  }
  void TearDown() override { Hand(folder_.Path(), ::getuid(), 0700, 0600); }

  static void Hand(const fs::path& folder, uid_t owner, mode_t folderMode, mode_t fileMode) {
    const bool root = ::geteuid() == 0;
    for (const auto& entry : fs::directory_iterator(folder)) {
      if (root) {
        EXPECT_EQ(::chown(entry.path().c_str(), owner, owner), 0);
      }
      EXPECT_EQ(::chmod(entry.path().c_str(), fileMode), 0);
    }
    if (root) {
      EXPECT_EQ(::chown(folder.c_str(), owner, owner), 0);
    }
    EXPECT_EQ(::chmod(folder.c_str(), folderMode), 0);
  }
  // Hands the folder to the playing user with these permissions.
  void Restrict(mode_t folderMode, mode_t fileMode) {
    Hand(folder_.Path(), ::geteuid() == 0 ? kNobody : ::getuid(), folderMode, fileMode);
  }
  // In the child: becomes the playing user.
  static void BecomePlayer() {
    if (::geteuid() == 0 && (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)) {
      throw std::runtime_error("cannot become nobody");
    }
  }

  TempFolder folder_;
};

TEST_F(StoreUnwritableTest, AWriterReadsAReadOnlyFolderWithAWarningAndRefusesEverySave) {
  const std::string settingsBefore = ReadFile(folder_.Path() / kSettings);
  const std::vector<std::string> before = store_testing::FolderEntries(folder_.Path());
  Restrict(0500, 0400);

  EXPECT_EQ(InChild([&] {
              BecomePlayer();
              try {
                SaveStore refused(folder_.Path());
                return std::string("opened without the option");
              } catch (const platform::StoreFolderUnwritable& error) {
                return std::string("refused: ") + error.what();
              }
            }).rfind("refused: save-file store: cannot open the lock file", 0),
            0U);

  const std::string said = InChild([&] {
    BecomePlayer();
    platform::ConsoleCapture console;
    platform::StoreOptions options = platform::DefaultStoreOptions();
    options.readOnlyWhenUnwritable = true;
    SaveStore store(folder_.Path(), options);
    std::string out = store.Access() == StoreAccess::ReadOnly ? "read-only" : "writer";
    out += " " + std::to_string(store.Load<int32_t>(SettingsPath("numRounds")));
    out += " " +
           std::to_string(
               store.Load<std::string>(std::string(kArchive) + "?tag=ORVArchiveEntry-0000").size());
    try {
      store.Save(SettingsPath("numRounds"), 6);
      out += " saved";
    } catch (const StoreError& error) {
      out += std::string(" | ") + error.what();
    }
    for (const std::string& warning : console.Texts(platform::LogLevel::Warning)) {
      out += " | " + warning;
    }
    return out;
  });
  EXPECT_THAT(said, HasSubstr("read-only 5 50000 | save-file store: " + folder_.Path().string() +
                              " is open read-only: the folder cannot be written"));
  EXPECT_THAT(said, HasSubstr("| save-file store: " + folder_.Path().string() +
                              " cannot be written, so it is only read and nothing is saved"));
  EXPECT_EQ(store_testing::FolderEntries(folder_.Path()), before);
  EXPECT_EQ(ReadFile(folder_.Path() / kSettings), settingsBefore);
}

TEST_F(StoreUnwritableTest, AReadOnlyFileLoadsAndOnlyItsOwnSavesFail) {
  const std::string settingsBefore = ReadFile(folder_.Path() / kSettings);
  Restrict(0700, 0600);
  ASSERT_EQ(::chmod((folder_.Path() / kSettings).c_str(), 0400), 0);

  const std::string said = InChild([&] {
    BecomePlayer();
    SaveStore store(folder_.Path());
    std::string out = std::to_string(store.Load<int32_t>(SettingsPath("numRounds")));
    try {
      store.Save(SettingsPath("numRounds"), 6);
      out += " saved";
    } catch (const StoreError& error) {
      out += std::string(" | ") + error.what();
    }
    store.Save(std::string(kArchive) + "?tag=NextIndex", 1);
    out += " | " + std::to_string(store.Load<int32_t>(SettingsPath("numRounds")));
    return out;
  });
  EXPECT_EQ(said, "5 | save-file store: cannot write " + (folder_.Path() / kSettings).string() +
                      ": the file may only be read | 5");
  EXPECT_EQ(ReadFile(folder_.Path() / kSettings), settingsBefore);
  EXPECT_EQ(
      InChild([&] {
        BecomePlayer();
        return std::to_string(
            SaveStore(folder_.Path()).Load<int32_t>(std::string(kArchive) + "?tag=NextIndex"));
      }),
      "1");
}

// Something planted in the store's folder, and what the store must do.
struct PlantCase {
  std::string name;
  std::string planted;  // the name in the folder that links outside
  bool refused;         // the store refuses the file (otherwise it replaces the link)
};

void PrintTo(const PlantCase& c, std::ostream* out) {
  *out << c.name;
}

class PlantedLinkTest : public testing::TestWithParam<PlantCase> {
 protected:
  TempFolder folder_;
  TempFolder outside_;
};

TEST_P(PlantedLinkTest, ALinkIsNeverFollowedAndItsTargetOutsideIsUnchanged) {
  const PlantCase& c = GetParam();
  const fs::path data = folder_.Path() / "data";
  const fs::path target = outside_.Path() / "target.txt";
  WriteFile(target, "outside the folder\n");
  ::chmod(target.c_str(), 0644);
  {
    SaveStore store(data, CompactingOptions());
    store.Save(SettingsPath("numRounds"), 5);
  }
  fs::remove(data / c.planted);
  fs::create_symlink(target, data / c.planted);

  platform::ConsoleCapture console;
  if (c.refused) {
    try {
      SaveStore store(data, CompactingOptions());
      (void)store.Exists(kSettings);
      store.Save(SettingsPath("numRounds"), 6);
      FAIL() << "the store used a link";
    } catch (const StoreError& error) {
      EXPECT_THAT(error.what(), HasSubstr(c.planted));
    }
  } else {
    SaveStore store(data, CompactingOptions());
    EXPECT_EQ(store.Load<int32_t>(SettingsPath("numRounds")), 5);
    SaveUntilCompacted(store, data / kSettings);
    EXPECT_FALSE(fs::is_symlink(data / c.planted));
  }
  EXPECT_EQ(ReadFile(target), "outside the folder\n");
  EXPECT_EQ(ModeOf(target), 0644U);
}

INSTANTIATE_TEST_SUITE_P(
    Store, PlantedLinkTest,
    testing::Values(PlantCase{"DataFile", kSettings, true}, PlantCase{"LockFile", ".lock", false},
                    PlantCase{"CompactionTemporary", ".orvSettings.txt.tmp", false},
                    PlantCase{"IndexFile", ".orvSettings.txt.index", false},
                    PlantCase{"IndexTemporary", ".orvSettings.txt.index.tmp", false}),
    [](const testing::TestParamInfo<PlantCase>& info) { return info.param.name; });

TEST(StoreSpecialFileTest, AFifoOrAFolderAsTheDataFileIsRefusedAtOnce) {
  const TempFolder folder;
  ASSERT_EQ(::mkfifo((folder.Path() / kSettings).c_str(), 0600), 0);
  fs::create_directory(folder.Path() / kArchive);
  SaveStore store(folder.Path());
  for (const char* name : {kSettings, kArchive}) {
    SCOPED_TRACE(name);
    try {
      (void)store.Exists(name);
      FAIL() << "a special file was accepted";
    } catch (const StoreError& error) {
      EXPECT_THAT(error.what(), HasSubstr("not a regular file"));
    }
    EXPECT_THROW(store.Save(std::string(name) + "?tag=x", 1), StoreError);
  }
}

}  // namespace
