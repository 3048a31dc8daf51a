#include "platform/scene/screen_frame.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <utility>
#include <vector>

namespace platform {

namespace {

constexpr int kSegments = kScreenCircleSegments;

// Rings of a glow around its centre (the falloff's stops after the first);
// a small glow (a spark) needs fewer segments to look round.
constexpr std::size_t kGlowRingCount = kGlowFalloff.size() - 1;
constexpr std::array<int, 3> kCircleSegments = {8, 16, kSegments};

// Points of the unit circle for each segment count above, made once.
const std::vector<Vector2>& UnitCircle(int segments) {
  static const std::array<std::vector<Vector2>, kCircleSegments.size()> circles = [] {
    std::array<std::vector<Vector2>, kCircleSegments.size()> made;
    for (std::size_t k = 0; k < made.size(); ++k) {
      const int n = kCircleSegments[k];
      for (int i = 0; i < n; ++i) {
        const float a = 2 * std::numbers::pi_v<float> * static_cast<float>(i) / n;
        made[k].push_back({std::cos(a), std::sin(a)});
      }
    }
    return made;
  }();
  for (std::size_t k = 0; k < circles.size(); ++k) {
    if (kCircleSegments[k] == segments) return circles[k];
  }
  return circles.back();
}

int GlowSegments(float radius) {
  return radius < 6 ? kCircleSegments[0] : radius < 24 ? kCircleSegments[1] : kCircleSegments[2];
}

// Most of a 2D scene is unrotated: skipping those rotations halves the
// cost of a frame's outlines.
bool IsIdentity(Quaternion q) {
  return q.x == 0 && q.y == 0 && q.z == 0;
}

Vector3 Rotated(Quaternion q, Vector3 v) {
  return IsIdentity(q) ? v : q * v;
}

Color WithAlpha(Color c, float scale) {
  c.a *= scale;
  return c;
}

// World to screen for one view.
class Projection {
 public:
  Projection(const DrawView& view, Rect viewport)
      : view_(view), viewport_(viewport), inverse_(view.rotation.Inverse()) {
    if (view.orthographic) {
      // A screen narrower than the view's aspect shows its whole width.
      const float height = view.minimumAspect > 0
                               ? std::min(viewport.height, viewport.width / view.minimumAspect)
                               : viewport.height;
      unitPixels_ = height / (2.0f * std::max(view.orthographicSize, 1e-3f));
    } else {
      const float half =
          std::clamp(view.fieldOfView, 1.0f, 179.0f) * std::numbers::pi_v<float> / 360;
      unitPixels_ = viewport.height / 2.0f / std::tan(half);
    }
  }

  /// A world point, or a world direction, in the camera's own axes.
  [[nodiscard]] Vector3 ToView(Vector3 world) const {
    return Rotated(inverse_, world - view_.position);
  }
  [[nodiscard]] Vector3 DirectionToView(Vector3 world) const { return Rotated(inverse_, world); }
  /// An orthographic view's screen point back in the world, at the camera's
  /// own depth `viewDepth`.
  [[nodiscard]] Vector3 FromScreen(Vector2 screen, float viewDepth) const {
    const Vector3 local{(screen.x - viewport_.x - viewport_.width / 2) / unitPixels_,
                        -(screen.y - viewport_.y - viewport_.height / 2) / unitPixels_, viewDepth};
    return view_.position + Rotated(view_.rotation, local);
  }

  /// A point in the camera's axes on the screen; false behind a perspective
  /// camera. `pixelsPerUnit` is the scale at that point's depth.
  bool ProjectView(Vector3 p, Vector2& out, float& pixelsPerUnit) const {
    pixelsPerUnit = unitPixels_;
    if (!view_.orthographic) {
      if (p.z < 0.01f) return false;
      pixelsPerUnit = unitPixels_ / p.z;
    }
    out.x = viewport_.x + viewport_.width / 2 + p.x * pixelsPerUnit;
    out.y = viewport_.y + viewport_.height / 2 - p.y * pixelsPerUnit;
    return true;
  }

 private:
  DrawView view_;
  Rect viewport_;
  Quaternion inverse_;
  float unitPixels_ = 1;
};

class Builder {
 public:
  explicit Builder(ScreenFrame& frame) : frame_(frame) {}

