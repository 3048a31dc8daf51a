#include "audiometry/ambient_noise.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <limits>
#include <locale>
#include <string>
#include <vector>

#include "audiometry/ambient_noise_limits.hpp"
#include "audiometry/log_item.hpp"
#include "audiometry/orv_logger.hpp"
#include "base/date_time.hpp"

namespace {

using ORVHearingHelpers::AmbientNoise;
using ORVHearingHelpers::AmbientNoiseCategory;
using ORVUtilities::DateTime;
using ORVUtilities::DateTimeKind;

AmbientNoise Measurement() {
  AmbientNoise record;
  record.Version = 1;
  record.CreationDateTime =
      DateTime::FromParts(2019, 10, 8, 14, 3, 5, 1234567, DateTimeKind::Local);
  record.bEnabled = true;
  record.MicName = "Built-in Mic";
  record.MicMinFreq = 100;
  record.MicMaxFreq = 48000;
  record.SampleRate = 44100;
  record.MicWarnSetting = 0.05f;
  record.MicTooLoudSetting = 0.2f;
  record.TimeBetweenSubSamplesInSeconds = 0.5f;
  record.DurationOfSubSamplesInSeconds = 0.1f;
  record.ShowAsNumber = false;
  record.TimeBetweenDisplayUpdates = 1.0f;
  record.subSampleLength = 4410;
  record.curPointerRMSList = 2;
  record.avgRMS = 0.5833333f;
  record.RMSList = {0.5f, 0.25f, 1.0f};
  record.AmbientNoiseCat = AmbientNoiseCategory::moderate;
  return record;
}

TEST(AmbientNoiseTest, TextFormOfAMeasurement) {
  EXPECT_EQ(
      Measurement().ToString(),
      "Ambient Noise, avgRMS = 0.5833333, noiseCat = moderate, RMSList = 0.5, 0.25, 1, Ver = 1, "
      "dt = 10/08/2019 14:03:05, micName = Built-in Mic, minFreq = 100, maxFreq = 48000, "
      "sampleRate = 44100, Enabled True, MicWarnSetting = 0.05, MicTooLoudSetting = 0.2, "
      "SubSampleData[TimeBetween = 0.5, DurationOf = 0.1, Length = 4410], ShowAsNumber = False, "
      "TimeBetweenDisplayUpdates = 1");
}

TEST(AmbientNoiseTest, EmptyRMSListLeavesOutItsPiece) {
  AmbientNoise record = Measurement();
  record.RMSList.clear();
  record.AmbientNoiseCat = AmbientNoiseCategory::noisey;
  EXPECT_NE(record.ToString().find("noiseCat = noisey, Ver = 1, "), std::string::npos)
      << record.ToString();
  EXPECT_EQ(record.ToString().find("RMSList"), std::string::npos);
}

TEST(AmbientNoiseTest, DefaultRecordPrintsTheMinimumDate) {
  EXPECT_EQ(
      AmbientNoise().ToString(),
      "Ambient Noise, avgRMS = 0, noiseCat = NA, Ver = 1, dt = 01/01/0001 00:00:00, micName = , "
      "minFreq = 0, maxFreq = 0, sampleRate = 0, Enabled False, MicWarnSetting = 0, "
      "MicTooLoudSetting = 0, SubSampleData[TimeBetween = 0, DurationOf = 0, Length = 0], "
      "ShowAsNumber = False, TimeBetweenDisplayUpdates = 0");
}

// The value printed for avgRMS, which is a float like every other setting.
std::string Printed(float value) {
  AmbientNoise record;
  record.avgRMS = value;
  const std::string text = record.ToString();
  const std::string from = "avgRMS = ";
  const auto start = text.find(from) + from.size();
  return text.substr(start, text.find(',', start) - start);
}

TEST(AmbientNoiseTest, FloatsPrintInTheShortestFormThatReadsBack) {
  const std::pair<float, const char*> cases[] = {
      {0.1f, "0.1"},
      {1.0f / 3.0f, "0.33333334"},
      {0.05f, "0.05"},
      {-2.5f, "-2.5"},
      {100000.0f, "100000"},
      {16777216.0f, "16777216"},
      {123456.79f, "123456.79"},
      {0.0001f, "0.0001"},
      {0.00001f, "1e-05"},
      {1e15f, "1e+15"},
      {std::numeric_limits<float>::max(), "3.4028235e+38"},
      {std::numeric_limits<float>::denorm_min(), "1e-45"},
  };
  for (const auto& [value, text] : cases) {
    EXPECT_EQ(Printed(value), text);
    EXPECT_EQ(std::strtof(Printed(value).c_str(), nullptr), value) << text;
  }
}

// A decimal comma in the program's locale must not reach the record.
struct CommaDecimal : std::numpunct<char> {
  char do_decimal_point() const override { return ','; }
};

TEST(AmbientNoiseTest, TextIgnoresTheProgramsLocale) {
  const std::locale previous =
      std::locale::global(std::locale(std::locale::classic(), new CommaDecimal));
  const std::string text = Printed(0.25f);
  std::locale::global(previous);
  EXPECT_EQ(text, "0.25");
}

}  // namespace

// --- the limits and the session log's notes on the room -----------------------

