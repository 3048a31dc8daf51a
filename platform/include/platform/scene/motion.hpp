// Motion: tweens of one scene, run once per frame after the sequences.
//
//   Paths        named paths (the scene defines them), smooth curves through
//                their nodes.
//   MoveAlongPath  moves an object from where it is onto the path's first
//                node and along the path, at constant speed over arc length
//                (linear easing) in the given time, optionally turning its
//                forward (+z) along the direction of travel; when done the
//                object stands on the last node and the named operation is
//                sent to it (GameObject::SendMessage). A new move on the same
//                object replaces the old one (no callback for the old one).
//   ShakeScale   shakes the local scale around its value at the start: the
//                scale visits n = max(1, round(vibrato x duration)) offsets
//                evenly spaced in time, then returns to the start value at
//                `duration` exactly. Offset k is strength (per axis) times
//                an envelope times a unit direction; the envelope is 1 - k/n
//                with fadeOut (shrinking to nothing), else 1. Each direction
//                is the reverse of the previous one turned by a random angle
//                of up to `randomness` degrees. A new shake on an object ends
//                the running one first (its scale is restored).
// Tweens of an inactive object wait until it is active again; those of a
// destroyed object end with it.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/math.hpp"

namespace platform {

class GameObject;
class Random;

class Path {
 public:
  /// At least one node; a single node is a point. Repeated nodes count once.
  explicit Path(const std::vector<Vector3>& nodes);
  /// The point at a fraction (0..1, clamped) of the arc length.
  [[nodiscard]] Vector3 PointAt(float fraction) const;
  /// The unit direction of travel at a fraction (zero for a point).
  [[nodiscard]] Vector3 DirectionAt(float fraction) const;
  [[nodiscard]] float length() const { return lengths_.back(); }
  [[nodiscard]] const std::vector<Vector3>& nodes() const { return nodes_; }

 private:
  std::vector<Vector3> nodes_;
  std::vector<Vector3> samples_;
  std::vector<float> lengths_;  // arc length at each sample
};

class Paths {
 public:
  /// Defines or replaces a path; refused (logged) without nodes.
  bool Define(std::string name, const std::vector<Vector3>& nodes);
  [[nodiscard]] const Path* Find(std::string_view name) const;

 private:
  std::map<std::string, Path, std::less<>> paths_;
};

struct PathMove {
  PathMove() = default;
  PathMove(std::string path_, float seconds_, std::string onComplete_ = {})
      : path(std::move(path_)), seconds(seconds_), onComplete(std::move(onComplete_)) {}

  std::string path;
  float seconds = 1;
  /// Operation sent to the object when the path is complete; empty for none.
  std::string onComplete;
  bool orientToPath = true;
  /// Up for facing along the path.
  Vector3 up{0, 1, 0};
};

struct ScaleShake {
  ScaleShake() = default;
  explicit ScaleShake(float duration_, Vector3 strength_ = {1, 1, 1}, int vibrato_ = 10,
                      float randomness_ = 90, bool fadeOut_ = true)
      : duration(duration_),
        strength(strength_),
        vibrato(vibrato_),
        randomness(randomness_),
        fadeOut(fadeOut_) {}

  float duration = 1;
  Vector3 strength{1, 1, 1};
  int vibrato = 10;
  float randomness = 90;
  bool fadeOut = true;
};

class Motion {
 public:
  /// False (logged) when there is no such path.
  bool MoveAlongPath(GameObject& object, const Paths& paths, const PathMove& move);
  void ShakeScale(GameObject& object, const ScaleShake& shake, Random& random);
  /// Stops every tween of the object where it is (a shake restores the scale).
  void Kill(const GameObject& object);
  [[nodiscard]] bool IsMoving(const GameObject& object) const;
  [[nodiscard]] bool IsShaking(const GameObject& object) const;

  void Tick(double deltaTime);
  /// The object is going away: drop its tweens without touching it.
  void Forget(const GameObject& object);

 private:
  struct PathTween {
    GameObject* object;
    Path path;
    PathMove move;
    double elapsed = 0;
  };
  struct ShakeTween {
    GameObject* object;
    Vector3 start;
    std::vector<Vector3> offsets;  // n offsets, then back to zero
    float duration;
    double elapsed = 0;
  };
  static void ApplyShake(const ShakeTween& shake);

  std::vector<PathTween> paths_;
  std::vector<ShakeTween> shakes_;
};

}  // namespace platform
