// Gameflow: the three-part tutorial that opens round 1 (bugs over the pond from
// its start, two sample tones in the narration's pauses), and its catch handlers.
#include <iterator>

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
// Bugs fly over the pond from the start, while the narration explains.
constexpr double kPondBugs = 0.5;
constexpr int kPondBugCount = 3;
// The sample tones, each in a pause of the narration that says "Like this":
// a clear one in the right ear, then a quiet one in the left (seconds into
// the intro, Hz, dB HL).
struct SampleTone {
  double at;
  int32_t hz;
  int32_t db;
  ORVHearingHelpers::EarSide ear;
};
constexpr SampleTone kSampleTones[] = {
    {22.15, 1000, 50, ORVHearingHelpers::EarSide::Right},
    {28.1, 1000, 30, ORVHearingHelpers::EarSide::Left},
};

// Seconds after the child's first catch.
constexpr double kNextBug = 2;
constexpr double kNextCatchOpens = 8.3;
// Seconds after the child's second catch.
constexpr double kTutorialEnd = 11;
// Seconds after the short tutorial's catch (its line lasts about 6.5 s).
constexpr double kShortTutorialEnd = 7;

constexpr float kNetDepth = -30;

}  // namespace

void Gameflow::goIntro() {
  timer = Now();
  // A tutorial offered again (round 1 failed) runs from its start.
  vo01 = showJar = showNet = vo02 = firstCatch = secondBug = thirdBug = thirdCatch = false;
  secondBugListening_ = thirdBugListening_ = false;
  pondBugs_ = false;
  sampleTonesPlayed_ = 0;
  if (voAudio && voClips) voAudio->SetClip(voClips->Line(VoiceLine::tutorialFirstPart));
  shortIntro_ = gameMode == gamemode::screeningMode && PlayedBefore();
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
  if (shortIntro_) {
    ShortIntroStep(now);
    return;
  }
  if (!vo01 && now > timer + kNarrationStart) {
    if (voAudio) voAudio->Play();
    vo01 = true;
  }
  if (!pondBugs_ && now > timer + kPondBugs) {
    for (int i = 0; i < kPondBugCount; ++i) Spawn(bug);
    pondBugs_ = true;
  }
  // What a tone sounds like, while the narration says so: not a test tone,
  // nothing is logged.
  if (sampleTonesPlayed_ < static_cast<int>(std::size(kSampleTones)) &&
      now > timer + kSampleTones[sampleTonesPlayed_].at) {
    const SampleTone& sample = kSampleTones[sampleTonesPlayed_++];
    if (toneAudio) {
      toneAudio->SetClip(getTestToneClip(sample.hz, sample.db));
      toneAudio->SetPanStereo(sample.ear == ORVHearingHelpers::EarSide::Left ? -1.0f : 1.0f);
      toneAudio->Play();
    }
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
  // The short tutorial goes on once its last line has been said.
  const double end = shortIntro_ ? kShortTutorialEnd : kTutorialEnd;
  if (now <= timer + end) return;
  NoteTutorialPlayed();
  resetGame();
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
  SetActive(touchHandIntroCatch, false);
  PlayVoiceLine(VoiceLine::secondTutorialCatch);
  timer = Now();
  SetCanCatch(false);
  gameState = gamestate::introPart3;
}

}  // namespace game
