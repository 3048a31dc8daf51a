// A frame's screen-space primitives on an SDL renderer, in order. The core
// has done the projection, outlines, glows and particles (screen_frame.hpp).
#include <algorithm>
#include <cmath>

#include "sdl_painter.hpp"

namespace platform::sdl {

namespace {

SDL_Color ToSdl(Color c) {
  auto byte = [](float v) {
    return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255));
  };
  return {byte(c.r), byte(c.g), byte(c.b), byte(c.a)};
}

SDL_BlendMode ToSdl(BlendMode mode) {
  switch (mode) {
    case BlendMode::None:
      return SDL_BLENDMODE_NONE;
    case BlendMode::Add:
      return SDL_BLENDMODE_ADD;
    case BlendMode::Alpha:
      break;
  }
  return SDL_BLENDMODE_BLEND;
}

SDL_FRect ToSdl(const Rect& r) {
  return {r.x, r.y, r.width, r.height};
}

}  // namespace

void Painter::Paint(const ScreenFrame& frame) {
  const SDL_Color clear = ToSdl(frame.clearColor);
  SDL_RenderSetClipRect(renderer_, nullptr);
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(renderer_, clear.r, clear.g, clear.b, clear.a);
  SDL_RenderClear(renderer_);
  for (const ScreenPrimitive& p : frame.primitives) {
    const SDL_Color c = ToSdl(p.color);
    const SDL_FRect rect = ToSdl(p.rect);
    switch (p.kind) {
      case ScreenPrimitive::Kind::Clip:
        if (p.rect.width > 0 && p.rect.height > 0) {
          const SDL_Rect clip{static_cast<int>(p.rect.x), static_cast<int>(p.rect.y),
                              static_cast<int>(p.rect.width), static_cast<int>(p.rect.height)};
          SDL_RenderSetClipRect(renderer_, &clip);
        } else {
          SDL_RenderSetClipRect(renderer_, nullptr);
        }
        break;
      case ScreenPrimitive::Kind::Triangles:
      case ScreenPrimitive::Kind::Glow:  // vertex colours make it smooth
        PaintTriangles(frame, p);
        break;
      case ScreenPrimitive::Kind::FillRect:
        SDL_SetRenderDrawBlendMode(renderer_, ToSdl(p.blend));
        SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
        SDL_RenderFillRectF(renderer_, &rect);
        break;
      case ScreenPrimitive::Kind::FrameRect:
        SDL_SetRenderDrawBlendMode(renderer_, ToSdl(p.blend));
        SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
        SDL_RenderDrawRectF(renderer_, &rect);
        break;
      case ScreenPrimitive::Kind::Text:
        SDL_SetRenderDrawBlendMode(renderer_, ToSdl(p.blend));
        text_.Draw(p.text, p.fontSize, rect, p.align, p.color, p.monospace);
        break;
    }
  }
  SDL_RenderSetClipRect(renderer_, nullptr);
  text_.EndFrame();
}

void Painter::PaintTriangles(const ScreenFrame& frame, const ScreenPrimitive& p) {
  if (p.vertexCount == 0 || p.indexCount == 0 ||
      p.firstVertex + p.vertexCount > frame.vertices.size() ||
      p.firstIndex + p.indexCount > frame.indices.size()) {
    return;
  }
  vertices_.clear();
  for (std::size_t i = p.firstVertex; i < p.firstVertex + p.vertexCount; ++i) {
    const ScreenVertex& v = frame.vertices[i];
    vertices_.push_back({{v.position.x, v.position.y}, ToSdl(v.color), {0, 0}});
  }
  SDL_SetRenderDrawBlendMode(renderer_, ToSdl(p.blend));
  SDL_RenderGeometry(renderer_, nullptr, vertices_.data(), static_cast<int>(vertices_.size()),
                     frame.indices.data() + p.firstIndex, static_cast<int>(p.indexCount));
}

}  // namespace platform::sdl
