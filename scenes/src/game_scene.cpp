#include <string>

#include "game/bug_collision_checker.hpp"
#include "game/bug_move_path.hpp"
#include "game/bug_ping.hpp"
#include "game/effort_clips.hpp"
#include "game/fireworks_master.hpp"
#include "game/gameflow.hpp"
#include "game/jar_bug.hpp"
#include "game/level_success.hpp"
#include "game/net_trigger_catch.hpp"
#include "game/remove_particles.hpp"
#include "game/special_audio.hpp"
#include "game/special_bonus.hpp"
#include "look.hpp"
#include "menu_canvas.hpp"
#include "platform/audio/audio_source_component.hpp"
#include "platform/scene/camera.hpp"
#include "platform/scene/game_object.hpp"
#include "platform/scene/renderers.hpp"
#include "platform/scene/scene.hpp"
#include "scenes/game_scene.hpp"
#include "settings/store_notice_text.hpp"
#include "turn_hint.hpp"
#include "ui_kit.hpp"

namespace scenes {

namespace {

using platform::GameObject;

void AddCamera(GameObject* object) {
  if (object == nullptr) return;
  object->transform.localPosition = {0, 0, -10};
  auto* camera = object->AddComponent<platform::Camera>();
  camera->orthographicSize = 5;
  camera->minimumAspect = kSceneAspect;
  camera->background = {0.02f, 0.03f, 0.1f, 1};
}

void Sparks(GameObject* object, platform::Color color, float rate, float duration = 0) {
  auto* sparks = object->AddComponent<platform::ParticleSystem>();
  sparks->startColor = color;
  sparks->emissionRate = rate;
  sparks->duration = duration;
}

// A bug's glowing belly, "BugGlow": warm yellow, unless the bug is one of
// the coloured ones (or a jar bug caught as one).
void GlowingBelly(platform::Scene& scene, GameObject* bug) {
  GameObject* glow = scene.CreateObject("BugGlow", bug);
  glow->transform.localPosition = {0, -0.12f, 0};
  auto* belly = glow->AddComponent<platform::SpriteRenderer>();
  belly->shape = platform::ShapeKind::Circle;
  belly->size = {0.26f, 0.24f};
  belly->color = {1, 0.96f, 0.65f, 1};
  belly->sortOrder = 21;
}

// A sound object of a template: it plays its clip when a copy is made.
platform::AudioSourceComponent* SoundOf(GameObject* object, const std::string& group,
                                        std::shared_ptr<const platform::AudioClip> clip = nullptr) {
  auto* source = object->AddComponent<platform::AudioSourceComponent>();
  source->group = group;
  source->clip = std::move(clip);
  source->playOnAwake = source->clip != nullptr;
  return source;
}

// A burst of sparks that goes by itself after its second; the coloured one
// has its sparks on a child, which the catch tints.
GameObject* BurstTemplate(platform::Scene& scene, const std::string& name,
                          const std::string& sparksChild = {}) {
  GameObject* burst = scene.CreateTemplate(name);
  burst->AddComponent<game::RemoveParticles>();
  GameObject* sparks = sparksChild.empty() ? burst : scene.CreateObject(sparksChild, burst);
  Sparks(sparks, {1, 0.95f, 0.6f, 1}, 120, 0.6f);
  return burst;
}

// The sounds and bursts of a catch, the child's effort as the net swipes,
// and the special bug with its bonus: what the net and the bugs create.
void CatchAndSpecials(platform::Scene& scene, game::Gameflow& flow, GameObject* net,
                      const assets::GameSounds& sounds) {
  if (GameObject* catcher = scene.Find("Catcher")) {
    if (auto* checker = catcher->GetComponent<game::BugCollisionChecker>()) {
      GameObject* ping = scene.CreateTemplate("BugPing");
      SoundOf(ping, "SFX", sounds.capturePing);
      ping->AddComponent<game::BugPing>();
      checker->bugPing = ping;
      checker->captureParticles = BurstTemplate(scene, "CaptureParticles");
      checker->colorCaptureParticles =
          BurstTemplate(scene, "ColorCaptureParticles", "Particle System");
    }
  }
  // Set up before it wakes, as a template is.
  GameObject* effort = scene.CreateObject("EffortAudio");
  effort->SetActive(false);
  SoundOf(effort, "SFX");
  effort->AddComponent<game::EffortClips>()->effortClips.assign(sounds.effortClips.begin(),
                                                                sounds.effortClips.end());
  effort->SetActive(true);
  if (net != nullptr) {
    if (auto* swipe = net->GetComponent<game::NetTriggerCatch>()) swipe->effortAudioGO = effort;
  }

  GameObject* specialSound = scene.CreateTemplate("SpecialAudio");
  SoundOf(specialSound, "SFX");
  specialSound->AddComponent<game::SpecialAudio>()->clips.assign(sounds.specialClips.begin(),
                                                                 sounds.specialClips.end());
  GameObject* bonus = scene.CreateTemplate("SpecialBonus");
  bonus->AddComponent<game::SpecialBonus>()->specialAudioPref = specialSound;
  auto* bonusText = scene.CreateObject("Text", bonus)->AddComponent<platform::TextMesh>();
  bonusText->text = "+300";
  bonusText->color = {0.55f, 1, 0.95f, 1};
  bonusText->characterSize = 1.1f;
  bonusText->sortOrder = 40;
  // A special bug wears one of three sparkling crowns of glow.
  if (auto* path = flow.bug != nullptr ? flow.bug->GetComponent<game::BugMovePath>() : nullptr) {
    path->specialBonusGO = bonus;
    const platform::Color crowns[] = {{1, 1, 1, 1}, {0.6f, 1, 1, 1}, {1, 0.7f, 1, 1}};
    for (int k = 0; k < 3; ++k) {
      GameObject* mark = scene.CreateObject("Special" + std::to_string(k), flow.bug);
      Sparks(mark, crowns[k], 30);
      mark->SetActive(false);
      path->specials.push_back(mark);
    }
  }
}

// The round's reward: a chord with sparks, then the voice line or the music
// (the reward lives as long as its chord).
void RoundSuccess(platform::Scene& scene, game::Gameflow& flow, const assets::GameSounds& sounds) {
  if (flow.levelSuccessPref != nullptr) flow.levelSuccessPref->name = "MinimalLevelSuccess";
  GameObject* success = scene.CreateTemplate("LevelSuccess");
  SoundOf(success, "SFX");
  success->AddComponent<game::LevelSuccess>()->clips.assign(sounds.successChords.begin(),
                                                            sounds.successChords.end());
  GameObject* sparks = scene.CreateObject("Sparks", success);
  Sparks(sparks, {1, 0.85f, 0.3f, 1}, 60);
  sparks->AddComponent<game::RemoveParticles>();
  flow.levelSuccessPref = success;
}

void PopupLook(GameObject* popup, float size) {
  if (GameObject* text = popup->FindChild("Text")) {
    if (auto* mesh = text->GetComponent<platform::TextMesh>()) {
      mesh->color = {1, 0.92f, 0.02f, 1};
      mesh->characterSize = size;
      mesh->sortOrder = 40;
    }
  }
}

// A text of the flow's on the overlay, where the scene wants it.
void Place(GameObject* object, ui::Box box, float size, platform::TextAlign align) {
  if (object == nullptr) return;
  auto* layout = object->AddComponent<platform::RectLayout>();
  layout->anchorMin = {box.left, box.top};
  layout->anchorMax = {box.right, box.bottom};
  if (auto* text = object->GetComponent<platform::Text>()) {
    text->color = ui::kInk;
    text->align = align;
    object->AddComponent<ui::TextStyle>()->baseSize = size;
  }
}

void Hand(GameObject* object, ui::Box box) {
  Place(object, box, 0, platform::TextAlign::Left);
  if (object != nullptr) object->AddComponent<HintHand>();
}

}  // namespace

game::MinimalScene BuildGameScene(platform::Scene& scene, const SceneClips& clips) {
  game::MinimalSceneClips minimal;
  minimal.testTones = clips.testTones();
  minimal.voEnglish = clips.voices.english;
  minimal.voChinese = clips.voices.chinese;
  minimal.scorePip = clips.sounds().scorePip;
  minimal.titleMusic = clips.sounds().titleMusic;
  minimal.music = clips.sounds().gameMusic;
  minimal.swoosh = clips.sounds().netSwoosh;
  game::MinimalScene built = game::BuildMinimalGameScene(scene, minimal);
  game::Gameflow& flow = *built.flow;

  // The world: drawn first, under everything.
  scene.CreateObject("Pond")->AddComponent<NightPond>();
  GameObject* canoe = scene.CreateObject("Canoe");
  canoe->transform.localPosition = {0, -3.6f, 0};
  canoe->AddComponent<Canoe>();
  scene.CreateObject("FreeLookCameraRig");
  // The canoe camera only moves with the canoe; the two others draw.
  for (const char* name : {"GameCam", "TitleCam"}) AddCamera(scene.Find(name));

  if (GameObject* lantern = scene.Find("Lantern")) {
    lantern->transform.localPosition = {-5.6f, -2.6f, 0};
    // Twelve places in the glass, three by four, for small bugs: a round's
    // catches stay apart (the minimal scene's three places are for the play).
    for (platform::GameObject* place : scene.FindGameObjectsWithTag("JarAnimator")) {
      place->tag.clear();
      place->SetActive(false);
    }
    for (int row = 0; row < 4; ++row) {
      for (int column = 0; column < 3; ++column) {
        GameObject* place = scene.CreateObject(
            "JarPlace" + std::to_string(row) + "_" + std::to_string(column), lantern);
        place->tag = "JarAnimator";
        place->transform.localPosition = {-0.34f + 0.3f * static_cast<float>(column),
                                          -0.55f + 0.32f * static_cast<float>(row), 0};
      }
    }
    lantern->AddComponent<JarLook>();
    if (auto* glow = lantern->GetComponent<platform::Light>()) {
      glow->color = {1, 0.9f, 0.45f, 1};
      glow->range = 3;
      // With the moon's glow, over the pond and under what moves: it changes
      // only when the jar is scored, so it stays in what a backend keeps drawn.
      glow->sortOrder = -23;
    }
  }
  if (GameObject* net = scene.Find("Net")) net->AddComponent<NetLook>();
  if (GameObject* ambience = scene.Find("AmbientSFX")) {
    auto* source = ambience->AddComponent<platform::AudioSourceComponent>();
    source->group = "AmbientSFX";
    source->clip = clips.sounds().nightAmbience;
    source->loop = true;
    source->playOnAwake = true;
  }

  // Templates: the bugs glow and beat their wings, the pop-ups are yellow.
  for (GameObject* bug : {flow.bug, flow.demoBug}) {
    bug->AddComponent<BugLook>();
    GlowingBelly(scene, bug);
    Sparks(bug, {1, 1, 0.7f, 1}, 4);
  }
  // A caught bug flies into the jar in a burst of sparks (a burst only: the
  // jar fills with dozens of bugs in a test).
  if (GameObject* catcher = scene.Find("Catcher")) {
    if (auto* checker = catcher->GetComponent<game::BugCollisionChecker>()) {
      if (GameObject* jarBug = checker->jarBug) {
        // A small glow each: the lantern's light is the jar's glow, and a
        // hundred wide glows on top of each other would cost a phone its frames.
        jarBug->AddComponent<BugLook>()->glowRange = 0.6f;
        // Small enough for twelve in the glass.
        jarBug->transform.localScale = {0.4f, 0.4f, 0.4f};
        if (auto* sits = jarBug->GetComponent<game::JarBug>()) sits->spread = 0.08f;
        GlowingBelly(scene, jarBug);
        Sparks(jarBug, {1, 0.95f, 0.6f, 1}, 40, 1.5f);
      }
    }
  }
  PopupLook(flow.roundXpref, 1.2f);
  PopupLook(flow.multiplierGO, 0.9f);
  PopupLook(flow.speedBonusGO, 0.9f);
  CatchAndSpecials(scene, flow, built.net, clips.sounds());
  RoundSuccess(scene, flow, clips.sounds());
  // Two bursts, the second 1.5 s after the first.
  if (GameObject* fireworks = flow.fireworks) {
    fireworks->transform.localPosition = {0, 2, 0};
    GameObject* first = scene.CreateObject("FireworksA", fireworks);
    Sparks(first, {1, 0.5f, 0.8f, 1}, 90);
    GameObject* second = scene.CreateObject("FireworksB", fireworks);
    second->transform.localPosition = {3, 0.5f, 0};
    Sparks(second, {0.4f, 0.9f, 1, 1}, 90);
    first->SetActive(false);
    second->SetActive(false);
    // Set up before it wakes: shown again, it starts its first burst.
    const bool shown = fireworks->activeSelf();
    fireworks->SetActive(false);
    auto* master = fireworks->AddComponent<game::FireworksMaster>();
    master->fireworksA = first;
    master->fireworksB = second;
    fireworks->SetActive(shown);
  }

  // The flow's texts and hands on the overlay.
  Place(flow.titleGO, {0, 0, 1, 1}, 0, platform::TextAlign::Center);
  ui::Label(scene, flow.titleGO, "GameName", {0.05f, 0.06f, 0.95f, 0.24f}, "GameTitle", 72,
            ui::kButton, platform::TextAlign::Center)
      ->gameObject()
      .AddComponent<ui::SeenBy>()
      ->camera = flow.titleCam;
  // What the person must know about the data folder, under the title.
  ui::Label(scene, flow.titleGO, "StoreNotice", {0.05f, 0.78f, 0.95f, 0.97f}, "", 22, ui::kInk,
            platform::TextAlign::Center)
      ->gameObject()
      .AddComponent<settings::StoreNoticeText>();
  Place(flow.scoreGO, {0.02f, 0.02f, 0.4f, 0.1f}, 0, platform::TextAlign::Left);
  Place(flow.remainingGO, {0.6f, 0.02f, 0.98f, 0.1f}, 0, platform::TextAlign::Right);
  Place(flow.scoreText ? &flow.scoreText->gameObject() : nullptr, {0, 0, 1, 1}, 30,
        platform::TextAlign::Left);
  Place(flow.remainingText ? &flow.remainingText->gameObject() : nullptr, {0, 0, 1, 1}, 30,
        platform::TextAlign::Right);
  Place(flow.scoreCounterGO, {0.1f, 0.4f, 0.9f, 0.6f}, 64, platform::TextAlign::Center);
  // For the screener across the room: why the bugs fly with no tone.
  Place(flow.waitingForQuietGO, {0.05f, 0.13f, 0.95f, 0.26f}, 44, platform::TextAlign::Center);
  if (flow.waitingForQuietGO != nullptr) {
    flow.waitingForQuietGO->GetComponent<platform::Text>()->color = {1, 0.55f, 0.4f, 1};
    flow.waitingForQuietGO->GetComponent<ui::TextStyle>()->term = "WaitingForQuiet";
  }
  Hand(flow.touchHandRound1, {0.12f, 0.62f, 0.22f, 0.8f});
  Hand(flow.touchHandRound2, {0.28f, 0.62f, 0.38f, 0.8f});
  Hand(flow.touchHandIntroCatch, {0.45f, 0.5f, 0.55f, 0.68f});

  BuildMenuCanvas(scene, flow, clips);
  BuildTurnHint(scene);  // over the menus
  return built;
}

}  // namespace scenes