  void View(const DrawList& list, const DrawView& view, const std::vector<const DrawItem*>& order) {
    const Rect viewport{view.viewport.x * list.screenWidth, view.viewport.y * list.screenHeight,
                        view.viewport.width * list.screenWidth,
                        view.viewport.height * list.screenHeight};
    // Whole pixels, covering every pixel the viewport touches.
    const float left = std::floor(viewport.x);
    const float top = std::floor(viewport.y);
    Clip({left, top, std::ceil(viewport.width), std::ceil(viewport.height)});
    ScreenPrimitive& background = Push(ScreenPrimitive::Kind::FillRect, BlendMode::None);
    background.rect = viewport;
    background.color = view.background;
    const Projection projection(view, viewport);
    for (const DrawItem* item : order) Item(*item, projection);
  }

  void Overlay(const OverlayItem& item) {
    switch (item.kind) {
      case OverlayItem::Kind::Fill:
      case OverlayItem::Kind::Image: {
        ScreenPrimitive& p = Push(ScreenPrimitive::Kind::FillRect, BlendMode::Alpha);
        p.rect = item.rect;
        p.color = item.color;
        break;
      }
      case OverlayItem::Kind::Frame: {
        ScreenPrimitive& p = Push(ScreenPrimitive::Kind::FrameRect, BlendMode::Alpha);
        p.rect = item.rect;
        p.color = item.color;
        break;
      }
      case OverlayItem::Kind::Text:
        Text(item.text, item.fontSize, item.rect, item.align, item.color, item.monospace);
        break;
      case OverlayItem::Kind::Polygon: {
        if (item.points.size() < 3) break;
        const std::size_t first = frame_.vertices.size();
        const std::size_t firstIndex = frame_.indices.size();
        for (const Vector2& point : item.points) frame_.vertices.push_back({point, item.color});
        const int count = static_cast<int>(item.points.size());
        for (int i = 1; i + 1 < count; ++i)
          frame_.indices.insert(frame_.indices.end(), {0, i, i + 1});
        Triangles(BlendMode::Alpha, first, firstIndex);
        break;
      }
    }
  }

  void Clip(Rect rect) {
    ScreenPrimitive& p = Push(ScreenPrimitive::Kind::Clip, BlendMode::None);
    p.rect = rect;
  }

 private:
  ScreenPrimitive& Push(ScreenPrimitive::Kind kind, BlendMode blend) {
    ScreenPrimitive& p = frame_.primitives.emplace_back();
    p.kind = kind;
    p.blend = blend;
    return p;
  }

  void Item(const DrawItem& item, const Projection& projection) {
    const Vector3 origin = projection.ToView(item.position);
    Vector2 centre;
    float unit = 1;
    if (!projection.ProjectView(origin, centre, unit)) return;
    const float scale = std::max(std::abs(item.scale.x), std::abs(item.scale.y));
    switch (item.kind) {
      case DrawKind::Shape:
      case DrawKind::Sprite:
        Shape(item, projection, origin);
        break;
      case DrawKind::Light:
        Glow(centre, item.range * scale * unit, item.color, item.intensity);
        break;
      case DrawKind::Particles:
        Sparks(item, centre, scale * unit);
        break;
      case DrawKind::Text: {
        const float pixels = item.size.y * std::abs(item.scale.y) * unit;
        Text(item.name, pixels, {centre.x, centre.y - pixels, 0, 2 * pixels}, TextAlign::Center,
             item.color);
        break;
      }
    }
  }

