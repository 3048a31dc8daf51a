// hearing-archive show of a known entry, byte for byte: its text (plain
// words, categories and pass marks, then the library's report), its report
// address and its drawn audiogram.
#include <gtest/gtest.h>

#include <string>

#include "archive_cli_support.hpp"
#include "audiometry/ambient_noise_limits.hpp"
#include "audiometry/log_item.hpp"
#include "common/golden.hpp"
#include "results/archive_results.hpp"

namespace {

using archive_testing::At;
using archive_testing::ProgramRun;
using ORVHearingHelpers::EarSide;
using results::ArchiveResults;

/// A five-year-old's classic test: both ears pass on average, the right one
/// at 1000 Hz only by the age adjustment, yet the left ear misses 4000 Hz,
/// which only the pass marks show. Not finished: one round of three played.
std::shared_ptr<ORVHearingHelpers::ORVAudioToneList> KnownSession(bool finished = true,
                                                                  bool noisyLowBand = false) {
  const auto created = At(10, finished ? 15 : 20);
  std::shared_ptr<ORVHearingHelpers::ORVAudioToneList> list;
  {
    testing_support::FixedClock clock(created);
    list = std::make_shared<ORVHearingHelpersStatic::ORVAudioToneListStatic>();
  }
  list->SetMetaData("Class 2A-07", 5, "F", ORVUtilities::Guid::Empty(), "test device",
                    "iPad 6th gen", "Apple EarPods");
  list->FreqList = {500, 1000, 2000, 4000};
  list->SoundLevelList = {20, 25, 35, 50};
  list->NumTimesForEachFreqLevelPair = 1;
  list->NumRounds = finished ? 1 : 3;
  auto listener = testing_support::ThresholdListener::Uniform({500, 1000, 2000, 4000}, 20);
  listener.Set(EarSide::Right, 1000, 25).Set(EarSide::Left, 4000, 35);
  testing_support::SessionDriver driver(*list, listener, created);
  if (noisyLowBand) {
    // The game's note on the room at each tone: a warning in the 500 Hz band.
    driver.afterTone = [&list](const ORVHearingHelpers::ORVAudioTone& tone, int) {
      ORVHearingHelpers::ToneNoise note;
      note.ear = tone.Ear;
      note.freqHz = tone.FreqHz;
      note.levelDb = tone.LevelDB;
      note.category = ORVHearingHelpers::AmbientNoiseCategory::moderate;
      note.bandLevelsDb = {37, 30, 28, 25};
      note.bandCategories = {ORVHearingHelpers::AmbientNoiseCategory::moderate,
                             ORVHearingHelpers::AmbientNoiseCategory::quiet,
                             ORVHearingHelpers::AmbientNoiseCategory::quiet,
                             ORVHearingHelpers::AmbientNoiseCategory::quiet};
      list->ListLog.Add(ORVHearingHelpers::ORVLogItem(ORVHearingHelpers::LogItemName::Information,
                                                      ORVHearingHelpers::ORVValue(note.ToText())));
      list->ANCat = ORVHearingHelpers::AmbientNoiseCategory::moderate;
    };
  }
  if (finished) {
    driver.PlaySession();
  } else {
    list->InitSession();
    driver.PlayRound(0);
  }
  return list;
}

class HearingArchiveShow : public archive_testing::HearingArchive {
 protected:
  void SetUp() override {
    HearingArchive::SetUp();
    platform::SaveStore store(Data());
    ASSERT_TRUE(ArchiveResults::ResultsArchiveAdd(store, *KnownSession()));
  }
};

TEST_F(HearingArchiveShow, TheTextOpensWithPlainWordsAndPassMarks) {
  const ProgramRun run = Invoke("show 0", "UTC");
  ASSERT_EQ(run.status, 0) << run.output;
  testing_support::ExpectMatchesGolden(run.output, "results/golden/archive_show.txt");
}

TEST_F(HearingArchiveShow, TheAddressUsesTheReportPageOfTheSettingsFile) {
  {
    platform::SaveStore store(Data());
    store.Save("orvSettings.txt?tag=detailedReportBaseURL",
               "https://screening.example.org/report/index.html");
  }
  // The test's time is given in the zone of the machine that shows it.
  const ProgramRun utc = Invoke("show 0 --url", "UTC");
  ASSERT_EQ(utc.status, 0) << utc.output;
  testing_support::ExpectMatchesGolden(utc.output, "results/golden/archive_show_url.txt");

  const std::string utcTime = "DateTime=%222019-10-08T10%3a15%3a00.0000000%2b00%3a00%22";
  const std::string indiaTime = "DateTime=%222019-10-08T15%3a45%3a00.0000000%2b05%3a30%22";
  std::string inIndia = utc.output;
  ASSERT_NE(inIndia.find(utcTime), std::string::npos);
  inIndia.replace(inIndia.find(utcTime), utcTime.size(), indiaTime);
  EXPECT_EQ(Invoke("show 0 --url", "Asia/Kolkata").output, inIndia);
}

TEST_F(HearingArchiveShow, TheAddressWithoutASettingIsTheShippedPage) {
  const ProgramRun run = Invoke("show 0 --url");
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_EQ(run.output.rfind("file://", 0), 0u) << run.output;
  EXPECT_NE(run.output.find("/share/hearing-game/report/index.html?ver=%222%22&"),
            std::string::npos)
      << run.output;
}

TEST_F(HearingArchiveShow, TheAudiogramGoesToTheFile) {
  const auto file = home.path() / "audiogram.svg";
  const ProgramRun run = Invoke("show 0 --svg '" + file.string() + "'");
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_EQ(run.output, "the audiogram of test 0 is in " + file.string() + "\n");
  testing_support::ExpectMatchesGolden(archive_testing::ReadAll(file),
                                       "results/golden/archive_show.svg");
}

TEST_F(HearingArchiveShow, SaysWhereTheRoomsNoiseMayHaveAffectedTheResult) {
  {
    platform::SaveStore store(Data());
    ASSERT_TRUE(ArchiveResults::ResultsArchiveAdd(store, *KnownSession(true, true)));
  }
  const ProgramRun noisy = Invoke("show 1", "UTC");
  ASSERT_EQ(noisy.status, 0) << noisy.output;
  const std::string line =
      "Room noise may have affected the result at 500 Hz. (room: moderate)\n\n";
  EXPECT_NE(noisy.output.find("Left ear passed on its average, though not at 4000 Hz.\n" + line),
            std::string::npos)
      << noisy.output;
  const ProgramRun url = Invoke("show 1 --url", "UTC");
  EXPECT_NE(url.output.find("&AmbNoise=%22moderate%22&AmbNoiseFreqs=%22500%22&"), std::string::npos)
      << url.output;
  // The quiet test says nothing of the kind.
  EXPECT_EQ(Invoke("show 0", "UTC").output.find("Room noise"), std::string::npos);
}

TEST_F(HearingArchiveShow, ATestNotFinishedSaysSoAndHasNothingToDraw) {
  {
    platform::SaveStore store(Data());
    // One round of three: too few tones for results.
    ASSERT_TRUE(ArchiveResults::ResultsArchiveAdd(store, *KnownSession(false)));
  }
  const ProgramRun text = Invoke("show 1");
  EXPECT_EQ(text.status, 0) << text.output;
  EXPECT_EQ(text.output.rfind("The test could not be finished.\n\n", 0), 0u) << text.output;
  for (const char* arguments : {"show 1 --url", "show 1 --svg never.svg"}) {
    const ProgramRun run = Invoke(arguments);
    EXPECT_EQ(run.status, 1) << arguments;
    EXPECT_NE(run.output.find("orvResultsArchive.txt: test 1 was not finished: no "),
              std::string::npos)
        << arguments << ": " << run.output;
  }
  EXPECT_FALSE(std::filesystem::exists(home.path() / "never.svg"));
}

TEST_F(HearingArchiveShow, ErrorsNameTheFileAndTheReason) {
  struct Case {
    std::string arguments;
    std::string expected;
  } cases[] = {
      {"show 1 --url", "there is no test 1 (the archive holds 1 test)"},
      {"show -1", "the test's number must be a whole decimal number as list shows it, not \"-1\""},
      {"show 0 --svg '" + (home.path() / "none" / "a.svg").string() + "'",
       "none/a.svg: No such file or directory"},
      {"show 0 --url --svg x.svg", "excludes"},
  };
  for (const Case& c : cases) {
    const ProgramRun run = Invoke(c.arguments);
    EXPECT_NE(run.status, 0) << c.arguments;
    EXPECT_NE(run.output.find(c.expected), std::string::npos) << c.arguments << ": " << run.output;
  }
}

}  // namespace
