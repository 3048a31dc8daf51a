#include "assets/calibrated_tones.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>
#include <string>
#include <utility>

namespace assets {

namespace {

struct ReferenceThreshold {
  int frequencyHz;
  double splDb;
};

#define TONE_FULL_SCALE_SPL(spl)
#define TONE_REFERENCE_THRESHOLD(hz, spl) {hz, spl},
constexpr ReferenceThreshold kReferenceThresholds[] = {
#include "../data/calibrated_tone_levels.inc"
};
#undef TONE_FULL_SCALE_SPL
#undef TONE_REFERENCE_THRESHOLD

#define TONE_FULL_SCALE_SPL(spl) spl
#define TONE_REFERENCE_THRESHOLD(hz, spl)
constexpr double kFullScaleSplDb =
#include "../data/calibrated_tone_levels.inc"
    ;
#undef TONE_FULL_SCALE_SPL
#undef TONE_REFERENCE_THRESHOLD

std::optional<int> FrequencyBase(int frequencyHz) {
  switch (frequencyHz) {
    case 8000:
      return 0;
    case 6000:
      return 5;
    case 4000:
      return 10;
    case 3000:
      return 15;
    case 2000:
      return 20;
    case 1000:
      return 25;
    case 500:
      return 30;
    default:
      return std::nullopt;
  }
}

std::optional<int> LevelOffset(int levelDb) {
  switch (levelDb) {
    case 60:
      return 0;
    case 50:
      return 1;
    case 40:
      return 2;
    case 30:
      return 3;
    case 20:
      return 4;
    default:
      return std::nullopt;
  }
}

}  // namespace

std::optional<int> TestToneIndex(int frequencyHz, int levelDb) {
  const std::optional<int> base = FrequencyBase(frequencyHz);
  const std::optional<int> offset = LevelOffset(levelDb);
  if (!base || !offset) return std::nullopt;
  return *base + *offset;
}

std::optional<TestTone> TestToneAt(int index) {
  if (index < 0 || index >= kTestToneCount) return std::nullopt;
  const auto levels = static_cast<int>(kTestToneLevelsDb.size());
  return TestTone{kTestToneFrequenciesHz[static_cast<std::size_t>(index / levels)],
                  kTestToneLevelsDb[static_cast<std::size_t>(index % levels)]};
}

std::optional<double> ReferenceThresholdSplDb(int frequencyHz) {
  for (const ReferenceThreshold& r : kReferenceThresholds) {
    if (r.frequencyHz == frequencyHz) return r.splDb;
  }
  return std::nullopt;
}

double FullScaleSplDb() {
  return kFullScaleSplDb;
}

std::optional<double> TestTonePeakDbfs(int frequencyHz, int levelDb) {
  const std::optional<double> threshold = ReferenceThresholdSplDb(frequencyHz);
  if (!threshold) return std::nullopt;
  return levelDb + *threshold - kFullScaleSplDb;
}

TestToneShape DefaultTestToneShape() {
  return TestToneShape{};
}

double RampSecondsForRise(double riseSeconds) {
  // The envelope sin^2(pi/2 x t/T) reaches the fraction p at
  // t = T x 2/pi x asin(sqrt(p)).
  const double fraction =
      2.0 / std::numbers::pi * (std::asin(std::sqrt(0.9)) - std::asin(std::sqrt(0.1)));
  return riseSeconds / fraction;
}

std::vector<float> SynthesizeTestTone(int frequencyHz, int levelDb, const TestToneShape& shape) {
  const std::optional<double> peakDbfs = TestTonePeakDbfs(frequencyHz, levelDb);
  if (!peakDbfs) {
    throw std::invalid_argument("Test tone: no reference threshold for " +
                                std::to_string(frequencyHz) + " Hz");
  }
  if (shape.sampleRate <= 0 || 2 * frequencyHz >= shape.sampleRate) {
    throw std::invalid_argument("Test tone: " + std::to_string(frequencyHz) +
                                " Hz cannot be sampled at " + std::to_string(shape.sampleRate) +
                                " Hz");
  }
  const auto frames = static_cast<std::size_t>(std::llround(shape.seconds * shape.sampleRate));
  const auto ramp = static_cast<std::size_t>(
      std::llround(RampSecondsForRise(shape.riseSeconds) * shape.sampleRate));
  if (ramp == 0 || 2 * ramp > frames) {
    throw std::invalid_argument("Test tone: " + std::to_string(shape.seconds) +
                                " s is too short for its ramps");
  }
  const double amplitude = std::pow(10.0, *peakDbfs / 20.0);
  const double omega = 2.0 * std::numbers::pi * frequencyHz / shape.sampleRate;
  std::vector<float> samples(frames);
  for (std::size_t n = 0; n < frames; ++n) {
    // The phase from the sample number, not a running sum, so no drift; the
    // ramps end on exact zeros at both ends of the clip.
    double envelope = 1.0;
    const std::size_t fromEnd = frames - 1 - n;
    if (n < ramp || fromEnd < ramp) {
      const double s = std::sin(std::numbers::pi / 2.0 * static_cast<double>(std::min(n, fromEnd)) /
                                static_cast<double>(ramp));
      envelope = s * s;
    }
    const double phase = std::fmod(omega * static_cast<double>(n), 2.0 * std::numbers::pi);
    samples[n] = static_cast<float>(amplitude * envelope * std::sin(phase));
  }
  return samples;
}

std::string TestToneClipName(int frequencyHz, int levelDb) {
  return "TestTone " + std::to_string(frequencyHz) + "Hz " + std::to_string(levelDb) + "dB";
}

std::vector<std::shared_ptr<const platform::AudioClip>> SynthesizeTestTones(
    const TestToneShape& shape) {
  std::vector<std::shared_ptr<const platform::AudioClip>> clips;
  clips.reserve(kTestToneCount);
  for (int i = 0; i < kTestToneCount; ++i) {
    const TestTone tone = *TestToneAt(i);
    clips.push_back(platform::AudioClip::Create(
        TestToneClipName(tone.frequencyHz, tone.levelDb),
        SynthesizeTestTone(tone.frequencyHz, tone.levelDb, shape), 1, shape.sampleRate));
  }
  return clips;
}

}  // namespace assets
