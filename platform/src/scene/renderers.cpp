#include "platform/scene/renderers.hpp"

#include <algorithm>

#include "platform/core/app.hpp"
#include "platform/scene/camera.hpp"
#include "platform/scene/game_object.hpp"

namespace platform {

DrawItem Drawable::Placed(DrawKind kind) const {
  DrawItem item;
  item.kind = kind;
  item.position = gameObject().position();
  item.rotation = gameObject().rotation();
  item.scale = gameObject().lossyScale();
  return item;
}

void SpriteRenderer::Draw(DrawList& list) const {
  DrawItem item = Placed(sprite.empty() ? DrawKind::Shape : DrawKind::Sprite);
  item.shape = shape;
  item.name = sprite;
  item.size = size;
  item.color = color;
  item.sortOrder = sortOrder;
  list.items.push_back(std::move(item));
}

void TextMesh::Draw(DrawList& list) const {
  DrawItem item = Placed(DrawKind::Text);
  item.name = text;
  item.color = color;
  item.size = {characterSize, characterSize};
  item.sortOrder = sortOrder;
  list.items.push_back(std::move(item));
}

void Light::Draw(DrawList& list) const {
  DrawItem item = Placed(DrawKind::Light);
  item.color = color;
  item.intensity = intensity;
  item.range = range;
  item.sortOrder = sortOrder;
  list.items.push_back(std::move(item));
}

void ParticleSystem::Play() {
  if (playing_) return;
  playing_ = true;
  playStart_ = hasGameObject() ? time().time : 0.0;
}

void ParticleSystem::Awake() {
  if (playOnAwake) Play();
}

void ParticleSystem::Draw(DrawList& list) const {
  if (!playing_) return;
  const double played = time().time - playStart_;
  constexpr double kFadeSeconds = 0.3;
  if (duration > 0 && played >= duration) return;
  DrawItem item = Placed(DrawKind::Particles);
  item.color = startColor;
  if (duration > 0)
    item.color.a *= static_cast<float>(std::min(1.0, (duration - played) / kFadeSeconds));
  item.intensity = emissionRate;
  item.time = static_cast<float>(played);
  list.items.push_back(std::move(item));
}

void Camera::Draw(DrawList& list) const {
  DrawView view;
  view.position = gameObject().position();
  view.rotation = gameObject().rotation();
  view.orthographic = orthographic;
  view.orthographicSize = orthographicSize;
  view.minimumAspect = minimumAspect;
  view.fieldOfView = fieldOfView;
  view.viewport = viewport;
  view.background = background;
  view.depth = depth;
  list.views.push_back(view);
}

}  // namespace platform