namespace {

using ORVHearingHelpers::AmbientNoiseLimits;
using ORVHearingHelpers::BandCategory;
using ORVHearingHelpers::ToneNoise;

TEST(AmbientNoiseLimits, PermissibleLevelsAreTheStandardsEarsCoveredValuesPlusTen) {
  EXPECT_EQ(AmbientNoiseLimits::BandsHz, (std::array<int, 4>{500, 1000, 2000, 4000}));
  const std::array<float, 4> expected{31, 36, 44, 47};
  for (std::size_t b = 0; b < 4; ++b)
    EXPECT_EQ(AmbientNoiseLimits::PermissibleLevelDb(b), expected[b]);
  struct Case {
    int freq;
    std::size_t band;
  };
  for (const Case c : {Case{500, 0}, Case{1000, 1}, Case{2000, 2}, Case{3000, 3}, Case{4000, 3},
                       Case{6000, 3}, Case{8000, 3}}) {
    EXPECT_EQ(AmbientNoiseLimits::BandFor(c.freq), c.band) << c.freq;
  }
}

TEST(AmbientNoiseLimits, ABandsCategoryComesFromTheTwoMargins) {
  struct Case {
    float level;
    AmbientNoiseCategory category;
  };
  // 1000 Hz: permissible 36 dB SPL; warn 4 dB over, too loud 8 dB over.
  for (const Case c :
       {Case{20, AmbientNoiseCategory::quiet}, Case{40, AmbientNoiseCategory::quiet},
        Case{40.5f, AmbientNoiseCategory::moderate}, Case{44, AmbientNoiseCategory::moderate},
        Case{44.5f, AmbientNoiseCategory::noisey},
        Case{std::numeric_limits<float>::quiet_NaN(), AmbientNoiseCategory::NA}}) {
    EXPECT_EQ(BandCategory(1, c.level, 4, 8), c.category) << c.level;
  }
  EXPECT_EQ(ORVHearingHelpers::WorseCategory(AmbientNoiseCategory::NA, AmbientNoiseCategory::quiet),
            AmbientNoiseCategory::quiet);
  EXPECT_EQ(ORVHearingHelpers::WorseCategory(AmbientNoiseCategory::noisey,
                                             AmbientNoiseCategory::moderate),
            AmbientNoiseCategory::noisey);
}

ToneNoise Note() {
  ToneNoise note;
  note.ear = ORVHearingHelpers::EarSide::Left;
  note.freqHz = 1000;
  note.levelDb = 40;
  note.category = AmbientNoiseCategory::moderate;
  note.bandLevelsDb = {38.46f, 44.14f, 30.2f, 25};
  note.bandCategories = {AmbientNoiseCategory::quiet, AmbientNoiseCategory::moderate,
                         AmbientNoiseCategory::quiet, AmbientNoiseCategory::quiet};
  note.calibrated = true;
  return note;
}

TEST(ToneNoise, TextReadsBackAndOtherTextsAreNoNotes) {
  const std::string text =
      "Ambient noise at tone Left 1000 Hz 40 dB: moderate; 500 Hz 38.5 dB SPL quiet, 1000 Hz "
      "44.1 dB SPL moderate, 2000 Hz 30.2 dB SPL quiet, 4000 Hz 25.0 dB SPL quiet; calibrated";
  EXPECT_EQ(Note().ToText(), text);
  const auto back = ToneNoise::FromText(text);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->ToText(), text);
  EXPECT_TRUE(back->MayHaveMasked());
  ToneNoise uncalibrated = Note();
  uncalibrated.calibrated = false;
  ASSERT_TRUE(ToneNoise::FromText(uncalibrated.ToText()));
  EXPECT_FALSE(ToneNoise::FromText(uncalibrated.ToText())->calibrated);

  for (const std::string& other :
       {std::string("Round 2 played again"), text.substr(0, text.size() - 12), text + " and more",
        std::string(text).replace(text.find("Left"), 4, "Both"),
        std::string(text).replace(text.find("moderate;"), 8, "loud    "),
        std::string(text).replace(text.find("2000 Hz 30.2"), 4, "3000")}) {
    EXPECT_FALSE(ToneNoise::FromText(other)) << other;
  }
}

TEST(ToneNoise, AffectedFrequenciesAreThoseWhoseBandWarned) {
  ORVHearingHelpers::ORVLogger log;
  using ORVHearingHelpers::LogItemName;
  using ORVHearingHelpers::ORVLogItem;
  using ORVHearingHelpers::ORVValue;
  const auto add = [&log](const ToneNoise& note) {
    log.Add(ORVLogItem(LogItemName::Information, ORVValue(note.ToText())));
  };
  ToneNoise low = Note();  // 1000 Hz in a warning 1000 Hz band: affected
  add(low);
  ToneNoise high = Note();
  high.freqHz = 4000;  // its band was quiet
  add(high);
  ToneNoise again = Note();
  again.ear = ORVHearingHelpers::EarSide::Right;
  add(again);
  ToneNoise eighth = Note();
  eighth.freqHz = 8000;
  eighth.bandCategories[3] = AmbientNoiseCategory::noisey;
  add(eighth);
  log.Add(ORVLogItem(LogItemName::Information, ORVValue("Round 1 played again")));
  log.Add(ORVLogItem(LogItemName::Debug, ORVValue(Note().ToText())));  // not a note
  EXPECT_EQ(ORVHearingHelpers::ToneNoiseNotes(log).size(), 4u);
  EXPECT_EQ(ORVHearingHelpers::NoiseAffectedFrequencies(log), (std::vector<int>{1000, 8000}));
}

}  // namespace
