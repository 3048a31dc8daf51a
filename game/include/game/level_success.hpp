// LevelSuccess: the reward when a round's score has been counted up. A chord
// and a voice line (the final one after the last round); when the chord has
// ended and the pop-up goes, a line announcing the next lantern if the child
// is still on the round selection screen, or the game music after the last
// round.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "assets/voice_line.hpp"
#include "platform/audio/audio_clip.hpp"
#include "platform/scene/component.hpp"

namespace platform {
class AudioSourceComponent;
}

namespace game {

class GameflowState;

class LevelSuccess : public platform::Component {
 public:
  /// Its own audio source.
  platform::AudioSourceComponent* chord = nullptr;
  /// The chord clips.
  std::vector<std::shared_ptr<const platform::AudioClip>> clips;
  GameflowState* gameflow = nullptr;
  /// The audio source of the object "VO".
  platform::AudioSourceComponent* vo = nullptr;
  /// The round success lines, one picked at random.
  std::array<assets::VoiceLine, 9> successClips{
      assets::VoiceLine::praiseFantastic,   assets::VoiceLine::praiseAmazing,
      assets::VoiceLine::successBrilliant,  assets::VoiceLine::successRoundComplete,
      assets::VoiceLine::praiseGreatJob,    assets::VoiceLine::successLanternFilled,
      assets::VoiceLine::successSoManyBugs, assets::VoiceLine::successAwesomeListening,
      assets::VoiceLine::successHooray};
  /// The lines that send the child to the next lantern.
  std::array<assets::VoiceLine, 2> nextLanternClips{assets::VoiceLine::nextLanternReady,
                                                    assets::VoiceLine::nextLanternTap};
  static constexpr assets::VoiceLine kFinalSuccessLine = assets::VoiceLine::finalRoundSuccess;

  void Start() override;
  void Update() override;
  void OnDisable() override;

 private:
  void SayLine(assets::VoiceLine line);
  bool started_ = false;
};

}  // namespace game
