// Gameflow: the tone loop of a round as a state machine (ToneLoopState) and
// the catch reaction.
//
//   state     a touch                            goes on to
//   waiting   early: a voice line, a new wait    sounding when the wait is over
//   sounding  answers the tone (clicked)         tooSlow when the response period
//                                                ends untouched, reacting on a catch
//   tooSlow   answers the missed tone, late      sounding when the next wait is over
//   reacting  answers the tone                   waiting when the praise has ended
//
// Every frame of the round first scores the jar, shows the score and logs a
// touch to the tone list, then runs the step of its state. In waiting and
// tooSlow the step releases the bugs and fetches the tone in the frame after
// the last tone ended; a round ends there when no tone is left. A catch
// starts a reaction in whatever state it comes (gameBugCaught).
#include <algorithm>
#include <array>
#include <exception>

#include "audiometry/ear_side.hpp"
#include "base/enum_name.hpp"
#include "game/gameflow.hpp"
#include "game/net_trigger_catch.hpp"
#include "game/vo_clips.hpp"
#include "platform/audio/audio_source_component.hpp"
#include "platform/core/app.hpp"
#include "platform/core/console.hpp"
#include "platform/core/random.hpp"
#include "platform/core/time.hpp"
#include "platform/input/input.hpp"
#include "platform/scene/motion.hpp"
#include "platform/ui/ui.hpp"

