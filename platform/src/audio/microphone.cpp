#include "platform/audio/microphone.hpp"

namespace platform {

std::string to_string(MicrophoneState state) {
  switch (state) {
    case MicrophoneState::Off:
      return "Off";
    case MicrophoneState::Starting:
      return "Starting";
    case MicrophoneState::On:
      return "On";
    case MicrophoneState::NeedsPermission:
      return "NeedsPermission";
    case MicrophoneState::Refused:
      return "Refused";
    case MicrophoneState::Absent:
      return "Absent";
    case MicrophoneState::Failed:
      return "Failed";
  }
  return std::to_string(static_cast<int>(state));
}

std::string NoMicrophoneProblem() {
  return "This device has no microphone: the room noise cannot be measured.";
}

std::string MicrophoneRefusedProblem() {
  return "The microphone was not allowed: the room noise cannot be measured. Allow it in the "
         "browser's site settings, then turn the meter off and on.";
}

std::string SilentMicrophone::Problem() const {
  return NoMicrophoneProblem();
}

}  // namespace platform
