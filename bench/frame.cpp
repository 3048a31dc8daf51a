// One frame of a scene the size of the game scene: 200 objects, 40
// components with a per-frame step (bugs circling), 20 trigger volumes
// (with the 40 bugs' colliders), sprites on most objects, and a camera.
// BM_FrameWithGlows gives every bug a glow and sparks as well, the costliest
// part of turning the draw list into screen-space primitives.
#include <benchmark/benchmark.h>

#include <cmath>

#include "platform/core/app.hpp"
#include "platform/headless/headless_backend.hpp"
#include "platform/scene/camera.hpp"
#include "platform/scene/physics.hpp"
#include "platform/scene/renderers.hpp"
#include "platform/scene/scene.hpp"

namespace {

struct Circler : platform::Component {
  float phase = 0;
  int entered = 0;
  void Update() override {
    phase += static_cast<float>(time().deltaTime);
    gameObject().transform.localPosition = {std::cos(phase) * 8, std::sin(phase * 1.3f) * 5, 0};
  }
  void OnTriggerEnter(platform::Collider&) override { ++entered; }
};

void BuildScene(platform::Scene& scene, bool glows) {
  scene.CreateObject("gameCam")->AddComponent<platform::Camera>();
  int objects = 1;
  for (int i = 0; i < 40; ++i, ++objects) {
    platform::GameObject* bug = scene.CreateObject("Bug");
    bug->tag = "Bug";
    bug->AddComponent<Circler>()->phase = static_cast<float>(i) * 0.37f;
    bug->AddComponent<platform::Collider>()->radius = 0.3f;
    bug->AddComponent<platform::SpriteRenderer>();
    if (glows) {
      bug->AddComponent<platform::Light>()->range = 2;
      bug->AddComponent<platform::ParticleSystem>()->emissionRate = 8;
    }
  }
  for (int i = 0; i < 20; ++i, ++objects) {
    platform::GameObject* net = scene.CreateObject("Net");
    const int column = i % 5, row = i / 5;
    net->transform.localPosition = {static_cast<float>(column) * 4 - 8,
                                    static_cast<float>(row) * 3 - 4.5f, 0};
    auto* trigger = net->AddComponent<platform::Collider>();
    trigger->isTrigger = true;
    trigger->radius = 0.8f;
  }
  platform::GameObject* parent = nullptr;
  for (; objects < 200; ++objects) {
    // Scenery in small groups of parent and children.
    platform::GameObject* o = scene.CreateObject("Scenery", objects % 4 ? parent : nullptr);
    if (objects % 4 == 0) parent = o;
    o->transform.localPosition = {static_cast<float>(objects % 17), 0, 1};
    o->AddComponent<platform::SpriteRenderer>();
  }
}

void Measure(benchmark::State& state, bool glows) {
  platform::headless::HeadlessBackend backend;
  platform::App app(backend.Boundary());
  platform::Scene& scene = app.scene();
  BuildScene(scene, glows);
  platform::headless::RunFrames(app, 2);  // past the starts
  for (auto _ : state) {
    app.Frame();
    benchmark::DoNotOptimize(app.drawList().items.data());
  }
  state.counters["objects"] = static_cast<double>(scene.objectCount());
  state.counters["contacts"] = static_cast<double>(scene.physics.contactCount());
  state.counters["primitives"] = static_cast<double>(app.screenFrame().primitives.size());
}

void BM_Frame(benchmark::State& state) {
  Measure(state, false);
}
BENCHMARK(BM_Frame)->Unit(benchmark::kMicrosecond);

void BM_FrameWithGlows(benchmark::State& state) {
  Measure(state, true);
}
BENCHMARK(BM_FrameWithGlows)->Unit(benchmark::kMicrosecond);

}  // namespace
