// The SDL and headless backends are given the same screen-space primitives
// for the same scene: projection, glows and particles are the core's, so a
// backend cannot draw a scene its own way.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "common/headless_app.hpp"
#include "platform/core/app.hpp"
#include "platform/headless/headless_clock.hpp"
#include "platform/scene/camera.hpp"
#include "platform/scene/renderers.hpp"
#include "platform/scene/scene.hpp"
#include "platform/scene/screen_frame.hpp"
#include "platform/sdl/sdl_backend.hpp"
#include "platform/ui/ui.hpp"

namespace {

using platform::GameObject;

// Forwards to the window and keeps what it was given.
class RecordingDisplay : public platform::Display {
 public:
  explicit RecordingDisplay(platform::Display& inner) : inner_(inner) {}
  [[nodiscard]] platform::Vector2 FrameSize() const override { return inner_.FrameSize(); }
  void Present(const platform::ScreenFrame& frame) override {
    last = frame;
    inner_.Present(frame);
  }
  platform::ScreenFrame last;

 private:
  platform::Display& inner_;
};

// Every kind of world item and overlay, with particles that move.
void BuildScene(platform::Scene& scene) {
  auto* camera = scene.CreateObject("gameCam")->AddComponent<platform::Camera>();
  camera->background = {0.05f, 0.05f, 0.2f, 1};
  GameObject* bug = scene.CreateObject("Bug");
  bug->transform.localPosition = {1.5f, -0.5f, 0};
  auto* body = bug->AddComponent<platform::SpriteRenderer>();
  body->shape = platform::ShapeKind::Circle;
  body->color = {1, 0.9f, 0.1f, 1};
  bug->AddComponent<platform::Light>()->color = {1, 1, 0.5f, 1};
  GameObject* leaf = scene.CreateObject("Leaf");
  leaf->transform.localPosition = {-2, 1, 0};
  leaf->Rotate({0, 0, 30});
  leaf->AddComponent<platform::SpriteRenderer>()->color = {0.1f, 0.8f, 0.2f, 1};
  GameObject* sparks = scene.CreateObject("Sparks");
  sparks->AddComponent<platform::ParticleSystem>()->startColor = {0.6f, 1, 1, 1};
  auto* popup = scene.CreateObject("Popup")->AddComponent<platform::TextMesh>();
  popup->text = "+100";
  popup->color = {1, 1, 1, 1};
  GameObject* score = scene.CreateObject("scoreText");
  score->AddComponent<platform::RectLayout>()->SetFixed({10, 10, 120, 30});
  score->AddComponent<platform::Text>()->text = "Score: 1200";
}

TEST(SameFrame, SdlAndHeadlessBackendsDrawTheSameSceneToTheSamePrimitives) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  platform::sdl::SdlConfig sdlConfig = platform::sdl::DefaultSdlConfig();
  sdlConfig.width = 400;
  sdlConfig.height = 300;
  std::string whyNot;
  std::unique_ptr<platform::sdl::SdlBackend> sdl =
      platform::sdl::SdlBackend::Create(sdlConfig, whyNot);
  if (!sdl) GTEST_SKIP() << "no offscreen SDL display: " << whyNot;

  platform::headless::HeadlessConfig headlessConfig = platform::headless::DefaultHeadlessConfig();
  headlessConfig.frameSize = {400, 300};
  testing_support::HeadlessApp headless(headlessConfig);
  headless.app.RegisterScene(0, "Same", BuildScene);
  headless.app.LoadScene(0);

  // The window and the headless backend's virtual clock, so both run the
  // same game time; no sound or input needed.
  RecordingDisplay window(sdl->window);
  platform::headless::HeadlessClock clock(headlessConfig.frameStep, headlessConfig.wallClockStart);
  platform::Backend boundary = sdl->Boundary();
  boundary.display = &window;
  boundary.clock = &clock;
  boundary.input = nullptr;
  boundary.audio = nullptr;
  platform::App app(boundary);
  app.RegisterScene(0, "Same", BuildScene);
  app.LoadScene(0);

  for (int frame = 0; frame < 30; ++frame) {
    ASSERT_TRUE(headless.RunFrames(1));
    ASSERT_TRUE(app.Frame());
    ASSERT_EQ(window.last, headless.lastFrame()) << "frame " << frame;
  }
  const platform::ScreenFrame& frame = window.last;
  EXPECT_EQ(frame.width, 400);
  EXPECT_EQ(frame.height, 300);
  int triangles = 0;
  int texts = 0;
  for (const platform::ScreenPrimitive& p : frame.primitives) {
    triangles += p.kind == platform::ScreenPrimitive::Kind::Triangles ||
                         p.kind == platform::ScreenPrimitive::Kind::Glow
                     ? 1
                     : 0;
    texts += p.kind == platform::ScreenPrimitive::Kind::Text ? 1 : 0;
  }
  EXPECT_GE(triangles, 6);  // two shapes, a glow, sparks
  EXPECT_EQ(texts, 2);
}

}  // namespace
