// Gameflow: the tone loop of a round as a state machine (ToneLoopState) and
// the catch reaction.
//
//   state     a touch                            goes on to
//   waiting   early: a voice line, a new wait    sounding when the wait is over
//   sounding  answers the tone (clicked)         reacting on a catch, or once the
//                                                answer's swing caught nothing;
//                                                tooSlow when the response period
//                                                ends untouched
//   tooSlow   answers the missed tone, late      sounding when the next wait is over
//   reacting  nothing                            waiting when the praise has ended
//   catchRelease  nothing (a false touch)        waiting when the silent period ends
//
// Every frame of the round first scores the jar, shows the score and logs a
// touch to the tone list, then runs the step of its state. In waiting and
// tooSlow the step releases the bugs and fetches the tone in the frame after
// the last tone ended; a round ends there when no tone is left. An answered
// tone always leads on to the next: a catch is its reward, not its gate, so
// a child never learns that a tap at the bugs without a tone moves the game
// on. Only a catch in sounding starts a reaction (gameBugCaught); a tone
// starts only after a second without any other sound.
//
// A tone's time is its first sample's at the output (the device says when);
// the frame that starts a tone logs it with that time and the delay. The
// tone played last is followed until the device has played it out: an
// underrun inside it sends the loop back to waiting for the same tone, and
// no next tone is fetched before it has been played out.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <exception>
#include <limits>
#include <vector>

#include "audiometry/ear_side.hpp"
#include "audiometry/log_item.hpp"
#include "audiometry/orv_value.hpp"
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
/// A response at the tone's very start: 0 means no response yet.
constexpr float kSoonestResponse = 1e-3f;
/// Catches closer together than this make one reaction.
constexpr double kCatchReactionGap = 0.5;
/// Too-slow prompts are said in the first round only, this many times a session.
constexpr int32_t kTooSlowPrompts = 3;
/// An answer's swing that has caught nothing this long after the touch has
/// missed the bugs: the tone is answered all the same.
constexpr double kAnswerSwingSeconds = 0.5;
/// Nothing but silence this long before a tone: no effect, voice or music
/// that could mask it or startle the child (a second, and a margin for what
/// the audio device still plays of a sound the mixer has finished).
constexpr double kQuietBeforeTone = 1.2;
/// The most bugs on the pond as a tone's bugs are released.
constexpr int32_t kBugsOnThePond = 15;

std::string Milliseconds(double seconds) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", seconds * 1000.0);
  return text;
}

template <std::size_t N>
VoiceLine PickLine(platform::Random& random, const std::array<VoiceLine, N>& lines) {
  return lines[static_cast<std::size_t>(random.Range(0, static_cast<int>(N)))];
}

}  // namespace

std::string to_string(ToneLoopState state) {
  static const char* const names[] = {"waiting", "sounding", "tooSlow", "reacting", "catchRelease"};
  return ORVUtilities::EnumName(state, names);
}

void Gameflow::RestartWait(double now) {
  randomTime = random().Range(toneIntervalLowLimit, toneIntervalHighLimit);
  timer = now;
  SetCanCatch(false);
}

