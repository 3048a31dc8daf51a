// Gameflow: what the screening mode adds to the play. Its list's settings,
// the re-instruction before a frequency is screened again, the releases that
// carry no tone, and test tones at levels between those of the clip table.
//
// A catch release runs like a tone's response period with nothing played:
// the net does not swipe, so a touch earns nothing (it is logged, and counts
// as a false touch), and when the period is over the next release follows
// with no too-slow line, since there was nothing to miss.
#include <algorithm>
#include <array>
#include <utility>

#include "audiometry/tone_list_screening.hpp"
#include "game/gameflow.hpp"
#include "game/vo_clips.hpp"
#include "platform/audio/audio_gain.hpp"
#include "platform/audio/audio_source_component.hpp"
#include "platform/core/console.hpp"
#include "platform/core/time.hpp"

namespace game {

namespace {

/// The levels of the clip table, ascending (dB HL).
constexpr std::array<int, 5> kClipLevelsDb{20, 30, 40, 50, 60};

}  // namespace

void Gameflow::ConfigureScreening() {
  auto* screening =
      dynamic_cast<ORVHearingHelpersScreening::ORVAudioToneListScreening*>(toneList.get());
  if (!screening) return;
  screening->ScreeningLevelDB = screeningLevelDb;
  screening->ThresholdSearch = thresholdSearch;
}

void Gameflow::SayRescreenLine() {
  // The tone waits for the line, as it waits for an early touch's.
  voDur = PlayVoiceOneShot(assets::VoiceLine::rescreenListen);
}

TestToneChoice Gameflow::TestToneFor(const ORVHearingHelpers::ORVAudioTone& t) const {
  if (auto own = getTestToneClip(t.FreqHz, t.LevelDB)) return {std::move(own), 0};
  // Only the level a screening list screens this frequency at is derived: a
  // pure tone scaled is the same tone, softer by exactly the gain. Any other
  // level is a wrong setting or a bug, and is refused.
  const auto* screening =
      dynamic_cast<const ORVHearingHelpersScreening::ORVAudioToneListScreening*>(toneList.get());
  if (!screening || t.LevelDB != screening->LevelFor(t.FreqHz)) return {};
  // A level of the table whose clip is missing is not taken from another.
  const auto louder = std::lower_bound(kClipLevelsDb.begin(), kClipLevelsDb.end(), t.LevelDB);
  if (louder == kClipLevelsDb.end() || *louder == t.LevelDB) return {};
  auto clip = getTestToneClip(t.FreqHz, *louder);
  if (!clip) return {};
  return {std::move(clip), static_cast<float>(t.LevelDB - *louder)};
}

void Gameflow::SetTestToneClip(const TestToneChoice& choice) {
  if (!toneAudio) return;
  toneAudio->SetClip(choice.clip);
  toneAudio->SetVolume(platform::DbToLinear(choice.gainDb));
}

void Gameflow::StartCatchRelease(double now) {
  timer = now;
  platform::Console::Log("Release without a tone");
  toneList->LogTonePlay(tone, time().wallClock);
  responseTime = 0;
  SetCanCatch(false);
  clicked = false;
  toneLoopState = ToneLoopState::catchRelease;
}

void Gameflow::CatchReleaseStep(double now, bool /*touched*/) {
  // A touch here was logged as every touch is: nothing answers it.
  if (now <= timer + successfulCaptureTime) return;
  spawnGameBug = false;
  voDur = 0;
  toneLoopState = ToneLoopState::waiting;
}

}  // namespace game
