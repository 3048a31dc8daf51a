// BandLevelMeter: the mean square of a mono signal, broadband and in octave
// bands, block by block (the noise meter's sub-samples).
//
// Each octave band is a 6th-order Butterworth high-pass at fc/sqrt(2) followed
// by a 6th-order Butterworth low-pass at fc*sqrt(2) (three biquads each,
// designed by the bilinear transform with pre-warped edges), its gain set to
// 1 at the centre: a sine at the centre reads its own level, a neighbouring
// band's centre lies 18 dB down, and white noise reads within about a
// decibel of its true octave level. The broadband level passes a 2nd-order
// high-pass at 20 Hz, so that a microphone's DC offset does not count.
//
// Limitations: bands must lie below the Nyquist frequency (a band whose upper
// edge is above it is measured up to it); no frequency weighting.
//
// Threading: one thread at a time; no allocation in Process once the output
// vector has room.
#pragma once

#include <array>
#include <cstddef>
#include <vector>

namespace platform {

/// One stage of a cascade: y = b0 x + b1 x1 + b2 x2 - a1 y1 - a2 y2.
struct Biquad {
  double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
  double x1 = 0, x2 = 0, y1 = 0, y2 = 0;

  double Step(double x) {
    const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
    x2 = x1;
    x1 = x;
    y2 = y1;
    y1 = y;
    return y;
  }
  /// The magnitude of the response at `hz` for the rate `sampleRate`.
  [[nodiscard]] double Gain(double hz, double sampleRate) const;
  static Biquad HighPass(double cornerHz, double q, double sampleRate);
  static Biquad LowPass(double cornerHz, double q, double sampleRate);
};

class BandLevelMeter {
 public:
  static constexpr std::size_t kMaxBands = 4;
  struct Block {
    /// Mean square over the block, full scale 1 (a full-scale sine: 0.5).
    double broadband = 0;
    std::array<double, kMaxBands> bands{};
  };

  /// Bands at `centresHz` (at most kMaxBands), blocks of `blockSamples`.
  BandLevelMeter(int sampleRate, const std::vector<int>& centresHz, std::size_t blockSamples);

  /// Feeds `count` samples; appends every block they complete to `done`.
  void Process(const float* samples, std::size_t count, std::vector<Block>& done);
  /// Forgets the filters' state and the block begun.
  void Reset();

  [[nodiscard]] int sampleRate() const { return sampleRate_; }
  [[nodiscard]] std::size_t blockSamples() const { return blockSamples_; }
  [[nodiscard]] std::size_t bandCount() const { return bands_.size(); }

 private:
  struct Band {
    std::array<Biquad, 6> stages;
    double gain = 1;  // makes the centre read 1
    double sum = 0;
  };

  int sampleRate_;
  std::size_t blockSamples_;
  std::vector<Band> bands_;
  Biquad dcBlock_;
  double broadbandSum_ = 0;
  std::size_t filled_ = 0;
};

/// 10 log10 of a mean square relative to a full-scale sine's (0.5): dB re
/// full scale, so that a full-scale sine reads 0. Very small values read -200.
[[nodiscard]] double MeanSquareToDbFS(double meanSquare);

}  // namespace platform
