// Gameflow: the tone loop of a round (release, random wait, tone, response
// period, early and late touches, jar scoring) and the catch reaction.
#include <algorithm>
#include <array>
#include <exception>

#include "audiometry/ear_side.hpp"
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

constexpr std::array kEarlyTouchLines{6, 12, 20, 21, 27};
constexpr std::array kPraiseLines{16, 18, 19, 26, 28, 29, 30, 31};
constexpr int kTooSlowLine = 11;
/// The jar is scored this long after the last counted touch.
constexpr double kJarScoringDelay = 0.5;
constexpr float kSpeedBonusWithin = 0.5f;
/// 0 means no response yet.
constexpr float kSoonestResponse = 1e-3f;
/// Catches closer together than this make one reaction.
constexpr double kCatchReactionGap = 0.5;

template <std::size_t N>
int PickLine(platform::Random& random, const std::array<int, N>& lines) {
  return lines[static_cast<std::size_t>(random.Range(0, static_cast<int>(N)))];
}

}  // namespace

void Gameflow::RestartWait(double now) {
  playTone = false;
  randomTime = random().Range(toneIntervalLowLimit, toneIntervalHighLimit);
  timer = now;
  SetCanCatch(false);
}

void Gameflow::ToneLoopStep(double now) {
  // 1. Camera and the jar's bugs.
  SetCanoeSpin(true);
  const auto jar = scene().FindGameObjectsWithTag("JarBug");
  const auto jarCount = static_cast<int32_t>(jar.size());

  // 2. Jar scoring, half a second after the last counted touch.
  if (swipeTime != 0 && now - swipeTime > kJarScoringDelay && jarCount - lastCount != 0) {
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

  // 3. Score display.
  if (scoreText) scoreText->text = ScoreLabel();
  if (score != lastScore) {
    if (scoreText) {
      scene().motion.ShakeScale(scoreText->gameObject(),
                                platform::ScaleShake(0.3f, {0.3f, 0.3f, 0.3f}, 30, 90, true),
                                random());
    }
    lastScore = score;
  }

  // 4. Touch: every touch in play is logged, at the touch's own time (a
  // browser event's), not the frame's, which can come much later.
  if (input().GetPointerDown()) {
    const platform::EventTime touched = input().pointerDownAt();
    if (toneList) toneList->LogTouch(touched.wallClock);
    platform::Console::Log("Log Touch");
    if (playTone || tooSlow) {
      if (responseTime == 0) {
        // A touch during the frame that started the tone counts as at its start.
        responseTime = std::max(static_cast<float>(touched.time - timer), kSoonestResponse);
        if (responseTime < kSpeedBonusWithin && !tooSlow) Spawn(speedBonusGO);
      }
      clicked = true;
      swipeTime = now;
    } else {
      // Too early: a voice line, then a new wait for the same tone.
      voDur = PlayVoiceOneShot(PickLine(random(), kEarlyTouchLines));
      RestartWait(now);
    }
  }

  // 5. Release bugs and fetch the next tone.
  if (!spawnGameBug) {
    for (int32_t i = 0; i < numFliesPerTone; ++i) Spawn(bug);
    spawnGameBug = true;
    randomTime = random().Range(toneIntervalLowLimit, toneIntervalHighLimit);
    timer = now;
    tone = FetchTone();
    if (tone) {
      const int number = toneList->CurrentToneOfCurrentRound - toneList->FirstToneOfCurrentRound;
      const int count = toneList->FirstToneOfNextRound - toneList->FirstToneOfCurrentRound;
      if (remainingText) remainingText->text = std::to_string(number) + "/" + std::to_string(count);
      if (number == 1) Spawn(roundXpref);
    } else {
      roundFinished();
    }
  }

  // 6. Tone start.
  if (!playTone && tone && gameState == gamestate::game && now > timer + randomTime + voDur) {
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
    playTone = true;
    tooSlow = false;
    gameBugListening_ = true;
  }

  // 7. The catch reaction is over: the next frame releases the next bugs.
  if (!successVOfinished && now > timer + voDur) {
    successVOfinished = true;
    spawnGameBug = false;
    playTone = false;
    voDur = 0;
    SetCanCatch(true);
  }

  // 8. Too slow: the response period ran out without a touch. Only a tone that
  // sounds can be missed; a long wait before one must not skip it unplayed.
  if (playTone && !clicked && !tooSlow && now > timer + successfulCaptureTime) {
    tooSlow = true;
    if (currentRound == 0 && tooSlowCounter <= 2) {
      voDur = PlayVoiceOneShot(kTooSlowLine);
      ++tooSlowCounter;
    } else {
      voDur = 0;
    }
    RestartWait(now);
    spawnGameBug = false;
  }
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
  const int line = PickLine(random(), kPraiseLines);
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
  successVOfinished = false;
  SetCanCatch(false);
  timer = now;
  lastBugCaughtTime = now;
}

}  // namespace game
