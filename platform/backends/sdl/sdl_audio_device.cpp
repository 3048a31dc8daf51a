// AudioDevice: an SDL audio device whose callback renders the mixer.
#include "platform/sdl/sdl_audio_device.hpp"

#include <SDL.h>

#include <cstring>
#include <string>
#include <utility>

#include "platform/core/console.hpp"

namespace platform::sdl {

AudioDeviceConfig DefaultSdlAudioConfig() {
  AudioDeviceConfig config = DefaultAudioDeviceConfig();
  config.sampleRate = 48000;
  config.channels = 2;
  config.bufferFrames = 256;
  return config;
}

SdlAudioDevice::SdlAudioDevice() : origin_(SDL_GetPerformanceCounter()) {}

SdlAudioDevice::~SdlAudioDevice() {
  Close();
}

bool SdlAudioDevice::Open(const AudioDeviceConfig& config, AudioRenderCallback render) {
  Close();
  if (config.sampleRate <= 0 || config.bufferFrames <= 0 || !render) {
    Console::LogWarning("Audio: refused rate " + std::to_string(config.sampleRate) + ", " +
                        std::to_string(config.bufferFrames) + " frames");
    return false;
  }
  if (SDL_WasInit(SDL_INIT_AUDIO) == 0 && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    Console::LogWarning(std::string("Audio: no sound output (") + SDL_GetError() +
                        "); the game runs silent");
    return false;
  }
  render_ = std::move(render);
  SDL_AudioSpec desired{};
  desired.freq = config.sampleRate;
  desired.format = AUDIO_F32SYS;
  desired.channels = 2;
  desired.samples = static_cast<Uint16>(config.bufferFrames);
  desired.callback = &SdlAudioDevice::Fill;
  desired.userdata = this;
  SDL_AudioSpec obtained{};
  // No changes allowed: SDL converts if the hardware differs, so the
  // callback always gets float stereo blocks of the asked size.
  id_ = SDL_OpenAudioDevice(nullptr, 0, &desired, &obtained, 0);
  if (id_ == 0) {
    Console::LogWarning(std::string("Audio: no sound output (") + SDL_GetError() +
                        "); the game runs silent");
    render_ = nullptr;
    return false;
  }
  config_.sampleRate = obtained.freq;
  config_.channels = obtained.channels;
  config_.bufferFrames = obtained.samples;
  // The disk driver writes each block as it is rendered; a sound server
  // holds one more before it plays.
  const std::string driver = DriverName();
  const bool direct = driver == "disk" || driver == "dummy";
  latency_ = direct ? 0.0 : static_cast<double>(obtained.samples) / obtained.freq;
  watchUnderruns_ = !direct;
  framesPulled_.store(0);
  anchorSeconds_.store(-1.0);
  lastCallbackSeconds_ = -1.0;
  underrunTail_.store(underrunHead_.load());
  SDL_PauseAudioDevice(id_, 0);
  return true;
}

void SdlAudioDevice::Close() {
  if (id_ == 0) return;
  // Returns once a running callback has finished; none follows.
  SDL_CloseAudioDevice(id_);
  id_ = 0;
  render_ = nullptr;
}

std::string SdlAudioDevice::DriverName() const {
  const char* name = id_ != 0 ? SDL_GetCurrentAudioDriver() : nullptr;
  return name != nullptr ? name : "";
}

void FillFromRender(const AudioRenderCallback& render, uint8_t* stream, int bytes) {
  if (!render) {
    std::memset(stream, 0, static_cast<std::size_t>(bytes));
    return;
  }
  // SDL's buffer is float stereo, as the device was opened, and aligned for floats.
  render(reinterpret_cast<float*>(stream), static_cast<std::size_t>(bytes) / (2 * sizeof(float)));
}

void SdlAudioDevice::Fill(void* device, uint8_t* stream, int bytes) {
  auto* self = static_cast<SdlAudioDevice*>(device);
  const uint64_t counter = SDL_GetPerformanceCounter();
  const uint64_t first = self->framesPulled_.load(std::memory_order_relaxed);
  FillFromRender(self->render_, stream, bytes);
  self->NoteCallback(counter, first, static_cast<uint64_t>(bytes) / (2 * sizeof(float)));
}

void SdlAudioDevice::NoteCallback(uint64_t counter, uint64_t first, uint64_t frames) {
  const double seconds = static_cast<double>(static_cast<int64_t>(counter - origin_)) /
                         static_cast<double>(SDL_GetPerformanceFrequency());
  const double block = static_cast<double>(config_.bufferFrames) / config_.sampleRate;
  if (watchUnderruns_ && lastCallbackSeconds_ >= 0.0) {
    // One block plays while the next waits: a callback later than that
    // found nothing left to play.
    const double late = seconds - lastCallbackSeconds_ - 2.0 * block - 0.002;
    const uint32_t head = underrunHead_.load(std::memory_order_relaxed);
    if (late > 0.0 && head - underrunTail_.load(std::memory_order_acquire) < kUnderrunRing) {
      underruns_[head % kUnderrunRing] = {first, static_cast<uint64_t>(late * config_.sampleRate)};
      underrunHead_.store(head + 1, std::memory_order_release);
    }
  }
  lastCallbackSeconds_ = seconds;
  anchorSequence_.fetch_add(1, std::memory_order_acq_rel);
  anchorFrame_.store(first, std::memory_order_relaxed);
  anchorSeconds_.store(seconds + latency_, std::memory_order_relaxed);
  anchorSequence_.fetch_add(1, std::memory_order_release);
  framesPulled_.store(first + frames, std::memory_order_release);
}

std::optional<double> SdlAudioDevice::OutputSeconds(uint64_t frame) const {
  if (id_ == 0) return std::nullopt;
  uint64_t anchor = 0;
  double at = -1.0;
  for (;;) {
    const uint32_t before = anchorSequence_.load(std::memory_order_acquire);
    anchor = anchorFrame_.load(std::memory_order_relaxed);
    at = anchorSeconds_.load(std::memory_order_relaxed);
    std::atomic_thread_fence(std::memory_order_acquire);
    if (before % 2 == 0 && anchorSequence_.load(std::memory_order_relaxed) == before) break;
  }
  if (at < 0.0) return std::nullopt;
  // The output consumes the frames at the rate, one after the other.
  const double frames =
      frame >= anchor ? static_cast<double>(frame - anchor) : -static_cast<double>(anchor - frame);
  return at + frames / config_.sampleRate;
}

std::optional<uint64_t> SdlAudioDevice::FramesPlayed() const {
  if (id_ == 0) return std::nullopt;
  return framesPulled_.load(std::memory_order_acquire);
}

std::vector<AudioUnderrun> SdlAudioDevice::TakeUnderruns() {
  std::vector<AudioUnderrun> taken;
  uint32_t tail = underrunTail_.load(std::memory_order_relaxed);
  const uint32_t head = underrunHead_.load(std::memory_order_acquire);
  for (; tail != head; ++tail) taken.push_back(underruns_[tail % kUnderrunRing]);
  underrunTail_.store(tail, std::memory_order_release);
  return taken;
}

}  // namespace platform::sdl
