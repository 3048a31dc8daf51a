#include "game/minimal_scene.hpp"

#include <algorithm>

#include "game/bug_collision_checker.hpp"
#include "game/bug_move_path.hpp"
#include "game/gameflow.hpp"
#include "game/jar_bug.hpp"
#include "game/multiplier.hpp"
#include "game/net_trigger_catch.hpp"
#include "game/remove_particles.hpp"
#include "game/round_x.hpp"
#include "game/speed_bonus.hpp"
#include "game/spin.hpp"
#include "game/test_tones.hpp"
#include "game/vo_clips.hpp"
#include "platform/audio/audio_source_component.hpp"
#include "platform/core/app.hpp"
#include "platform/scene/animation.hpp"
#include "platform/scene/game_object.hpp"
#include "platform/scene/physics.hpp"
#include "platform/scene/renderers.hpp"
#include "platform/scene/scene.hpp"
#include "platform/text/localization.hpp"
#include "platform/ui/ui.hpp"
#include "settings/noise_monitor.hpp"
#include "settings/settings_file.hpp"

namespace game {

void MinimalMenus::showModeSelect() {
  ++modeSelectShown;
}

void MinimalMenus::showHamburger() {
  ++hamburgerShown;
  if (roundSelectGO) roundSelectGO->SetActive(true);
  if (hamburgerGO) hamburgerGO->SetActive(true);
}

void MinimalMenus::showHeadphonesMenu() {
  ++headphonesMenuShown;
}

void MinimalMenus::showTestResults() {
  ++testResultsShown;
}

void MinimalMenus::saveHeadphones() {
  ++headphonesSaved;
  platform::GameObject* flowObject = scene().Find("GameFlow");
  if (auto* flow = flowObject ? flowObject->GetComponent<GameflowState>() : nullptr) {
    settings::SettingsFile(*flow, app().store()).saveHeadphones();
  }
}

namespace {

platform::AudioSourceComponent* AddSource(platform::GameObject* object, const std::string& group,
                                          std::shared_ptr<const platform::AudioClip> clip = nullptr,
                                          bool loop = false) {
  // The object is live: the source woke up when added, so it is set through
  // its operations.
  auto* source = object->AddComponent<platform::AudioSourceComponent>();
  if (!group.empty()) source->SetOutputGroup(group);
  source->SetClip(std::move(clip));
  source->SetLoop(loop);
  return source;
}

platform::GameObject* Template(platform::Scene& scene, const std::string& name,
                               const std::string& tag = {}) {
  platform::GameObject* t = scene.CreateTemplate(name);
  t->tag = tag;
  return t;
}

template <class Popup>
platform::GameObject* PopupTemplate(platform::Scene& scene, const std::string& name) {
  platform::GameObject* t = Template(scene, name);
  scene.CreateObject("Text", t)->AddComponent<platform::TextMesh>();
  t->AddComponent<Popup>();
  return t;
}

}  // namespace

MinimalScene BuildMinimalGameScene(platform::Scene& scene, const MinimalSceneClips& clips) {
  MinimalScene built;
  // The score label, where no localization table came with the app.
  platform::Localization& texts = scene.app().localization();
  for (const char* language : {"English", "Chinese"}) {
    const auto known = texts.Languages();
    if (std::find(known.begin(), known.end(), language) == known.end()) {
      texts.SetTerm(language, "GameScoreText", "Score: ");
    }
  }
  // The room's noise before the flow, so that the flow's tone loop sees this
  // frame's sound.
  scene.CreateObject("NoiseMonitor")->AddComponent<settings::NoiseMonitor>();
  // The flow first among the game's parts: its frame step sees a touch
  // before the net's swipe catches anything, as when catches come from the
  // physics pass.
  platform::GameObject* flowObject = scene.CreateObject("GameFlow");
  auto* flow = flowObject->AddComponent<Gameflow>();

  // Where the bugs fly and where the caught ones sit.
  // Every path crosses the middle, where the net swipes.
  scene.paths.Define("Path1", {{-6, 0, 0}, {6, 0, 0}});
  scene.paths.Define("Path2", {{6, -1, 0}, {-6, 1, 0}});
  scene.paths.Define("Path3", {{-4, -4, 0}, {4, 4, 0}});
  scene.paths.Define("Path4", {{4, -4, 0}, {-4, 4, 0}});
  // The ways out of an uncaught bug: up and off either side, beyond the
  // widest view.
  scene.paths.Define("Away1", {{-9, 5, 0}, {-16, 8, 0}});
  scene.paths.Define("Away2", {{9, 5, 0}, {16, 8, 0}});
  for (int i = 1; i <= 4; ++i) scene.CreateObject("Path" + std::to_string(i));

  // Sound channels and clips.
  platform::GameObject* vo = scene.CreateObject("VO");
  AddSource(vo, "VO");
  auto* voClips = vo->AddComponent<VOClips>();
  voClips->voClip = clips.voEnglish;
  voClips->voClipChinese = clips.voChinese;
  platform::GameObject* tones = scene.CreateObject("TestTones");
  AddSource(tones, "");
  tones->AddComponent<TestTones>()->tTone = clips.testTones;
  platform::GameObject* scorePip = scene.CreateObject("ScorePip");
  AddSource(scorePip, "SFX", clips.scorePip);
  platform::GameObject* titleMusic = scene.CreateObject("TitleMusic");
  auto* titleSource = AddSource(titleMusic, "Music", clips.titleMusic, true);
  if (clips.titleMusic) titleSource->Play();
  platform::GameObject* music = scene.CreateObject("Music");
  AddSource(music, "Music", clips.music, true);
  platform::GameObject* ambient = scene.CreateObject("AmbientSFX");
  ambient->SetActive(false);

  // The jar, its places and the net.
  platform::GameObject* lantern = scene.CreateObject("Lantern");
  lantern->AddComponent<platform::Light>()->intensity = 0;
  for (int i = 0; i < 3; ++i) {
    platform::GameObject* place = scene.CreateObject("JarPlace" + std::to_string(i), lantern);
    place->tag = "JarAnimator";
  }
  platform::GameObject* jarBug = Template(scene, "JarBug", "JarBug");
  jarBug->AddComponent<JarBug>();
  // The net: a swipe arms a catching volume in the middle, which bugs fly
  // through; a new bug starts outside it.
  platform::GameObject* netTemp = scene.CreateObject("NetTemp");
  auto* swipes = netTemp->AddComponent<platform::Animation>();
  for (const char* name : {"NetAnim01", "NetAnim02"}) {
    auto clip = std::make_shared<platform::AnimationClip>();
    clip->name = name;
    clip->length = 0.3f;
    swipes->clips.push_back(clip);
  }
  platform::GameObject* netObject = scene.CreateObject("Net", netTemp);
  if (clips.swoosh) AddSource(netObject, "SFX", clips.swoosh);
  platform::GameObject* catcher = scene.CreateObject("Catcher", netObject);
  auto* volume = catcher->AddComponent<platform::Collider>();
  volume->isTrigger = true;
  volume->radius = 2.5f;
  auto* checker = catcher->AddComponent<BugCollisionChecker>();
  checker->jarBug = jarBug;
  netTemp->AddComponent<NetTriggerCatch>();
  built.net = netTemp;

  // Menus and their screens.
  platform::GameObject* canvas = scene.CreateObject("MenuCanvas");
  auto* menus = canvas->AddComponent<MinimalMenus>();
  menus->roundSelectGO = scene.CreateObject("RoundSelect", canvas);
  menus->optionsMenuGO = scene.CreateObject("OptionsMenu", canvas);
  menus->hamburgerGO = scene.CreateObject("Hamburger", canvas);
  menus->hpBackButModeSelect = scene.CreateObject("HeadphonesBack", canvas);
  menus->hpBackButModeSelect->SetActive(false);
  built.menus = menus;

  // What the scene sets on the flow.
  flow->scorePipGO = scorePip;
  flow->titleMusicGO = titleMusic;
  flow->musicGO = music;
  flow->ambientSfxGO = ambient;

  flow->bug = Template(scene, "Bug", "Bug");
  flow->bug->AddComponent<BugMovePath>();
  flow->bug->AddComponent<platform::Collider>()->radius = 0.2f;
  // Out of the net's reach until its flight places it on a path.
  flow->bug->transform.localPosition = {40, 40, 0};
  flow->demoBug = Template(scene, "DemoBug", "Bug");
  flow->demoBug->AddComponent<platform::Collider>()->radius = 0.2f;
  flow->roundXpref = PopupTemplate<RoundX>(scene, "RoundX");
  flow->multiplierGO = PopupTemplate<Multiplier>(scene, "Multiplier");
  flow->speedBonusGO = PopupTemplate<SpeedBonus>(scene, "SpeedBonus");
  // The reward's burst goes by itself: each round of each test spawns one.
  flow->levelSuccessPref = Template(scene, "LevelSuccess");
  flow->levelSuccessPref->AddComponent<RemoveParticles>();

  platform::GameObject* screen = scene.CreateObject("Screen");
  auto part = [&](const char* name) { return scene.CreateObject(name, screen); };
  flow->titleGO = part("Title");
  flow->fireworks = part("Fireworks");
  flow->titleCam = part("TitleCam");
  flow->gameCam = part("GameCam");
  flow->canoeCam = part("CanoeCam");
  // Its slow turn, which the flow runs during the tutorial and play.
  flow->canoeCam->AddComponent<Spin>();
  flow->touchHandRound1 = part("TouchHandRound1");
  flow->touchHandRound2 = part("TouchHandRound2");
  flow->touchHandIntroCatch = part("TouchHandIntroCatch");
  flow->cont = part("Continue");
  // The texts inside their parts, so that the flow hides them with the part.
  flow->scoreGO = part("Score");
  flow->remainingGO = part("Remaining");
  flow->scoreText = scene.CreateObject("ScoreText", flow->scoreGO)->AddComponent<platform::Text>();
  flow->remainingText =
      scene.CreateObject("RemainingText", flow->remainingGO)->AddComponent<platform::Text>();
  flow->waitingForQuietGO = part("WaitingForQuiet");
  flow->waitingForQuietGO->AddComponent<platform::Text>()->text = "Too noisy: waiting for quiet";
  flow->scoreCounterGO = part("ScoreCounter");
  flow->scoreCounterText = flow->scoreCounterGO->AddComponent<platform::Text>();
  flow->resultsGO = part("Results");
  flow->resultStarsGO = part("ResultStars");

  built.flow = flow;
  return built;
}

std::vector<std::shared_ptr<const platform::AudioClip>> SilentClips(
    const std::string& namePrefix, const std::vector<float>& seconds, int sampleRate) {
  std::vector<std::shared_ptr<const platform::AudioClip>> clips;
  clips.reserve(seconds.size());
  for (std::size_t i = 0; i < seconds.size(); ++i) {
    const auto frames = static_cast<std::size_t>(seconds[i] * static_cast<float>(sampleRate));
    clips.push_back(platform::AudioClip::Create(namePrefix + " " + std::to_string(i),
                                                std::vector<float>(frames, 0.0f), 1, sampleRate));
  }
  return clips;
}

}  // namespace game
