#include <string>

#include "content/game_scene.hpp"
#include "game/bug_collision_checker.hpp"
#include "game/gameflow.hpp"
#include "look.hpp"
#include "menu_canvas.hpp"
#include "platform/audio_source_component.hpp"
#include "platform/camera.hpp"
#include "platform/game_object.hpp"
#include "platform/renderers.hpp"
#include "platform/scene.hpp"
#include "ui_kit.hpp"

namespace content {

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
  minimal.testTones = clips.testTones;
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
    lantern->AddComponent<JarLook>();
    if (auto* glow = lantern->GetComponent<platform::Light>()) {
      glow->color = {1, 0.9f, 0.45f, 1};
      glow->range = 3;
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
        Sparks(jarBug, {1, 0.95f, 0.6f, 1}, 40, 1.5f);
      }
    }
  }
  PopupLook(flow.roundXpref, 1.2f);
  PopupLook(flow.multiplierGO, 0.9f);
  PopupLook(flow.speedBonusGO, 0.9f);
  Sparks(flow.levelSuccessPref, {1, 0.85f, 0.3f, 1}, 60);
  if (GameObject* fireworks = flow.fireworks) {
    fireworks->transform.localPosition = {0, 2, 0};
    Sparks(fireworks, {1, 0.5f, 0.8f, 1}, 90);
    GameObject* second = scene.CreateObject("FireworksB", fireworks);
    second->transform.localPosition = {3, 0.5f, 0};
    Sparks(second, {0.4f, 0.9f, 1, 1}, 90);
  }

  // The flow's texts and hands on the overlay.
  Place(flow.titleGO, {0, 0, 1, 1}, 0, platform::TextAlign::Center);
  ui::Label(scene, flow.titleGO, "GameName", {0.05f, 0.06f, 0.95f, 0.24f}, "GameTitle", 72,
            ui::kButton, platform::TextAlign::Center)
      ->gameObject()
      .AddComponent<ui::SeenBy>()
      ->camera = flow.titleCam;
  Place(flow.scoreGO, {0.02f, 0.02f, 0.4f, 0.1f}, 0, platform::TextAlign::Left);
  Place(flow.remainingGO, {0.6f, 0.02f, 0.98f, 0.1f}, 0, platform::TextAlign::Right);
  Place(flow.scoreText ? &flow.scoreText->gameObject() : nullptr, {0, 0, 1, 1}, 30,
        platform::TextAlign::Left);
  Place(flow.remainingText ? &flow.remainingText->gameObject() : nullptr, {0, 0, 1, 1}, 30,
        platform::TextAlign::Right);
  Place(flow.scoreCounterGO, {0.1f, 0.4f, 0.9f, 0.6f}, 64, platform::TextAlign::Center);
  Hand(flow.touchHandRound1, {0.12f, 0.62f, 0.22f, 0.8f});
  Hand(flow.touchHandRound2, {0.28f, 0.62f, 0.38f, 0.8f});
  Hand(flow.touchHandIntroCatch, {0.45f, 0.5f, 0.55f, 0.68f});

  BuildMenuCanvas(scene, flow, clips);
  return built;
}

}  // namespace content
