#include "content/build_game.hpp"

#include <string_view>
#include <utility>

#include "content/calibrated_tones.hpp"
#include "content/demo_scene.hpp"
#include "platform/console.hpp"
#include "platform/mixer.hpp"
#include "platform/scene.hpp"

namespace content {

namespace {

struct Table {
  const char* language;
  std::string_view json;
};
constexpr Table kLocalizationTables[] = {
#include "localization_tables.inc"
};

constexpr const char* kGameGroups[] = {"VO", "SFX", "AmbientSFX", "Music"};

void AddClips(platform::ClipLibrary& clips) {
  for (const auto& clip : SynthesizeTestTones()) clips.Add(clip->Name(), clip);
}

void AddLocalization(platform::Localization& localization) {
  for (const Table& table : kLocalizationTables) {
    localization.LoadLanguage(table.language, table.json);
  }
  localization.SetLanguage("English");
}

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

void BuildGame(platform::App& app, const GameOptions& options) {
  CheckMixer(app.mixer());
  AddClips(app.clips());
  AddLocalization(app.localization());
  app.RegisterScene(0, "Demo",
                    [demo = options.demo](platform::Scene& scene) { BuildDemoScene(scene, demo); });
  app.LoadScene(0);
}

}  // namespace content
