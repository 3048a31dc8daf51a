// Gameflow: start-up, the per-frame dispatch, the title screen, the mode and
// round selection states, and the small helpers every concern shares.
#include <locale>

#include "game/bug_collision_checker.hpp"
#include "game/gameflow.hpp"
#include "game/net_trigger_catch.hpp"
#include "game/spin.hpp"
#include "game/startup.hpp"
#include "game/test_tones.hpp"
#include "game/vo_clips.hpp"
#include "gameflow_settings_bridge.hpp"
#include "platform/audio/audio_source_component.hpp"
#include "platform/core/app.hpp"
#include "platform/core/console.hpp"
#include "platform/core/published_state.hpp"
#include "platform/core/time.hpp"
#include "platform/input/input.hpp"
#include "platform/scene/renderers.hpp"
#include "platform/store/store.hpp"
#include "platform/text/localization.hpp"
#include "platform/ui/ui.hpp"

namespace game {

namespace {

constexpr double kTitleTimeoutSeconds = 15;

const char* BuildPlatformSymbol() {
#if defined(__EMSCRIPTEN__)
  return "PLATFORM_WEB";
#elif defined(__ANDROID__)
  return "PLATFORM_ANDROID";
#elif defined(__APPLE__)
  return "PLATFORM_APPLE";
#else
  return "PLATFORM_LINUX";
#endif
}

}  // namespace

Gameflow::Gameflow() {
  Expose("goModeSelect", &Gameflow::goModeSelect);
  Expose("goLevelSelect", &Gameflow::goLevelSelect);
  Expose("goIntro", &Gameflow::goIntro);
  Expose("goNextRound", &Gameflow::goNextRound);
  Expose("setClassicMode", &Gameflow::setClassicMode);
  Expose("setQuickMode", &Gameflow::setQuickMode);
  Expose("setFunctionalMode", &Gameflow::setFunctionalMode);
  Expose("setScreeningMode", &Gameflow::setScreeningMode);
  Expose("resetGame", &Gameflow::resetGame);
  Expose("resetAndLevelSelect", &Gameflow::resetAndLevelSelect);
  Expose("updateResults", &Gameflow::updateResults);
  Expose("activateAmbientSfx", &Gameflow::activateAmbientSfx);
  Expose("fadeTitleMusic", &Gameflow::fadeTitleMusic);
}

void Gameflow::Start() {
  // This build measures the room with the microphone: no exclusion marker.
  platform::Console::Log(BuildPlatformSymbol());

  if (platform::GameObject* vo = scene().Find("VO")) {
    voAudio = vo->GetComponent<platform::AudioSourceComponent>();
    voClips = vo->GetComponent<VOClips>();
  }
  // The language of the last run (English at the first): its texts and voices.
  const std::string language = bridge::StoredLanguage(*this);
  app().localization().SetLanguage(language);
  if (voClips && language == "Chinese") {
    voClips->setChineseVO();
  } else if (voClips) {
    voClips->setEnglishVO();
  }
  // Numbers are written and read the same on every device.
  std::locale::global(std::locale::classic());

  curResultsScreen = ResultScreenOptions::original;
  setToneList();

  if (platform::GameObject* canvas = scene().Find("MenuCanvas")) {
    menu = canvas->GetComponent<MenuOperations>();
  }
  timer = Now();

  net = scene().Find("NetTemp");
  if (net) {
    netScript = net->GetComponentInChildren<NetTriggerCatch>(true);
    net->SetActive(false);
  }
  lantern = scene().Find("Lantern");
  SetActive(lantern, false);

  if (platform::GameObject* tones = scene().Find("TestTones")) {
    toneAudio = tones->GetComponent<platform::AudioSourceComponent>();
    testTones = tones->GetComponent<TestTones>();
  }
  FindNoiseMonitor();
  if (scorePipGO) scorePip = scorePipGO->GetComponent<platform::AudioSourceComponent>();
  if (titleMusicGO) titleMusic = titleMusicGO->GetComponent<platform::AudioSourceComponent>();
  if (musicGO) music = musicGO->GetComponent<platform::AudioSourceComponent>();

  if (remainingText) remainingText->text.clear();
  if (scoreText) scoreText->text.clear();
  SetActive(resultsGO, false);
  SetActive(resultStarsGO, false);
  SetActive(cont, false);
  canoeCamMove = canoeCam ? canoeCam->GetComponent<Spin>() : nullptr;
  SetCanoeSpin(false);

  bridge::StartupSettingsLoad(*this);
  MicWarnSetting = bridge::MicrophoneSetting(*this, "micWarnSetting");
  MicTooLoudSetting = bridge::MicrophoneSetting(*this, "micTooLoudSetting");

  roundScores.assign(static_cast<std::size_t>(std::max(numRounds, 0)), 0);

  SetActive(gameCam, false);
  SetActive(canoeCam, false);
  SetActive(titleCam, true);
  SetActive(touchHandRound1, false);
  SetActive(touchHandRound2, false);
  SetActive(touchHandIntroCatch, false);

  BugCollisionChecker::bugCaught(app()).Bind(this, &Gameflow::OnBugCaught);
  gameState = gamestate::titleScreen;
}

void Gameflow::Update() {
  const double now = Now();
  switch (gameState) {
    case gamestate::titleScreen:
      TitleScreenStep(now);
      break;
    case gamestate::modeSelect:
      break;
    case gamestate::levelSelect:
      SetCanoeSpin(false);
      break;
    case gamestate::intro:
      IntroStep(now);
      break;
    case gamestate::introPart2:
      IntroPart2Step(now);
      break;
    case gamestate::introPart3:
      IntroPart3Step(now);
      break;
    case gamestate::game:
      ToneLoopStep(now);
      break;
    case gamestate::scoreCount:
      ScoreCountStep();
      break;
    case gamestate::scoring:
      ScoringStep(now);
      break;
  }
  KeepTonesAlone();
  if (publishedState_ != gameState) {
    publishedState_ = gameState;
    platform::web::PublishState(to_string(gameState));
  }
}

void Gameflow::TitleScreenStep(double now) {
  // The opening screen's touch counts: a child taps a title once. A notice
  // about the data folder stays up until a touch of its own, so that the
  // screener reads it before a test whose results may not be kept.
  OpeningTouched& opening = app().Global<OpeningTouched>();
  const bool notice = !app().store().Notices().empty();
  if (input().GetPointerDown() || (opening.touched && !notice)) titleFaded = true;
  opening.touched = false;
  if (now > timer + kTitleTimeoutSeconds && !titleTimeOut) {
    titleTimeOut = true;
    titleFaded = true;
  }
  if (titleFaded) {
    SetActive(titleCam, false);
    SetActive(gameCam, true);
    SetActive(canoeCam, true);
    goModeSelect();
  }
}

void Gameflow::goModeSelect() {
  gameState = gamestate::modeSelect;
  if (menu) menu->showModeSelect();
  platform::Console::Log("This device: " + bridge::DeviceTypeName(*this));
  if (calibrationSetting == 999) {
    calibrationSetting = 100;
    if (menu) {
      menu->showHeadphonesMenu();
      SetActive(menu->hpBackButModeSelect, true);
      menu->saveHeadphones();
    }
  }
}

void Gameflow::goLevelSelect() {
  if (EndTestPastItsLastRound()) return;
  EndQuietHold();
  gameState = gamestate::levelSelect;
  if (menu) menu->showHamburger();
}

bool Gameflow::EndTestPastItsLastRound() {
  // The advanced settings may change numRounds between rounds: the scores
  // follow the new count, and the round to play stays inside it.
  const auto rounds = static_cast<std::size_t>(std::max(numRounds, 0));
  if (roundScores.size() != rounds) roundScores.resize(rounds, 0);
  if (gameState == gamestate::scoring || currentRound < numRounds) return false;
  if (currentRound == 0) return false;  // no round at all: nothing was played
  currentRound = std::max(numRounds, 0);
  gameState = gamestate::scoring;
  updatedResults = false;
  SetActive(resultsGO, true);
  SetActive(resultStarsGO, true);
  return true;
}

std::shared_ptr<const platform::AudioClip> Gameflow::voClip(assets::VoiceLine line) const {
  return voClips ? voClips->Line(line) : nullptr;
}

std::shared_ptr<const platform::AudioClip> Gameflow::getTestToneClip(int32_t freq,
                                                                     int32_t vol) const {
  return testTones ? testTones->Clip(freq, vol) : nullptr;
}

void Gameflow::DebugLog(const std::string& text) {
  if (DebugToConsole) platform::Console::Log(text);
  if (DebugToToneListLog && toneList) {
    toneList->ListLog.Add(ORVHearingHelpers::ORVLogItem(ORVHearingHelpers::LogItemName::Debug,
                                                        ORVHearingHelpers::ORVValue(text)));
  }
}

// --- helpers -----------------------------------------------------------------

double Gameflow::Now() const {
  return time().time;
}

void Gameflow::SetActive(platform::GameObject* object, bool active) {
  if (object) object->SetActive(active);
}

platform::GameObject* Gameflow::Spawn(platform::GameObject* templateObject) {
  return templateObject ? scene().Instantiate(*templateObject) : nullptr;
}

void Gameflow::DestroyTagged(const char* tag) {
  for (platform::GameObject* object : scene().FindGameObjectsWithTag(tag)) scene().Destroy(object);
}

void Gameflow::SetCanCatch(bool canCatch) {
  if (netScript) netScript->canCatch = canCatch;
}

void Gameflow::SetCanoeSpin(bool enabled) {
  if (canoeCamMove) canoeCamMove->SetEnabled(enabled);
}

void Gameflow::SetLanternLight(float intensity) {
  if (!lantern) return;
  if (auto* light = lantern->GetComponentInChildren<platform::Light>(true)) {
    light->intensity = intensity;
  }
}

void Gameflow::SetNetDepth(float z) {
  if (!net) return;
  platform::Vector3 at = net->position();
  at.z = z;
  net->SetPosition(at);
}

std::string Gameflow::ScoreLabel() const {
  return app().localization().GetTranslation("GameScoreText") + std::to_string(score);
}

void Gameflow::PlayVoiceLine(assets::VoiceLine line) {
  if (!voAudio || !voClips) return;
  voAudio->SetClip(voClips->Line(line));
  voAudio->Play();
}

float Gameflow::PlayVoiceOneShot(assets::VoiceLine line) {
  if (!voAudio || !voClips) return 0;
  auto clip = voClips->Line(line);
  voAudio->SetClip(clip);
  if (!clip) return 0;
  voAudio->PlayOneShot(clip, 1.0f);
  return clip->Length();
}

}  // namespace game
