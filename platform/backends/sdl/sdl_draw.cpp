// The draw list on an SDL renderer: every view clears its part of the screen
// and draws the world items (lowest sort order first), then the overlay goes
// on top in screen pixels.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "sdl_painter.hpp"

namespace platform::sdl {

namespace {

constexpr int kCircleSegments = 48;

SDL_Color ToSdl(Color c, float alphaScale = 1.0f) {
  auto byte = [](float v) {
    return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255));
  };
  return {byte(c.r), byte(c.g), byte(c.b), byte(c.a * alphaScale)};
}

// World to screen for one view.
class Projection {
 public:
  Projection(const DrawView& view, SDL_FRect viewport)
      : view_(view), viewport_(viewport), inverse_(view.rotation.Inverse()) {
    if (view.orthographic) {
      unitPixels_ = viewport.h / (2.0f * std::max(view.orthographicSize, 1e-3f));
    } else {
      const float half =
          std::clamp(view.fieldOfView, 1.0f, 179.0f) * std::numbers::pi_v<float> / 360;
      unitPixels_ = viewport.h / 2.0f / std::tan(half);
    }
  }

  /// False for a point behind a perspective camera. `pixelsPerUnit` is the
  /// scale at that point's depth.
  bool Project(Vector3 world, SDL_FPoint& out, float& pixelsPerUnit) const {
    const Vector3 p = inverse_ * (world - view_.position);
    pixelsPerUnit = unitPixels_;
    if (!view_.orthographic) {
      if (p.z < 0.01f) return false;
      pixelsPerUnit = unitPixels_ / p.z;
    }
    out.x = viewport_.x + viewport_.w / 2 + p.x * pixelsPerUnit;
    out.y = viewport_.y + viewport_.h / 2 - p.y * pixelsPerUnit;
    return true;
  }

 private:
  DrawView view_;
  SDL_FRect viewport_;
  Quaternion inverse_;
  float unitPixels_ = 1;
};

// The outline of an item's shape in its own plane, before scale.
std::vector<Vector3> Outline(ShapeKind shape, Vector2 size) {
  std::vector<Vector3> points;
  if (shape == ShapeKind::Circle) {
    for (int i = 0; i < kCircleSegments; ++i) {
      const float a = 2 * std::numbers::pi_v<float> * static_cast<float>(i) / kCircleSegments;
      points.push_back({std::cos(a) * size.x / 2, std::sin(a) * size.y / 2, 0});
    }
  } else {
    points = {{-size.x / 2, -size.y / 2, 0},
              {size.x / 2, -size.y / 2, 0},
              {size.x / 2, size.y / 2, 0},
              {-size.x / 2, size.y / 2, 0}};
  }
  return points;
}

void FillPolygon(SDL_Renderer* renderer, const std::vector<SDL_FPoint>& points, SDL_Color color) {
  if (points.size() < 3) return;
  std::vector<SDL_Vertex> vertices;
  vertices.reserve(points.size());
  for (const SDL_FPoint& p : points) vertices.push_back({p, color, {0, 0}});
  std::vector<int> indices;
  for (int i = 1; i + 1 < static_cast<int>(points.size()); ++i) {
    indices.insert(indices.end(), {0, i, i + 1});
  }
  SDL_RenderGeometry(renderer, nullptr, vertices.data(), static_cast<int>(vertices.size()),
                     indices.data(), static_cast<int>(indices.size()));
}

// A soft round glow: a bright centre and rings of falling alpha, added onto
// what is below. The centre is one vertex: coincident ones would make empty
// triangles, which the software renderer fills wrongly.
void Glow(SDL_Renderer* renderer, SDL_FPoint centre, float radius, Color color, float strength) {
  if (radius < 0.5f || strength <= 0) return;
  constexpr float kRings[] = {0.2f, 0.45f, 0.7f, 1.0f};
  constexpr float kAlpha[] = {0.6f, 0.25f, 0.08f, 0.0f};
  constexpr int kRingCount = 4;
  const float alpha = std::min(1.0f, strength);
  std::vector<SDL_Vertex> vertices;
  std::vector<int> indices;
  vertices.push_back({centre, ToSdl(color, alpha), {0, 0}});
  for (int r = 0; r < kRingCount; ++r) {
    const SDL_Color c = ToSdl(color, alpha * kAlpha[r]);
    for (int i = 0; i < kCircleSegments; ++i) {
      const float a = 2 * std::numbers::pi_v<float> * static_cast<float>(i) / kCircleSegments;
      const float d = radius * kRings[r];
      vertices.push_back({{centre.x + std::cos(a) * d, centre.y + std::sin(a) * d}, c, {0, 0}});
    }
  }
  for (int i = 0; i < kCircleSegments; ++i) {
    indices.insert(indices.end(), {0, 1 + i, 1 + (i + 1) % kCircleSegments});
  }
  for (int r = 0; r + 1 < kRingCount; ++r) {
    for (int i = 0; i < kCircleSegments; ++i) {
      const int j = (i + 1) % kCircleSegments;
      const int a = 1 + r * kCircleSegments + i;
      const int b = 1 + r * kCircleSegments + j;
      const int c = 1 + (r + 1) * kCircleSegments + i;
      const int d = 1 + (r + 1) * kCircleSegments + j;
      indices.insert(indices.end(), {a, c, d, a, d, b});
    }
  }
  SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_ADD);
  SDL_RenderGeometry(renderer, nullptr, vertices.data(), static_cast<int>(vertices.size()),
                     indices.data(), static_cast<int>(indices.size()));
  SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
}

}  // namespace