void Gameflow::ToneLoopStep(double now) {
  SetCanoeSpin(true);
  NoteOtherSounds(now);
  // Before this frame's touch: it then goes to the tone presented again.
  WatchPresentedTone();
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
    case ToneLoopState::catchRelease:
      CatchReleaseStep(now, touched);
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
  if (clicked) {
    // A catch by the answer's swing starts the reaction (gameBugCaught); a
    // swing that caught nothing still answered the tone.
    if (now > swipeTime + kAnswerSwingSeconds && !(netScript && netScript->isSwiping())) {
      StartReaction(now, VoiceLine::praiseGoodListening);
    }
    return;
  }
  // Only a tone that sounds can be missed; a long wait before one must not
  // skip it unplayed.
  if (now <= timer + successfulCaptureTime) return;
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

void Gameflow::ReactingStep(double now, bool /*touched*/) {
  // The tone has its answer: a touch now neither answers nor swings.
  if (now <= timer + voDur) return;
  // The praise is over: the next frame releases the next bugs. The net stays
  // put away until the next tone sounds.
  spawnGameBug = false;
  voDur = 0;
  SetCanCatch(false);
  toneLoopState = ToneLoopState::waiting;
}

void Gameflow::AnswerTone(double now) {
  if (responseTime == 0) {
    // From the tone's first sample at the output to the touch's own time (a
    // browser event's, not its frame's), on the game clock. Negative before
    // the tone reached the ear: a guess earns no bonus. 0 stays "no answer".
    const auto response = static_cast<float>(input().pointerDownAt().time - timer);
    responseTime = response != 0 ? response : kSoonestResponse;
    if (responseTime >= 0 && responseTime < kSpeedBonusWithin &&
        toneLoopState != ToneLoopState::tooSlow) {
      Spawn(speedBonusGO);
    }
  }
  clicked = true;
  swipeTime = now;
}

void Gameflow::ReleaseBugs(double now) {
  if (spawnGameBug) return;
  // The last tone may still turn out interrupted while the device plays it out.
  if (!representTone_ && !PresentedToneSettled()) return;
  LetOldBugsGo();
  for (int32_t i = 0; i < numFliesPerTone; ++i) Spawn(bug);
  spawnGameBug = true;
  randomTime = random().Range(toneIntervalLowLimit, toneIntervalHighLimit);
  timer = now;
  if (representTone_ && tone) {
    representTone_ = false;
    return;
  }
  representTone_ = false;
  tone = FetchTone();
  if (!tone) {
    roundFinished();
    return;
  }
  const int number = toneList->CurrentToneOfCurrentRound - toneList->FirstToneOfCurrentRound;
  const int count = toneList->FirstToneOfNextRound - toneList->FirstToneOfCurrentRound;
  if (remainingText) remainingText->text = std::to_string(number) + "/" + std::to_string(count);
  if (number == 1) Spawn(roundXpref);
  if (tone->Rescreen) SayRescreenLine();
}

void Gameflow::LetOldBugsGo() {
  // The bugs a child did not catch leave the pond, oldest first, so that a round's
  // misses never crowd the pond; the special bug stays (leaving would count
  // as its catch).
  const auto keep = static_cast<std::size_t>(std::max(0, kBugsOnThePond - numFliesPerTone));
  std::vector<platform::GameObject*> bugs = scene().FindGameObjectsWithTag("Bug");
  std::erase_if(bugs, [](const platform::GameObject* b) { return b->name == "SpecialBug"; });
  for (std::size_t i = 0; i + keep < bugs.size(); ++i) scene().Destroy(bugs[i]);
}

void Gameflow::NoteOtherSounds(double now) {
  // Every voice of the mixer but the tone channel's: voices, effects, music.
  // Without an open output nothing is heard (and no voice ever ends).
  if (!app().audioOpen()) return;
  const std::size_t voices = app().mixer().ActiveVoices();
  const std::size_t tones = toneAudio && toneAudio->IsPlaying() ? 1 : 0;
  if (voices > tones) lastOtherSoundAt_ = now;
}

void Gameflow::StartToneWhenDue(double now) {
  // Only a tone whose bugs are out: the last one is not played twice.
  if (!tone || !spawnGameBug || gameState != gamestate::game || now <= timer + randomTime + voDur)
    return;
  if (now < lastOtherSoundAt_ + kQuietBeforeTone) return;
  // A release without a tone takes no clip.
  TestToneChoice choice;
  if (toneAudio && !tone->CatchRelease) {
    choice = TestToneFor(*tone);
    // Never another clip in its place: only this one is calibrated for it.
    if (!choice.clip) {
      RefuseTone();
      return;
    }
  }
  if (!RoomAllowsTone(now)) return;
  if (tone->CatchRelease) {
    StartCatchRelease(now);
    return;
  }
  timer = now;
  if (toneAudio) {
    SetTestToneClip(choice);
    if (tone->Ear == ORVHearingHelpers::EarSide::Left) toneAudio->SetPanStereo(-1);
    if (tone->Ear == ORVHearingHelpers::EarSide::Right) toneAudio->SetPanStereo(1);
  }
  platform::Console::Log("Play tone: freq = " + std::to_string(tone->FreqHz) +
                         "Hz, Level = " + std::to_string(tone->LevelDB) + " dB, to " +
                         ORVHearingHelpers::to_string(tone->Ear));
  // When its first sample reaches the ear: the tone's time, and the response
  // period's start.
  platform::MixerPlay play;
  bool started = false;
  if (toneAudio) {
    const uint64_t before = toneAudio->LastPlay() ? toneAudio->LastPlay()->number : 0;
    toneAudio->Play();
    if (const auto after = toneAudio->LastPlay(); after && after->number != before) {
      play = *after;
      started = true;
    }
  }
  std::optional<platform::OutputInstant> onset;
  if (started) onset = app().OutputTimeOfMixerFrame(play.firstFrame);
  ORVUtilities::DateTime presentedAt = time().wallClock;
  if (onset) {
    presentedAt = onset->wallClock;
    timer = onset->time;
  }
  toneList->LogTonePlay(tone, presentedAt);
  std::string delay = "Output delay of tone " + tone->Key() + ": ";
  if (onset) {
    delay += Milliseconds(onset->time - now) + " ms from the frame that started it to the output";
  } else {
    delay += std::string(started ? "not known (the audio device tells no time)"
                                 : "not known (nothing played it)") +
             "; the frame's time stands for it";
  }
  toneList->ListLog.Add(ORVHearingHelpers::ORVLogItem(ORVHearingHelpers::LogItemName::Information,
                                                      ORVHearingHelpers::ORVValue(delay)));
  if (started) {
    presented_ = PresentedTone{play.number, play.firstFrame,
                               app().MixerFramesPlayed().value_or(play.firstFrame), false};
  } else {
    presented_.reset();
  }
  responseTime = 0;
  SetCanCatch(true);
  clicked = false;
  toneLoopState = ToneLoopState::sounding;
  gameBugListening_ = true;
}

void Gameflow::RefuseTone() {
  const std::string why = "no calibrated tone for " + std::to_string(tone->FreqHz) + " Hz at " +
                          std::to_string(tone->LevelDB) + " dB HL";
  if (toneList) {
    toneList->ListLog.Add(ORVHearingHelpers::ORVLogItem(
        ORVHearingHelpers::LogItemName::Information,
        ORVHearingHelpers::ORVValue("Tone refused: " + tone->Key() + ": " + why + ".")));
  }
  sessionProblem = "This test cannot go on with these settings: " + why + ".";
  platform::Console::LogError(sessionProblem);
  tone.reset();
  presented_.reset();
  representTone_ = false;
  roundFinished();
}

bool Gameflow::PresentedToneSettled() const {
  return !presented_ || presented_->settled;
}

void Gameflow::WatchPresentedTone() {
  if (!presented_ || presented_->settled) return;
  // Without an open device nothing plays the tone out: nothing to follow.
  if (!app().audioOpen()) {
    presented_->settled = true;
    return;
  }
  const std::optional<platform::MixerPlay> play = toneAudio ? toneAudio->LastPlay() : std::nullopt;
  if (!play || play->number != presented_->play) {
    presented_->settled = true;  // played over by something else: nothing to follow
    return;
  }
  const platform::Mixer& mixer = app().mixer();
  const uint64_t end = play->endFrame.value_or(std::numeric_limits<uint64_t>::max());
  if (mixer.UnderrunsWithin(presented_->basis, end) > 0) {
    PresentToneAgain("the output played silence while it sounded (an underrun)");
    return;
  }
  if (!play->endFrame) return;
  const std::optional<uint64_t> played = app().MixerFramesPlayed();
  if (!played || *played >= *play->endFrame) presented_->settled = true;
}

void Gameflow::PresentToneAgain(const std::string& why) {
  if (gameState != gamestate::game || !tone || !presented_) return;
  if (toneList) toneList->LogToneInterrupted(tone, why + "; presented again");
  platform::Console::LogWarning("Tone interrupted: " + why + "; it is presented again");
  if (toneAudio) toneAudio->Stop();
  presented_.reset();
  ++roundTonesAgain_;
  // New bugs, a new wait and the same tone; a praise under way still ends first.
  representTone_ = true;
  spawnGameBug = false;
  clicked = false;
  responseTime = 0;
  toneLoopState = ToneLoopState::waiting;
  RestartWait(Now());
}

void Gameflow::LogRoundAudio() {
  if (!toneList) return;
  const platform::Mixer& mixer = app().mixer();
  const uint64_t underruns = mixer.Underruns() - roundUnderrunsAtStart_;
  const double silence = static_cast<double>(mixer.UnderrunSilentFrames() - roundSilenceAtStart_) /
                         std::max(mixer.SampleRate(), 1);
  toneList->ListLog.Add(ORVHearingHelpers::ORVLogItem(
      ORVHearingHelpers::LogItemName::Information,
      ORVHearingHelpers::ORVValue(
          "Audio output in round " + std::to_string(currentRound + 1) + ": underruns " +
          std::to_string(underruns) + " (" + Milliseconds(silence) +
          " ms of silence), tones presented again " + std::to_string(roundTonesAgain_))));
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
  // Only the answer to a sounding tone is rewarded: a catch at any other time
  // (a swing that runs on into the wait) must not start a reaction, which
  // would drop the tone already fetched for that wait.
  if (toneLoopState != ToneLoopState::sounding) return;
  const double now = Now();
  if (now <= lastBugCaughtTime + kCatchReactionGap) return;
  StartReaction(now, PickLine(random(), kPraiseLines));
}

void Gameflow::StartReaction(double now, VoiceLine line) {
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
