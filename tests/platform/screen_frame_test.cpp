// The core's drawing: a draw list as screen-space primitives (projection,
// views, glows, particles on the game clock, overlay on top).
#include "platform/scene/screen_frame.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/scene/renderers.hpp"
#include "scene_test_support.hpp"

namespace {

using platform::BlendMode;
using platform::DrawItem;
using platform::DrawKind;
using platform::DrawList;
using platform::DrawView;
using platform::ScreenFrame;
using platform::ScreenPrimitive;
using platform::Vector2;
using Kind = platform::ScreenPrimitive::Kind;

DrawList List(float width = 400, float height = 300) {
  DrawList list;
  list.screenWidth = width;
  list.screenHeight = height;
  return list;
}

std::vector<Vector2> Positions(const ScreenFrame& frame, const ScreenPrimitive& p) {
  std::vector<Vector2> points;
  for (std::size_t i = p.firstVertex; i < p.firstVertex + p.vertexCount; ++i)
    points.push_back(frame.vertices[i].position);
  return points;
}

const ScreenPrimitive* FirstOf(const ScreenFrame& frame, Kind kind) {
  for (const ScreenPrimitive& p : frame.primitives) {
    if (p.kind == kind) return &p;
  }
  return nullptr;
}

TEST(ScreenFrame, AnOrthographicCameraMapsWorldUnitsToPixels) {
  struct Case {
    const char* what;
    platform::Vector3 camera;
    float orthographicSize;
    platform::Rect viewport;
    Vector2 firstCorner;  // world (-0.5, -0.5) of a unit square at (1, 2)
    float minimumAspect = 0;
  };
  const Case cases[] = {
      // 300 px / (2 x 5) = 30 px per unit; y grows downwards.
      {"centred", {0, 0, -10}, 5, {0, 0, 1, 1}, {200 + 15, 150 - 45}},
      {"camera moved", {1, 2, -10}, 5, {0, 0, 1, 1}, {200 - 15, 150 + 15}},
      {"zoomed in", {0, 0, -10}, 2.5f, {0, 0, 1, 1}, {200 + 30, 150 - 90}},
      {"right half", {0, 0, -10}, 5, {0.5f, 0, 0.5f, 1}, {300 + 15, 150 - 45}},
      // A 4:3 screen keeps a 16:9 view's width: 400 px / (2 x 5 x 16/9).
      {"narrower than its aspect",
       {0, 0, -10},
       5,
       {0, 0, 1, 1},
       {200 + 11.25f, 150 - 33.75f},
       16.0f / 9},
      {"wider than its aspect", {0, 0, -10}, 5, {0, 0, 1, 1}, {200 + 15, 150 - 45}, 1.2f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DrawList list = List();
    DrawView view;
    view.position = c.camera;
    view.orthographicSize = c.orthographicSize;
    view.viewport = c.viewport;
    view.minimumAspect = c.minimumAspect;
    list.views.push_back(view);
    DrawItem square;
    square.position = {1, 2, 0};
    list.items.push_back(square);
    ScreenFrame frame;
    platform::BuildScreenFrame(list, frame);
    const ScreenPrimitive* shape = FirstOf(frame, Kind::Triangles);
    ASSERT_NE(shape, nullptr);
    const std::vector<Vector2> corners = Positions(frame, *shape);
    ASSERT_EQ(corners.size(), 4u);
    EXPECT_NEAR(corners[0].x, c.firstCorner.x, 1e-3);
    EXPECT_NEAR(corners[0].y, c.firstCorner.y, 1e-3);
    EXPECT_EQ(shape->indexCount, 6u);  // two triangles
  }
}

TEST(ScreenFrame, EachViewClipsAndFillsItsViewportThenTheOverlayGoesOnTopUnclipped) {
  DrawList list = List();
  DrawView left;
  left.viewport = {0, 0, 0.5f, 1};
  left.background = {0, 0, 1, 1};
  DrawView right = left;
  right.viewport = {0.5f, 0, 0.5f, 1};
  list.views = {left, right};
  list.items.push_back(DrawItem{});
  list.overlay.push_back({platform::OverlayItem::Kind::Text,
                          {10, 10, 100, 20},
                          {1, 1, 1, 1},
                          "Score",
                          14,
                          platform::TextAlign::Left});
  ScreenFrame frame;
  platform::BuildScreenFrame(list, frame);
  std::vector<Kind> kinds;
  for (const ScreenPrimitive& p : frame.primitives) kinds.push_back(p.kind);
  EXPECT_EQ(kinds, (std::vector<Kind>{Kind::Clip, Kind::FillRect, Kind::Triangles, Kind::Clip,
                                      Kind::FillRect, Kind::Triangles, Kind::Clip, Kind::Text}));
  EXPECT_EQ(frame.primitives[0].rect, (platform::Rect{0, 0, 200, 300}));
  EXPECT_EQ(frame.primitives[1].blend, BlendMode::None);
  EXPECT_EQ(frame.primitives[1].color, left.background);
  EXPECT_EQ(frame.primitives[3].rect, (platform::Rect{200, 0, 200, 300}));
  EXPECT_EQ(frame.primitives[6].rect.width, 0);  // the clip is lifted
  EXPECT_EQ(frame.primitives[7].text, "Score");
}

TEST(ScreenFrame, LightsGlowAdditivelyAndWhatIsBehindAPerspectiveCameraIsSkipped) {
  DrawList list = List();
  DrawView view;
  view.orthographic = false;
  list.views.push_back(view);
  DrawItem light;
  light.kind = DrawKind::Light;
  light.position = {0, 0, 10};
  light.color = {1, 1, 0, 1};
  light.intensity = 0.5f;
  light.range = 2;
  DrawItem behind = light;
  behind.position = {0, 0, -1};
  list.items = {light, behind};
  ScreenFrame frame;
  platform::BuildScreenFrame(list, frame);
  std::vector<const ScreenPrimitive*> glows;
  for (const ScreenPrimitive& p : frame.primitives) {
    EXPECT_NE(p.kind, Kind::Triangles);
    if (p.kind == Kind::Glow) glows.push_back(&p);
  }
  ASSERT_EQ(glows.size(), 1u);
  EXPECT_EQ(glows[0]->blend, BlendMode::Add);
  const platform::ScreenVertex& centre = frame.vertices[glows[0]->firstVertex];
  EXPECT_NEAR(centre.position.x, 200, 1e-3);
  EXPECT_NEAR(centre.position.y, 150, 1e-3);
  EXPECT_FLOAT_EQ(centre.color.a, 0.5f);
  // What a sprite needs: the square around it and the centre's colour; the
  // outermost ring reaches the square's edge with nothing left.
  const platform::Rect square = glows[0]->rect;
  EXPECT_NEAR(square.x + square.width / 2, 200, 1e-3);
  EXPECT_NEAR(square.y + square.height / 2, 150, 1e-3);
  EXPECT_FLOAT_EQ(square.width, square.height);
  EXPECT_EQ(glows[0]->color, centre.color);
  const platform::ScreenVertex& rim =
      frame.vertices[glows[0]->firstVertex + glows[0]->vertexCount - 1];
  EXPECT_NEAR(std::hypot(rim.position.x - 200, rim.position.y - 150), square.width / 2, 1e-2);
  EXPECT_EQ(rim.color.a, 0);
}

TEST(ScreenFrame, ParticlesMoveWithTheGameClockOnly) {
  scene_testing::HeadlessApp h;
  h.scene().CreateObject("Sparks")->AddComponent<platform::ParticleSystem>();
  h.Frames(31);  // frame 0 has no time step: 30 steps of 1/60 s
  ASSERT_EQ(h.app.drawList().items.size(), 1u);
  EXPECT_NEAR(h.app.drawList().items[0].time, 0.5, 1e-6);
  const ScreenFrame atHalfSecond = h.lastFrame();

  // The same draw list always gives the same sparks; a later game time moves them.
  ScreenFrame again;
  platform::BuildScreenFrame(h.app.drawList(), again);
  EXPECT_EQ(again, atHalfSecond);
  h.Frames(1);
  EXPECT_NE(h.lastFrame().vertices, atHalfSecond.vertices);
}

}  // namespace
