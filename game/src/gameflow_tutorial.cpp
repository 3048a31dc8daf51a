// Gameflow: the three-part tutorial that opens round 1, and its catch handlers.
#include "game/gameflow.hpp"
#include "game/net_trigger_catch.hpp"
#include "game/vo_clips.hpp"
#include "platform/audio/audio_source_component.hpp"
#include "platform/scene/scene.hpp"

namespace game {

namespace {

using assets::VoiceLine;

// Seconds after the intro began.
constexpr double kNarrationStart = 0.2;
constexpr double kShowJar = 5.2;
constexpr double kShowNet = 8.5;
constexpr double kSecondNarration = 41;
constexpr double kDemoCatch = 45;
constexpr double kFirstBugToCatch = 47;
// Seconds after the child's first catch.
constexpr double kNextBug = 2;
constexpr double kNextCatchOpens = 8.3;
// Seconds after the child's second catch.
constexpr double kTutorialEnd = 11;

constexpr float kNetDepth = -30;

}  // namespace

void Gameflow::goIntro() {
  timer = Now();
  // A tutorial offered again (round 1 failed) runs from its start.
  vo01 = showJar = showNet = vo02 = firstCatch = secondBug = thirdBug = thirdCatch = false;
  secondBugListening_ = thirdBugListening_ = false;
  if (voAudio && voClips) voAudio->SetClip(voClips->Line(VoiceLine::tutorialFirstPart));
  SetActive(cont, true);
  if (menu) {
    SetActive(menu->roundSelectGO, false);
    SetActive(menu->optionsMenuGO, false);
    SetActive(menu->hamburgerGO, false);
  }
  gameState = gamestate::intro;
}

void Gameflow::IntroStep(double now) {
  SetCanoeSpin(true);
  if (!vo01 && now > timer + kNarrationStart) {
    if (voAudio) voAudio->Play();
    vo01 = true;
  }
  if (!showJar && now > timer + kShowJar) {
    SetActive(lantern, true);
    showJar = true;
  }
  if (!showNet && now > timer + kShowNet) {
    SetActive(net, true);
    showNet = true;
  }
  if (!vo02 && now > timer + kSecondNarration) {
    PlayVoiceLine(VoiceLine::tutorialSecondPart);
    SetNetDepth(kNetDepth);
    Spawn(demoBug);
    vo02 = true;
  }
  if (!firstCatch && now > timer + kDemoCatch) {
    if (netScript) netScript->netSwipe(1);
    firstCatch = true;
  }
  if (!secondBug && now > timer + kFirstBugToCatch) {
    Spawn(bug);
    SetCanCatch(true);
    secondBugListening_ = true;
    secondBug = true;
  }
  if (secondBug && !(voAudio && voAudio->IsPlaying())) SetActive(touchHandIntroCatch, true);
}

void Gameflow::IntroPart2Step(double now) {
  SetActive(touchHandIntroCatch, false);
  if (!thirdBug && now > timer + kNextBug) {
    Spawn(bug);
    thirdBug = true;
  }
  if (!thirdCatch && now > timer + kNextCatchOpens) {
    SetCanCatch(true);
    if (voAudio) voAudio->Stop();
    thirdBugListening_ = true;
    thirdCatch = true;
  }
}

void Gameflow::IntroPart3Step(double now) {
  if (now > timer + kTutorialEnd) resetGame();
}

void Gameflow::secondBugCaught() {
  secondBugListening_ = false;
  PlayVoiceLine(VoiceLine::firstTutorialCatch);
  timer = Now();
  SetCanCatch(false);
  gameState = gamestate::introPart2;
}

void Gameflow::thirdBugCaught() {
  thirdBugListening_ = false;
  PlayVoiceLine(VoiceLine::secondTutorialCatch);
  timer = Now();
  SetCanCatch(false);
  gameState = gamestate::introPart3;
}

}  // namespace game
