#include "scenes/game_scene.hpp"

#include <algorithm>

#include "assets/voice_line.hpp"
#include "game/startup.hpp"
#include "look.hpp"
#include "platform/audio/audio_source_component.hpp"
#include "platform/core/app.hpp"
#include "platform/core/time.hpp"
#include "platform/input/input.hpp"
#include "platform/scene/camera.hpp"
#include "platform/scene/game_object.hpp"
#include "platform/scene/scene.hpp"
#include "platform/text/localization.hpp"
#include "ui_kit.hpp"

namespace scenes {

namespace {

// Starts the title music on the first frame it is made. Deferred sounds are
// made once the title has been drawn, so that it shows while they are made.
class MusicWhenMade : public platform::Component {
 public:
  explicit MusicWhenMade(const SceneClips& clips) : clips_(&clips) {}
  void Update() override {
    if (started_) return;
    if (++frames_ == 2) clips_->MakeSoundsIfDeferred();
    if (!clips_->soundsReady()) return;
    started_ = true;
    auto* source = gameObject().GetComponent<platform::AudioSourceComponent>();
    if (source == nullptr || !clips_->sounds().titleMusic) return;
    source->SetClip(clips_->sounds().titleMusic);
    source->Play();
  }

 private:
  const SceneClips* clips_;
  bool started_ = false;
  int frames_ = 0;
};

// Lets a touch go on to the game once the voices it speaks with are here.
class StartWhenVoicesHere : public platform::Component {
 public:
  StartWhenVoicesHere(SceneClips& clips, platform::GameObject& startup, platform::GameObject& hint)
      : clips_(&clips), startup_(&startup), hint_(&hint) {}
  void Update() override {
    if (!clips_->VoicesHere()) return;
    startup_->SetActive(true);
    hint_->SetActive(true);
    SetEnabled(false);
  }

 private:
  SceneClips* clips_;
  platform::GameObject* startup_;
  platform::GameObject* hint_;
};

// A tap on the title shows at once that it was taken: the hint says so and
// the title grows, while the music fades and the game scene is made.
class ShowTheTap : public platform::Component {
 public:
  ShowTheTap(platform::GameObject& title, ui::TextStyle& hint) : title_(&title), hint_(&hint) {}
  void Update() override {
    if (!tapped_ && input().GetPointerDown() && hint_->gameObject().activeInHierarchy()) {
      tapped_ = true;
      hint_->term = "LetsGo";
      since_ = time().time;
    }
    if (!tapped_) return;
    const auto grow = static_cast<float>(std::min(1.0, (time().time - since_) / 0.3));
    title_->transform.localScale = {1 + 0.08f * grow, 1 + 0.08f * grow, 1};
  }

 private:
  platform::GameObject* title_;
  ui::TextStyle* hint_;
  bool tapped_ = false;
  double since_ = 0;
};

// Says what the title shows, for a child who cannot read it yet: once
// "Tap to start" shows, and again every 20 s until the tap.
class SayTheTitle : public platform::Component {
 public:
  SayTheTitle(const SceneClips& clips, platform::GameObject& hint) : clips_(&clips), hint_(&hint) {}
  void Update() override {
    auto* voice = gameObject().GetComponent<platform::AudioSourceComponent>();
    if (voice == nullptr) return;
    if (input().GetPointerDown()) done_ = true;
    if (done_) return;
    if (!hint_->activeInHierarchy() || time().time < nextAt_) return;
    const bool chinese = app().localization().CurrentLanguage() == "Chinese";
    const auto& set = chinese ? clips_->voices.chinese : clips_->voices.english;
    const auto line = static_cast<std::size_t>(assets::VoiceLine::titleTapToStart);
    if (line >= set.size() || !set[line]) return;  // not here yet (the browser's arrive later)
    voice->SetClip(set[line]);
    voice->Play();
    nextAt_ = time().time + kAgainSeconds;
  }

 private:
  static constexpr double kAgainSeconds = 20;
  const SceneClips* clips_;
  platform::GameObject* hint_;
  double nextAt_ = 0.5;
  bool done_ = false;
};

}  // namespace

void BuildOpeningScene(platform::Scene& scene, SceneClips& clips) {
  platform::GameObject* camera = scene.CreateObject("TitleCam");
  camera->transform.localPosition = {0, 0, -10};
  auto* view = camera->AddComponent<platform::Camera>();
  view->minimumAspect = kSceneAspect;
  view->background = {0.02f, 0.03f, 0.1f, 1};
  scene.CreateObject("Pond")->AddComponent<NightPond>();
  platform::GameObject* canoe = scene.CreateObject("Canoe");
  canoe->transform.localPosition = {-1.5f, -3.2f, 0};
  canoe->AddComponent<Canoe>();

  platform::GameObject* music = scene.CreateObject("Music");
  auto* source = music->AddComponent<platform::AudioSourceComponent>();
  source->SetOutputGroup("Music");
  source->SetLoop(true);
  music->AddComponent<MusicWhenMade>(clips);

  platform::GameObject* title = ui::Node(scene, nullptr, "Title", {0, 0, 1, 1});
  ui::Label(scene, title, "GameName", {0.05f, 0.12f, 0.95f, 0.3f}, "GameTitle", 72, ui::kButton,
            platform::TextAlign::Center);
  platform::GameObject& hint = ui::Label(scene, title, "TapToStart", {0.05f, 0.7f, 0.95f, 0.8f},
                                         "TapToStart", 32, ui::kInk, platform::TextAlign::Center)
                                   ->gameObject();
  title->AddComponent<ShowTheTap>(*title, *hint.GetComponent<ui::TextStyle>());
  platform::GameObject* voice = scene.CreateObject("VO");
  voice->AddComponent<platform::AudioSourceComponent>()->SetOutputGroup("VO");
  voice->AddComponent<SayTheTitle>(clips, hint);
  platform::GameObject* startup = scene.CreateObject("Startup");
  auto* start = startup->AddComponent<game::startup>();
  start->music = source;
  start->readyToLoad = [&clips] { return clips.gameSoundsReady() && clips.FirstLineHere(); };
  if (!clips.VoicesHere()) {
    startup->SetActive(false);
    hint.SetActive(false);
    scene.CreateObject("WaitForVoices")->AddComponent<StartWhenVoicesHere>(clips, *startup, hint);
  }
}

}  // namespace scenes
