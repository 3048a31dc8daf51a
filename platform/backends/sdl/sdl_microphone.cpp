// Microphone: SDL's default capture device into a CaptureBuffer.
#include "platform/sdl/sdl_microphone.hpp"

#include <SDL.h>

#include "platform/core/console.hpp"

namespace platform::sdl {

namespace {
// Two seconds at 48 kHz: more than any frame can take to come back.
constexpr std::size_t kBufferSamples = 96000;
constexpr Uint16 kCaptureBlock = 512;
}  // namespace

SdlMicrophone::SdlMicrophone() : buffer_(kBufferSamples) {}

SdlMicrophone::~SdlMicrophone() {
  Stop();
}

void SdlMicrophone::Start(int sampleRate, bool /*userAsked*/) {
  if (id_ != 0) return;
  problem_.clear();
  if (SDL_WasInit(SDL_INIT_AUDIO) == 0 && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    state_ = MicrophoneState::Failed;
    problem_ = std::string("No sound system (") + SDL_GetError() + ").";
    Console::LogWarning("Microphone: " + problem_);
    return;
  }
  if (SDL_GetNumAudioDevices(1) == 0) {
    state_ = MicrophoneState::Absent;
    problem_ = NoMicrophoneProblem();
    Console::Log("Microphone: none; the noise meter has nothing to measure");
    return;
  }
  SDL_AudioSpec desired{};
  desired.freq = sampleRate > 0 ? sampleRate : 48000;
  desired.format = AUDIO_F32SYS;
  desired.channels = 1;
  desired.samples = kCaptureBlock;
  desired.callback = &SdlMicrophone::Capture;
  desired.userdata = this;
  SDL_AudioSpec obtained{};
  buffer_.Clear();
  id_ = SDL_OpenAudioDevice(nullptr, 1, &desired, &obtained, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
  if (id_ == 0) {
    state_ = MicrophoneState::Failed;
    problem_ = std::string("The microphone did not open (") + SDL_GetError() + ").";
    Console::LogWarning("Microphone: " + problem_);
    return;
  }
  const char* name = SDL_GetAudioDeviceName(0, 1);
  info_.name = name != nullptr ? name : "Default microphone";
  info_.sampleRate = obtained.freq;
  info_.minFreq = 0;
  info_.maxFreq = obtained.freq / 2;
  state_ = MicrophoneState::On;
  SDL_PauseAudioDevice(id_, 0);
  Console::Log("Microphone: \"" + info_.name + "\" at " + std::to_string(info_.sampleRate) +
               " Hz for the noise meter");
}

void SdlMicrophone::Stop() {
  if (id_ != 0) {
    // Returns once a running callback has finished; none follows.
    SDL_CloseAudioDevice(id_);
    id_ = 0;
  }
  buffer_.Clear();
  if (state_ == MicrophoneState::On) state_ = MicrophoneState::Off;
}

std::size_t SdlMicrophone::Take(std::vector<float>& out) {
  if (id_ == 0) return 0;
  return buffer_.Read(out);
}

void SdlMicrophone::Capture(void* microphone, uint8_t* stream, int bytes) {
  auto* self = static_cast<SdlMicrophone*>(microphone);
  self->buffer_.Write(reinterpret_cast<const float*>(stream),
                      static_cast<std::size_t>(bytes) / sizeof(float));
}

}  // namespace platform::sdl
