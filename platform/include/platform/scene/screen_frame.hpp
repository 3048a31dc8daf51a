// Screen frame: a finished frame as screen-space primitives, the only thing a
// backend's display draws. The core turns the draw list into it (camera
// projection, shape outlines, glows, particle sparks, text boxes), so every
// backend shows the same scene the same way and a new one only needs
// triangles, rectangles, text and a clip rectangle.
//
// Coordinates are pixels of the drawable, origin top left, y down. Primitives
// are drawn in order. Glows (lights and particle sparks) keep what they are
// besides their triangles, so that a backend without vertex colours can draw
// each as a sprite made once per colour and size. Triangles index into the frame's shared vertex
// pool: a primitive's indices are relative to its firstVertex.
//
// Limitations: perspective views project points without clipping at the near
// plane (an item whose centre or outline lies behind the camera is skipped).
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "platform/core/math.hpp"
#include "platform/scene/draw_list.hpp"

namespace platform {

enum class BlendMode {
  /// Replaces what is below (a view's background).
  None = 0,
  /// Alpha blending.
  Alpha = 1,
  /// Adds its colour times its alpha (glows).
  Add = 2
};

struct ScreenVertex {
  Vector2 position;
  Color color;
  friend bool operator==(const ScreenVertex&, const ScreenVertex&) = default;
};

struct ScreenPrimitive {
  enum class Kind {
    /// Later primitives are clipped to `rect`; an empty rect lifts the clip.
    Clip = 0,
    Triangles = 1,
    FillRect = 2,
    /// A one-pixel outline of `rect`.
    FrameRect = 3,
    /// `text` (UTF-8) `fontSize` pixels high in `rect`: aligned horizontally,
    /// centred vertically, wrapped at the rect's width when it has one.
    Text = 4,
    /// A round glow added onto what is below: `rect` is the square around
    /// it, `color` its colour with its strength as alpha. It carries its
    /// triangles as well (a bright centre, rings of falling alpha), so a
    /// backend can draw it as triangles or as one cached soft sprite.
    Glow = 5
  };
  Kind kind = Kind::FillRect;
  BlendMode blend = BlendMode::Alpha;
  Rect rect;
  Color color;
  std::size_t firstVertex = 0;
  std::size_t vertexCount = 0;
  std::size_t firstIndex = 0;
  std::size_t indexCount = 0;
  std::string text;
  float fontSize = 0;
  TextAlign align = TextAlign::Left;
  bool monospace = false;
  friend bool operator==(const ScreenPrimitive&, const ScreenPrimitive&) = default;
};

struct ScreenFrame {
  float width = 0;
  float height = 0;
  /// The whole screen is cleared to this before the first primitive.
  Color clearColor = Color::Black();
  std::vector<ScreenPrimitive> primitives;
  std::vector<ScreenVertex> vertices;
  std::vector<int> indices;

  void Clear() {
    primitives.clear();
    vertices.clear();
    indices.clear();
  }
  friend bool operator==(const ScreenFrame&, const ScreenFrame&) = default;
};

/// How a glow falls off from its centre: the alpha (times its strength) at
/// each fraction of its radius, linear in between, nothing beyond.
struct GlowStop {
  float radius;
  float alpha;
};
inline constexpr std::array<GlowStop, 5> kGlowFalloff = {
    {{0.0f, 1.0f}, {0.2f, 0.6f}, {0.45f, 0.25f}, {0.7f, 0.08f}, {1.0f, 0.0f}}};

/// Segments of a circle's outline, and of each ring of a large glow (small
/// glows and sparks use 8 or 16).
inline constexpr int kScreenCircleSegments = 48;

/// Replaces `frame` with the primitives of `list` (keeping its allocations).
/// Each view clears its viewport to its background and draws the world items
/// (lowest sort order first); without a view the world is drawn through a
/// default one. The overlay follows, unclipped.
void BuildScreenFrame(const DrawList& list, ScreenFrame& frame);

/// Where a world point shows on the screen of `list`, through its last view
/// (the one drawn on top; a default one without views): what a finger must
/// touch to point at it. False behind a perspective camera.
[[nodiscard]] bool WorldToScreen(const DrawList& list, Vector3 world, Vector2& screen);
/// The world point under a screen point, on the plane z = `depth` of the
/// last orthographic view: where a touch lands in the world. False when the
/// last view is a perspective one.
[[nodiscard]] bool ScreenToWorld(const DrawList& list, Vector2 screen, Vector3& world,
                                 float depth = 0);

}  // namespace platform
