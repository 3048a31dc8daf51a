// Simulated rooms: what a room's text means, how its noise masks a child,
// how the game holds its tones in it, and what its notes on the room leave
// in the session log (and in the log played again).
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "audiometry/ambient_noise_limits.hpp"
#include "audiometry/results.hpp"
#include "audiometry/session_replay.hpp"
#include "base/clock.hpp"
#include "simulation/room.hpp"
#include "simulation/simulated_session.hpp"

namespace {

using namespace simulation;
using ORVHearingHelpers::AmbientNoiseCategory;

TEST(Room, TextNamesARoomALevelOrLevelsPerBand) {
  struct Case {
    std::string text;
    BandLevels steady;
    double burstsPerMinute;
  };
  const std::vector<Case> cases = {
      {"quiet", {26, 23, 19, 15}, 0},
      {"corridor", {30, 27, 23, 19}, 4},
      {"45", {45, 45, 45, 45}, 0},
      {"500=45,1000=40,2000=35,4000=30", {45, 40, 35, 30}, 0},
      {"500=45,4000=30", {45, 45, 30, 30}, 0},  // a band left out takes the nearest given
      {"2000=35", {35, 35, 35, 35}, 0},
  };
  for (const Case& c : cases) {
    const Room room = ParseRoom(c.text);
    EXPECT_EQ(room.steadyDb, c.steady) << c.text;
    EXPECT_EQ(room.burstsPerMinute, c.burstsPerMinute) << c.text;
  }
  for (const std::string bad : {"hall", "-3", "200", "500=x", "700=40", "500:40", ""}) {
    EXPECT_THROW((void)ParseRoom(bad), std::invalid_argument) << bad;
  }
}

TEST(Room, NoiseAtTheStandardsLimitShiftsAThresholdOfZeroByTwoDecibels) {
  // 21, 26, 34, 37 dB SPL: the ears-covered limits themselves.
  const BandLevels atLimit{21, 26, 34, 37};
  for (int freq : {500, 1000, 2000, 4000}) {
    EXPECT_NEAR(ThresholdInNoise(0, freq, atLimit), 2.0, 0.01) << freq;
    // Far above the noise a threshold does not move.
    EXPECT_NEAR(ThresholdInNoise(40, freq, atLimit), 40.0, 0.01) << freq;
  }
  // 3000 Hz lies in the 4000 Hz band, 6000 and 8000 Hz are judged by it.
  const BandLevels loudHigh{0, 0, 0, 57};
  for (int freq : {3000, 4000, 6000, 8000})
    EXPECT_NEAR(MaskedThresholdDbHL(freq, loudHigh), 17.67, 0.01) << freq;
  EXPECT_LT(MaskedThresholdDbHL(2000, loudHigh), -20);
}

TEST(Room, BurstsComeAtTheirRateForTheirLength) {
  Room room = *RoomByName("corridor");
  RoomNoise noise(room, 5);
  int loudSteps = 0;
  const int steps = 600 * 100;  // ten minutes in 10 ms steps
  for (int i = 0; i < steps; ++i) {
    const BandLevels levels = noise.LevelsAt(i / 100.0);
    if (levels[0] > room.steadyDb[0]) {
      ++loudSteps;
      EXPECT_DOUBLE_EQ(levels[0], room.steadyDb[0] + room.burstRiseDb);
    }
  }
  // 4 a minute for 6 s: about 40 % of the time, less where bursts overlap.
  EXPECT_NEAR(static_cast<double>(loudSteps) / steps, 1 - std::exp(-0.4), 0.1);
}

SessionOutcome Session(const std::string& room, bool hold, uint64_t seed = 3) {
  Listener listener(*ProfileByName("normal"), seed);
  SessionOptions options;
  options.seed = seed;
  options.room = ParseRoom(room);
  options.holdWhileTooLoud = hold;
  return RunSession(DefaultSettings(Method::Classic), listener, options);
}

TEST(RoomSession, TheGameHoldsTonesOnlyWhileItMeasures) {
  const SessionOutcome held = Session("corridor", true);
  const SessionOutcome unheld = Session("corridor", false);
  EXPECT_GT(held.tonesHeld, 10);
  EXPECT_GT(held.heldMinutes, 1.0);
  EXPECT_EQ(unheld.tonesHeld, 0);
  EXPECT_GT(held.minutes, unheld.minutes + held.heldMinutes * 0.9);
  // Each tone's room is noted while the game measures, none with the meter off.
  const auto notes = ORVHearingHelpers::ToneNoiseNotes(held.list->ListLog);
  EXPECT_EQ(static_cast<int>(notes.size()), held.tonesPlayed);
  for (const auto& note : notes) {
    EXPECT_TRUE(note.calibrated);
    EXPECT_NE(note.category, AmbientNoiseCategory::noisey) << "a held tone starts in quiet";
  }
  EXPECT_TRUE(ORVHearingHelpers::ToneNoiseNotes(unheld.list->ListLog).empty());
  EXPECT_EQ(unheld.list->ANCat, AmbientNoiseCategory::NA);
  ORVUtilities::Clock::Reset();
}

TEST(RoomSession, ARoomThatStaysTooLoudIsGivenUp) {
  const SessionOutcome outcome = Session("55", true);
  EXPECT_TRUE(outcome.abandoned);
  EXPECT_EQ(outcome.results, nullptr);
  EXPECT_EQ(outcome.tonesPlayed, 0);
  // With the meter off the same room is tested, and masks.
  const SessionOutcome unheld = Session("55", false);
  EXPECT_FALSE(unheld.abandoned);
  ASSERT_NE(unheld.results, nullptr);
  EXPECT_NE(unheld.results->HLCategoryOverall,
            ORVHearingHelpers::ORVResults::ORVHearingLossCategory::normal);
  ORVUtilities::Clock::Reset();
}

TEST(RoomSession, ASteadyWarningRoomIsNotedAndFlaggedAndSurvivesAReplay) {
  const SessionOutcome outcome = Session("classroom", true);
  ASSERT_NE(outcome.results, nullptr);
  // 36 dB SPL at 500 Hz is 5 dB over its permissible level: a warning there.
  EXPECT_EQ(outcome.results->NoiseAffectedFreqs, std::vector<int>{500});
  EXPECT_NE(outcome.results->AmbientNoise, AmbientNoiseCategory::NA);
  const auto pairs = outcome.results->MakeDetailedReportParameterCollection();
  const auto at = std::find_if(pairs.begin(), pairs.end(),
                               [](const auto& p) { return p.first == "AmbNoiseFreqs"; });
  ASSERT_NE(at, pairs.end());
  EXPECT_EQ(at->second, "500");
  EXPECT_EQ((at - 1)->first, "AmbNoise");

  auto replayed = ORVHearingHelpers::ReplaySessionLog(outcome.list->SessionLog());
  EXPECT_EQ(replayed->ANCat, outcome.list->ANCat);
  auto results = replayed->GetResults();
  ASSERT_NE(results, nullptr);
  EXPECT_EQ(results->NoiseAffectedFreqs, outcome.results->NoiseAffectedFreqs);
  EXPECT_EQ(results->AmbientNoise, outcome.results->AmbientNoise);
  ORVUtilities::Clock::Reset();
}

}  // namespace
