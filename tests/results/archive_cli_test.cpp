// hearing-archive, the built program, on an empty, a normal and a damaged
// archive in a data folder of its own.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "archive_test_support.hpp"
#include "results/archive_results.hpp"

namespace {

using archive_testing::At;
using archive_testing::PlayedSession;
using results::ArchiveResults;

struct ProgramRun {
  int status = -1;
  std::string output;  // standard output, then standard error
};

std::filesystem::path Program() {
  // build/<preset>/tests/results_tests -> build/<preset>/app/hearing-archive/hearing-archive
  const auto self = std::filesystem::read_symlink("/proc/self/exe");
  return self.parent_path().parent_path() / "app" / "hearing-archive" / "hearing-archive";
}

std::string ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

class HearingArchive : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::filesystem::exists(Program())) GTEST_SKIP() << "not built: " << Program();
  }

  [[nodiscard]] std::filesystem::path Data() const { return home.path() / "hearing-game"; }

  ProgramRun Invoke(const std::string& arguments) const {
    const auto out = home.path() / "out.txt";
    const auto err = home.path() / "err.txt";
    const std::string command = "XDG_DATA_HOME='" + home.path().string() + "' '" +
                                Program().string() + "' " + arguments + " >'" + out.string() +
                                "' 2>'" + err.string() + "'";
    const int raw = std::system(command.c_str());
    ProgramRun run;
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    run.output = ReadAll(out) + ReadAll(err);
    return run;
  }

  /// Two played sessions, written by a store that is gone before the program runs.
  std::string MakeNormalArchive() {
    platform::SaveStore store(Data());
    EXPECT_TRUE(ArchiveResults::ResultsArchiveAdd(store, *PlayedSession(At(9, 5), "pupil-1", 7)));
    EXPECT_TRUE(ArchiveResults::ResultsArchiveAdd(store, *PlayedSession(At(9, 40), "pupil-2", 9)));
    return ArchiveResults::ResultsArchiveToJson(store);
  }

  testing_support::TemporaryFolder home;
  archive_testing::FixedGuids guids;
};

TEST_F(HearingArchive, AnEmptyArchive) {
  EXPECT_EQ(Invoke("count").output, "0\n");
  const ProgramRun list = Invoke("list");
  EXPECT_EQ(list.status, 0);
  EXPECT_EQ(list.output, "no tests archived yet\n");
  const ProgramRun exported = Invoke("export");
  EXPECT_EQ(exported.status, 0);
  EXPECT_EQ(exported.output, "");
  EXPECT_EQ(Invoke("--help").status, 0);
}

TEST_F(HearingArchive, ANormalArchive) {
  const std::string exportText = MakeNormalArchive();

  const ProgramRun count = Invoke("count");
  EXPECT_EQ(count.status, 0);
  EXPECT_EQ(count.output, "2\n");

  const ProgramRun list = Invoke("list");
  EXPECT_EQ(list.status, 0) << list.output;
  std::istringstream lines(list.output);
  std::string first, second, rest;
  std::getline(lines, first);
  std::getline(lines, second);
  EXPECT_FALSE(std::getline(lines, rest));
  EXPECT_EQ(first.rfind("0000  ", 0), 0u) << first;
  EXPECT_NE(first.find("pupil-1  age 7  classic  "), std::string::npos) << first;
  EXPECT_NE(second.find("pupil-2  age 9  classic  "), std::string::npos) << second;
  EXPECT_EQ(first.find("damaged"), std::string::npos) << first;

  const ProgramRun show = Invoke("show 1");
  EXPECT_EQ(show.status, 0) << show.output;
  EXPECT_NE(show.output.find("pupil-2"), std::string::npos) << show.output;

  const ProgramRun toStdout = Invoke("export");
  EXPECT_EQ(toStdout.status, 0);
  EXPECT_EQ(toStdout.output, exportText);
  const auto file = home.path() / "export.txt";
  const ProgramRun toFile = Invoke("export '" + file.string() + "'");
  EXPECT_EQ(toFile.status, 0) << toFile.output;
  EXPECT_EQ(ReadAll(file), exportText);

  const ProgramRun refused = Invoke("delete");
  EXPECT_NE(refused.status, 0);
  EXPECT_NE(refused.output.find("--yes"), std::string::npos) << refused.output;
  EXPECT_EQ(Invoke("count").output, "2\n");
  const ProgramRun deleted = Invoke("delete --yes");
  EXPECT_EQ(deleted.status, 0) << deleted.output;
  EXPECT_EQ(Invoke("count").output, "0\n");
}

TEST_F(HearingArchive, ADamagedArchiveListsWhatIsWrongAndTheRest) {
  MakeNormalArchive();
  {
    platform::SaveStore store(Data());
    const auto path = [](int n) {
      return ArchiveResults::mkStorePath(ArchiveResults::ArchiveFileName,
                                         ArchiveResults::mkLogKey(n));
    };
    store.Save(path(2), std::string("half a log, cut off"));
    store.Save("orvResultsArchive.txt?tag=NextIndex", int32_t{4});
    store.Save(path(0), int32_t{17});
  }
  const ProgramRun list = Invoke("list");
  EXPECT_EQ(list.status, 3);
  EXPECT_NE(list.output.find("0000  damaged entry, unreadable: "), std::string::npos)
      << list.output;
  EXPECT_NE(list.output.find("pupil-2"), std::string::npos) << list.output;
  EXPECT_NE(list.output.find("0002  damaged entry, not a readable session log: "),
            std::string::npos)
      << list.output;
  EXPECT_NE(list.output.find("0003  damaged entry, missing"), std::string::npos) << list.output;

  const ProgramRun show = Invoke("show 2");
  EXPECT_EQ(show.status, 1);
  EXPECT_NE(show.output.find((Data() / "orvResultsArchive.txt").string()), std::string::npos)
      << show.output;
  EXPECT_NE(show.output.find("not a readable session log"), std::string::npos) << show.output;
  const ProgramRun missing = Invoke("show 9");
  EXPECT_EQ(missing.status, 1);
  EXPECT_NE(missing.output.find("there is no test 9 (the archive holds 4 tests)"),
            std::string::npos)
      << missing.output;

  const ProgramRun exported = Invoke("export");
  EXPECT_EQ(exported.status, 0);
  EXPECT_NE(exported.output.find("Begin-ORVArchiveEntry-0001"), std::string::npos);
}

TEST_F(HearingArchive, AnUnwritableExportFileIsNamed) {
  MakeNormalArchive();
  const ProgramRun run =
      Invoke("export '" + (home.path() / "no-such-folder" / "x.txt").string() + "'");
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.output.find("no-such-folder/x.txt: No such file or directory"), std::string::npos)
      << run.output;
}

}  // namespace
