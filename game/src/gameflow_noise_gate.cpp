// Gameflow: the noise gate of the tone loop. A tone is not presented while
// the room is too loud (the NoiseMonitor says when): the game waits, the
// voice asks for quiet (again every so often while it lasts), the pond says
// so for the screener, and once the room is quiet again the tone comes after
// a new random wait, as after any pause. The room at each tone's start is
// noted in the session log.
#include <algorithm>

#include "assets/voice_lines.hpp"
#include "game/gameflow.hpp"
#include "platform/core/console.hpp"
#include "platform/scene/game_object.hpp"
#include "platform/scene/scene.hpp"
#include "settings/noise_monitor.hpp"

namespace game {

namespace {

/// Between the end of one request for quiet and the next, while it stays loud.
constexpr double kQuietLineRepeatSeconds = 8.0;

}  // namespace

void Gameflow::FindNoiseMonitor() {
  if (noiseMonitor == nullptr) {
    if (platform::GameObject* object = scene().Find("NoiseMonitor"))
      noiseMonitor = object->GetComponent<settings::NoiseMonitor>();
  }
  if (waitingForQuietGO == nullptr) waitingForQuietGO = scene().Find("WaitingForQuiet");
  SetActive(waitingForQuietGO, false);
}

void Gameflow::EndQuietHold() {
  holdingForQuiet_ = false;
  SetActive(waitingForQuietGO, false);
}

bool Gameflow::RoomAllowsTone(double now) {
  if (noiseMonitor == nullptr) return true;
  if (!noiseMonitor->MayToneStartNow()) {
    if (!holdingForQuiet_) {
      platform::Console::Log("Room too loud: the tone waits");
      holdingForQuiet_ = true;
      nextQuietLineAt_ = now;
    }
    if (now >= nextQuietLineAt_) {
      const float length = PlayVoiceOneShot(assets::VoiceLine::quietPlease);
      quietLineEndsAt_ = now + length;
      nextQuietLineAt_ = quietLineEndsAt_ + kQuietLineRepeatSeconds;
    }
    SetActive(waitingForQuietGO, true);
    return false;
  }
  if (holdingForQuiet_) {
    // Quiet again: the child hears the end of the request, then a new wait.
    platform::Console::Log("Quiet again: the test goes on");
    holdingForQuiet_ = false;
    SetActive(waitingForQuietGO, false);
    RestartWait(now);
    voDur = static_cast<float>(std::max(0.0, quietLineEndsAt_ - now));
    return false;
  }
  if (tone) noiseMonitor->LogToneStart(*tone);
  return true;
}

}  // namespace game
