#include "noise_hooks.hpp"

#include <emscripten.h>

#include <nlohmann/json.hpp>

#include <string>

#include "game/gameflow.hpp"
#include "platform/core/app.hpp"
#include "platform/scene/game_object.hpp"
#include "platform/scene/scene.hpp"
#include "platform/ui/ui.hpp"
#include "settings/noise_monitor.hpp"

namespace {

platform::App* hooked = nullptr;

// The shown object of that name, or nullptr.
const platform::GameObject* Shown(const platform::GameObject& object, const std::string& name) {
  if (!object.activeInHierarchy()) return nullptr;
  if (object.name == name) return &object;
  for (const platform::GameObject* child : object.children()) {
    if (const auto* found = Shown(*child, name)) return found;
  }
  return nullptr;
}

const platform::GameObject* ShownAnywhere(const std::string& name) {
  for (const platform::GameObject* root : hooked->scene().roots()) {
    if (const auto* found = Shown(*root, name)) return found;
  }
  return nullptr;
}

}  // namespace

extern "C" {

// {"microphone", "problem", "measuring", "category", "levelDb", "calibrated",
//  "text", "toggle": {x, y, w, h} or null, "toggleOn", "waitingForQuiet"}.
EMSCRIPTEN_KEEPALIVE char* hg_test_noise() {
  static std::string text;
  const platform::GameObject* object = hooked->scene().Find("NoiseMonitor");
  const auto* monitor =
      object != nullptr ? object->GetComponent<settings::NoiseMonitor>() : nullptr;
  const platform::GameObject* flowObject = hooked->scene().Find("GameFlow");
  const auto* flow = flowObject != nullptr ? flowObject->GetComponent<game::Gameflow>() : nullptr;
  nlohmann::json state = {
      {"microphone", to_string(hooked->microphone().State())},
      {"problem", hooked->microphone().Problem()},
      {"enabled", monitor != nullptr && monitor->enabled()},
      {"measuring", monitor != nullptr && monitor->measuring()},
      {"category", monitor != nullptr ? to_string(monitor->anm.AmbientNoiseCat) : "NA"},
      {"levelDb", monitor != nullptr ? monitor->anm.avgSPL : 0.0f},
      {"calibrated", monitor != nullptr && monitor->anm.Calibrated},
      {"waitingForQuiet", flow != nullptr && flow->waitingForQuietGO != nullptr &&
                              flow->waitingForQuietGO->activeInHierarchy()},
      {"toggle", nullptr},
      {"text", ""},
      {"detail", ""}};
  if (const auto* toggle = ShownAnywhere("NoiseMeterToggle")) {
    const platform::Rect r = toggle->GetComponent<platform::Toggle>()->ScreenRect();
    state["toggle"] = {{"x", r.x}, {"y", r.y}, {"w", r.width}, {"h", r.height}};
    state["toggleOn"] = toggle->GetComponent<platform::Toggle>()->isOn();
  }
  if (const auto* level = ShownAnywhere("NoiseLevel"))
    state["text"] = level->GetComponent<platform::Text>()->text;
  if (const auto* detail = ShownAnywhere("NoiseDetail"))
    state["detail"] = detail->GetComponent<platform::Text>()->text;
  text = state.dump();
  return text.data();
}
}

namespace hearing_web {

namespace {

// clang-format off
EM_JS(void, hg_test_noise_install, (), {
  window.hgTest.noise = () => {
    const n = JSON.parse(UTF8ToString(_hg_test_noise()));
    if (n.toggle) {
      // In CSS pixels of the page, as the buttons of hgTest.controls.
      const canvas = document.getElementById('game');
      const box = canvas.getBoundingClientRect();
      const scale = box.width / canvas.width;
      n.toggle = { x: box.left + n.toggle.x * scale, y: box.top + n.toggle.y * scale,
                   w: n.toggle.w * scale, h: n.toggle.h * scale };
    }
    return n;
  };
});
// clang-format on

}  // namespace

void InstallNoiseTestHooks(platform::App& app) {
  hooked = &app;
  hg_test_noise_install();
}

}  // namespace hearing_web
