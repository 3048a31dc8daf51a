// The voice lines of scene object "VO": an English and a Chinese set of 44
// clips each, and the set in use, both indexed by assets::VoiceLine (the
// names of assets/voice/lines.tsv); and the groups the game picks one from.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "assets/voice_line.hpp"
#include "platform/audio/audio_clip.hpp"
#include "platform/scene/component.hpp"

namespace game {

/// Said when the child touches while the next tone is still awaited.
inline constexpr std::array kEarlyTouchLines{
    assets::VoiceLine::earlyWaitForTheBeep, assets::VoiceLine::earlyNotYet,
    assets::VoiceLine::earlyTooSoon, assets::VoiceLine::earlyShhWait,
    assets::VoiceLine::earlyHoldOn};
/// Said when a bug is caught in play.
inline constexpr std::array kPraiseLines{
    assets::VoiceLine::praiseNiceCatch,  assets::VoiceLine::praiseGreatJob,
    assets::VoiceLine::praiseYouGotIt,   assets::VoiceLine::praiseFantastic,
    assets::VoiceLine::praiseSuper,      assets::VoiceLine::praiseWellDone,
    assets::VoiceLine::praiseWhatACatch, assets::VoiceLine::praiseAmazing};

class VOClips : public platform::Component {
 public:
  static constexpr int kClipCount = assets::kVoiceLineCount;

  VOClips();
  VOClips(const VOClips&) = default;

  /// Both set in the scene.
  std::vector<std::shared_ptr<const platform::AudioClip>> voClip;
  std::vector<std::shared_ptr<const platform::AudioClip>> voClipChinese;
  /// A copy of one of the two sets.
  std::vector<std::shared_ptr<const platform::AudioClip>> clipsToUse;

  void setEnglishVO();
  void setChineseVO();

  /// The line of the set in use; nullptr when the set has no such clip.
  [[nodiscard]] std::shared_ptr<const platform::AudioClip> Line(assets::VoiceLine line) const;
};

}  // namespace game
