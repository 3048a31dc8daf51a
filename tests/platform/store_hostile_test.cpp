// The store under hostile use: damage it could not read is never dropped by
// a compaction (kept, then moved byte for byte aside) and is counted; CR LF
// files read as what they are; two writers started together on a folder not
// made yet cannot both write; another local user can neither hand the game a
// folder or file of theirs nor read what the game writes; and names planted
// where the store's own files go (its lock, its temporary file) do not block
// it for good.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>
#include <cerrno>
#include <string>
#include <vector>

#include "platform/store/store.hpp"
#include "platform/store/store_record.hpp"
#include "store_test_support.hpp"

namespace {

namespace fs = std::filesystem;
using platform::SaveStore;
using platform::StoreAccess;
using store_testing::InChild;
using store_testing::ModeOf;
using store_testing::ReadFile;
using store_testing::TempFolder;
using store_testing::WriteFile;
using testing::HasSubstr;

constexpr const char* kArchive = "orvResultsArchive.txt";

std::string Tag(const std::string& tag) {
  return std::string(kArchive) + "?tag=" + tag;
}

platform::StoreOptions Compacting() {
  platform::StoreOptions options = platform::DefaultStoreOptions();
  options.compactMinDeadBytes = 1024;
  return options;
}

// Saves until the file has been rewritten at least once.
void SaveUntilCompacted(SaveStore& store, const fs::path& file) {
  const auto before = fs::file_size(file);
  for (int i = 0; i < 200; ++i) store.Save(Tag("LastTimeStamp"), std::string(100, 'x'));
  EXPECT_LT(fs::file_size(file), before + 200 * 150) << "no compaction happened";
}

// --- damage -----------------------------------------------------------------

struct DamageCase {
  std::string name;
  // Changes the file's bytes; returns the lines the store cannot read.
  std::vector<std::string> (*damage)(std::string& bytes);
};

void PrintTo(const DamageCase& c, std::ostream* out) {
  *out << c.name;
}

std::vector<std::string> LinesOf(const std::string& bytes) {
  std::vector<std::string> lines;
  std::size_t pos = 0;
  while (pos < bytes.size()) {
    const std::size_t end = bytes.find('\n', pos);
    lines.push_back(bytes.substr(pos, end - pos));
    pos = end == std::string::npos ? bytes.size() : end + 1;
  }
  return lines;
}

std::string Join(const std::vector<std::string>& lines) {
  std::string out;
  for (const auto& line : lines) out += line + "\n";
  return out;
}

class StoreDamageKeptTest : public testing::TestWithParam<DamageCase> {
 protected:
  TempFolder folder_;
};

// Three tests archived; the damage; then saves enough to compact the file.
TEST_P(StoreDamageKeptTest, ACompactionNeverDropsALineItCouldNotRead) {
  const fs::path file = folder_.Path() / kArchive;
  {
    SaveStore store(folder_.Path(), Compacting());
    for (int i = 0; i < 3; ++i) {
      store.Save(Tag("ORVArchiveEntry-000" + std::to_string(i)),
                 "log of test " + std::to_string(i) + std::string(300, '.'));
    }
    store.Save(Tag("NextIndex"), 3);
  }
  std::string bytes = ReadFile(file);
  const std::vector<std::string> unreadable = GetParam().damage(bytes);
  WriteFile(file, bytes);

  SaveStore store(folder_.Path(), Compacting());
  EXPECT_EQ(store.Damage(kArchive).damagedLines, unreadable.size());
  SaveUntilCompacted(store, file);

  // Every unreadable line is beside the file as it was; nothing readable went.
  const platform::StoreDamage damage = store.Damage(kArchive);
  EXPECT_EQ(damage.damagedLines, 0U);
  EXPECT_EQ(damage.setAsideLines, unreadable.size());
  EXPECT_EQ(damage.setAsideFile, folder_.Path() / "orvResultsArchive.txt.damaged");
  if (!unreadable.empty()) {
    EXPECT_EQ(ReadFile(damage.setAsideFile), Join(unreadable));
    EXPECT_EQ(ModeOf(damage.setAsideFile), 0600U);
  } else {
    EXPECT_FALSE(fs::exists(damage.setAsideFile));
  }
  EXPECT_EQ(store.Load<int32_t>(Tag("NextIndex")), 3);
  for (int i = 0; i < 3; ++i) {
    const std::string tag = Tag("ORVArchiveEntry-000" + std::to_string(i));
    const bool damaged = std::any_of(unreadable.begin(), unreadable.end(), [&](const auto& line) {
      return line.find("ORVArchiveEntry-000" + std::to_string(i)) != std::string::npos;
    });
    EXPECT_EQ(store.Exists(tag), !damaged) << tag;
  }
  // A later reader counts the lines set aside as damage too.
  platform::StoreOptions readOnly = platform::DefaultStoreOptions();
  readOnly.access = StoreAccess::ReadOnly;
  EXPECT_EQ(SaveStore(folder_.Path(), readOnly).Damage(kArchive).Total(), unreadable.size());
}

INSTANTIATE_TEST_SUITE_P(
    Store, StoreDamageKeptTest,
    testing::Values(DamageCase{"OneChangedByteInATest",
                               [](std::string& bytes) {
                                 bytes[bytes.find("log of test 1") + 4] = 'X';
                                 return std::vector<std::string>{LinesOf(bytes)[1]};
                               }},
                    DamageCase{"GarbageBetweenRecords",
                               [](std::string& bytes) {
                                 const std::size_t second = bytes.find('\n') + 1;
                                 bytes.insert(second, "#!garbage\x01\xff\n\n");
                                 return std::vector<std::string>{"#!garbage\x01\xff"};
                               }},
                    DamageCase{
                        "TornLastRecord",
                        [](std::string& bytes) {
                          bytes +=
                              "{\"crc\":\"00000000\",\"rec\":{\"tag\":\"ORVArchiveEntry-0003\"";
                          return std::vector<std::string>{
                              "{\"crc\":\"00000000\",\"rec\":{\"tag\":\"ORVArchiveEntry-0003\""};
                        }},
                    DamageCase{"CrLfLineEnds",
                               [](std::string& bytes) {
                                 std::string converted;
                                 for (char c : bytes) {
                                   if (c == '\n') converted += '\r';
                                   converted += c;
                                 }
                                 bytes = converted;
                                 return std::vector<std::string>{};
                               }},
                    DamageCase{"CrLfAndAChangedByte",
                               [](std::string& bytes) {
                                 bytes[bytes.find("log of test 0") + 4] = 'X';
                                 std::string converted;
                                 for (char c : bytes) {
                                   if (c == '\n') converted += '\r';
                                   converted += c;
                                 }
                                 bytes = converted;
                                 return std::vector<std::string>{LinesOf(bytes)[0]};
                               }}),
    [](const testing::TestParamInfo<DamageCase>& info) { return info.param.name; });

// The count survives a restart that reads the index file instead of the
// file, and a changed record that only a full read notices is found.
TEST(StoreDamageCountTest, DamageIsCountedThroughTheIndexFileAndByAFullCheck) {
  TempFolder folder;
  platform::StoreOptions options = platform::DefaultStoreOptions();
  options.indexFileMinBytes = 0;
  const fs::path file = folder.Path() / kArchive;
  {
    SaveStore store(folder.Path(), options);
    store.Save(Tag("ORVArchiveEntry-0000"), std::string(20'000, 'a'));
  }
  std::string bytes = ReadFile(file);
  bytes.insert(0, "damaged line\n");
  WriteFile(file, bytes);
  {
    SaveStore store(folder.Path(), options);
    EXPECT_EQ(store.Damage(kArchive).damagedLines, 1U);
  }  // writes its index file, which covers the damaged line
  ASSERT_TRUE(fs::exists(folder.Path() / ".orvResultsArchive.txt.index"));
  // One byte in the middle of the large record: the index still fits.
  bytes = ReadFile(file);
  bytes[bytes.size() / 2] = 'b';
  WriteFile(file, bytes);

  platform::StoreOptions readOnly = options;
  readOnly.access = StoreAccess::ReadOnly;
  SaveStore reader(folder.Path(), readOnly);
  EXPECT_EQ(reader.Damage(kArchive).damagedLines, 1U);
  EXPECT_FALSE(reader.IntactText(Tag("ORVArchiveEntry-0000")));
  EXPECT_EQ(reader.Damage(kArchive).damagedLines, 2U);
  EXPECT_FALSE(reader.Exists(Tag("ORVArchiveEntry-0000")));
}

TEST(StoreRemoveTagsTest, NoEarlierValueOfARemovedTagIsLeftInTheFile) {
  TempFolder folder;
  SaveStore store(folder.Path());
  store.Save("orvSettings.txt?tag=sessionLog", std::string("the child's log, first"));
  store.Save("orvSettings.txt?tag=sessionLog", std::string("the child's log, second"));
  store.Save("orvSettings.txt?tag=resultsHistory", std::string("the child's summary"));
  store.Save("orvSettings.txt?tag=numRounds", 5);
  store.RemoveTags("orvSettings.txt", {"sessionLog", "resultsHistory"});
  const std::string bytes = ReadFile(folder.Path() / "orvSettings.txt");
  EXPECT_EQ(bytes.find("child"), std::string::npos) << bytes;
  EXPECT_FALSE(store.Exists("orvSettings.txt?tag=sessionLog"));
  EXPECT_EQ(store.Load<int32_t>("orvSettings.txt?tag=numRounds"), 5);
  platform::StoreOptions readOnly = platform::DefaultStoreOptions();
  readOnly.access = StoreAccess::ReadOnly;
  EXPECT_FALSE(SaveStore(folder.Path(), readOnly).Exists("orvSettings.txt?tag=resultsHistory"));
}

// --- one writer ---------------------------------------------------------------

// Twelve games started at the same moment on a folder that does not exist yet.
TEST(StoreFirstStartTest, OfWritersStartedTogetherOnAMissingFolderOneWritesTheOthersAreRefused) {
  TempFolder home;
  const fs::path data = home.Path() / "hearing-game";
  constexpr int kWriters = 12;
  int go[2];
  int results[2];
  ASSERT_EQ(::pipe(go), 0);
  ASSERT_EQ(::pipe(results), 0);
  std::vector<pid_t> children;
  for (int i = 0; i < kWriters; ++i) {
    const pid_t pid = ::fork();
    if (pid == 0) {
      ::close(go[1]);
      char start = 0;
      (void)!::read(go[0], &start, 1);  // all wait here, then race
      char said = 'e';
      try {
        SaveStore store(data);
        said = 'w';
        // Holds the folder a moment, as a game does.
        ::usleep(200'000);
      } catch (const platform::StoreFolderInUse&) {
        said = 'r';
      } catch (const std::exception&) {
      }
      (void)!::write(results[1], &said, 1);
      ::_exit(0);
    }
    children.push_back(pid);
  }
  ::close(go[0]);
  ::close(go[1]);  // the start signal: every read returns
  ::close(results[1]);
  std::string said;
  char c = 0;
  while (::read(results[0], &c, 1) == 1) said += c;
  ::close(results[0]);
  for (const pid_t pid : children) ::waitpid(pid, nullptr, 0);
  EXPECT_EQ(std::count(said.begin(), said.end(), 'w'), 1) << said;
  EXPECT_EQ(std::count(said.begin(), said.end(), 'r'), kWriters - 1) << said;
}

// --- other local users ------------------------------------------------------------

class StoreUmaskTest : public testing::TestWithParam<mode_t> {
 protected:
  void SetUp() override { previous_ = ::umask(GetParam()); }
  void TearDown() override { ::umask(previous_); }
  TempFolder home_;

 private:
  mode_t previous_ = 0;
};

// The game's data, made under any umask: nobody else can read it.
TEST_P(StoreUmaskTest, ParentsFolderAndFilesAreTheUsersAloneAndNobodyElseCanReadThem) {
  ASSERT_EQ(::chmod(home_.Path().c_str(), 0755), 0);
  const fs::path data = home_.Path() / "local" / "share" / "hearing-game";
  {
    SaveStore store(data);
    store.Save(Tag("ORVArchiveEntry-0000"), std::string("a child's session log"));
  }
  EXPECT_EQ(ModeOf(home_.Path() / "local"), 0700U);
  EXPECT_EQ(ModeOf(home_.Path() / "local" / "share"), 0700U);
  EXPECT_EQ(ModeOf(data), 0700U);
  EXPECT_EQ(ModeOf(data / kArchive), 0600U);
  if (::geteuid() != 0) GTEST_SKIP() << "reading as another user needs the superuser";
  // Even with the folders opened up, the file stays closed to another user.
  ASSERT_EQ(::chmod((home_.Path() / "local").c_str(), 0755), 0);
  ASSERT_EQ(::chmod((home_.Path() / "local" / "share").c_str(), 0755), 0);
  ASSERT_EQ(::chmod(data.c_str(), 0755), 0);
  const std::string said = InChild([&] {
    if (!store_testing::BecomeNobody()) return std::string("cannot become nobody");
    const int fd = ::open((data / kArchive).c_str(), O_RDONLY);
    return fd < 0 && errno == EACCES ? std::string("refused") : std::string("read it");
  });
  EXPECT_EQ(said, "refused");
}

INSTANTIATE_TEST_SUITE_P(Store, StoreUmaskTest,
                         testing::Values(mode_t{000}, mode_t{022}, mode_t{077}),
                         [](const testing::TestParamInfo<mode_t>& info) {
                           char name[16];
                           std::snprintf(name, sizeof name, "umask%03o", info.param);
                           return std::string(name);
                         });

// What another user (nobody) leaves where the game's data folder goes, in a
// home that others may write to, and what the game must do with it.
struct PlantedByAnotherUser {
  std::string name;
  void (*plant)(const fs::path& data, const fs::path& elsewhere);
  std::string refusal;      // in the message, after the path
  std::string refusedPath;  // relative to the home
};

void PrintTo(const PlantedByAnotherUser& c, std::ostream* out) {
  *out << c.name;
}

class StoreOtherUserTest : public testing::TestWithParam<PlantedByAnotherUser> {
 protected:
  void SetUp() override {
    if (::geteuid() != 0) GTEST_SKIP() << "planting as another user needs the superuser";
    ASSERT_EQ(::chmod(home_.Path().c_str(), 01777), 0);
    ASSERT_EQ(::chmod(elsewhere_.Path().c_str(), 01777), 0);
  }
  TempFolder home_;
  TempFolder elsewhere_;
};

TEST_P(StoreOtherUserTest, ItsFolderOrFileIsRefusedWithThePathAndNothingIsWrittenThere) {
  const PlantedByAnotherUser& c = GetParam();
  const fs::path data = home_.Path() / "hearing-game";
  const std::string planted = InChild([&] {
    if (!store_testing::BecomeNobody()) return std::string("cannot become nobody");
    ::umask(0);
    c.plant(data, elsewhere_.Path());
    return std::string("planted");
  });
  ASSERT_EQ(planted, "planted");
  const std::vector<std::string> before = store_testing::FolderEntries(elsewhere_.Path());

  for (const StoreAccess access : {StoreAccess::ReadWrite, StoreAccess::ReadOnly}) {
    platform::StoreOptions options = platform::DefaultStoreOptions();
    options.access = access;
    options.readOnlyWhenUnwritable = true;
    try {
      SaveStore store(data, options);
      (void)store.Exists(Tag("NextIndex"));
      store.Save(Tag("NextIndex"), 1);
      ADD_FAILURE() << "the store used it";
    } catch (const platform::StoreFolderRefused& error) {
      EXPECT_THAT(error.what(), HasSubstr("refused " + (home_.Path() / c.refusedPath).string() +
                                          ": " + c.refusal));
    }
  }
  EXPECT_EQ(store_testing::FolderEntries(elsewhere_.Path()), before);
}

INSTANTIATE_TEST_SUITE_P(
    Store, StoreOtherUserTest,
    testing::Values(PlantedByAnotherUser{"TheirFolder",
                                         [](const fs::path& data, const fs::path&) {
                                           fs::create_directory(data);
                                           WriteFile(data / kArchive, "");
                                         },
                                         "the data folder belongs to another user (uid 65534)",
                                         "hearing-game"},
                    PlantedByAnotherUser{"TheirLinkToTheirFolder",
                                         [](const fs::path& data, const fs::path& elsewhere) {
                                           fs::create_directory(elsewhere / "taken");
                                           fs::create_symlink(elsewhere / "taken", data);
                                         },
                                         "it is a link made by another user (uid 65534)",
                                         "hearing-game"}),
    [](const testing::TestParamInfo<PlantedByAnotherUser>& info) { return info.param.name; });

class StoreOwnFolderTest : public testing::Test {
 protected:
  TempFolder home_;
};

TEST_F(StoreOwnFolderTest, OurOwnFolderOpenToOthersIsClosedToThemAndOurLinkIsFollowed) {
  const fs::path real = home_.Path() / "real";
  fs::create_directory(real);
  ASSERT_EQ(::chmod(real.c_str(), 0777), 0);
  fs::create_symlink(real, home_.Path() / "hearing-game");
  {
    SaveStore store(home_.Path() / "hearing-game");
    store.Save(Tag("NextIndex"), 1);
  }
  EXPECT_EQ(ModeOf(real), 0700U);
  EXPECT_TRUE(fs::exists(real / kArchive));
}

TEST_F(StoreOwnFolderTest, AFileOthersMayWriteToIsRefusedWithItsPath) {
  const fs::path data = home_.Path() / "hearing-game";
  {
    SaveStore store(data);
    store.Save(Tag("NextIndex"), 1);
  }
  ASSERT_EQ(::chmod((data / kArchive).c_str(), 0666), 0);
  try {
    SaveStore store(data);
    (void)store.Load<int32_t>(Tag("NextIndex"));
    FAIL() << "read a file others may write to";
  } catch (const platform::StoreFolderRefused& error) {
    EXPECT_THAT(error.what(), HasSubstr((data / kArchive).string() +
                                        ": other users may write to it (mode 0666)"));
  }
}

// The other user's file in the game's own folder opened to all.
TEST_F(StoreOwnFolderTest, AFileAnotherUserPutInOurOpenedFolderIsRefused) {
  if (::geteuid() != 0) GTEST_SKIP() << "planting as another user needs the superuser";
  const fs::path data = home_.Path() / "hearing-game";
  { SaveStore store(data); }
  ASSERT_EQ(::chmod(home_.Path().c_str(), 0755), 0);
  ASSERT_EQ(::chmod(data.c_str(), 0777), 0);
  ASSERT_EQ(InChild([&] {
              if (!store_testing::BecomeNobody()) return std::string("cannot become nobody");
              WriteFile(data / kArchive, "{}\n");
              return std::string("planted");
            }),
            "planted");
  SaveStore store(data, Compacting());
  EXPECT_EQ(ModeOf(data), 0700U);  // closed to others from now on
  EXPECT_THROW((void)store.Exists(Tag("NextIndex")), platform::StoreFolderRefused);
}

// --- names planted where the store's own files go ---------------------------------------

TEST(StorePlantedNameTest, AFolderAtTheCompactionsTemporaryNameDoesNotBlockItForGood) {
  for (const bool empty : {true, false}) {
    TempFolder folder;
    const fs::path file = folder.Path() / kArchive;
    {
      SaveStore store(folder.Path(), Compacting());
      store.Save(Tag("NextIndex"), 1);
    }
    fs::create_directory(folder.Path() / ".orvResultsArchive.txt.tmp");
    if (!empty) WriteFile(folder.Path() / ".orvResultsArchive.txt.tmp" / "inside", "kept");
    SaveStore store(folder.Path(), Compacting());
    for (int round = 0; round < 2; ++round) SaveUntilCompacted(store, file);
    EXPECT_EQ(store.Load<int32_t>(Tag("NextIndex")), 1);
    if (!empty) {
      bool kept = false;
      for (const auto& entry : fs::directory_iterator(folder.Path())) {
        kept = kept || ReadFile(entry.path() / "inside") == "kept";
      }
      EXPECT_TRUE(kept) << "the folder's contents were lost";
    }
  }
}

struct PlantedLock {
  std::string name;
  void (*plant)(const fs::path& lock);
};

void PrintTo(const PlantedLock& c, std::ostream* out) {
  *out << c.name;
}

class StorePlantedLockTest : public testing::TestWithParam<PlantedLock> {};

TEST_P(StorePlantedLockTest, IsRemovedWithAWarningAndEverySaveWorks) {
  TempFolder folder;
  { SaveStore store(folder.Path()); }
  GetParam().plant(folder.Path() / ".lock");
  platform::ConsoleCapture console;
  platform::StoreOptions options = platform::DefaultStoreOptions();
  options.readOnlyWhenUnwritable = true;
  SaveStore store(folder.Path(), options);
  EXPECT_EQ(store.Access(), StoreAccess::ReadWrite);
  store.Save(Tag("NextIndex"), 1);
  EXPECT_EQ(store.Load<int32_t>(Tag("NextIndex")), 1);
  EXPECT_TRUE(store.Notices().empty());
  EXPECT_THAT(console.Texts(platform::LogLevel::Warning),
              testing::Contains(HasSubstr("its lock file was not one of the store's")));
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(folder.Path() / ".lock")));
}

INSTANTIATE_TEST_SUITE_P(
    Store, StorePlantedLockTest,
    testing::Values(
        PlantedLock{"AFolder", [](const fs::path& lock) { fs::create_directory(lock); }},
        PlantedLock{"AFifo",
                    [](const fs::path& lock) { ASSERT_EQ(::mkfifo(lock.c_str(), 0600), 0); }},
        PlantedLock{"ALinkToNowhere",
                    [](const fs::path& lock) { fs::create_symlink("/nonexistent", lock); }}),
    [](const testing::TestParamInfo<PlantedLock>& info) { return info.param.name; });

// A lock that cannot be cleared: the store reads, saves nothing, and says
// so where a person will see it.
TEST(StoreBlockedLockTest, ALockThatCannotBeRemovedLeavesTheStoreReadOnlyWithANotice) {
  TempFolder folder;
  { SaveStore store(folder.Path()); }
  fs::create_directory(folder.Path() / ".lock");
  WriteFile(folder.Path() / ".lock" / "inside", "x");
  platform::StoreOptions options = platform::DefaultStoreOptions();
  options.readOnlyWhenUnwritable = true;
  SaveStore store(folder.Path(), options);
  EXPECT_EQ(store.Access(), StoreAccess::ReadOnly);
  ASSERT_EQ(store.Notices().size(), 1U);
  EXPECT_THAT(store.Notices()[0], HasSubstr("Nothing can be saved"));
  EXPECT_THAT(store.Notices()[0], HasSubstr((folder.Path() / ".lock").string()));
}

}  // namespace
