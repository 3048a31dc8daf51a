// Drawable components: what puts world items on the draw list.
//
//   SpriteRenderer  a filled shape or a named sprite with a colour
//   TextMesh        text in the world (pop-up numbers)
//   Light           a glow of a colour and intensity
//   ParticleSystem  an emitter; its start colour tints new particles
//   Camera          a view (see camera.hpp)
//
// Each draws at its object's world pose; disabled components and inactive
// objects draw nothing.
#pragma once

#include <string>

#include "platform/scene/component.hpp"
#include "platform/scene/draw_list.hpp"

namespace platform {

class Drawable : public Component {
 public:
  virtual void Draw(DrawList& list) const = 0;

 protected:
  Drawable() = default;
  Drawable(const Drawable&) = default;
  /// The item at the object's world pose.
  [[nodiscard]] DrawItem Placed(DrawKind kind) const;
};

class SpriteRenderer : public Drawable {
 public:
  ShapeKind shape = ShapeKind::Rectangle;
  /// Empty: a filled shape; otherwise the backend's sprite of that name.
  std::string sprite;
  Vector2 size{1, 1};
  Color color;
  int sortOrder = 0;

  void Draw(DrawList& list) const override;
};

class TextMesh : public Drawable {
 public:
  std::string text;
  Color color;
  /// Height of a line in world units.
  float characterSize = 1;
  int sortOrder = 0;

  void Draw(DrawList& list) const override;
};

class Light : public Drawable {
 public:
  Color color;
  float intensity = 1;
  float range = 10;
  int sortOrder = 0;

  void Draw(DrawList& list) const override;
};

class ParticleSystem : public Drawable {
 public:
  Color startColor;
  /// Particles per second while playing.
  float emissionRate = 10;
  /// Seconds a play lasts, its sparks fading over the last third of a
  /// second (a burst); 0: until stopped.
  float duration = 0;
  /// Starts playing when it awakes.
  bool playOnAwake = true;

  /// Starts the particles from the emitter, unless they are playing already.
  void Play();
  void Stop() { playing_ = false; }
  [[nodiscard]] bool isPlaying() const { return playing_; }

  void Awake() override;
  void Draw(DrawList& list) const override;

 private:
  bool playing_ = false;
  double playStart_ = 0;  // game clock
};

}  // namespace platform
