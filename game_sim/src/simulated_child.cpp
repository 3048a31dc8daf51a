#include "game_sim/simulated_child.hpp"

#include <algorithm>
#include <cmath>

#include "assets/calibrated_tones.hpp"
#include "game/gameflow.hpp"
#include "game/minimal_scene.hpp"
#include "game/net_trigger_catch.hpp"
#include "game/test_tones.hpp"
#include "platform/audio/audio_source_component.hpp"
#include "platform/core/app.hpp"
#include "platform/core/time.hpp"
#include "platform/input/input.hpp"
#include "platform/scene/scene.hpp"

namespace game_sim {

namespace {

using game::gamestate;
using ORVHearingHelpers::EarSide;

constexpr platform::Vector2 kTouchAt{400, 300};
constexpr double kStrayWindowSeconds = 1.0;

}  // namespace

SimulatedChild::SimulatedChild(ChildOptions options) : options_(std::move(options)) {
  NewChild();
}

void SimulatedChild::NewChild() {
  listener_.emplace(options_.profile, options_.seed + static_cast<uint64_t>(childIndex_));
  ++childIndex_;
}

void SimulatedChild::EnterTesterData() {
  // As the direct simulation names its sessions: by the child's seed.
  const auto& tester = options_.tester;
  flow_->setTlSessionID(
      tester.sessionID.empty()
          ? "sim-" + std::to_string(options_.seed + static_cast<uint64_t>(childIndex_) - 1)
          : tester.sessionID);
  if (ORVHearingHelpers::AgeEntered(tester.age)) flow_->setTlAge(std::to_string(tester.age));
  if (!tester.gender.empty()) flow_->setTlGender(tester.gender);
}

void SimulatedChild::Start() {
  if (platform::GameObject* object = scene().Find("GameFlow")) {
    flow_ = object->GetComponent<game::Gameflow>();
  }
  if (platform::GameObject* canvas = scene().Find("MenuCanvas")) {
    menus_ = canvas->GetComponent<game::MenuOperations>();
  }
  if (!flow_) problem_ = "the scene has no GameFlow";
}

void SimulatedChild::Touch() {
  lastTouch_ = time().time;
  app().inputQueue().Push(platform::InputEvent::PointerDown(kTouchAt));
  app().inputQueue().Push(platform::InputEvent::PointerUp(kTouchAt));
}

void SimulatedChild::ScheduleTouch(double at) {
  touches_.push_back(at);
}

void SimulatedChild::Update() {
  if (!flow_ || !problem_.empty()) return;
  const double now = time().time;
  if (flow_->gameState != lastState_) {
    if (flow_->gameState == gamestate::levelSelect && lastState_ == gamestate::scoreCount &&
        flow_->currentRound == roundAtPress_) {
      ++current_.roundsFailed;
    }
    if (flow_->gameState == gamestate::intro) ++current_.tutorialsStarted;
    lastState_ = flow_->gameState;
    stateSince_ = now;
    roundPressed_ = false;
  }
  Screener(now);
  Child(now);

  // A touch pushed now lands in the next frame: push it one frame early.
  const double frame = time().deltaTime > 0 ? time().deltaTime : 1.0 / 60.0;
  auto due = [&](double at) { return at <= now + frame * 0.5; };
  for (double at : touches_) {
    if (due(at)) Touch();
  }
  std::erase_if(touches_, due);
}

void SimulatedChild::Screener(double now) {
  const bool paused = now > stateSince_ + options_.screenerPause;
  switch (flow_->gameState) {
    case gamestate::titleScreen:
      if (!titleTouched_ && paused) {
        Touch();
        titleTouched_ = true;
      }
      break;
    case gamestate::modeSelect:
      // The real menus ask on the first run; the minimal ones count their asking.
      if (const auto* minimal = dynamic_cast<const game::MinimalMenus*>(menus_);
          menus_ && (!minimal || minimal->headphonesMenuShown > 0) && !headphonesPicked_) {
        flow_->headphoneType = options_.headphones;
        menus_->saveHeadphones();
        headphonesPicked_ = true;
      }
      if (!modeChosen_ && paused) {
        modeChosen_ = true;
        EnterTesterData();
        testRunning_ = true;
        testStart_ = now;
        current_ = {};
        switch (options_.method) {
          case simulation::Method::Classic:
            flow_->setClassicMode();
            break;
          case simulation::Method::Quick:
            flow_->setQuickMode();
            break;
          case simulation::Method::Functional:
            flow_->setFunctionalMode();
            break;
          case simulation::Method::Screening:
            flow_->setScreeningMode();
            break;
        }
      }
      break;
    case gamestate::levelSelect:
      if (!testRunning_ && static_cast<int>(tests_.size()) < options_.sessions && paused) {
        // The next child, on the same tablet: the results are closed.
        NewChild();
        EnterTesterData();
        current_ = {};
        testRunning_ = true;
        testStart_ = now;
        stateSince_ = now;
        break;
      }
      if (testRunning_ && !roundPressed_ && paused) {
        roundPressed_ = true;
        if (!flow_->sessionProblem.empty()) {
          problem_ = flow_->sessionProblem;
          return;
        }
        ++current_.roundsStarted;
        roundAtPress_ = flow_->currentRound;
        if (roundAtPress_ == options_.awayDuringFirstTryOfRound) ++triesOfAwayRound_;
        flow_->launchWave(flow_->currentRound);
      }
      break;
    case gamestate::scoring:
      if (testRunning_ && flow_->updatedResults) {
        current_.finished = true;
        current_.list = flow_->toneList;
        current_.minutes = (now - testStart_) / 60.0;
        if (options_.onTestEnd) options_.onTestEnd(current_);
        if (!options_.keepToneLists) current_.list.reset();
        tests_.push_back(current_);
        testRunning_ = false;
        stateSince_ = now;
      }
      if (!testRunning_ && static_cast<int>(tests_.size()) < options_.sessions && paused) {
        flow_->resetAndLevelSelect();
      }
      break;
    default:
      break;
  }
}

void SimulatedChild::Child(double now) {
  switch (flow_->gameState) {
    case gamestate::intro:
    case gamestate::introPart2: {
      // The tutorial: catch the bug the hint points at.
      const bool bugFlying = !scene().FindGameObjectsWithTag("Bug").empty();
      if (flow_->netScript && flow_->netScript->canCatch && bugFlying && tutorialTouchAt_ < 0) {
        tutorialTouchAt_ = now + listener_->Profile().behaviour.reactionMedianMs / 1000.0;
      }
      if (tutorialTouchAt_ >= 0 && now >= tutorialTouchAt_) {
        ScheduleTouch(now);
        tutorialTouchAt_ = -1;
      }
      break;
    }
    case gamestate::game:
      // Its attention runs from the mode's choice (the tutorial included).
      listener_->SetMinutesIntoTest((now - testStart_) / 60.0);
      if (flow_->currentRound == options_.awayDuringFirstTryOfRound && triesOfAwayRound_ >= 1 &&
          triesOfAwayRound_ <= options_.awayTries) {
        touches_.clear();
        tonePlaying_ = flow_->toneAudio && flow_->toneAudio->IsPlaying();
        break;
      }
      HearTestToneChannel(now);
      // Bugs released: a child may tap at the bugs themselves, whatever the tone.
      if (flow_->spawnGameBug && !released_) {
        if (auto ms = listener_->CuedTapAfterRelease()) ScheduleTouch(now + *ms / 1000.0);
      }
      released_ = flow_->spawnGameBug;
      if (now >= strayUntil_) {
        for (double ms : listener_->StrayTouches(kStrayWindowSeconds * 1000)) {
          ScheduleTouch(now + ms / 1000.0);
        }
        strayUntil_ = now + kStrayWindowSeconds;
      }
      break;
    default:
      tonePlaying_ = false;
      break;
  }
}

void SimulatedChild::HearTestToneChannel(double now) {
  platform::AudioSourceComponent* channel = flow_->toneAudio;
  if (!channel) return;
  const bool playing = channel->IsPlaying();
  if (playing && !tonePlaying_) {
    // What sounds: the clip's place in the scene's table, and the pan.
    std::optional<assets::TestTone> heard;
    if (flow_->testTones) {
      const auto& table = flow_->testTones->tTone;
      const auto at = std::find(table.begin(), table.end(), channel->Clip());
      if (at != table.end()) heard = assets::TestToneAt(static_cast<int>(at - table.begin()));
    }
    const float pan = channel->PanStereo();
    if (heard && pan != 0) {
      ++current_.tonesPlayed;
      const EarSide ear = pan < 0 ? EarSide::Left : EarSide::Right;
      // A clip turned down plays softer than its own level.
      const float volume = channel->Volume();
      const int level =
          heard->levelDb +
          (volume > 0 && volume < 1 ? static_cast<int>(std::lround(20.0 * std::log10(volume))) : 0);
      if (auto ms = listener_->RespondToTone(ear, heard->frequencyHz, level)) {
        ++current_.tonesHeardByChild;
        ScheduleTouch(now + *ms / 1000.0);
      }
    }
  }
  tonePlaying_ = playing;
}

}  // namespace game_sim
