#include "game_sim/tone_ear.hpp"

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>
#include <stdexcept>
#include <string>

#include "assets/calibrated_tones.hpp"

namespace game_sim {

namespace {

constexpr double kBlockSeconds = 0.01;
// Blocks a tone must have sounded before it is judged: its ramp is over.
constexpr std::size_t kBlocksToJudge = 6;
// Share of an ear's energy that must sit at the test frequency.
constexpr double kPureShare = 0.8;
// How much quieter the other ear must be at that frequency.
constexpr double kOtherEarBelowDb = 30;
// Below this amplitude nothing is heard at all.
constexpr double kSilentAmplitude = 1e-6;
constexpr double kOtherSoundEnergy = 1e-8;  // an RMS of -40 dBFS
constexpr double kRecentSeconds = 2.0;
constexpr double kBeforeToneSeconds = 1.0;
// A tone that was there before it was heard alone: as loud as it, within this.
constexpr double kCoveredWithinDb = 6;
// A gap shorter than this in a tone is the tone covered, not two tones.
constexpr double kCoveredSeconds = 0.9;

double Db(double amplitude) {
  return amplitude > 0 ? 20 * std::log10(amplitude) : -200;
}

// Amplitude of the sine whose cycle `turns` holds (whole cycles of the block).
double Amplitude(const std::vector<float>& samples,
                 const std::vector<std::complex<double>>& turns) {
  std::complex<double> sum = 0;
  for (std::size_t n = 0; n < samples.size(); ++n)
    sum += static_cast<double>(samples[n]) * turns[n];
  return 2 * std::abs(sum) / static_cast<double>(samples.size());
}

double Energy(const std::vector<float>& samples) {
  double sum = 0;
  for (float x : samples) sum += static_cast<double>(x) * x;
  return sum / static_cast<double>(samples.size());
}

}  // namespace

static_assert(assets::kTestToneFrequenciesHz.size() == 7, "one amplitude slot per test frequency");

ToneEar::ToneEar(int sampleRate)
    : rate_(sampleRate),
      blockFrames_(static_cast<std::size_t>(std::lround(sampleRate * kBlockSeconds))) {
  for (int hz : assets::kTestToneFrequenciesHz) {
    if ((static_cast<long>(hz) * static_cast<long>(blockFrames_)) % sampleRate != 0) {
      throw std::invalid_argument("ToneEar: " + std::to_string(sampleRate) +
                                  " Hz blocks do not hold whole cycles of " + std::to_string(hz) +
                                  " Hz");
    }
  }
  for (int hz : assets::kTestToneFrequenciesHz) {
    const double step = 2 * std::numbers::pi * hz / sampleRate;
    std::vector<std::complex<double>>& turns = turns_.emplace_back(blockFrames_);
    for (std::size_t n = 0; n < blockFrames_; ++n) {
      turns[n] = std::polar(1.0, -step * static_cast<double>(n));
    }
  }
  left_.reserve(blockFrames_);
  right_.reserve(blockFrames_);
}

double ToneEar::seconds() const {
  return static_cast<double>(blocks_ * blockFrames_ + left_.size()) / rate_;
}

std::vector<HeardTone> ToneEar::Listen(const float* stereo, std::size_t frames) {
  newlyAudible_.clear();
  for (std::size_t i = 0; i < frames; ++i) {
    left_.push_back(stereo[2 * i]);
    right_.push_back(stereo[2 * i + 1]);
    if (left_.size() == blockFrames_) EndBlock();
  }
  return newlyAudible_;
}

double ToneEar::PeakDbfsOfLast(double seconds) const {
  const auto blocks = static_cast<std::size_t>(std::lround(seconds / kBlockSeconds));
  const std::size_t from = recentPeaks_.size() > blocks ? recentPeaks_.size() - blocks : 0;
  float peak = 0;
  for (std::size_t i = from; i < recentPeaks_.size(); ++i) peak = std::max(peak, recentPeaks_[i]);
  return Db(peak);
}

void ToneEar::CloseRun(double at) {
  if (inRun_ && runTone_) {
    tones_[*runTone_].endSeconds = at;
    tones_[*runTone_].ended = true;
  }
  // Covered before it could be judged: it may come back.
  if (inRun_ && !runTone_) {
    unjudged_ =
        Unjudged{runEar_, runFrequency_, runStart_, runStartBlock_, at, runBlocks_, runPeak_};
  }
  inRun_ = false;
  runTone_.reset();
}

void ToneEar::EndBlock() {
  const double blockStart = static_cast<double>(blocks_ * blockFrames_) / rate_;
  float peakL = 0, peakR = 0;
  for (float x : left_) peakL = std::max(peakL, std::abs(x));
  for (float x : right_) peakR = std::max(peakR, std::abs(x));
  const float blockPeak = std::max(peakL, peakR);
  peak_ = std::max(peak_, blockPeak);

  // The amplitude at each test frequency in each ear (none in silence).
  const std::vector<float>* channels[2] = {&left_, &right_};
  const float peaks[2] = {peakL, peakR};
  BlockAmplitudes amps{};
  for (int c = 0; c < 2; ++c) {
    if (peaks[c] < kSilentAmplitude) continue;
    for (std::size_t k = 0; k < kFrequencies; ++k) {
      amps[static_cast<std::size_t>(c) * kFrequencies + k] =
          static_cast<float>(Amplitude(*channels[c], turns_[k]));
    }
  }
  // Which ear, if either, holds a pure test tone.
  int ear = -1;
  int frequency = 0;
  std::size_t frequencyIndex = 0;
  double amplitude = 0;
  for (int c = 0; c < 2 && ear < 0; ++c) {
    if (peaks[c] < kSilentAmplitude) continue;
    const double energy = Energy(*channels[c]);
    for (std::size_t k = 0; k < kFrequencies; ++k) {
      const double a = amps[static_cast<std::size_t>(c) * kFrequencies + k];
      if (a * a / 2 < kPureShare * energy) continue;
      const double other = amps[static_cast<std::size_t>(1 - c) * kFrequencies + k];
      if (Db(other) > Db(a) - kOtherEarBelowDb) continue;
      ear = c;
      frequency = assets::kTestToneFrequenciesHz[k];
      frequencyIndex = k;
      amplitude = a;
      break;
    }
  }

  if (ear < 0 && Energy(left_) > kOtherSoundEnergy && Energy(right_) > kOtherSoundEnergy) {
    lastOtherSound_ = blockStart + kBlockSeconds;
  }
  if (inRun_ && (ear != runEar_ || frequency != runFrequency_)) CloseRun(blockStart);
  if (ear >= 0) {
    // The same tone again after a sound covered it for a moment (an effect
    // in both ears): it goes on, it is not a new one.
    if (!inRun_ && !tones_.empty()) {
      HeardTone& last = tones_.back();
      const int lastEar = last.ear == ORVHearingHelpers::EarSide::Left ? 0 : 1;
      if (last.ended && lastEar == ear && last.frequencyHz == frequency &&
          blockStart - last.endSeconds < kCoveredSeconds) {
        inRun_ = true;
        runEar_ = ear;
        runFrequency_ = frequency;
        runTone_ = tones_.size() - 1;
        last.ended = false;
      }
    }
    if (!inRun_ && unjudged_ && unjudged_->ear == ear && unjudged_->frequency == frequency &&
        blockStart - unjudged_->end < kCoveredSeconds) {
      inRun_ = true;
      runEar_ = ear;
      runFrequency_ = frequency;
      runStart_ = unjudged_->start;
      runStartBlock_ = unjudged_->startBlock;
      runBlocks_ = unjudged_->blocks;
      runPeak_ = unjudged_->peak;
    }
    unjudged_.reset();
    if (!inRun_) {
      inRun_ = true;
      runEar_ = ear;
      runFrequency_ = frequency;
      runBlocks_ = 0;
      runPeak_ = 0;
      // The onset is the first sample that sounds in that ear.
      const std::vector<float>& channel = *channels[ear];
      std::size_t first = 0;
      while (first < channel.size() && std::abs(channel[first]) < kSilentAmplitude) ++first;
      runStart_ = blockStart + static_cast<double>(first) / rate_;
      runStartBlock_ = blocks_;
    }
    ++runBlocks_;
    runPeak_ = std::max(runPeak_, amplitude);
    if (runTone_) {
      HeardTone& tone = tones_[*runTone_];
      tone.peakDbfs = Db(runPeak_);
    } else if (runBlocks_ == kBlocksToJudge) {
      HeardTone tone;
      tone.startSeconds = runStart_;
      tone.endSeconds = runStart_;
      tone.ear = ear == 0 ? ORVHearingHelpers::EarSide::Left : ORVHearingHelpers::EarSide::Right;
      tone.frequencyHz = frequency;
      tone.peakDbfs = Db(runPeak_);
      const std::optional<double> at60 = assets::TestTonePeakDbfs(frequency, 60);
      tone.hearingLevelDb = at60 ? 60 + tone.peakDbfs - *at60 : -200;
      // Where it began: it may have sounded, covered by a sound in both ears
      // (a swing that answered it at once), before it was heard alone.
      std::size_t began = runStartBlock_;
      const std::size_t slot = static_cast<std::size_t>(ear) * kFrequencies + frequencyIndex;
      while (began > firstKeptBlock_ &&
             Db(recentAmps_[began - 1 - firstKeptBlock_][slot]) > Db(runPeak_) - kCoveredWithinDb) {
        --began;
      }
      if (began < runStartBlock_) {
        tone.startSeconds = static_cast<double>(began * blockFrames_) / rate_;
        tone.endSeconds = tone.startSeconds;
      }
      // The blocks before its first one, and before the two that its ramp
      // may have begun in before it was pure enough to count.
      const auto before = static_cast<std::size_t>(std::lround(kBeforeToneSeconds / kBlockSeconds));
      const std::size_t first = began >= 2 ? began - 2 : 0;
      const std::size_t end = first > firstKeptBlock_ ? first - firstKeptBlock_ : 0;
      const std::size_t from = end > before ? end - before : 0;
      float loudest = 0;
      for (std::size_t i = from; i < end; ++i) loudest = std::max(loudest, otherPeaks_[i]);
      tone.loudestBeforeDbfs = Db(loudest);
      runTone_ = tones_.size();
      tones_.push_back(tone);
      newlyAudible_.push_back(tone);
    }
  }

  recentPeaks_.push_back(blockPeak);
  recentAmps_.push_back(amps);
  // A test tone alone (an earlier one, its ramps too: sound in one ear only)
  // is no sound before this one; everything else sounds in both ears.
  const bool bothEars = peakL >= kSilentAmplitude && peakR >= kSilentAmplitude;
  otherPeaks_.push_back(ear < 0 && bothEars ? blockPeak : 0.0f);
  const auto keep = static_cast<std::size_t>(std::lround(kRecentSeconds / kBlockSeconds));
  if (recentPeaks_.size() > 2 * keep) {
    const auto drop = static_cast<std::ptrdiff_t>(recentPeaks_.size() - keep);
    firstKeptBlock_ += static_cast<std::size_t>(drop);
    recentPeaks_.erase(recentPeaks_.begin(), recentPeaks_.begin() + drop);
    recentAmps_.erase(recentAmps_.begin(), recentAmps_.begin() + drop);
    otherPeaks_.erase(otherPeaks_.begin(), otherPeaks_.begin() + drop);
  }
  ++blocks_;
  left_.clear();
  right_.clear();
}

}  // namespace game_sim
