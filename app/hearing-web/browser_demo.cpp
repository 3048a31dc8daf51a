#include "browser_demo.hpp"

#include <cmath>
#include <cstdio>
#include <string>

#include "content/calibrated_tones.hpp"
#include "platform/app.hpp"
#include "platform/audio_source_component.hpp"
#include "platform/camera.hpp"
#include "platform/clip_library.hpp"
#include "platform/console.hpp"
#include "platform/input.hpp"
#include "platform/renderers.hpp"
#include "platform/scene.hpp"
#include "platform/time.hpp"
#include "platform/ui.hpp"

namespace hearing_web {

namespace {

using platform::Color;
using platform::Vector2;
using platform::Vector3;

constexpr float kViewHalfHeight = 5;

// Flies its object round one path for ever.
class Flyer : public platform::Component {
 public:
  Flyer(std::string path, float seconds) : path_(std::move(path)), seconds_(seconds) {
    Expose("FlyAgain", &Flyer::FlyAgain);
  }
  void Start() override { FlyAgain(); }
  void FlyAgain() {
    platform::PathMove move;
    move.path = path_;
    move.seconds = seconds_;
    move.onComplete = "FlyAgain";
    move.orientToPath = false;
    scene().motion.MoveAlongPath(gameObject(), scene().paths, move);
  }

 private:
  std::string path_;
  float seconds_;
};

// A glow that swells and fades where the screen was tapped.
class Ripple : public platform::Component {
 public:
  void Update() override {
    age_ += static_cast<float>(time().deltaTime);
    auto* light = gameObject().GetComponent<platform::Light>();
    if (light != nullptr) {
      light->range = 0.6f + age_ * 2.0f;
      light->intensity = std::max(0.0f, 1.0f - age_ / 4.0f);
    }
    if (age_ > 4.0f) scene().Destroy(&gameObject());
  }

 private:
  float age_ = 0;
};

// Plays the next test tone on every tap, left and right in turn, through the
// audio source of its object; "f" asks the display for fullscreen and back.
class ToneTapper : public platform::Component {
 public:
  ToneTapper(DemoOptions options, platform::Text& label)
      : options_(std::move(options)), label_(&label), next_(options_.firstTone) {}

  void Update() override {
    if (input().GetKeyDown("f") && app().backend().display != nullptr) {
      fullscreen_ = !fullscreen_;
      app().backend().display->SetFullscreen(fullscreen_);
    }
    if (!input().GetPointerDown()) return;
    auto* source = gameObject().GetComponent<platform::AudioSourceComponent>();
    const int index = next_ % content::kTestToneCount;
    ++next_;
    const content::TestTone tone = *content::TestToneAt(index);
    const auto clip = app().clips().Find(content::TestToneClipName(tone.frequencyHz, tone.levelDb));
    if (source == nullptr || clip == nullptr) return;
    left_ = !left_;
    const bool left = left_;
    source->SetPanStereo(left ? -1.0f : 1.0f);
    source->SetClip(clip);
    if (options_.beforePlay) options_.beforePlay();
    source->Play();
    const std::string text = std::to_string(tone.frequencyHz) + " Hz, " +
                             std::to_string(tone.levelDb) + " dB HL, " + (left ? "left" : "right") +
                             " ear";
    label_->text = text;
    platform::Console::Log("Tone " + std::to_string(index) + ": " + text);
    SpawnRipple(input().pointerDownPosition());
  }

 private:
  void SpawnRipple(Vector2 screen) {
    const Vector2 size = app().screenSize();
    if (size.y <= 0) return;
    const float unit = size.y / (2 * kViewHalfHeight);
    platform::GameObject* ripple = scene().CreateObject("Ripple");
    ripple->transform.localPosition = {(screen.x - size.x / 2) / unit,
                                       -(screen.y - size.y / 2) / unit, 0};
    auto* light = ripple->AddComponent<platform::Light>();
    light->color = {1.0f, 0.25f, 0.85f, 1};
    light->intensity = 1;
    light->range = 0.6f;
    ripple->AddComponent<Ripple>();
  }

