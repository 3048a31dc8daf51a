// hearing-archive, the built program, used as a careless or hostile person
// would: outputs aimed at the game's own files (through links too), at
// special files and at full or read-only places, under any umask; archives
// with every kind of damage; test numbers in other forms; a stopped test; a
// planted NextIndex; and delete. Each case says what must be on the disk
// afterwards and the exit status.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "archive_cli_support.hpp"
#include "common/fixed_clock.hpp"
#include "common/headless_app.hpp"
#include "common/program_run.hpp"
#include "common/session_driver.hpp"
#include "platform/store/store.hpp"
#include "results/archive_results.hpp"

namespace {

namespace fs = std::filesystem;
using archive_testing::At;
using archive_testing::PlayedSession;
using archive_testing::ReadAll;
using results::ArchiveResults;
using testing::HasSubstr;
using testing_support::ProgramCall;
using testing_support::ProgramResult;

void WriteAll(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

mode_t ModeOf(const fs::path& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return 0;
  return info.st_mode & 07777;
}

// A static test of two rounds stopped after the first: what a killed game
// leaves in the archive.
std::shared_ptr<ORVHearingHelpers::ORVAudioToneList> StoppedSession(const std::string& id) {
  const auto created = At(11, 0);
  std::shared_ptr<ORVHearingHelpers::ORVAudioToneList> list;
  {
    testing_support::FixedClock clock(created);
    list = std::make_shared<ORVHearingHelpersStatic::ORVAudioToneListStatic>();
  }
  list->SetMetaData(id, 8, "F", ORVUtilities::Guid::Empty(), "test device", "Other", "Other");
  list->FreqList = {1000, 4000};
  list->SoundLevelList = {20, 40};
  list->NumTimesForEachFreqLevelPair = 2;
  list->NumRounds = 2;
  testing_support::SessionDriver driver(
      *list, testing_support::ThresholdListener::Uniform({1000, 4000}, 20), created);
  list->InitSession();
  driver.PlayRound(0);
  return list;
}

// An adaptive (quick) test stopped after two of its four rounds.
std::shared_ptr<ORVHearingHelpers::ORVAudioToneList> StoppedAdaptiveSession() {
  const auto created = At(11, 30);
  std::shared_ptr<ORVHearingHelpers::ORVAudioToneList> list;
  {
    testing_support::FixedClock clock(created);
    list = ORVHearingHelpers::ORVAudioToneList::ORVAudioToneListFactory(
        ORVHearingHelpers::ORVAudioToneList::ToneListType::DynamicList);
  }
  list->SetMetaData("quick-stopped", 9, "M", ORVUtilities::Guid::Empty(), "test device", "Other",
                    "Other");
  list->FreqList = {500, 1000, 2000, 4000, 6000, 8000};
  list->SoundLevelList = {20, 30, 40, 50};
  list->NumTimesForEachFreqLevelPair = 2;
  list->NumRounds = 4;
  testing_support::SessionDriver driver(
      *list, testing_support::ThresholdListener::Uniform({500, 1000, 2000, 4000, 6000, 8000}, 20),
      created);
  list->InitSession();
  driver.PlayRound(0);
  driver.PlayRound(1);
  return list;
}

class HostileArchive : public testing::Test {
 protected:
  void SetUp() override {
    if (!fs::exists(testing_support::BuiltProgram("hearing-archive"))) {
      GTEST_SKIP() << "not built: " << testing_support::BuiltProgram("hearing-archive");
    }
    ASSERT_EQ(::chmod(home_.path().c_str(), 0755), 0);
  }

  [[nodiscard]] fs::path Data() const { return home_.path() / "hearing-game"; }
  [[nodiscard]] fs::path Archive() const { return Data() / ArchiveResults::ArchiveFileName; }
  [[nodiscard]] fs::path Elsewhere() const { return home_.path() / "elsewhere"; }

  /// Two finished tests, written by a store gone before the program runs.
  void TwoTests() {
    platform::SaveStore store(Data());
    ASSERT_TRUE(ArchiveResults::ResultsArchiveAdd(store, *PlayedSession(At(9, 5), "pupil-1", 7)));
    ASSERT_TRUE(ArchiveResults::ResultsArchiveAdd(store, *PlayedSession(At(9, 40), "pupil-2", 9)));
    store.Save("orvSettings.txt?tag=sessionLog", std::string("the last child's session log"));
    store.Save("orvSettings.txt?tag=resultsHistory", std::string("the last child's summary"));
    fs::create_directories(Elsewhere());
  }

  ProgramResult Run(std::vector<std::string> arguments, const fs::path& stdoutTo = {},
                    bool append = false, mode_t umask = 022) const {
    ProgramCall call;
    call.program = testing_support::BuiltProgram("hearing-archive");
    call.arguments = std::move(arguments);
    call.dataHome = home_.path();
    call.stdoutTo = stdoutTo;
    call.appendStdout = append;
    call.umask = umask;
    return testing_support::RunProgram(call);
  }

  testing_support::TemporaryFolder home_;
  archive_testing::FixedGuids guids_;
};

// --- where a written file goes ---------------------------------------------------------

struct TargetCase {
  std::string name;
  // Makes the target in the test's home; returns the path given to the program.
  fs::path (*make)(const fs::path& data, const fs::path& elsewhere);
  bool refused;
  std::string said;  // in the output
};

void PrintTo(const TargetCase& c, std::ostream* out) {
  *out << c.name;
}

class HostileTarget : public HostileArchive, public testing::WithParamInterface<TargetCase> {};

TEST_P(HostileTarget, ExportAndSvgNeverChangeTheGamesFilesAndReplaceOthersWhole) {
  const TargetCase& c = GetParam();
  TwoTests();
  const std::string archiveBefore = ReadAll(Archive());
  const std::string settingsBefore = ReadAll(Data() / "orvSettings.txt");
  for (const bool svg : {false, true}) {
    SCOPED_TRACE(svg ? "show 1 --svg" : "export");
    const fs::path target = c.make(Data(), Elsewhere());
    const ProgramResult run =
        svg ? Run({"show", "1", "--svg", target.string()}) : Run({"export", target.string()});
    EXPECT_THAT(run.output, HasSubstr(c.said));
    EXPECT_EQ(ReadAll(Archive()), archiveBefore);
    EXPECT_EQ(ReadAll(Data() / "orvSettings.txt"), settingsBefore);
    if (c.refused) {
      EXPECT_EQ(run.status, 1) << run.output;
    } else {
      EXPECT_EQ(run.status, 0) << run.output;
    }
    // No temporary file is left behind, anywhere.
    for (const fs::path& folder : {Data(), Elsewhere()}) {
      for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        const bool index = name.size() > 6 && name.compare(name.size() - 6, 6, ".index") == 0;
        EXPECT_FALSE(name[0] == '.' && !index) << "left behind: " << entry.path();
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Targets, HostileTarget,
    testing::Values(
        TargetCase{"TheArchiveItself",
                   [](const fs::path& data, const fs::path&) {
                     return data / ArchiveResults::ArchiveFileName;
                   },
                   true, "is in the game's data folder"},
        TargetCase{"TheSettingsFile",
                   [](const fs::path& data, const fs::path&) { return data / "orvSettings.txt"; },
                   true, "is in the game's data folder"},
        TargetCase{"ALinkToTheArchive",
                   [](const fs::path& data, const fs::path& elsewhere) {
                     fs::remove(elsewhere / "link.txt");
                     fs::create_symlink(data / ArchiveResults::ArchiveFileName,
                                        elsewhere / "link.txt");
                     return elsewhere / "link.txt";
                   },
                   true, "is in the game's data folder"},
        TargetCase{"AHardLinkToTheArchive",
                   [](const fs::path& data, const fs::path& elsewhere) {
                     fs::remove(elsewhere / "hard.txt");
                     fs::create_hard_link(data / ArchiveResults::ArchiveFileName,
                                          elsewhere / "hard.txt");
                     return elsewhere / "hard.txt";
                   },
                   true, "is in the game's data folder"},
        TargetCase{"ANewNameInTheDataFolder",
                   [](const fs::path& data, const fs::path&) {
                     return data / ".orvResultsArchive.txt.tmp";
                   },
                   true, "is in the game's data folder"},
        TargetCase{"AFolder", [](const fs::path&, const fs::path& elsewhere) { return elsewhere; },
                   true, "is a folder"},
        TargetCase{
            "AMissingFolder",
            [](const fs::path&, const fs::path& elsewhere) { return elsewhere / "none" / "x.txt"; },
            true, "No such file or directory"},
        TargetCase{"AnExistingFileElsewhere",
                   [](const fs::path&, const fs::path& elsewhere) {
                     WriteAll(elsewhere / "old.txt", "old");
                     return elsewhere / "old.txt";
                   },
                   false, ""},
        TargetCase{"TheNullDevice",
                   [](const fs::path&, const fs::path&) { return fs::path("/dev/null"); }, false,
                   ""}),
    [](const testing::TestParamInfo<TargetCase>& info) { return info.param.name; });

TEST_F(HostileArchive, AnExportReplacesALinksTargetWholeAndTheLinkStays) {
  TwoTests();
  WriteAll(Elsewhere() / "real.txt", "an older export");
  fs::create_symlink(Elsewhere() / "real.txt", Elsewhere() / "export.txt");
  const ProgramResult run = Run({"export", (Elsewhere() / "export.txt").string()});
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_TRUE(fs::is_symlink(Elsewhere() / "export.txt"));
  platform::StoreOptions readOnly = platform::DefaultStoreOptions();
  readOnly.access = platform::StoreAccess::ReadOnly;
  EXPECT_EQ(ReadAll(Elsewhere() / "real.txt"),
            ArchiveResults::ResultsArchiveToJson(platform::SaveStore(Data(), readOnly)));
}

TEST_F(HostileArchive, StandardOutputAppendedToTheArchiveIsRefused) {
  TwoTests();
  const std::string before = ReadAll(Archive());
  for (const std::vector<std::string>& command :
       {std::vector<std::string>{"export"}, {"list"}, {"show", "0"}, {"count"}}) {
    const ProgramResult run = Run(command, Archive(), true);
    EXPECT_EQ(run.status, 1) << command[0];
    EXPECT_THAT(run.output, HasSubstr("the standard output is one of the game's files"));
  }
  EXPECT_EQ(ReadAll(Archive()), before);
}

// Modes: the user's alone whatever the umask, unless --mode asks otherwise.
class HostileUmask : public HostileArchive, public testing::WithParamInterface<mode_t> {};

TEST_P(HostileUmask, WrittenFilesAreTheUsersAloneUnlessAskedOtherwise) {
  TwoTests();
  const mode_t umask = GetParam();
  const struct {
    std::vector<std::string> arguments;
    fs::path file;
    mode_t mode;
  } cases[] = {
      {{"export", (Elsewhere() / "a.txt").string()}, Elsewhere() / "a.txt", 0600},
      {{"show", "1", "--svg", (Elsewhere() / "a.svg").string()}, Elsewhere() / "a.svg", 0600},
      {{"export", "--mode", "644", (Elsewhere() / "b.txt").string()}, Elsewhere() / "b.txt", 0644},
      {{"show", "1", "--svg", (Elsewhere() / "b.svg").string(), "--mode", "0640"},
       Elsewhere() / "b.svg",
       0640},
  };
  for (const auto& c : cases) {
    WriteAll(c.file, "before");
    ASSERT_EQ(::chmod(c.file.c_str(), 0666), 0);
    const ProgramResult run = Run(c.arguments, {}, false, umask);
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(ModeOf(c.file), c.mode) << c.file;
    EXPECT_NE(ReadAll(c.file), "before");
  }
  const ProgramResult bad = Run({"export", "--mode", "4755", (Elsewhere() / "c.txt").string()});
  EXPECT_EQ(bad.status, 2);
  EXPECT_FALSE(fs::exists(Elsewhere() / "c.txt"));
  EXPECT_THAT(Run({"export", "--help"}).output, HasSubstr("default 600"));
}

INSTANTIATE_TEST_SUITE_P(Umasks, HostileUmask,
                         testing::Values(mode_t{000}, mode_t{022}, mode_t{077}),
                         [](const testing::TestParamInfo<mode_t>& info) {
                           char name[16];
                           std::snprintf(name, sizeof name, "umask%03o", info.param);
                           return std::string(name);
                         });

// --- outputs that cannot be written ------------------------------------------------------

TEST_F(HostileArchive, EveryCommandSaysWhenItsOutputCannotBeWritten) {
  TwoTests();
  for (const std::vector<std::string>& command : {std::vector<std::string>{"list"},
                                                  {"show", "0"},
                                                  {"show", "0", "--url"},
                                                  {"count"},
                                                  {"export"}}) {
    const ProgramResult run = Run(command, "/dev/full");
    EXPECT_EQ(run.status, 1) << command[0];
    EXPECT_THAT(run.output, HasSubstr("No space left on device")) << command[0];
  }
  const ProgramResult toFile = Run({"export", "/dev/full"});
  EXPECT_EQ(toFile.status, 1);
  EXPECT_THAT(toFile.output, HasSubstr("/dev/full: cannot be written: No space left on device"));
}

// The superuser writes to a read-only folder: run as nobody.
TEST_F(HostileArchive, AFolderTheUserMayNotWriteKeepsItsOldFileAndSaysWhy) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs the superuser, to run as nobody";
  TwoTests();
  WriteAll(Elsewhere() / "old.txt", "old");
  ASSERT_EQ(::chown(Data().c_str(), testing_support::kNobodyUid, testing_support::kNobodyUid), 0);
  for (const auto& entry : fs::directory_iterator(Data())) {
    ASSERT_EQ(
        ::chown(entry.path().c_str(), testing_support::kNobodyUid, testing_support::kNobodyUid), 0);
  }
  ASSERT_EQ(::chmod(Elsewhere().c_str(), 0555), 0);
  ASSERT_EQ(::chmod((Elsewhere() / "old.txt").c_str(), 0666), 0);
  ProgramCall call;
  call.program = testing_support::BuiltProgram("hearing-archive");
  call.arguments = {"export", (Elsewhere() / "old.txt").string()};
  call.dataHome = home_.path();
  call.asNobody = true;
  const ProgramResult run = testing_support::RunProgram(call);
  if (!run.ran) GTEST_SKIP() << "nobody cannot run the built program from this build folder";
  EXPECT_EQ(run.status, 1) << run.output;
  EXPECT_THAT(run.output, HasSubstr("old.txt: Permission denied"));
  EXPECT_EQ(ReadAll(Elsewhere() / "old.txt"), "old");
  ::chmod(Elsewhere().c_str(), 0755);
}

// --- damage -------------------------------------------------------------------------------

struct DamageCase {
  std::string name;
  void (*damage)(const fs::path& archive);
  int status;        // of every reading command
  std::string said;  // on standard error
};

void PrintTo(const DamageCase& c, std::ostream* out) {
  *out << c.name;
}

class HostileDamage : public HostileArchive, public testing::WithParamInterface<DamageCase> {};

TEST_P(HostileDamage, EveryReadingCommandReportsItAndChangesNothing) {
  const DamageCase& c = GetParam();
  TwoTests();
  c.damage(Archive());
  const std::string before = ReadAll(Archive());
  for (const std::vector<std::string>& command :
       {std::vector<std::string>{"count"}, {"list"}, {"export"}, {"show", "1"}}) {
    const ProgramResult run = Run(command);
    EXPECT_EQ(run.status, c.status) << command[0] << ": " << run.output;
    EXPECT_THAT(run.output, HasSubstr(c.said)) << command[0];
  }
  EXPECT_EQ(ReadAll(Archive()), before);
}

std::string CrLf(const std::string& bytes) {
  std::string out;
  for (char ch : bytes) {
    if (ch == '\n') out += '\r';
    out += ch;
  }
  return out;
}

INSTANTIATE_TEST_SUITE_P(
    Damage, HostileDamage,
    testing::Values(
        DamageCase{"OneChangedByteInTheFirstTest",
                   [](const fs::path& archive) {
                     std::string bytes = ReadAll(archive);
                     bytes[bytes.find("pupil-1") + 2] = 'X';
                     WriteAll(archive, bytes);
                   },
                   3, "orvResultsArchive.txt: 1 line is damaged and cannot be read"},
        DamageCase{
            "AGarbageLine",
            [](const fs::path& archive) { WriteAll(archive, ReadAll(archive) + "#!\x01\n"); }, 3,
            "1 line is damaged"},
        DamageCase{"LinesSetAsideBefore",
                   [](const fs::path& archive) {
                     WriteAll(archive.parent_path() / "orvResultsArchive.txt.damaged", "a\nb\n");
                   },
                   3, "orvResultsArchive.txt.damaged: 2 damaged lines were set aside"},
        DamageCase{"CrLfLineEnds",
                   [](const fs::path& archive) { WriteAll(archive, CrLf(ReadAll(archive))); }, 0,
                   ""},
        DamageCase{
            "AHugeNextIndex",
            [](const fs::path& archive) {
              platform::SaveStore store(archive.parent_path());
              store.Save("orvResultsArchive.txt?tag=NextIndex", int32_t{INT32_MAX});
            },
            3, "NextIndex says 2147483647 tests, but the file holds entries only up to number 2"}),
    [](const testing::TestParamInfo<DamageCase>& info) { return info.param.name; });

TEST_F(HostileArchive, ACrLfArchiveListsItsTests) {
  TwoTests();
  WriteAll(Archive(), CrLf(ReadAll(Archive())));
  const ProgramResult list = Run({"list"});
  EXPECT_EQ(list.status, 0) << list.output;
  EXPECT_THAT(list.output, HasSubstr("pupil-1  age 7  classic"));
  EXPECT_THAT(list.output, HasSubstr("pupil-2  age 9  classic"));
}

// The game's next save after a planted NextIndex: bounded, never overflowing.
TEST_F(HostileArchive, AHugeNextIndexIsBoundedAndTheNextTestIsCountedAfterTheOthers) {
  TwoTests();
  {
    platform::SaveStore store(Data());
    store.Save("orvResultsArchive.txt?tag=NextIndex", int32_t{INT32_MAX});
    ASSERT_TRUE(ArchiveResults::ResultsArchiveAdd(store, *PlayedSession(At(10, 0), "pupil-3", 8)));
    EXPECT_EQ(store.Load<int32_t>("orvResultsArchive.txt?tag=NextIndex"), 3);
    EXPECT_TRUE(store.Exists(ArchiveResults::Key(ArchiveResults::mkLogKey(2))));
  }
  const auto start = std::chrono::steady_clock::now();
  const ProgramResult list = Run({"list"});
  EXPECT_EQ(list.status, 0) << list.output;
  EXPECT_EQ(std::count(list.output.begin(), list.output.end(), '\n'), 3) << list.output;
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
}

// --- test numbers -----------------------------------------------------------------------------

TEST_F(HostileArchive, ShowTakesOnlyADecimalNumberInRange) {
  TwoTests();
  for (const std::string typed :
       {"", "0x1", "+1", " 1", "1 ", "1e0", "-0", "1.0", "one", "99999999999999999999", "2"}) {
    const ProgramResult run = Run({"show", typed});
    EXPECT_NE(run.status, 0) << '"' << typed << "\": " << run.output;
    EXPECT_THAT(run.output, testing::Not(HasSubstr("Hearing Screening Results"))) << typed;
  }
  const ProgramResult padded = Run({"show", "0001"});
  EXPECT_EQ(padded.status, 0) << padded.output;
  EXPECT_THAT(padded.output, HasSubstr("ID: pupil-2"));
}

// --- a test stopped before its last round
// -----------------------------------------------------------

TEST_F(HostileArchive, AStoppedTestIsUnfinishedInEveryViewAndTheSameEveryRun) {
  {
    platform::SaveStore store(Data());
    ASSERT_TRUE(ArchiveResults::ResultsArchiveAdd(store, *StoppedSession("stopped-1")));
    ASSERT_TRUE(ArchiveResults::ResultsArchiveAdd(store, *StoppedAdaptiveSession()));
  }
  const ProgramResult list = Run({"list"});
  EXPECT_EQ(list.status, 0) << list.output;
  EXPECT_THAT(list.output, HasSubstr("stopped-1  age 8  classic  unfinished (1 of 2 rounds)"));
  EXPECT_THAT(list.output, HasSubstr("quick-stopped  age 9  quick  unfinished (2 of 4 rounds)"));
  const ProgramResult exported = Run({"export"});
  EXPECT_THAT(exported.output, HasSubstr("Test not finished: 1 of 2 rounds\nplayed."));
  EXPECT_THAT(exported.output, HasSubstr("Test not finished: 2 of 4 rounds\nplayed."));
  for (const char* number : {"0", "1"}) {
    std::string first;
    for (int run = 0; run < 6; ++run) {
      const ProgramResult show = Run({"show", number});
      EXPECT_EQ(show.status, 0) << show.output;
      EXPECT_EQ(show.output.rfind("The test could not be finished.\n", 0), 0u) << show.output;
      EXPECT_THAT(show.output, HasSubstr("Test not finished"));
      if (run == 0) first = show.output;
      EXPECT_EQ(show.output, first) << "recomputed differently in run " << run;
    }
    for (const std::vector<std::string>& refused :
         {std::vector<std::string>{"show", number, "--url"},
          {"show", number, "--svg", (home_.path() / "a.svg").string()}}) {
      const ProgramResult run = Run(refused);
      EXPECT_EQ(run.status, 1) << run.output;
      EXPECT_THAT(run.output, HasSubstr("was not finished"));
    }
  }
  EXPECT_FALSE(fs::exists(home_.path() / "a.svg"));
}

// --- delete ------------------------------------------------------------------------------------

TEST_F(HostileArchive, DeleteLeavesNoChildsDataBehindAndSaysWhatItDeleted) {
  TwoTests();
  WriteAll(Data() / "orvResultsArchive.txt.damaged", "a damaged line of a child's log\n");
  const ProgramResult run = Run({"delete", "--yes"});
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_THAT(run.output, HasSubstr("deleted " + Archive().string() + " (2 tests)"));
  EXPECT_THAT(run.output,
              HasSubstr("deleted " + (Data() / "orvResultsArchive.txt.damaged").string() +
                        " (1 damaged line set aside from the archive)"));
  EXPECT_THAT(run.output, HasSubstr("deleted the last test's summary and session log from " +
                                    (Data() / "orvSettings.txt").string()));
  EXPECT_FALSE(fs::exists(Archive()));
  EXPECT_FALSE(fs::exists(Data() / "orvResultsArchive.txt.damaged"));
  const std::string settings = ReadAll(Data() / "orvSettings.txt");
  EXPECT_EQ(settings.find("last child"), std::string::npos) << settings;
  EXPECT_EQ(Run({"count"}).output, "0\n");
}

}  // namespace
