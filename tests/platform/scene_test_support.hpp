// Shared fixtures of the scene tests: a headless app and a component that
// writes every hook call into a log.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/app.hpp"
#include "platform/component.hpp"
#include "platform/game_object.hpp"
#include "platform/gui.hpp"
#include "platform/headless/headless_backend.hpp"
#include "platform/physics.hpp"
#include "platform/scene.hpp"

namespace scene_testing {

struct HeadlessApp {
  explicit HeadlessApp(
      platform::headless::HeadlessConfig config = platform::headless::DefaultHeadlessConfig(),
      platform::AppConfig appConfig = platform::DefaultAppConfig())
      : backend(std::move(config)), app(backend.Boundary(), std::move(appConfig)) {}

  platform::Scene& scene() { return app.scene(); }
  void Frames(uint64_t n) { platform::headless::RunFrames(app, n); }

  platform::headless::HeadlessBackend backend;
  platform::App app;
};

/// Logs "<label>.<Hook>" for every hook into a shared list.
class HookLog : public platform::Component {
 public:
  HookLog(std::vector<std::string>* log, std::string label) : log_(log), label_(std::move(label)) {
    Expose("Ping", &HookLog::Ping);
  }
  void Awake() override { Write("Awake"); }
  void OnEnable() override { Write("OnEnable"); }
  void Start() override { Write("Start"); }
  void Update() override { Write("Update"); }
  void OnTriggerEnter(platform::Collider& other) override {
    Write("OnTriggerEnter:" + other.gameObject().name);
  }
  void LateUpdate() override { Write("LateUpdate"); }
  void OnGUI(platform::Gui&) override { Write("OnGUI"); }
  void OnDisable() override { Write("OnDisable"); }
  void OnDestroy() override { Write("OnDestroy"); }
  void Ping() { Write("Ping"); }

  void Write(const std::string& what) const { log_->push_back(label_ + "." + what); }

 private:
  std::vector<std::string>* log_;
  std::string label_;
};

}  // namespace scene_testing
