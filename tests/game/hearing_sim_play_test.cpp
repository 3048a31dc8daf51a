// hearing-sim play, the built program: it says how many of its tests the
// archive holds, and exits non-zero when that is not all of them (a folder
// it may not write, one another program writes to); the ID and gender are
// typed into the game's fields byte for byte as given.
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "common/headless_app.hpp"
#include "common/program_run.hpp"
#include "platform/store/store.hpp"
#include "results/archive_results.hpp"

namespace {

namespace fs = std::filesystem;
using testing_support::ProgramCall;
using testing_support::RunProgram;

class HearingSimPlay : public testing::Test {
 protected:
  void SetUp() override {
    if (!fs::exists(Program())) GTEST_SKIP() << "not built: " << Program();
  }
  static fs::path Program() { return testing_support::BuiltProgram("hearing-sim"); }
  [[nodiscard]] fs::path Data() const { return home_.path() / "hearing-game"; }
  [[nodiscard]] ProgramCall Play(std::vector<std::string> more = {}) const {
    ProgramCall call;
    call.program = Program();
    call.arguments = {"play", "--method", "functional"};
    call.arguments.insert(call.arguments.end(), more.begin(), more.end());
    call.dataHome = home_.path();
    return call;
  }
  [[nodiscard]] int Archived() const {
    platform::StoreOptions options = platform::DefaultStoreOptions();
    options.access = platform::StoreAccess::ReadOnly;
    return results::ArchiveResults::ResultsArchiveCount(platform::SaveStore(Data(), options));
  }

  testing_support::TemporaryFolder home_;
};

TEST_F(HearingSimPlay, SaysHowManyTestsWereArchived) {
  const auto run = RunProgram(Play({"--sessions", "2"}));
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_NE(
      run.output.find("2 of 2 tests archived in " + (Data() / "orvResultsArchive.txt").string()),
      std::string::npos)
      << run.output;
  EXPECT_EQ(Archived(), 2);
}

// The screener's bytes, ill-formed ones too, reach the game's fields as they
// are: the game makes them valid, and the test is archived.
TEST_F(HearingSimPlay, TypesTheIdAndGenderAsGivenAndArchivesTheTest) {
  const auto run = RunProgram(Play({"--id", "pupil\xED\xA0\xBD", "--gender",
                                    "\x80"
                                    "F"}));
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_EQ(Archived(), 1);
  platform::StoreOptions options = platform::DefaultStoreOptions();
  options.access = platform::StoreAccess::ReadOnly;
  const platform::SaveStore store(Data(), options);
  const std::string log =
      store.Load<std::string>(results::ArchiveResults::Key(results::ArchiveResults::mkLogKey(0)));
  EXPECT_NE(log.find("ID: pupil\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"), std::string::npos);
  EXPECT_NE(log.find("Gender: \xEF\xBF\xBD"
                     "F"),
            std::string::npos);
}

TEST_F(HearingSimPlay, AFolderAnotherProgramWritesToIsRefusedBeforeAnythingIsPlayed) {
  platform::SaveStore game(Data());  // holds the folder's lock, as a running game does
  game.Save("orvSettings.txt?tag=numRounds", 3);
  const auto run = RunProgram(Play());
  EXPECT_EQ(run.status, 1) << run.output;
  EXPECT_NE(run.output.find("is in use by another program"), std::string::npos) << run.output;
  EXPECT_EQ(run.output.find("== Summary"), std::string::npos) << run.output;
  EXPECT_FALSE(game.Exists("orvResultsArchive.txt"));
}

// Started together on a folder not made yet, as at a school's first morning:
// one plays and archives, the others are refused before they play.
TEST_F(HearingSimPlay, OfPlaysStartedTogetherOnAMissingFolderOneArchivesTheOthersAreRefused) {
  constexpr int kPlays = 6;
  std::vector<pid_t> plays;
  const std::string out = (home_.path() / "play").string();
  for (int i = 0; i < kPlays; ++i) {
    const pid_t pid = ::fork();
    if (pid == 0) {
      ProgramCall call = Play({"--seed", std::to_string(i + 1)});
      call.stdoutTo = out + std::to_string(i) + ".txt";
      const auto run = RunProgram(call);
      ::_exit(run.status);
    }
    plays.push_back(pid);
  }
  int archivedAll = 0;
  int refused = 0;
  for (const pid_t pid : plays) {
    int raw = 0;
    ::waitpid(pid, &raw, 0);
    const int status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    archivedAll += status == 0 ? 1 : 0;
    refused += status == 1 ? 1 : 0;
  }
  // Each either played and archived all its tests, or was refused: none
  // played and lost its test.
  EXPECT_EQ(archivedAll + refused, kPlays);
  EXPECT_GE(archivedAll, 1);
  EXPECT_EQ(Archived(), archivedAll);
}

// The superuser may write to a read-only folder: played as nobody.
TEST_F(HearingSimPlay, AFolderItMayNotWriteArchivesNothingAndExitsNonZero) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs the superuser, to play as nobody";
  { platform::SaveStore made(Data()); }
  ASSERT_EQ(::chown(home_.path().c_str(), testing_support::kNobodyUid, testing_support::kNobodyUid),
            0);
  ASSERT_EQ(::chown(Data().c_str(), testing_support::kNobodyUid, testing_support::kNobodyUid), 0);
  ASSERT_EQ(::chmod(Data().c_str(), 0500), 0);
  ProgramCall call = Play();
  call.asNobody = true;
  const auto run = RunProgram(call);
  if (!run.ran) GTEST_SKIP() << "nobody cannot run the built program from this build folder";
  EXPECT_EQ(run.status, 1) << run.output;
  EXPECT_NE(run.output.find("only 0 of 1 test was archived (the data folder cannot be written)"),
            std::string::npos)
      << run.output;
  EXPECT_FALSE(fs::exists(Data() / "orvResultsArchive.txt"));
  ::chmod(Data().c_str(), 0700);
}

}  // namespace
