#include "look.hpp"

#include <array>
#include <cmath>
#include <numbers>
#include <vector>

#include "platform/core/app.hpp"
#include "platform/core/time.hpp"
#include "platform/scene/animation.hpp"
#include "platform/scene/game_object.hpp"

namespace scenes {

namespace {

using platform::Color;
using platform::DrawItem;
using platform::DrawKind;
using platform::ShapeKind;
using platform::Vector2;
using platform::Vector3;

DrawItem Shape(ShapeKind shape, Vector3 at, Vector2 size, Color color, int order) {
  DrawItem item;
  item.kind = DrawKind::Shape;
  item.shape = shape;
  item.position = at;
  item.size = size;
  item.color = color;
  item.sortOrder = order;
  return item;
}

DrawItem Glow(Vector3 at, Color color, float intensity, float range) {
  DrawItem item;
  item.kind = DrawKind::Light;
  item.position = at;
  item.color = color;
  item.intensity = intensity;
  item.range = range;
  return item;
}

// Places an item drawn about the origin at the drawable's own place.
DrawItem At(const DrawItem& placed, DrawItem item) {
  const Vector3 scale = placed.scale;
  const Vector3 offset{item.position.x * scale.x, item.position.y * scale.y, item.position.z};
  item.position = placed.position + placed.rotation * offset;
  item.rotation = placed.rotation * item.rotation;
  item.size = {item.size.x * scale.x, item.size.y * scale.y};
  item.range *= scale.x;
  return item;
}

float Seconds(const platform::Component& c) {
  return static_cast<float>(c.time().time);
}

}  // namespace

void NightPond::Draw(platform::DrawList& list) const {
  // Sky, deep blue above to dusky violet at the horizon.
  const Color bands[] = {{0.02f, 0.03f, 0.10f, 1},
                         {0.04f, 0.05f, 0.16f, 1},
                         {0.07f, 0.07f, 0.22f, 1},
                         {0.12f, 0.09f, 0.26f, 1}};
  for (int i = 0; i < 4; ++i) {
    list.items.push_back(Shape(ShapeKind::Rectangle, {0, 6.0f - 1.6f * static_cast<float>(i), 5},
                               {40, 1.7f}, bands[i], -30));
  }
  list.items.push_back(
      Shape(ShapeKind::Circle, {5.2f, 3.6f, 4}, {1.3f, 1.3f}, {0.98f, 0.96f, 0.82f, 1}, -28));
  // The far shore: dark round hills and trees.
  const auto hill = [](int i) {
    const float x = -9.0f + static_cast<float>(i) * 2.3f;
    const float r = 2.2f + std::fmod(static_cast<float>(i) * 0.77f, 1.3f);
    return Shape(ShapeKind::Circle, {x, 0.2f, 3}, {r * 1.6f, r}, {0.03f, 0.08f, 0.08f, 1}, -26);
  };
  for (int i = 0; i < 9; ++i) list.items.push_back(hill(i));
  // The pond, lighter towards the middle, and the moon's glow.
  list.items.push_back(
      Shape(ShapeKind::Rectangle, {0, -3.3f, 3}, {40, 6.8f}, {0.03f, 0.10f, 0.20f, 1}, -25));
  list.items.push_back(
      Shape(ShapeKind::Circle, {0, -2.6f, 3}, {17, 3.4f}, {0.05f, 0.15f, 0.28f, 1}, -24));
  DrawItem moonGlow = Glow({5.2f, 3.6f, 4}, {0.9f, 0.9f, 1, 1}, 0.5f, 3.5f);
  moonGlow.sortOrder = -23;
  list.items.push_back(moonGlow);
  // All of the above stays the same from frame to frame (a backend may keep
  // it drawn); what moves comes after it. Stars at fixed places, twinkling;
  // those behind a hill are not drawn.
  const float t = Seconds(*this);
  for (int i = 0; i < 28; ++i) {
    const float x = std::fmod(static_cast<float>(i) * 3.71f, 18.0f) - 9.0f;
    const float y = 1.6f + std::fmod(static_cast<float>(i) * 1.93f, 3.4f);
    bool hidden = false;
    for (int h = 0; h < 9 && !hidden; ++h) {
      const DrawItem behind = hill(h);
      const float dx = (x - behind.position.x) / (behind.size.x / 2);
      const float dy = (y - behind.position.y) / (behind.size.y / 2);
      hidden = dx * dx + dy * dy < 1;
    }
    if (hidden) continue;
    const float twinkle = 0.55f + 0.45f * std::sin(t * 1.7f + static_cast<float>(i));
    list.items.push_back(
        Shape(ShapeKind::Circle, {x, y, 4}, {0.07f, 0.07f}, {1, 1, 0.9f, twinkle}, -22));
  }
  // The moon's reflection on the water.
  for (int i = 0; i < 5; ++i) {
    const float wobble = 0.25f * std::sin(t * 1.3f + static_cast<float>(i));
    list.items.push_back(
        Shape(ShapeKind::Rectangle, {5.2f + wobble, -0.4f - 0.45f * static_cast<float>(i), 2},
              {1.2f - 0.15f * static_cast<float>(i), 0.07f}, {0.95f, 0.93f, 0.75f, 0.55f}, -21));
  }
  // Reeds at the front corners, swaying.
  for (int i = 0; i < 14; ++i) {
    const float side = i < 7 ? -1.0f : 1.0f;
    const float k = static_cast<float>(i % 7);
    const float h = 1.4f + std::fmod(k * 0.61f, 1.1f);
    DrawItem reed = Shape(ShapeKind::Rectangle, {side * (8.6f - k * 0.32f), -5.0f + h / 2, 1},
                          {0.09f, h}, {0.05f, 0.20f, 0.10f, 1}, 8);
    reed.rotation =
        platform::Quaternion::Euler({0, 0, 4.0f * std::sin(t * 0.9f + k) - side * 6.0f});
    list.items.push_back(reed);
    list.items.push_back(Shape(ShapeKind::Circle, {reed.position.x, reed.position.y + h / 2, 1},
                               {0.16f, 0.4f}, {0.22f, 0.14f, 0.07f, 1}, 9));
  }
}

void Canoe::Update() {
  phase_ += static_cast<float>(time().deltaTime);
}

void Canoe::Draw(platform::DrawList& list) const {
  DrawItem placed = Placed(DrawKind::Shape);
  placed.rotation = placed.rotation * platform::Quaternion::Euler({0, 0, 3.0f * std::sin(phase_)});
  placed.position.y += 0.08f * std::sin(phase_ * 1.3f);
  const Color wood{0.45f, 0.25f, 0.12f, 1};
  // Seen a little from above: the hull, its dark inside and the rim.
  list.items.push_back(At(placed, Shape(ShapeKind::Circle, {0, 0, 0}, {5.0f, 1.1f}, wood, 5)));
  list.items.push_back(At(
      placed, Shape(ShapeKind::Circle, {0, 0.12f, 0}, {4.3f, 0.55f}, {0.22f, 0.12f, 0.06f, 1}, 6)));
  list.items.push_back(At(placed, Shape(ShapeKind::Rectangle, {0, 0.12f, 0}, {0.18f, 0.6f},
                                        {0.62f, 0.38f, 0.18f, 1}, 7)));
  // Ripples around the hull.
  for (int i = 0; i < 3; ++i) {
    const float grow = std::fmod(phase_ * 0.4f + static_cast<float>(i) / 3.0f, 1.0f);
    list.items.push_back(
        At(placed, Shape(ShapeKind::Rectangle, {0, -0.45f, 0}, {5.4f + grow * 3.0f, 0.04f},
                         {0.6f, 0.75f, 1, 0.35f * (1 - grow)}, 4)));
  }
}

void JarLook::Draw(platform::DrawList& list) const {
  const DrawItem placed = Placed(DrawKind::Shape);
  const auto* light = gameObject().GetComponent<platform::Light>();
  const float glow = light != nullptr ? std::min(1.0f, light->intensity) : 0;
  const Color glass{0.55f + 0.4f * glow, 0.75f + 0.2f * glow, 0.85f, 0.35f + 0.4f * glow};
  list.items.push_back(At(placed, Shape(ShapeKind::Rectangle, {0, 0, 0}, {1.1f, 1.4f}, glass, 10)));
  list.items.push_back(
      At(placed, Shape(ShapeKind::Circle, {0, -0.7f, 0}, {1.1f, 0.35f}, glass, 10)));
  list.items.push_back(At(placed, Shape(ShapeKind::Rectangle, {0, 0.78f, 0}, {0.8f, 0.22f},
                                        {0.55f, 0.45f, 0.3f, 1}, 11)));
  list.items.push_back(At(placed, Shape(ShapeKind::Rectangle, {0, 1.0f, 0}, {0.08f, 0.35f},
                                        {0.55f, 0.45f, 0.3f, 1}, 11)));
  list.items.push_back(At(
      placed, Shape(ShapeKind::Rectangle, {-0.35f, 0.1f, 0}, {0.1f, 0.9f}, {1, 1, 1, 0.35f}, 12)));
}

void BugLook::Draw(platform::DrawList& list) const {
  const DrawItem placed = Placed(DrawKind::Shape);
  const float beat = 0.35f + 0.65f * std::abs(std::sin(Seconds(*this) * 18.0f));
  const Color wing{0.9f, 0.95f, 1, 0.55f};
  // The glow takes the colour of the bug's "BugGlow", which a coloured bug
  // (and a jar bug caught as one) is given.
  Color color = this->color;
  if (const platform::GameObject* glow = gameObject().FindChild("BugGlow")) {
    if (const auto* sprite = glow->GetComponent<platform::SpriteRenderer>()) color = sprite->color;
  }
  list.items.push_back(At(placed, Glow({0, 0, 0}, color, 0.9f, glowRange)));
  list.items.push_back(
      At(placed, Shape(ShapeKind::Circle, {-0.22f, 0.2f, 0}, {0.38f * beat, 0.3f}, wing, 19)));
  list.items.push_back(
      At(placed, Shape(ShapeKind::Circle, {0.22f, 0.2f, 0}, {0.38f * beat, 0.3f}, wing, 19)));
  list.items.push_back(
      At(placed, Shape(ShapeKind::Circle, {0, 0, 0}, {0.3f, 0.42f}, {0.15f, 0.1f, 0.08f, 1}, 20)));
  // The glowing belly is the "BugGlow" itself, drawn over the body.
}

void NetLook::Update() {
  const auto* parent = gameObject().parent();
  const auto* swipe = parent != nullptr ? parent->GetComponent<platform::Animation>() : nullptr;
  const bool swiping = swipe != nullptr && swipe->isPlaying();
  swing_ = swiping ? swing_ + static_cast<float>(time().deltaTime) : 0;
}

void NetLook::Draw(platform::DrawList& list) const {
  DrawItem placed = Placed(DrawKind::Shape);
  // A swipe sweeps the hoop from one side across the middle and back.
  const float angle = swing_ > 0 ? 70.0f * std::sin(swing_ / 0.3f * std::numbers::pi_v<float>) : 0;
  placed.rotation = placed.rotation * platform::Quaternion::Euler({0, 0, -angle});
  const Color rim{0.85f, 0.8f, 0.7f, 1};
  list.items.push_back(At(placed, Shape(ShapeKind::Rectangle, {0, -2.6f, 0}, {0.16f, 2.6f},
                                        {0.5f, 0.32f, 0.16f, 1}, 30)));
  list.items.push_back(At(
      placed, Shape(ShapeKind::Circle, {0, -0.6f, 0}, {1.6f, 1.6f}, {0.9f, 0.95f, 1, 0.22f}, 31)));
  for (int i = 0; i < 24; ++i) {
    const float a = static_cast<float>(i) / 24.0f * 2 * std::numbers::pi_v<float>;
    list.items.push_back(
        At(placed, Shape(ShapeKind::Circle, {0.8f * std::cos(a), -0.6f + 0.8f * std::sin(a), 0},
                         {0.1f, 0.1f}, rim, 32)));
  }
}

void HintHand::DrawUi(platform::DrawList& list, const platform::Rect& rect) const {
  const float bob = 0.12f * rect.height * std::sin(Seconds(*this) * 5.0f);
  const float s = rect.height;
  const float x = rect.x + rect.width / 2, y = rect.y + bob;
  const Color skin{1.0f, 0.85f, 0.7f, 1};
  auto poly = [&](const std::vector<Vector2>& points, Color color) {
    platform::OverlayItem item;
    item.kind = platform::OverlayItem::Kind::Polygon;
    item.color = color;
    for (auto& p : points) item.points.push_back({x + p.x * s, y + p.y * s});
    list.overlay.push_back(std::move(item));
  };
  poly({{-0.06f, 0}, {0.06f, 0}, {0.06f, 0.45f}, {-0.06f, 0.45f}}, skin);        // finger
  poly({{-0.2f, 0.4f}, {0.22f, 0.4f}, {0.2f, 0.95f}, {-0.18f, 0.95f}}, skin);    // palm
  poly({{-0.2f, 0.5f}, {-0.34f, 0.62f}, {-0.3f, 0.7f}, {-0.17f, 0.62f}}, skin);  // thumb
  poly({{-0.04f, 0.02f}, {0.04f, 0.02f}, {0.04f, 0.1f}, {-0.04f, 0.1f}}, {1, 1, 1, 0.8f});  // nail
}

void StarRow::DrawUi(platform::DrawList& list, const platform::Rect& rect) const {
  const auto* label = gameObject().GetComponent<platform::Text>();
  const std::size_t count = label != nullptr ? label->text.size() : 0;
  const float r = std::min(rect.height * 0.42f, rect.width / 7);
  const float cy = rect.y + rect.height / 2;
  for (std::size_t i = 0; i < 3; ++i) {
    const float cx = rect.x + rect.width / 2 + (static_cast<float>(i) - 1) * r * 2.2f;
    platform::OverlayItem star;
    star.kind = platform::OverlayItem::Kind::Polygon;
    star.color = i < count ? Color{1, 0.85f, 0.1f, 1} : Color{0.3f, 0.22f, 0.05f, 0.5f};
    // A five-pointed star is not convex: five triangles and a pentagon.
    platform::OverlayItem centre = star;
    for (int k = 0; k < 5; ++k) {
      const float a = -std::numbers::pi_v<float> / 2 +
                      static_cast<float>(k) * 2 * std::numbers::pi_v<float> / 5;
      const float b = a + std::numbers::pi_v<float> / 5;
      const float c = a - std::numbers::pi_v<float> / 5;
      platform::OverlayItem point = star;
      point.points = {{cx + r * std::cos(a), cy + r * std::sin(a)},
                      {cx + 0.4f * r * std::cos(b), cy + 0.4f * r * std::sin(b)},
                      {cx + 0.4f * r * std::cos(c), cy + 0.4f * r * std::sin(c)}};
      list.overlay.push_back(std::move(point));
      centre.points.push_back({cx + 0.4f * r * std::cos(b), cy + 0.4f * r * std::sin(b)});
    }
    list.overlay.push_back(std::move(centre));
  }
}

}  // namespace scenes
