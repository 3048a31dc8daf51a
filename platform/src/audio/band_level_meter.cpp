#include "platform/audio/band_level_meter.hpp"

#include <algorithm>
#include <cmath>
#include <complex>
#include <stdexcept>

namespace platform {

namespace {

constexpr double kPi = 3.14159265358979323846;
// The three sections of a 6th-order Butterworth: Q = 1 / (2 sin((2k - 1) pi / 12)).
constexpr std::array<double, 3> kButterworth6Q{0.5176380902, 0.7071067812, 1.9318516526};
constexpr double kDcCornerHz = 20.0;

Biquad Design(double cornerHz, double q, double sampleRate, bool highPass) {
  const double w0 = 2 * kPi * cornerHz / sampleRate;
  const double cosw = std::cos(w0);
  const double alpha = std::sin(w0) / (2 * q);
  const double a0 = 1 + alpha;
  Biquad f;
  f.b0 = (highPass ? (1 + cosw) : (1 - cosw)) / 2 / a0;
  f.b1 = (highPass ? -(1 + cosw) : (1 - cosw)) / a0;
  f.b2 = f.b0;
  f.a1 = -2 * cosw / a0;
  f.a2 = (1 - alpha) / a0;
  return f;
}

}  // namespace

double Biquad::Gain(double hz, double sampleRate) const {
  const std::complex<double> z1 = std::polar(1.0, -2 * kPi * hz / sampleRate);
  const std::complex<double> z2 = z1 * z1;
  return std::abs((b0 + b1 * z1 + b2 * z2) / (1.0 + a1 * z1 + a2 * z2));
}

Biquad Biquad::HighPass(double cornerHz, double q, double sampleRate) {
  return Design(cornerHz, q, sampleRate, true);
}

Biquad Biquad::LowPass(double cornerHz, double q, double sampleRate) {
  return Design(cornerHz, q, sampleRate, false);
}

BandLevelMeter::BandLevelMeter(int sampleRate, const std::vector<int>& centresHz,
                               std::size_t blockSamples)
    : sampleRate_(sampleRate), blockSamples_(std::max<std::size_t>(blockSamples, 1)) {
  if (sampleRate <= 0) throw std::invalid_argument("a band meter needs a sample rate");
  if (centresHz.size() > kMaxBands) throw std::invalid_argument("too many bands");
  const double rate = sampleRate;
  const double nyquist = rate / 2;
  for (int centre : centresHz) {
    Band band;
    const double low = centre / std::sqrt(2.0);
    const double high = centre * std::sqrt(2.0);
    for (std::size_t k = 0; k < 3; ++k) {
      band.stages[k] = Biquad::HighPass(low, kButterworth6Q[k], rate);
      // An edge at or past the Nyquist frequency leaves the band open above.
      band.stages[3 + k] =
          high < 0.95 * nyquist ? Biquad::LowPass(high, kButterworth6Q[k], rate) : Biquad{};
    }
    double centreGain = 1;
    for (const Biquad& stage : band.stages) centreGain *= stage.Gain(centre, rate);
    band.gain = centreGain > 0 ? 1 / centreGain : 1;
    bands_.push_back(band);
  }
  dcBlock_ = Biquad::HighPass(kDcCornerHz, kButterworth6Q[1], rate);
}

void BandLevelMeter::Process(const float* samples, std::size_t count, std::vector<Block>& done) {
  for (std::size_t i = 0; i < count; ++i) {
    const double x = samples[i];
    const double broadband = dcBlock_.Step(x);
    broadbandSum_ += broadband * broadband;
    for (Band& band : bands_) {
      double y = x;
      for (Biquad& stage : band.stages) y = stage.Step(y);
      y *= band.gain;
      band.sum += y * y;
    }
    if (++filled_ == blockSamples_) {
      Block block;
      const double n = static_cast<double>(blockSamples_);
      block.broadband = broadbandSum_ / n;
      for (std::size_t b = 0; b < bands_.size(); ++b) {
        block.bands[b] = bands_[b].sum / n;
        bands_[b].sum = 0;
      }
      broadbandSum_ = 0;
      filled_ = 0;
      done.push_back(block);
    }
  }
}

void BandLevelMeter::Reset() {
  for (Band& band : bands_) {
    for (Biquad& stage : band.stages) stage.x1 = stage.x2 = stage.y1 = stage.y2 = 0;
    band.sum = 0;
  }
  dcBlock_.x1 = dcBlock_.x2 = dcBlock_.y1 = dcBlock_.y2 = 0;
  broadbandSum_ = 0;
  filled_ = 0;
}

double MeanSquareToDbFS(double meanSquare) {
  if (!(meanSquare > 1e-20)) return -200.0;
  return 10.0 * std::log10(meanSquare / 0.5);
}

}  // namespace platform