  // A filled convex outline in the item's plane, as a fan from its first
  // point. The plane's axes are turned into the view once per item.
  void Shape(const DrawItem& item, const Projection& projection, Vector3 origin) {
    const Vector3 axisX =
        projection.DirectionToView(Rotated(item.rotation, Vector3{item.scale.x, 0, 0}));
    const Vector3 axisY =
        projection.DirectionToView(Rotated(item.rotation, Vector3{0, item.scale.y, 0}));
    const std::size_t first = frame_.vertices.size();
    const auto add = [&](float x, float y) {
      Vector2 p;
      float ignored;
      if (!projection.ProjectView(origin + axisX * x + axisY * y, p, ignored)) return false;
      frame_.vertices.push_back({p, item.color});
      return true;
    };
    const float hx = item.size.x / 2;
    const float hy = item.size.y / 2;
    bool placed = true;
    if (item.shape == ShapeKind::Circle) {
      for (const Vector2& u :
           UnitCircle(CircleSegments(projection, origin, axisX * hx, axisY * hy)))
        placed = placed && add(u.x * hx, u.y * hy);
    } else {
      placed = add(-hx, -hy) && add(hx, -hy) && add(hx, hy) && add(-hx, hy);
    }
    if (!placed) {
      frame_.vertices.resize(first);
      return;
    }
    const int count = static_cast<int>(frame_.vertices.size() - first);
    const std::size_t firstIndex = frame_.indices.size();
    for (int i = 1; i + 1 < count; ++i) frame_.indices.insert(frame_.indices.end(), {0, i, i + 1});
    Triangles(BlendMode::Alpha, first, firstIndex);
  }

  // As many segments as a circle's size on the screen needs: the jar of a
  // good round holds a hundred small bugs, each of a few circles.
  static int CircleSegments(const Projection& projection, Vector3 origin, Vector3 halfX,
                            Vector3 halfY) {
    Vector2 centre, x, y;
    float ignored;
    if (!projection.ProjectView(origin, centre, ignored) ||
        !projection.ProjectView(origin + halfX, x, ignored) ||
        !projection.ProjectView(origin + halfY, y, ignored)) {
      return kSegments;
    }
    const auto length = [](Vector2 v) { return std::sqrt(v.x * v.x + v.y * v.y); };
    return GlowSegments(std::max(length(x - centre), length(y - centre)));
  }

  // A soft round glow: a bright centre and rings of falling alpha, added onto
  // what is below (kGlowFalloff). The centre is one vertex: coincident ones
  // would make empty triangles, which software renderers fill wrongly. Every glow of a size
  // class shares one index pattern (indices are relative to a primitive's
  // first vertex).
  void Glow(Vector2 centre, float radius, Color color, float strength) {
    if (radius < 0.5f || strength <= 0) return;
    const int segments = GlowSegments(radius);
    const float alpha = std::min(1.0f, strength);
    const std::size_t first = frame_.vertices.size();
    frame_.vertices.push_back({centre, WithAlpha(color, alpha)});
    const std::vector<Vector2>& circle = UnitCircle(segments);
    for (std::size_t r = 1; r <= kGlowRingCount; ++r) {
      const Color c = WithAlpha(color, alpha * kGlowFalloff[r].alpha);
      const float d = radius * kGlowFalloff[r].radius;
      for (const Vector2& u : circle) {
        frame_.vertices.push_back({{centre.x + u.x * d, centre.y + u.y * d}, c});
      }
    }
    const auto [firstIndex, indexCount] = GlowIndices(segments);
    ScreenPrimitive& p = Push(ScreenPrimitive::Kind::Glow, BlendMode::Add);
    p.rect = {centre.x - radius, centre.y - radius, 2 * radius, 2 * radius};
    p.color = WithAlpha(color, alpha);  // the centre's colour
    p.firstVertex = first;
    p.vertexCount = frame_.vertices.size() - first;
    p.firstIndex = firstIndex;
    p.indexCount = indexCount;
  }

  // The triangles of a glow with `segments` segments per ring, written into
  // the frame the first time a glow of that size needs them.
  std::pair<std::size_t, std::size_t> GlowIndices(int segments) {
    for (const GlowPattern& pattern : glowPatterns_) {
      if (pattern.segments == segments) return {pattern.firstIndex, pattern.indexCount};
    }
    const std::size_t firstIndex = frame_.indices.size();
    for (int i = 0; i < segments; ++i) {
      frame_.indices.insert(frame_.indices.end(), {0, 1 + i, 1 + (i + 1) % segments});
    }
    constexpr int kRingCount = static_cast<int>(kGlowRingCount);
    for (int r = 0; r + 1 < kRingCount; ++r) {
      for (int i = 0; i < segments; ++i) {
        const int j = (i + 1) % segments;
        const int a = 1 + r * segments + i;
        const int b = 1 + r * segments + j;
        const int c = 1 + (r + 1) * segments + i;
        const int d = 1 + (r + 1) * segments + j;
        frame_.indices.insert(frame_.indices.end(), {a, c, d, a, d, b});
      }
    }
    glowPatterns_.push_back({segments, firstIndex, frame_.indices.size() - firstIndex});
    return {firstIndex, frame_.indices.size() - firstIndex};
  }

