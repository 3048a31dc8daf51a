#include "audiometry/audio_tone.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "common/fixed_clock.hpp"
#include "common/golden.hpp"

namespace {

using ORVHearingHelpers::EarSide;
using ORVHearingHelpers::ORVAudioTone;
using ORVUtilities::DateTime;
using ORVUtilities::DateTimeKind;
using ORVUtilities::TimeSpan;

constexpr int64_t kTicksPerMs = TimeSpan::TicksPerMillisecond;
constexpr int64_t kTicksPerTenthMs = kTicksPerMs / 10;

DateTime PlayTime(DateTimeKind kind = DateTimeKind::Local) {
  return DateTime::FromParts(2019, 10, 8, 14, 23, 5, 1'234'567, kind);
}

struct HeardCase {
  const char* name;
  std::vector<int64_t> touchOffsetsTicks;  // from the presentation
  bool heard;
};

// Named in test listings instead of a byte dump.
void PrintTo(const HeardCase& c, std::ostream* os) {
  *os << c.name;
}

class HeardTest : public ::testing::TestWithParam<HeardCase> {};

TEST_P(HeardTest, TouchWindowRoundsToWholeMillisecondsHalvesToEven) {
  const HeardCase& c = GetParam();
  ORVAudioTone tone(EarSide::Left, 1000, 30, 734, 2456);
  tone.LogTonePlay(PlayTime());
  for (int64_t offset : c.touchOffsetsTicks) tone.LogTouch(PlayTime().AddTicks(offset));
  EXPECT_EQ(tone.Heard(), c.heard);
}

constexpr int64_t kDay = TimeSpan::TicksPerDay;
// 2^32 ms lies far outside 32-bit milliseconds, but wraps to 0 in 32 bits.
constexpr int64_t kWrapsToZero = (int64_t{1} << 32) * kTicksPerMs;

INSTANTIATE_TEST_SUITE_P(
    Window, HeardTest,
    ::testing::Values(
        HeardCase{"NoTouches", {}, false}, HeardCase{"AtTheStart", {0}, true},
        HeardCase{"At1499_4ms", {14'994 * kTicksPerTenthMs}, true},
        HeardCase{"At1499_5msRoundsUpTo1500", {14'995 * kTicksPerTenthMs}, false},
        HeardCase{"At1500ms", {1500 * kTicksPerMs}, false},
        HeardCase{"At1498_5msRoundsDownTo1498", {14'985 * kTicksPerTenthMs}, true},
        HeardCase{"HalfMsBeforeRoundsTo0", {-5 * kTicksPerTenthMs}, true},
        HeardCase{"At0_6msBefore", {-6 * kTicksPerTenthMs}, false},
        HeardCase{
            "EarlyTouchDoesNotSpoilALaterOne", {-2000 * kTicksPerMs, 800 * kTicksPerMs}, true},
        HeardCase{"BothTooLate", {1600 * kTicksPerMs, 3000 * kTicksPerMs}, false},
        HeardCase{
            "LateTouchDoesNotSpoilAnEarlierOne", {800 * kTicksPerMs, 3000 * kTicksPerMs}, true},
        HeardCase{"Beyond32BitMilliseconds", {25 * kDay}, false},
        HeardCase{"Beyond32BitMillisecondsBefore", {-25 * kDay}, false},
        HeardCase{"Beyond32BitWouldWrapIntoTheWindow", {kWrapsToZero + 100 * kTicksPerMs}, false},
        HeardCase{"OutOfRangeTouchThenACountingOne", {kWrapsToZero, 10 * kTicksPerMs}, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AudioToneHeard, NotPresentedToneIsNotHeardWhateverItsTouches) {
  ORVAudioTone tone;
  tone.LogTouch(PlayTime());  // about 2000 years after the minimum date-time
  EXPECT_FALSE(tone.Heard());
}

TEST(AudioToneHeard, UtcPlayAndLocalTouchCompareAsInstants) {
  testing_support::ScopedTimeZone zone("Asia/Kolkata");
  ORVAudioTone tone;
  const DateTime playUtc = PlayTime(DateTimeKind::Utc);
  tone.LogTonePlay(playUtc);
  tone.LogTouch(playUtc.AddMilliseconds(800).ToLocalTime());  // 5:30 later in wall time
  EXPECT_TRUE(tone.Heard());
}

TEST(AudioToneKey, EarLetterAndZeroPaddedNumbers) {
  struct Case {
    int ear;
    int freq;
    int level;
    const char* key;
  };
  const Case cases[] = {
      {2, 500, 20, "R000005000020"},  {1, 1000, 30, "L000010000030"},
      {0, 500, 20, "B000005000020"},  {3, 500, 20, "E000005000020"},
      {-1, 500, 20, "E000005000020"}, {1, 1000, -5, "L00001000-0005"},
      {1, -250, 0, "L-000002500000"}, {1, 123456789, 12345, "L12345678912345"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ORVAudioTone::Key(static_cast<EarSide>(c.ear), c.freq, c.level), c.key) << c.key;
  }
  EXPECT_EQ(ORVAudioTone(EarSide::Right, 4000, 60, 600, 2000).Key(), "R000040000060");
}

TEST(AudioToneInit, ResetsEverythingIncludingPlayAndTouches) {
  ORVAudioTone tone(EarSide::Right, 8000, 60, 900, 2900);
  tone.IndexOfTone = 17;
  tone.LogTonePlay(PlayTime());
  tone.LogTouch(PlayTime());
  tone.Init();
  EXPECT_EQ(tone.Ear, EarSide::Left);
  EXPECT_EQ(tone.FreqHz, 500);
  EXPECT_EQ(tone.LevelDB, 20);
  EXPECT_EQ(tone.ToneDurationMS, 500);
  EXPECT_EQ(tone.TimeToNextToneMS, 1500);
  EXPECT_EQ(tone.TimeOfPresentation, DateTime::MinValue());
  EXPECT_TRUE(tone.ListOfTouches.empty());
  EXPECT_EQ(tone.IndexOfTone, -1);
  EXPECT_EQ(tone.v2DelimiterStr, ", ");
}

TEST(AudioToneText, DefaultToneAndEmptyFormat) {
  const ORVAudioTone tone;
  testing_support::ExpectMatchesGolden(tone.ToString() + "\n",
                                       "audiometry/golden/tone_default.txt");
  EXPECT_EQ(tone.ToString(""), tone.ToString("2"));
}

// A played tone with touches before, inside and after the window; the local
// offset is part of the text, so each zone has its own golden file.
std::string PlayedToneText() {
  ORVAudioTone tone(EarSide::Left, 1000, 30, 734, 2456);
  const DateTime play = PlayTime(DateTimeKind::Utc).ToLocalTime();
  tone.LogTonePlay(play);
  tone.LogTouch(play.AddTicks(5'234'567));  // 523.4567 ms
  tone.LogTouch(play.AddTicks(-2000 * kTicksPerMs));
  tone.LogTouch(play.AddTicks(1500 * kTicksPerMs));
  tone.LogTouch(play.AddTicks(1));
  tone.LogTouch(play.AddTicks(30 * kDay));
  return tone.ToString() + "\n";
}

TEST(AudioToneText, PlayedToneInUtc) {
  testing_support::ScopedTimeZone zone("UTC");
  testing_support::ExpectMatchesGolden(PlayedToneText(), "audiometry/golden/tone_played_utc.txt");
}

TEST(AudioToneText, PlayedToneInKolkata) {
  testing_support::ScopedTimeZone zone("Asia/Kolkata");
  testing_support::ExpectMatchesGolden(PlayedToneText(),
                                       "audiometry/golden/tone_played_kolkata.txt");
}

TEST(AudioToneLog, KeysInOrderWithEarByName) {
  const ORVAudioTone tone(EarSide::Right, 2000, 40, 612, 2300);
  EXPECT_EQ(
      tone.ToLog().ToString(),
      R"({"Version":{"Type":"Int","Value":2},"Ear":{"Type":"Earside","Value":"Right"},)"
      R"("FreqHz":{"Type":"Int","Value":2000},"LevelDB":{"Type":"Int","Value":40},)"
      R"("ToneDurationMS":{"Type":"Int","Value":612},"TimeToNextToneMS":{"Type":"Int","Value":2300}})");
}

}  // namespace
