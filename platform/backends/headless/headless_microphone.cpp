#include "platform/headless/headless_microphone.hpp"

#include <cmath>
#include <memory>
#include <utility>

namespace platform::headless {

void HeadlessMicrophone::Play(RoomSignal signal, int sampleRate, std::string name) {
  const bool wasOn = state_ == MicrophoneState::On;
  signal_ = std::move(signal);
  rate_ = sampleRate > 0 ? sampleRate : 48000;
  name_ = std::move(name);
  if (state_ == MicrophoneState::Absent) state_ = MicrophoneState::Off;
  nextSample_ = static_cast<uint64_t>(std::llround(now_ * rate_));
  if (!wasOn) pending_.clear();
}

void HeadlessMicrophone::PlayRecording(std::vector<float> samples, int sampleRate,
                                       double startSeconds, bool loop) {
  auto shared = std::make_shared<std::vector<float>>(std::move(samples));
  const int rate = sampleRate > 0 ? sampleRate : 48000;
  Play(
      [shared, rate, startSeconds, loop](double t) -> float {
        if (shared->empty() || t < startSeconds) return 0.0f;
        auto i = static_cast<uint64_t>(std::llround((t - startSeconds) * rate));
        if (loop) i %= shared->size();
        return i < shared->size() ? (*shared)[i] : 0.0f;
      },
      rate, "Recorded room");
}

void HeadlessMicrophone::AskPermission(bool ask, bool refuse) {
  ask_ = ask;
  refuse_ = refuse;
}

void HeadlessMicrophone::Start(int /*sampleRate*/, bool userAsked) {
  if (state_ == MicrophoneState::On || state_ == MicrophoneState::Absent) return;
  if (ask_ && !userAsked) {
    state_ = MicrophoneState::NeedsPermission;
    return;
  }
  if (ask_) ++prompts_;
  if (ask_ && refuse_) {
    state_ = MicrophoneState::Refused;
    return;
  }
  state_ = MicrophoneState::On;
  nextSample_ = static_cast<uint64_t>(std::llround(now_ * rate_));
  pending_.clear();
}

void HeadlessMicrophone::Stop() {
  if (state_ != MicrophoneState::Absent) state_ = MicrophoneState::Off;
  pending_.clear();
}

std::string HeadlessMicrophone::Problem() const {
  switch (state_) {
    case MicrophoneState::Absent:
      return NoMicrophoneProblem();
    case MicrophoneState::Refused:
      return MicrophoneRefusedProblem();
    case MicrophoneState::NeedsPermission:
      return "Turn the noise meter on to allow the microphone.";
    default:
      return {};
  }
}

MicrophoneInfo HeadlessMicrophone::Info() const {
  MicrophoneInfo info;
  if (state_ == MicrophoneState::Absent) return info;
  info.name = name_;
  info.sampleRate = state_ == MicrophoneState::On ? rate_ : 0;
  info.minFreq = 20;
  info.maxFreq = rate_ / 2;
  return info;
}

std::size_t HeadlessMicrophone::Take(std::vector<float>& out) {
  const std::size_t count = pending_.size();
  out.insert(out.end(), pending_.begin(), pending_.end());
  pending_.clear();
  return count;
}

void HeadlessMicrophone::AdvanceTo(double seconds) {
  if (seconds > now_) now_ = seconds;
  if (state_ != MicrophoneState::On || !signal_) return;
  const auto until = static_cast<uint64_t>(std::llround(now_ * rate_));
  for (; nextSample_ < until; ++nextSample_) {
    pending_.push_back(signal_(static_cast<double>(nextSample_) / rate_));
  }
}

}  // namespace platform::headless