namespace game {

namespace {

using assets::VoiceLine;

/// The jar is scored this long after the last counted touch.
constexpr double kJarScoringDelay = 0.5;
constexpr float kSpeedBonusWithin = 0.5f;
/// 0 means no response yet.
constexpr float kSoonestResponse = 1e-3f;
/// Catches closer together than this make one reaction.
constexpr double kCatchReactionGap = 0.5;
/// Too-slow prompts are said in the first round only, this many times a session.
constexpr int32_t kTooSlowPrompts = 3;

template <std::size_t N>
VoiceLine PickLine(platform::Random& random, const std::array<VoiceLine, N>& lines) {
  return lines[static_cast<std::size_t>(random.Range(0, static_cast<int>(N)))];
}

}  // namespace

std::string to_string(ToneLoopState state) {
  static const char* const names[] = {"waiting", "sounding", "tooSlow", "reacting"};
  return ORVUtilities::EnumName(state, names);
}

void Gameflow::RestartWait(double now) {
  randomTime = random().Range(toneIntervalLowLimit, toneIntervalHighLimit);
  timer = now;
  SetCanCatch(false);
}

void Gameflow::ToneLoopStep(double now) {
  SetCanoeSpin(true);
  ScoreTheJar(now);
  ShowTheScore();
  // Every touch in play is logged, whatever the state makes of it, at the
  // touch's own time (a browser event's), not its frame's, which can be
  // much later.
  const bool touched = input().GetPointerDown();
  if (touched) {
    if (toneList) toneList->LogTouch(input().pointerDownAt().wallClock);
    platform::Console::Log("Log Touch");
  }
  switch (toneLoopState) {
    case ToneLoopState::waiting:
      WaitingStep(now, touched);
      break;
    case ToneLoopState::sounding:
      SoundingStep(now, touched);
      break;
    case ToneLoopState::tooSlow:
      TooSlowStep(now, touched);
      break;
    case ToneLoopState::reacting:
      ReactingStep(now, touched);
      break;
  }
}

void Gameflow::ScoreTheJar(double now) {
  // Half a second after the last counted touch: the bugs its swipe caught.
  const auto jarCount = static_cast<int32_t>(scene().FindGameObjectsWithTag("JarBug").size());
  if (swipeTime == 0 || now - swipeTime <= kJarScoringDelay || jarCount - lastCount == 0) return;
  const int32_t n = jarCount - lastCount;
  scoreMultiplier = n;
  score += 10 * n * n;
  lastCount = jarCount;
  if (n >= 2) Spawn(multiplierGO);
  SetLanternLight(std::min(0.025f * static_cast<float>(jarCount), 8.0f));
  if (specialBonus) {
    specialBonus = false;
    score += 300;
  }
}

void Gameflow::ShowTheScore() {
  if (scoreText) scoreText->text = ScoreLabel();
  if (score == lastScore) return;
  if (scoreText) {
    scene().motion.ShakeScale(scoreText->gameObject(),
                              platform::ScaleShake(0.3f, {0.3f, 0.3f, 0.3f}, 30, 90, true),
                              random());
  }
  lastScore = score;
}

void Gameflow::WaitingStep(double now, bool touched) {
  if (touched) {
    // Too early: a voice line, then a new wait for the same tone.
    voDur = PlayVoiceOneShot(PickLine(random(), kEarlyTouchLines));
    RestartWait(now);
  }
  ReleaseBugs(now);
  StartToneWhenDue(now);
}

void Gameflow::TooSlowStep(double now, bool touched) {
  // A late answer to the missed tone: no voice line, the wait goes on.
  if (touched) AnswerTone(now);
  ReleaseBugs(now);
  StartToneWhenDue(now);
}

void Gameflow::SoundingStep(double now, bool touched) {
  if (touched) AnswerTone(now);
  // Only a tone that sounds can be missed; a long wait before one must not
  // skip it unplayed.
  if (clicked || now <= timer + successfulCaptureTime) return;
  if (currentRound == 0 && tooSlowCounter < kTooSlowPrompts) {
    voDur = PlayVoiceOneShot(VoiceLine::tooSlow);
    ++tooSlowCounter;
  } else {
    voDur = 0;
  }
  RestartWait(now);
  spawnGameBug = false;
  toneLoopState = ToneLoopState::tooSlow;
}

void Gameflow::ReactingStep(double now, bool touched) {
  if (touched) AnswerTone(now);
  if (now <= timer + voDur) return;
  // The praise is over: the next frame releases the next bugs.
  spawnGameBug = false;
  voDur = 0;
  SetCanCatch(true);
  toneLoopState = ToneLoopState::waiting;
}

void Gameflow::PresentToneAgain(const std::string& why) {
  if (gameState != gamestate::game || toneLoopState != ToneLoopState::sounding || clicked || !tone)
    return;
  if (toneAudio) toneAudio->Stop();
  toneLoopState = ToneLoopState::waiting;
  timer = Now();
  DebugLog(why);
}

void Gameflow::AnswerTone(double now) {
  if (responseTime == 0) {
    // A touch during the frame that started the tone counts as at its start.
    responseTime =
        std::max(static_cast<float>(input().pointerDownAt().time - timer), kSoonestResponse);
    if (responseTime < kSpeedBonusWithin && toneLoopState != ToneLoopState::tooSlow) {
      Spawn(speedBonusGO);
    }
  }
  clicked = true;
  swipeTime = now;
}

void Gameflow::ReleaseBugs(double now) {
  if (spawnGameBug) return;
  for (int32_t i = 0; i < numFliesPerTone; ++i) Spawn(bug);
  spawnGameBug = true;
  randomTime = random().Range(toneIntervalLowLimit, toneIntervalHighLimit);
  timer = now;
  tone = FetchTone();
  if (!tone) {
    roundFinished();
    return;
  }
  const int number = toneList->CurrentToneOfCurrentRound - toneList->FirstToneOfCurrentRound;
  const int count = toneList->FirstToneOfNextRound - toneList->FirstToneOfCurrentRound;
  if (remainingText) remainingText->text = std::to_string(number) + "/" + std::to_string(count);
  if (number == 1) Spawn(roundXpref);
}

void Gameflow::StartToneWhenDue(double now) {
  if (!tone || gameState != gamestate::game || now <= timer + randomTime + voDur) return;
  if (!RoomAllowsTone(now)) return;
  timer = now;
  if (toneAudio) {
    toneAudio->SetClip(getTestToneClip(tone->FreqHz, tone->LevelDB));
    if (tone->Ear == ORVHearingHelpers::EarSide::Left) toneAudio->SetPanStereo(-1);
    if (tone->Ear == ORVHearingHelpers::EarSide::Right) toneAudio->SetPanStereo(1);
  }
  platform::Console::Log("Play tone: freq = " + std::to_string(tone->FreqHz) +
                         "Hz, Level = " + std::to_string(tone->LevelDB) + " dB, to " +
                         ORVHearingHelpers::to_string(tone->Ear));
  if (toneAudio) toneAudio->Play();
  toneList->LogTonePlay(tone, time().wallClock);
  responseTime = 0;
  SetCanCatch(true);
  clicked = false;
  toneLoopState = ToneLoopState::sounding;
  gameBugListening_ = true;
}

std::shared_ptr<ORVHearingHelpers::ORVAudioTone> Gameflow::FetchTone() {
  if (!toneList) return nullptr;
  try {
    return toneList->GetNextToneForRound(nullptr);
  } catch (const std::exception& e) {
    // The round ends; the round selection says why and starts nothing more.
    sessionProblem = std::string("This test cannot go on: ") + e.what();
    platform::Console::LogWarning(sessionProblem);
    return nullptr;
  }
}

void Gameflow::OnBugCaught() {
  // The play's handler stays on for the rest of the run, but a tutorial
  // offered again must not take its catches for the play's.
  if (gameBugListening_ && gameState == gamestate::game) gameBugCaught();
  if (secondBugListening_) secondBugCaught();
  if (thirdBugListening_) thirdBugCaught();
}

void Gameflow::gameBugCaught() {
  const double now = Now();
  if (now <= lastBugCaughtTime + kCatchReactionGap) return;
  const VoiceLine line = PickLine(random(), kPraiseLines);
  const bool spoken = (currentRound < 2 && encouragementCounter <= 4) ||
                      (currentRound >= 2 && encouragementCounter <= 2);
  if (voAudio && voClips) {
    auto clip = voClips->Line(line);
    voAudio->SetClip(clip);
    if (spoken && clip) {
      voAudio->Play();
      voDur = clip->Length();
    } else {
      voDur = 0;
    }
  } else {
    voDur = 0;
  }
  ++encouragementCounter;
  toneLoopState = ToneLoopState::reacting;
  SetCanCatch(false);
  timer = now;
  lastBugCaughtTime = now;
}

}  // namespace game
