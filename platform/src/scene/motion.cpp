#include "platform/scene/motion.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/core/console.hpp"
#include "platform/core/random.hpp"
#include "platform/scene/game_object.hpp"

namespace platform {

namespace {
constexpr int kSamplesPerSegment = 16;

// Catmull-Rom through p1..p2 with neighbours p0 and p3.
Vector3 CatmullRom(Vector3 p0, Vector3 p1, Vector3 p2, Vector3 p3, float t) {
  const float t2 = t * t;
  const float t3 = t2 * t;
  return 0.5f * ((2.0f * p1) + (p2 - p0) * t + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * t2 +
                 (3.0f * p1 - p0 - 3.0f * p2 + p3) * t3);
}

// Any unit vector perpendicular to v.
Vector3 Perpendicular(Vector3 v) {
  const Vector3 other = std::fabs(v.x) < 0.9f ? Vector3{1, 0, 0} : Vector3{0, 1, 0};
  return Cross(v, other).Normalized();
}
}  // namespace

Path::Path(const std::vector<Vector3>& nodes) {
  // A repeated node would make the curve swing back through it.
  for (const Vector3& n : nodes) {
    if (nodes_.empty() || Distance(nodes_.back(), n) > 1e-6f) nodes_.push_back(n);
  }
  if (nodes_.empty()) nodes_.push_back({});
  samples_.push_back(nodes_.front());
  const std::size_t count = nodes_.size();
  for (std::size_t i = 0; i + 1 < count; ++i) {
    const Vector3 p0 = nodes_[i == 0 ? 0 : i - 1];
    const Vector3 p3 = nodes_[i + 2 < count ? i + 2 : count - 1];
    for (int s = 1; s <= kSamplesPerSegment; ++s) {
      const float t = static_cast<float>(s) / kSamplesPerSegment;
      samples_.push_back(s == kSamplesPerSegment ? nodes_[i + 1]
                                                 : CatmullRom(p0, nodes_[i], nodes_[i + 1], p3, t));
    }
  }
  lengths_.push_back(0);
  for (std::size_t i = 1; i < samples_.size(); ++i) {
    lengths_.push_back(lengths_.back() + Distance(samples_[i - 1], samples_[i]));
  }
}

Vector3 Path::PointAt(float fraction) const {
  const float total = length();
  if (total <= 0) return samples_.back();
  const float target = Clamp01(fraction) * total;
  const auto it = std::lower_bound(lengths_.begin(), lengths_.end(), target);
  if (it == lengths_.begin()) return samples_.front();
  if (it == lengths_.end()) return samples_.back();
  const std::size_t i = static_cast<std::size_t>(it - lengths_.begin());
  const float span = lengths_[i] - lengths_[i - 1];
  const float t = span > 0 ? (target - lengths_[i - 1]) / span : 1.0f;
  return Lerp(samples_[i - 1], samples_[i], t);
}

Vector3 Path::DirectionAt(float fraction) const {
  const float total = length();
  if (total <= 0) return {};
  const float target = Clamp01(fraction) * total;
  auto it = std::upper_bound(lengths_.begin(), lengths_.end(), target);
  std::size_t i =
      it == lengths_.end() ? lengths_.size() - 1 : static_cast<std::size_t>(it - lengths_.begin());
  // Skip zero-length pieces so that duplicate nodes keep a direction.
  while (i > 0) {
    const Vector3 d = samples_[i] - samples_[i - 1];
    if (d.Length() > 0) return d.Normalized();
    --i;
  }
  return {};
}

bool Paths::Define(std::string name, const std::vector<Vector3>& nodes) {
  if (nodes.empty()) {
    Console::LogError("Path \"" + name + "\" has no nodes; not defined.");
    return false;
  }
  paths_.insert_or_assign(std::move(name), Path(nodes));
  return true;
}

const Path* Paths::Find(std::string_view name) const {
  const auto it = paths_.find(name);
  return it == paths_.end() ? nullptr : &it->second;
}

bool Motion::MoveAlongPath(GameObject& object, const Paths& paths, const PathMove& move) {
  const Path* path = paths.Find(move.path);
  if (!path) {
    Console::LogError("No path named \"" + move.path + "\" for " + object.name + ".");
    return false;
  }
  std::vector<Vector3> nodes{object.position()};
  nodes.insert(nodes.end(), path->nodes().begin(), path->nodes().end());
  std::erase_if(paths_, [&](const PathTween& t) { return t.object == &object; });
  paths_.push_back({&object, Path(std::move(nodes)), move});
  return true;
}

void Motion::ShakeScale(GameObject& object, const ScaleShake& shake, Random& random) {
  for (auto it = shakes_.begin(); it != shakes_.end(); ++it) {
    if (it->object == &object) {
      object.transform.localScale = it->start;
      shakes_.erase(it);
      break;
    }
  }
  const float duration = std::max(shake.duration, 0.0f);
  const int n = std::max(1, static_cast<int>(std::lround(shake.vibrato * duration)));
  ShakeTween tween{&object, object.transform.localScale, {}, duration};
  Vector3 direction =
      Vector3{random.Range(-1.0f, 1.0f), random.Range(-1.0f, 1.0f), random.Range(-1.0f, 1.0f)}
          .Normalized();
  if (direction.Length() == 0) direction = {1, 0, 0};
  for (int k = 0; k < n; ++k) {
    if (k > 0) {
      const float angle = random.Range(-shake.randomness, shake.randomness);
      const Vector3 axis =
          Quaternion::AngleAxis(random.Range(0.0f, 360.0f), direction) * Perpendicular(direction);
      direction = (Quaternion::AngleAxis(angle, axis) * -direction).Normalized();
    }
    const float envelope = shake.fadeOut ? 1.0f - static_cast<float>(k) / n : 1.0f;
    tween.offsets.push_back(Scale(shake.strength, direction) * envelope);
  }
  shakes_.push_back(std::move(tween));
}

void Motion::ApplyShake(const ShakeTween& shake) {
  const std::size_t n = shake.offsets.size();
  if (shake.duration <= 0 || shake.elapsed >= shake.duration) {
    shake.object->transform.localScale = shake.start;
    return;
  }
  // Knots at k * duration / (n + 1): zero, the n offsets, zero again.
  const double position = shake.elapsed / shake.duration * static_cast<double>(n + 1);
  const std::size_t k = static_cast<std::size_t>(position);
  const float t = static_cast<float>(position - static_cast<double>(k));
  const auto knot = [&](std::size_t i) {
    return i == 0 || i > n ? Vector3{} : shake.offsets[i - 1];
  };
  shake.object->transform.localScale = shake.start + Lerp(knot(k), knot(k + 1), t);
}

void Motion::Kill(const GameObject& object) {
  std::erase_if(paths_, [&](const PathTween& t) { return t.object == &object; });
  for (const ShakeTween& s : shakes_) {
    if (s.object == &object) s.object->transform.localScale = s.start;
  }
  std::erase_if(shakes_, [&](const ShakeTween& s) { return s.object == &object; });
}

bool Motion::IsMoving(const GameObject& object) const {
  return std::any_of(paths_.begin(), paths_.end(),
                     [&](const PathTween& t) { return t.object == &object; });
}

bool Motion::IsShaking(const GameObject& object) const {
  return std::any_of(shakes_.begin(), shakes_.end(),
                     [&](const ShakeTween& s) { return s.object == &object; });
}

void Motion::Forget(const GameObject& object) {
  std::erase_if(paths_, [&](const PathTween& t) { return t.object == &object; });
  std::erase_if(shakes_, [&](const ShakeTween& s) { return s.object == &object; });
}

void Motion::Tick(double deltaTime) {
  std::vector<std::pair<GameObject*, std::string>> completed;
  for (PathTween& t : paths_) {
    // Tweens of inactive objects wait, as the object's other behaviour does.
    if (!t.object->activeInHierarchy()) continue;
    t.elapsed += deltaTime;
    const float fraction =
        t.move.seconds <= 0 ? 1.0f : static_cast<float>(std::min(1.0, t.elapsed / t.move.seconds));
    t.object->SetPosition(t.path.PointAt(fraction));
    if (t.move.orientToPath) {
      const Vector3 direction = t.path.DirectionAt(fraction);
      if (direction.Length() > 0) {
        t.object->SetRotation(Quaternion::LookRotation(direction, t.move.up));
      }
    }
    if (fraction >= 1.0f) completed.emplace_back(t.object, t.move.onComplete);
  }
  for (const auto& [object, operation] : completed) {
    std::erase_if(paths_, [&, o = object](const PathTween& t) {
      return t.object == o && t.elapsed >= t.move.seconds;
    });
  }
  for (ShakeTween& s : shakes_) {
    if (!s.object->activeInHierarchy()) continue;
    s.elapsed += deltaTime;
    ApplyShake(s);
  }
  std::erase_if(shakes_, [](const ShakeTween& s) { return s.elapsed >= s.duration; });
  // Callbacks last: they may start the next path on the same object.
  for (const auto& [object, operation] : completed) {
    if (!operation.empty() && !object->isDestroyPending()) object->SendMessage(operation);
  }
}

}  // namespace platform
