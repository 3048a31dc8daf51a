// hearing-archive, the built program, on an empty, a normal and a damaged
// archive in a data folder of its own, and beside a game that holds it.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <sstream>
#include <string>

#include "archive_cli_support.hpp"
#include "audiometry/log_item.hpp"
#include "audiometry/orv_value.hpp"
#include "results/archive_results.hpp"

namespace {

using archive_testing::At;
using archive_testing::PlayedSession;
using archive_testing::ProgramRun;
using archive_testing::ReadAll;
using results::ArchiveResults;

class HearingArchiveCli : public archive_testing::HearingArchive {
 protected:
  /// Two played sessions, written by a store that is gone before the program runs.
  std::string MakeNormalArchive() {
    platform::SaveStore store(Data());
    EXPECT_TRUE(ArchiveResults::ResultsArchiveAdd(store, *PlayedSession(At(9, 5), "pupil-1", 7)));
    EXPECT_TRUE(ArchiveResults::ResultsArchiveAdd(store, *PlayedSession(At(9, 40), "pupil-2", 9)));
    return ArchiveResults::ResultsArchiveToJson(store);
  }
};

TEST_F(HearingArchiveCli, AnEmptyArchive) {
  EXPECT_EQ(Invoke("count").output, "0\n");
  const ProgramRun list = Invoke("list");
  EXPECT_EQ(list.status, 0);
  EXPECT_EQ(list.output, "no tests archived yet\n");
  const ProgramRun exported = Invoke("export");
  EXPECT_EQ(exported.status, 0);
  EXPECT_EQ(exported.output, "");
  EXPECT_EQ(Invoke("--help").status, 0);
}

TEST_F(HearingArchiveCli, ANormalArchive) {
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

// The game logs 0 for an age the screener did not type, a tone list never
// given one logs the smallest int: both are an age not entered.
// The game notes each tone's output delay and each round's audio output in
// the session log; show sums them for the test.
TEST_F(HearingArchiveCli, ShowTellsTheTestsUnderrunsAndOutputDelays) {
  {
    platform::SaveStore store(Data());
    auto session = PlayedSession(At(9, 5), "pupil-1", 7);
    const auto note = [&](const std::string& text) {
      session->ListLog.Add(ORVHearingHelpers::ORVLogItem(
          ORVHearingHelpers::LogItemName::Information, ORVHearingHelpers::ORVValue(text)));
    };
    note("Output delay of tone L000010000030: 3.3 ms from the frame that started it to the output");
    note(
        "Output delay of tone R000020000040: 10.0 ms from the frame that started it to the output");
    note("Output delay of tone R000020000050: 6.7 ms from the frame that started it to the output");
    note("Audio output in round 1: underruns 0 (0.0 ms of silence), tones presented again 0");
    note("Audio output in round 2: underruns 2 (35.0 ms of silence), tones presented again 1");
    EXPECT_TRUE(ArchiveResults::ResultsArchiveAdd(store, *session));
    EXPECT_TRUE(ArchiveResults::ResultsArchiveAdd(store, *PlayedSession(At(9, 40), "pupil-2", 9)));
  }
  const ProgramRun noted = Invoke("show 0");
  EXPECT_EQ(noted.status, 0) << noted.output;
  EXPECT_NE(noted.output.find("Audio output: 2 underruns (35.0 ms of silence) in 2 rounds, 1 tone "
                              "presented again; output delay 3.3 to 10.0 ms (median 6.7) over 3 "
                              "tones.\n"),
            std::string::npos)
      << noted.output;
  const ProgramRun older = Invoke("show 1");
  EXPECT_NE(older.output.find("Audio output: not recorded"), std::string::npos) << older.output;
}

TEST_F(HearingArchiveCli, EveryFormOfAnAgeNotEnteredIsListedAsSuch) {
  {
    platform::SaveStore store(Data());
    int minute = 0;
    for (int age : {0, -1, std::numeric_limits<int>::min(), 5}) {
      EXPECT_TRUE(ArchiveResults::ResultsArchiveAdd(
          store, *PlayedSession(At(9, minute += 5), "pupil" + std::to_string(age), age)));
    }
  }
  const ProgramRun list = Invoke("list");
  ASSERT_EQ(list.status, 0) << list.output;
  std::istringstream lines(list.output);
  std::string line;
  for (const char* expected :
       {"  age not entered  ", "  age not entered  ", "  age not entered  ", "  age 5  "}) {
    ASSERT_TRUE(std::getline(lines, line));
    EXPECT_NE(line.find(expected), std::string::npos) << line;
  }
}

TEST_F(HearingArchiveCli, ADamagedArchiveListsWhatIsWrongAndTheRest) {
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
  // NextIndex past the entries the file holds: refused as damage, not listed as tests.
  EXPECT_NE(list.output.find("orvResultsArchive.txt: NextIndex says 4 tests, but the file holds "
                             "entries only up to number 3; the rest is refused as damage"),
            std::string::npos)
      << list.output;
  EXPECT_EQ(list.output.find("0003"), std::string::npos) << list.output;

  const ProgramRun show = Invoke("show 2");
  EXPECT_EQ(show.status, 1);
  EXPECT_NE(show.output.find((Data() / "orvResultsArchive.txt").string()), std::string::npos)
      << show.output;
  EXPECT_NE(show.output.find("not a readable session log"), std::string::npos) << show.output;
  const ProgramRun missing = Invoke("show 9");
  EXPECT_EQ(missing.status, 1);
  EXPECT_NE(missing.output.find("there is no test 9 (the archive holds 3 tests)"),
            std::string::npos)
      << missing.output;

  // Streamed entry by entry, yet the game's text: the unreadable entry 0
  // is left out whole, the cut-off log is kept as it stands.
  // The exit status says that a test is missing from the export.
  const ProgramRun exported = Invoke("export");
  EXPECT_EQ(exported.status, 3);
  EXPECT_NE(exported.output.find((Data() / "orvResultsArchive.txt").string() +
                                 ": 1 test is damaged and left out of the export"),
            std::string::npos)
      << exported.output;
  EXPECT_EQ(exported.output.find("Begin-ORVArchiveEntry-0000"), std::string::npos);
  EXPECT_NE(exported.output.find("Begin-ORVArchiveEntry-0001"), std::string::npos);
  const auto file = home.path() / "export.txt";
  const ProgramRun toFile = Invoke("export '" + file.string() + "'");
  ASSERT_EQ(toFile.status, 3);
  EXPECT_EQ(toFile.output.rfind("2 of 3 tests exported to " + file.string() + "\n", 0), 0u)
      << toFile.output;
  platform::StoreOptions readOnly = platform::DefaultStoreOptions();
  readOnly.access = platform::StoreAccess::ReadOnly;
  const std::string gameText =
      ArchiveResults::ResultsArchiveToJson(platform::SaveStore(Data(), readOnly));
  EXPECT_EQ(ReadAll(file), gameText);
  EXPECT_EQ(exported.output.substr(0, gameText.size()), gameText);
}

/// A program that holds the data folder as the game does, in a child process,
/// until the test lets it go.
class OtherWriter {
 public:
  explicit OtherWriter(const std::filesystem::path& folder) {
    int ready[2];
    int release[2];
    if (::pipe(ready) != 0 || ::pipe(release) != 0) return;
    child_ = ::fork();
    if (child_ == 0) {
      ::close(ready[0]);
      ::close(release[1]);
      char byte = 0;
      std::unique_ptr<platform::SaveStore> store;
      try {
        store = std::make_unique<platform::SaveStore>(folder);
        store->Save("orvSettings.txt?tag=musicVol", 0.5f);
        byte = 1;
      } catch (...) {
      }
      (void)!::write(ready[1], &byte, 1);
      (void)!::read(release[0], &byte, 1);  // returns when the test closes its end
      ::_exit(0);
    }
    ::close(ready[1]);
    ::close(release[0]);
    release_ = release[1];
    char byte = 0;
    holding_ = ::read(ready[0], &byte, 1) == 1 && byte == 1;
    ::close(ready[0]);
  }
  ~OtherWriter() { Release(); }
  OtherWriter(const OtherWriter&) = delete;
  OtherWriter& operator=(const OtherWriter&) = delete;

  [[nodiscard]] bool Holding() const { return holding_; }
  void Release() {
    if (child_ <= 0) return;
    ::close(release_);
    int status = 0;
    ::waitpid(child_, &status, 0);
    child_ = -1;
  }

 private:
  pid_t child_ = -1;
  int release_ = -1;
  bool holding_ = false;
};

TEST_F(HearingArchiveCli, ReadingWorksWhileTheGameHoldsTheFolderAndDeleteIsRefused) {
  const std::string exportText = MakeNormalArchive();
  OtherWriter game(Data());
  ASSERT_TRUE(game.Holding());

  for (const char* reading : {"count", "list", "show 1", "show 1 --url", "export"}) {
    const ProgramRun run = Invoke(reading);
    EXPECT_EQ(run.status, 0) << reading << ": " << run.output;
  }
  EXPECT_EQ(Invoke("count").output, "2\n");
  EXPECT_EQ(Invoke("export").output, exportText);
  const auto svg = home.path() / "audiogram.svg";
  EXPECT_EQ(Invoke("show 0 --svg '" + svg.string() + "'").status, 0);
  EXPECT_NE(ReadAll(svg).find("<svg"), std::string::npos);

  const ProgramRun refused = Invoke("delete --yes");
  EXPECT_NE(refused.status, 0);
  EXPECT_NE(refused.output.find("in use by another program"), std::string::npos) << refused.output;
  EXPECT_EQ(Invoke("count").output, "2\n");

  game.Release();
  EXPECT_EQ(Invoke("delete --yes").status, 0);
  EXPECT_EQ(Invoke("count").output, "0\n");
}

TEST_F(HearingArchiveCli, AnUnwritableExportFileIsNamed) {
  MakeNormalArchive();
  const ProgramRun run =
      Invoke("export '" + (home.path() / "no-such-folder" / "x.txt").string() + "'");
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.output.find("no-such-folder/x.txt: No such file or directory"), std::string::npos)
      << run.output;
}

}  // namespace
