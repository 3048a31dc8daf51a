// Gameflow: the short tutorial of the screening mode, for a child who has
// played it before (the full one takes more than a minute of a test meant to
// last three). The lantern and the net are out at once, one line says what to
// do, and one bug flies to be caught; the catch's line is the full
// tutorial's last, and then the test begins.
#include <algorithm>

#include "game/gameflow.hpp"
#include "game/vo_clips.hpp"
#include "platform/audio/audio_source_component.hpp"

namespace game {

namespace {

// Seconds after the intro began.
constexpr double kShortLineStart = 0.2;
// The line says "Here comes a bug" 8 s in.
constexpr double kShortBugToCatch = 8.2;
constexpr float kNetDepth = -30;

bool KnownChild(const std::string& sessionID) {
  return !sessionID.empty() && sessionID != "NA";
}

}  // namespace

bool Gameflow::PlayedBefore() const {
  if (tutorialTest_ == testNumber_) return true;
  return KnownChild(tlSessionID) && std::find(playedScreening_.begin(), playedScreening_.end(),
                                              tlSessionID) != playedScreening_.end();
}

void Gameflow::NoteTutorialPlayed() {
  tutorialTest_ = testNumber_;
  if (gameMode == gamemode::screeningMode && KnownChild(tlSessionID) &&
      std::find(playedScreening_.begin(), playedScreening_.end(), tlSessionID) ==
          playedScreening_.end()) {
    playedScreening_.push_back(tlSessionID);
  }
}

void Gameflow::ShortIntroStep(double now) {
  if (!vo01 && now > timer + kShortLineStart) {
    SetActive(lantern, true);
    SetActive(net, true);
    SetNetDepth(kNetDepth);
    PlayVoiceLine(assets::VoiceLine::shortTutorial);
    vo01 = showJar = showNet = vo02 = firstCatch = true;
  }
  if (!secondBug && now > timer + kShortBugToCatch) {
    Spawn(bug);
    SetCanCatch(true);
    // Its catch ends the tutorial as the full one's second catch does.
    thirdBugListening_ = true;
    secondBug = thirdBug = thirdCatch = true;
  }
  if (secondBug && !(voAudio && voAudio->IsPlaying())) SetActive(touchHandIntroCatch, true);
}

}  // namespace game