void Painter::Paint(const DrawList& list) {
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  if (list.views.empty()) {
    // Without a camera the world is still shown, through a default view.
    PaintView(list, DrawView{});
  }
  for (const DrawView& view : list.views) PaintView(list, view);
  SDL_RenderSetClipRect(renderer_, nullptr);
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  for (const OverlayItem& item : list.overlay) PaintOverlay(item);
  text_.EndFrame();
}

void Painter::PaintView(const DrawList& list, const DrawView& view) {
  const SDL_FRect viewport{view.viewport.x * list.screenWidth, view.viewport.y * list.screenHeight,
                           view.viewport.width * list.screenWidth,
                           view.viewport.height * list.screenHeight};
  const SDL_Rect clip{
      static_cast<int>(std::floor(viewport.x)), static_cast<int>(std::floor(viewport.y)),
      static_cast<int>(std::ceil(viewport.w)), static_cast<int>(std::ceil(viewport.h))};
  SDL_RenderSetClipRect(renderer_, &clip);
  const SDL_Color background = ToSdl(view.background);
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(renderer_, background.r, background.g, background.b, background.a);
  SDL_RenderFillRectF(renderer_, &viewport);
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);

  std::vector<const DrawItem*> order;
  order.reserve(list.items.size());
  for (const DrawItem& item : list.items) order.push_back(&item);
  std::stable_sort(order.begin(), order.end(), [](const DrawItem* a, const DrawItem* b) {
    return a->sortOrder < b->sortOrder;
  });
  for (const DrawItem* item : order) PaintItem(*item, view, viewport);
}

void Painter::PaintItem(const DrawItem& item, const DrawView& view, const SDL_FRect& viewport) {
  const Projection projection(view, viewport);
  SDL_FPoint centre;
  float unit = 1;
  if (!projection.Project(item.position, centre, unit)) return;
  const float scale = std::max(std::abs(item.scale.x), std::abs(item.scale.y));

  switch (item.kind) {
    case DrawKind::Shape:
    case DrawKind::Sprite: {
      std::vector<SDL_FPoint> points;
      for (const Vector3& local : Outline(item.shape, item.size)) {
        SDL_FPoint p;
        float ignored;
        if (!projection.Project(item.position + item.rotation * Scale(item.scale, local), p,
                                ignored)) {
          return;
        }
        points.push_back(p);
      }
      FillPolygon(renderer_, points, ToSdl(item.color));
      break;
    }
    case DrawKind::Light:
      Glow(renderer_, centre, item.range * scale * unit, item.color, item.intensity);
      break;
    case DrawKind::Particles: {
      // A few sparks drifting outwards from the emitter, brighter near it.
      const float t = static_cast<float>(SDL_GetTicks64() % 100000) / 1000.0f;
      const int sparks = std::clamp(static_cast<int>(item.intensity), 3, 24);
      for (int k = 0; k < sparks; ++k) {
        const float life = std::fmod(static_cast<float>(k) * 0.618f + t * 0.5f, 1.0f);
        const float angle = static_cast<float>(k) * 2.39996f;
        const float reach = (0.2f + 0.8f * life) * scale * unit;
        const SDL_FPoint p{centre.x + std::cos(angle) * reach, centre.y + std::sin(angle) * reach};
        Glow(renderer_, p, 0.08f * scale * unit + 2, item.color, 1.0f - life);
      }
      break;
    }
    case DrawKind::Text: {
      const float pixels = item.size.y * std::abs(item.scale.y) * unit;
      text_.Draw(item.name, pixels, {centre.x, centre.y - pixels, 0, 2 * pixels}, TextAlign::Center,
                 item.color);
      break;
    }
  }
}

void Painter::PaintOverlay(const OverlayItem& item) {
  const SDL_FRect rect{item.rect.x, item.rect.y, item.rect.width, item.rect.height};
  const SDL_Color c = ToSdl(item.color);
  switch (item.kind) {
    case OverlayItem::Kind::Fill:
    case OverlayItem::Kind::Image:
      SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
      SDL_RenderFillRectF(renderer_, &rect);
      break;
    case OverlayItem::Kind::Frame:
      SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
      SDL_RenderDrawRectF(renderer_, &rect);
      break;
    case OverlayItem::Kind::Text:
      text_.Draw(item.text, item.fontSize, rect, item.align, item.color);
      break;
  }
}

}  // namespace platform::sdl