  // A few sparks drifting outwards from the emitter, brighter near it; they
  // move with the seconds the emitter has played on the game clock.
  void Sparks(const DrawItem& item, Vector2 centre, float pixelsPerUnit) {
    const float t = std::fmod(item.time, 100.0f);
    const int sparks = std::clamp(static_cast<int>(item.intensity), 3, 24);
    for (int k = 0; k < sparks; ++k) {
      const float life = std::fmod(static_cast<float>(k) * 0.618f + t * 0.5f, 1.0f);
      const float angle = static_cast<float>(k) * 2.39996f;
      const float reach = (0.2f + 0.8f * life) * pixelsPerUnit;
      const Vector2 p{centre.x + std::cos(angle) * reach, centre.y + std::sin(angle) * reach};
      Glow(p, 0.08f * pixelsPerUnit + 2, item.color, 1.0f - life);
    }
  }

  void Text(const std::string& text, float pixels, Rect box, TextAlign align, Color color,
            bool monospace = false) {
    if (text.empty() || pixels < 1) return;
    ScreenPrimitive& p = Push(ScreenPrimitive::Kind::Text, BlendMode::Alpha);
    p.text = text;
    p.fontSize = pixels;
    p.rect = box;
    p.align = align;
    p.color = color;
    p.monospace = monospace;
  }

  void Triangles(BlendMode blend, std::size_t firstVertex, std::size_t firstIndex) {
    ScreenPrimitive& p = Push(ScreenPrimitive::Kind::Triangles, blend);
    p.firstVertex = firstVertex;
    p.vertexCount = frame_.vertices.size() - firstVertex;
    p.firstIndex = firstIndex;
    p.indexCount = frame_.indices.size() - firstIndex;
  }

  struct GlowPattern {
    int segments;
    std::size_t firstIndex;
    std::size_t indexCount;
  };
  ScreenFrame& frame_;
  std::vector<GlowPattern> glowPatterns_;
};

}  // namespace

void BuildScreenFrame(const DrawList& list, ScreenFrame& frame) {
  frame.Clear();
  frame.width = list.screenWidth;
  frame.height = list.screenHeight;
  frame.clearColor = Color::Black();
  std::vector<const DrawItem*> order;
  order.reserve(list.items.size());
  for (const DrawItem& item : list.items) order.push_back(&item);
  std::stable_sort(order.begin(), order.end(), [](const DrawItem* a, const DrawItem* b) {
    return a->sortOrder < b->sortOrder;
  });
  Builder builder(frame);
  if (list.views.empty()) builder.View(list, DrawView{}, order);
  for (const DrawView& view : list.views) builder.View(list, view, order);
  builder.Clip({});
  for (const OverlayItem& item : list.overlay) builder.Overlay(item);
}

namespace {

Rect ViewportPixels(const DrawList& list, const DrawView& view) {
  return {view.viewport.x * list.screenWidth, view.viewport.y * list.screenHeight,
          view.viewport.width * list.screenWidth, view.viewport.height * list.screenHeight};
}

DrawView LastView(const DrawList& list) {
  return list.views.empty() ? DrawView{} : list.views.back();
}

}  // namespace

bool WorldToScreen(const DrawList& list, Vector3 world, Vector2& screen) {
  const DrawView view = LastView(list);
  const Projection projection(view, ViewportPixels(list, view));
  float unit = 1;
  return projection.ProjectView(projection.ToView(world), screen, unit);
}

bool ScreenToWorld(const DrawList& list, Vector2 screen, Vector3& world, float depth) {
  const DrawView view = LastView(list);
  if (!view.orthographic) return false;
  const Projection projection(view, ViewportPixels(list, view));
  // The plane z = depth, in the camera's axes (a 2D camera looks along z).
  const float viewDepth = projection.ToView({0, 0, depth}).z;
  world = projection.FromScreen(screen, viewDepth);
  return true;
}

}  // namespace platform
