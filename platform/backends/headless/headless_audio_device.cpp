#include "platform/headless/headless_audio_device.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "platform/core/console.hpp"

namespace platform::headless {

bool HeadlessAudioDevice::Open(const AudioDeviceConfig& config, AudioRenderCallback render) {
  Close();
  if (config.sampleRate <= 0 || config.bufferFrames <= 0 ||
      (config.channels != 1 && config.channels != 2) || !render) {
    Console::LogWarning("Audio: headless device refused rate " + std::to_string(config.sampleRate) +
                        ", " + std::to_string(config.channels) + " channels, " +
                        std::to_string(config.bufferFrames) + " frames");
    return false;
  }
  config_ = config;
  render_ = std::move(render);
  open_ = true;
  clockSeconds_ = 0.0;
  blocksDue_ = 0;
  blocksRendered_ = 0;
  recording_.clear();
  framesPulled_ = 0;
  silence_ = 0;
  silentBlocksPending_ = 0;
  silentRun_ = 0;
  silenceSteps_.clear();
  unreported_.clear();
  return true;
}

void HeadlessAudioDevice::Close() {
  open_ = false;
  render_ = nullptr;
}

bool HeadlessAudioDevice::IsOpen() const {
  return open_;
}

AudioDeviceConfig HeadlessAudioDevice::Config() const {
  return config_;
}

std::optional<double> HeadlessAudioDevice::OutputSeconds(std::uint64_t frame) const {
  if (!open_) return std::nullopt;
  // The silence played before it: that of the last underrun at or before
  // it, and one still pending if it has not been pulled yet.
  std::uint64_t silence = 0;
  for (const auto& [at, total] : silenceSteps_) {
    if (at <= frame) silence = total;
  }
  if (frame >= framesPulled_) {
    silence = silence_ + silentBlocksPending_ * static_cast<std::uint64_t>(config_.bufferFrames);
  }
  const auto position =
      static_cast<double>(frame + silence + static_cast<std::uint64_t>(config_.bufferFrames));
  return position / config_.sampleRate + latency_;
}

std::optional<std::uint64_t> HeadlessAudioDevice::FramesPlayed() const {
  if (!open_) return std::nullopt;
  return framesPulled_;
}

std::vector<AudioUnderrun> HeadlessAudioDevice::TakeUnderruns() {
  return std::exchange(unreported_, {});
}

void HeadlessAudioDevice::SetOutputLatency(double seconds) {
  latency_ = std::isfinite(seconds) && seconds > 0.0 ? seconds : 0.0;
}

void HeadlessAudioDevice::SimulateUnderrun(std::size_t blocks) {
  silentBlocksPending_ += blocks;
}

void HeadlessAudioDevice::Advance(double seconds) {
  if (!open_ || !(seconds > 0.0)) return;
  clockSeconds_ += seconds;
  // A tiny tolerance keeps 0.01 s steps from losing a block to rounding.
  auto due = static_cast<std::size_t>(
      std::floor(clockSeconds_ * config_.sampleRate / config_.bufferFrames + 1e-9));
  if (due > blocksDue_) {
    std::size_t blocks = due - blocksDue_;
    blocksDue_ = due;
    RenderBlocks(blocks);
  }
}

void HeadlessAudioDevice::RenderBlocks(std::size_t blocks) {
  if (!open_) return;
  const auto frames = static_cast<std::size_t>(config_.bufferFrames);
  std::vector<float> block(frames * 2);
  for (std::size_t b = 0; b < blocks; ++b) {
    std::fill(block.begin(), block.end(), 0.0f);
    if (silentBlocksPending_ > 0) {
      // Nothing came in time: silence, and the mixer's frames come later.
      --silentBlocksPending_;
      silence_ += frames;
      silentRun_ += frames;
      if (!silenceSteps_.empty() && silenceSteps_.back().first == framesPulled_) {
        silenceSteps_.back().second = silence_;
      } else {
        silenceSteps_.emplace_back(framesPulled_, silence_);
      }
      recording_.insert(recording_.end(), block.begin(), block.end());
      ++blocksRendered_;
      continue;
    }
    // The silence is over: said before the frames it held back play.
    if (silentRun_ > 0) {
      unreported_.push_back({framesPulled_, silentRun_});
      silentRun_ = 0;
    }
    render_(block.data(), frames);
    framesPulled_ += frames;
    // The recording is always stereo; a mono device would have heard the
    // average, which a test can compute from the two channels.
    recording_.insert(recording_.end(), block.begin(), block.end());
    ++blocksRendered_;
  }
}

std::size_t HeadlessAudioDevice::FramesRendered() const {
  return recording_.size() / 2;
}

const std::vector<float>& HeadlessAudioDevice::Recording() const {
  return recording_;
}

std::vector<float> HeadlessAudioDevice::ChannelSamples(Channel channel) const {
  std::vector<float> samples;
  samples.reserve(FramesRendered());
  for (std::size_t i = static_cast<std::size_t>(channel); i < recording_.size(); i += 2) {
    samples.push_back(recording_[i]);
  }
  return samples;
}

std::size_t HeadlessAudioDevice::FrameAt(double seconds) const {
  if (!(seconds > 0.0) || config_.sampleRate <= 0) return 0;
  auto frame = static_cast<std::size_t>(std::llround(seconds * config_.sampleRate));
  return std::min(frame, FramesRendered());
}

float HeadlessAudioDevice::Peak(Channel channel, double fromSeconds, double toSeconds) const {
  float peak = 0.0f;
  for (std::size_t f = FrameAt(fromSeconds), end = FrameAt(toSeconds); f < end; ++f) {
    peak = std::max(peak, std::abs(recording_[2 * f + static_cast<std::size_t>(channel)]));
  }
  return peak;
}

float HeadlessAudioDevice::Rms(Channel channel, double fromSeconds, double toSeconds) const {
  std::size_t begin = FrameAt(fromSeconds);
  std::size_t end = FrameAt(toSeconds);
  if (end <= begin) return 0.0f;
  double sum = 0.0;
  for (std::size_t f = begin; f < end; ++f) {
    double s = recording_[2 * f + static_cast<std::size_t>(channel)];
    sum += s * s;
  }
  return static_cast<float>(std::sqrt(sum / static_cast<double>(end - begin)));
}

void HeadlessAudioDevice::ClearRecording() {
  recording_.clear();
}

}  // namespace platform::headless