  DemoOptions options_;
  platform::Text* label_;
  int next_ = 0;
  bool left_ = false;
  bool fullscreen_ = false;
};

platform::Text* AddLabel(platform::Scene& scene, const std::string& name, platform::Rect rect,
                         const std::string& text, float size, Color color) {
  platform::GameObject* object = scene.CreateObject(name);
  object->AddComponent<platform::RectLayout>()->SetFixed(rect);
  auto* label = object->AddComponent<platform::Text>();
  label->text = text;
  label->fontSize = size;
  label->color = color;
  return label;
}

}  // namespace

void BuildDemoScene(platform::Scene& scene, const DemoOptions& options) {
  platform::GameObject* cameraObject = scene.CreateObject("GameCam");
  cameraObject->transform.localPosition = {0, 0, -10};
  auto* camera = cameraObject->AddComponent<platform::Camera>();
  camera->orthographicSize = kViewHalfHeight;
  camera->background = {0.03f, 0.05f, 0.14f, 1};

  // A meadow to fly over.
  platform::GameObject* ground = scene.CreateObject("Meadow");
  ground->transform.localPosition = {0, -4.6f, 1};
  auto* grass = ground->AddComponent<platform::SpriteRenderer>();
  grass->size = {40, 2};
  grass->color = {0.05f, 0.22f, 0.12f, 1};
  grass->sortOrder = -1;

  scene.paths.Define("Loop",
                     {{-6, 1, 0}, {-2, 3, 0}, {3, 2, 0}, {6, -1, 0}, {1, -2, 0}, {-6, 1, 0}});
  scene.paths.Define("Figure", {{0, 0, 0},
                                {3, 2.5f, 0},
                                {5, 0, 0},
                                {3, -2.5f, 0},
                                {0, 0, 0},
                                {-3, 2.5f, 0},
                                {-5, 0, 0},
                                {-3, -2.5f, 0},
                                {0, 0, 0}});
  scene.paths.Define(
      "Wave",
      {{-7, -1, 0}, {-3, 0.5f, 0}, {0, -0.5f, 0}, {4, 1.5f, 0}, {7, 0, 0}, {2, 3, 0}, {-7, -1, 0}});
  struct Bug {
    const char* path;
    float seconds;
    Color color;
  };
  const Bug bugs[] = {{"Loop", 9, {1.0f, 0.85f, 0.3f, 1}},
                      {"Figure", 12, {0.55f, 1.0f, 0.45f, 1}},
                      {"Wave", 10, {0.4f, 0.85f, 1.0f, 1}}};
  for (const Bug& b : bugs) {
    platform::GameObject* bug = scene.CreateObject("Bug");
    bug->transform.localScale = {0.35f, 0.35f, 1};
    auto* body = bug->AddComponent<platform::SpriteRenderer>();
    body->shape = platform::ShapeKind::Circle;
    body->color = b.color;
    body->sortOrder = 2;
    auto* glow = bug->AddComponent<platform::Light>();
    glow->color = b.color;
    glow->intensity = 0.9f;
    glow->range = 3;
    auto* sparks = bug->AddComponent<platform::ParticleSystem>();
    sparks->startColor = b.color;
    sparks->emissionRate = 8;
    bug->AddComponent<Flyer>(b.path, b.seconds);
  }

  AddLabel(scene, "Title", {24, 16, 900, 34}, "Tap anywhere to play the next test tone", 26,
           {0.95f, 0.95f, 1, 1});
  AddLabel(scene, "TitleChinese", {24, 52, 900, 26}, "听到声音就点一下屏幕", 20,
           {0.75f, 0.8f, 1, 1});
  platform::Text* label =
      AddLabel(scene, "ToneLabel", {24, 88, 900, 30}, "No tone played yet", 22, {1, 0.9f, 0.5f, 1});

  // The test-tone channel: the master bus only, so no group's volume
  // setting can change a calibrated level.
  platform::GameObject* tones = scene.CreateObject("TestTones");
  tones->AddComponent<platform::AudioSourceComponent>();
  tones->AddComponent<ToneTapper>(options, *label);
}

platform::AppConfig BrowserAppConfig() {
  platform::AppConfig config = platform::DefaultAppConfig();
  config.version = HG_VERSION;
  config.mixer = platform::DefaultMixerConfig();
  return config;
}

void BuildBrowserDemo(platform::App& app, const DemoOptions& options) {
  // Full level: no headphones are chosen in the demo.
  for (const auto& group : app.mixer().Config().groups) app.mixer().SetFloat(group.parameter, 0.0f);
  app.mixer().SetFloat(app.mixer().Config().masterParameter, 0.0f);
  // Made at the mixer's rate, so that a tone keeps its frequency and its
  // calibrated level exactly (the mixer would interpolate otherwise).
  content::TestToneShape shape = content::DefaultTestToneShape();
  shape.sampleRate = app.mixer().SampleRate();
  for (const auto& clip : content::SynthesizeTestTones(shape)) app.clips().Add(clip->Name(), clip);
  app.RegisterScene(0, "Demo",
                    [options](platform::Scene& scene) { BuildDemoScene(scene, options); });
  app.LoadScene(0);
}

}  // namespace hearing_web
