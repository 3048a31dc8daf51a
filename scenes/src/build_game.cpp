#include "scenes/build_game.hpp"

#include <future>
#include <memory>
#include <string>
#include <utility>

#include "assets/calibrated_tones.hpp"
#include "assets/localization_tables.hpp"
#include "game/vo_clips.hpp"
#include "platform/audio/clip_library.hpp"
#include "platform/audio/mixer.hpp"
#include "platform/core/app.hpp"
#include "platform/core/console.hpp"
#include "platform/scene/game_object.hpp"
#include "platform/scene/scene.hpp"
#include "platform/text/localization.hpp"
#include "scenes/game_scene.hpp"
#include "settings/language_setting.hpp"

namespace scenes {

namespace {

constexpr const char* kGameGroups[] = {"VO", "SFX", "AmbientSFX", "Music"};

void CheckMixer(platform::Mixer& mixer) {
  for (const char* group : kGameGroups) {
    if (!mixer.HasGroup(group)) {
      platform::Console::LogError(std::string("The mixer has no group \"") + group +
                                  "\": the game's sounds in it play on the master bus.");
    }
  }
  // Full level until the settings apply the headphones' calibration.
  for (const auto& group : mixer.Config().groups) mixer.SetFloat(group.parameter, 0.0f);
  mixer.SetFloat(mixer.Config().masterParameter, 0.0f);
}

}  // namespace

platform::AppConfig GameAppConfig() {
  platform::AppConfig config = platform::DefaultAppConfig();
  config.version = HG_VERSION;
  config.mixer = platform::DefaultMixerConfig();
  return config;
}

void SceneClips::MakeSoundsIfDeferred() const {
  if (soundsBeingMade.wait_for(std::chrono::seconds(0)) == std::future_status::deferred)
    soundsBeingMade.wait();
  if (testTonesBeingMade.wait_for(std::chrono::seconds(0)) == std::future_status::deferred)
    testTonesBeingMade.wait();
}

namespace {

bool Complete(const assets::VoiceLines& lines) {
  for (const auto* set : {&lines.english, &lines.chinese}) {
    for (const auto& line : *set) {
      if (!line) return false;
    }
  }
  return true;
}

}  // namespace

bool SceneClips::gameSoundsReady() const {
  if (!soundsFromElsewhere) return true;
  const auto readyOrDeferred = [](const auto& future) {
    const std::future_status status = future.wait_for(std::chrono::seconds(0));
    return status != std::future_status::timeout;
  };
  return readyOrDeferred(soundsBeingMade) && readyOrDeferred(testTonesBeingMade);
}

bool SceneClips::VoicesHere() {
  if (!voicesArriving) return true;
  if (!voices.english.empty()) return true;
  std::optional<assets::VoiceLines> arrived = voicesArriving();
  if (!arrived) return false;
  voices = std::move(*arrived);
  if (Complete(voices)) voicesArriving = nullptr;
  return true;
}

bool SceneClips::FillArrivedVoices() {
  if (!voicesArriving) return true;
  std::optional<assets::VoiceLines> arrived = voicesArriving();
  if (!arrived) return false;
  voices = std::move(*arrived);
  if (!Complete(voices)) return false;
  voicesArriving = nullptr;
  return true;
}

bool SceneClips::FirstLineHere() {
  if (FillArrivedVoices()) return true;
  return !voices.english.empty() && voices.english.front() != nullptr;
}

namespace {

// Fills the voice lines that arrive after the game scene was built into
// the scene's "VO" (the set in use too), and asks for the lines of the
// language the game speaks whenever it changes.
class VoicesAsTheyArrive : public platform::Component {
 public:
  explicit VoicesAsTheyArrive(std::shared_ptr<SceneClips> clips) : clips_(std::move(clips)) {}
  void Update() override {
    const std::string& language = app().localization().CurrentLanguage();
    if (language != asked_ && clips_->voicesWanted) clips_->voicesWanted(language);
    asked_ = language;
    if (complete_) return;
    complete_ = clips_->FillArrivedVoices();
    auto* vo = gameObject().GetComponent<game::VOClips>();
    if (vo == nullptr) return;
    const auto fill = [](auto& into, const auto& from) {
      if (into.size() < from.size()) into.resize(from.size());
      for (std::size_t i = 0; i < from.size(); ++i) {
        if (!into[i]) into[i] = from[i];
      }
    };
    fill(vo->voClip, clips_->voices.english);
    fill(vo->voClipChinese, clips_->voices.chinese);
    // The set in use is a copy of one of the two: its gaps from that one.
    fill(vo->clipsToUse, language == "Chinese" ? vo->voClipChinese : vo->voClip);
  }

 private:
  std::shared_ptr<SceneClips> clips_;
  std::string asked_;
  bool complete_ = false;
};

}  // namespace

void BuildGame(platform::App& app, const GameOptions& options) {
  CheckMixer(app.mixer());
  auto clips = std::make_shared<SceneClips>();
  const auto launch = options.soundsOnAWorker ? std::launch::async : std::launch::deferred;
  clips->soundsBeingMade =
      options.soundsArriving.valid()
          ? options.soundsArriving
          : std::async(launch, assets::SynthesizeGameSounds, app.mixer().SampleRate()).share();
  // At the device's rate, so that a tone keeps its frequency and calibrated
  // level exactly (the mixer would interpolate otherwise).
  assets::TestToneShape shape = assets::DefaultTestToneShape();
  shape.sampleRate = app.mixer().SampleRate();
  clips->testTonesBeingMade =
      options.testTonesArriving.valid()
          ? options.testTonesArriving
          : std::async(launch, [shape] { return assets::SynthesizeTestTones(shape); }).share();
  clips->voicesWanted = options.voicesWanted;
  clips->soundsFromElsewhere = options.soundsArriving.valid() || options.testTonesArriving.valid();
  if (options.voicesArriving) {
    clips->voicesArriving = options.voicesArriving;
  } else {
    clips->voices = assets::LoadVoiceLines(options.voiceFolder.empty() ? assets::VoiceLinesFolder()
                                                                       : options.voiceFolder);
  }
  assets::AddLocalizationTables(app.localization());
  // The language of the last run, from the opening title on.
  app.localization().SetLanguage(settings::LanguageSetting::Load(app.store()));
  app.RegisterScene(0, "Opening",
                    [clips](platform::Scene& scene) { BuildOpeningScene(scene, *clips); });
  app.RegisterScene(1, "Game", [clips](platform::Scene& scene) {
    for (const auto& clip : clips->testTones()) {
      if (!scene.app().clips().Contains(clip->Name())) scene.app().clips().Add(clip->Name(), clip);
    }
    for (const auto& clip : clips->sounds().All()) {
      if (!scene.app().clips().Contains(clip->Name())) scene.app().clips().Add(clip->Name(), clip);
    }
    BuildGameScene(scene, *clips);
    if (platform::GameObject* vo = scene.Find("VO")) vo->AddComponent<VoicesAsTheyArrive>(clips);
  });
  app.LoadScene(0);
}

}  // namespace scenes
