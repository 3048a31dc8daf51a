// Gameflow: the start and end of a round, the count-up of its score, its
// validation, the end of the test and the results update.
#include <algorithm>

#include "game/gameflow.hpp"
#include "game/gameflow_round_retry.hpp"
#include "game/net_trigger_catch.hpp"
#include "game/vo_clips.hpp"
#include "gameflow_settings_bridge.hpp"
#include "platform/audio/audio_source_component.hpp"
#include "platform/core/app.hpp"
#include "platform/core/console.hpp"
#include "platform/core/services.hpp"
#include "platform/input/input.hpp"
#include "platform/ui/ui.hpp"

namespace game {

namespace {
constexpr int32_t kCountUpStep = 150;
/// The fireworks and the last round's line (5 s) before the results show.
constexpr double kResultsAfterSeconds = 6;
constexpr float kNetDepth = -30;

// The settings' copies and the archive entry; why the test was not archived.
std::string SaveTestResults(Gameflow& flow) {
  std::string problem;
  auto save = [&](const std::string& tag, const std::string& text) {
    try {
      bridge::SaveSettingsText(flow, tag, text);
    } catch (const std::exception& e) {
      platform::Console::LogWarning(std::string("The settings file could not be updated: ") +
                                    e.what());
    }
  };
  save("resultsHistory", flow.resultsHistory);
  if (!bridge::ArchiveAdd(flow, *flow.toneList, flow.sessionLog))
    problem = "The results of this test could not be archived.";
  save("sessionLog", flow.sessionLog);
  return problem;
}
}  // namespace

void Gameflow::prepToneList() {
  if (toneList) toneList->InitTonesForRound(currentRound);
}

void Gameflow::goNextRound() {
  prepToneList();
  validatedRound = false;
  roundUnderrunsAtStart_ = app().mixer().Underruns();
  roundSilenceAtStart_ = app().mixer().UnderrunSilentFrames();
  roundTonesAgain_ = 0;
  presented_.reset();
  representTone_ = false;
  EndQuietHold();
  if (menu) {
    SetActive(menu->roundSelectGO, false);
    SetActive(menu->optionsMenuGO, false);
    SetActive(menu->hamburgerGO, false);
  }
  if (voAudio) voAudio->Stop();
  gameState = gamestate::game;
  SetActive(fireworks, false);
  SetActive(lantern, true);
  SetActive(net, true);
  SetActive(scoreGO, true);
  SetActive(remainingGO, true);
  SetLanternLight(0);
  SetNetDepth(kNetDepth);
  SetCanCatch(false);
  voDur = 0;
  score = 0;
  lastScore = 0;
  lastCount = 0;
  swipeTime = 0;
  if (scoreText) scoreText->text = ScoreLabel();
  SetActive(resultsGO, false);
  SetActive(resultStarsGO, false);
  encouragementCounter = 0;
  // The round's first bugs go out in the next frame. A tone missed last
  // before stays missed: a touch before this round's first tone answers it.
  spawnGameBug = false;
  if (toneLoopState != ToneLoopState::tooSlow) toneLoopState = ToneLoopState::waiting;
  DestroyTagged("JarBug");
}

void Gameflow::roundFinished() {
  LogRoundAudio();
  DestroyTagged("Bug");
  if (currentRound >= 0 && static_cast<std::size_t>(currentRound) < roundScores.size()) {
    roundScores[static_cast<std::size_t>(currentRound)] = score;
  }
  SetActive(scoreGO, false);
  SetActive(remainingGO, false);
  SetCanCatch(false);
  scoreCounted = false;
  countScore = 0;
  gameState = gamestate::scoreCount;
  SetActive(scoreCounterGO, true);
  SetCanoeSpin(false);
}

void Gameflow::ScoreCountStep() {
  const auto round = static_cast<std::size_t>(std::max(currentRound, 0));
  if (scoreCounted) {
    SetActive(scoreCounterGO, false);
    currentRound += 1;
    if (currentRound < numRounds) {
      if (menu) menu->showHamburger();
      gameState = gamestate::levelSelect;
      SetActive(fireworks, true);
    } else {
      gameState = gamestate::scoring;
      updatedResults = false;
      SetActive(resultsGO, true);
      SetActive(resultStarsGO, true);
    }
  } else if (validatedRound) {
    const int32_t target = round < roundScores.size() ? roundScores[round] : 0;
    if (countScore >= target) {
      scoreCounted = true;
      Spawn(levelSuccessPref);
    } else {
      countScore = std::min(countScore + kCountUpStep, target);
      const float share = static_cast<float>(countScore) / static_cast<float>(target);
      if (scoreCounterText) {
        scoreCounterText->text = std::to_string(countScore);
        scoreCounterText->color.g = share;
      }
      if (scorePip) {
        scorePip->SetPitch(1 + share);
        scorePip->PlayOneShot(scorePip->Clip(), 1.0f);
      }
    }
  } else {
    std::string message;
    if (toneList && (toneList->ValidateRound(currentRound, message) ||
                     KeepFailedRound(failedRounds_, toneList, currentRound, testNumber_))) {
      validatedRound = true;
      updateResults();
    } else {
      if (round < roundScores.size()) roundScores[round] = 0;
      if (menu) menu->showHamburger();
      SetActive(scoreCounterGO, false);
      goLevelSelect();
    }
  }
}

void Gameflow::ScoringStep(double now) {
  if (!updatedResults) {
    SetActive(fireworks, true);
    updateResults();
    scoringSince_ = now;
    testResultsShown_ = false;
  }
  // The child's reward first (fireworks, the last round's line), then the
  // results for the screener; a touch or the back button brings them at once.
  if (testResultsShown_) return;
  if (now > scoringSince_ + kResultsAfterSeconds || input().GetPointerDown() ||
      input().GetKeyDown("escape")) {
    testResultsShown_ = true;
    if (menu) menu->showTestResults();
  }
}

void Gameflow::updateResults() {
  if (!toneList) return;
  SetToneListMetaData();
  resultsHistory = toneList->SummarizeSessionScoreString(false);
  sessionLog = toneList->SessionLog();
  // A full disk or a read-only folder must not stop the game: the test is
  // over either way, and the screens say that it was not saved.
  archiveProblem = SaveTestResults(*this);
  if (!archiveProblem.empty()) platform::Console::LogWarning(archiveProblem);
  app().clipboard().SetText(resultsHistory);
  updatedResults = true;
}

bool Gameflow::areHearingResultsReady() const {
  return toneList && toneList->ResultsAvailable();
}

}  // namespace game
