// BugMovePath: a bug that flies from one of the scene's paths to the next
// until it is caught or the round ends. At its creation it may become the
// round's special bug (from the third round on) or a coloured one (from the
// second round on), more often the later the round.
//
// Bugs the child does not catch would pile up over a round (dozens by its
// end, each drawn every frame), so at most two releases' worth fly at once:
// when a new bug makes more, the oldest uncaught one flies off the pond
// along one of the scene's ways out ("Away1", "Away2", the nearer) and is
// gone at its end. A special bug stays until it is caught or the round ends.
//
// The bug faces along its path within the view's plane: its up (+y, where a
// bug sprite has its head) turns to the direction of travel. Turning its
// forward along the path instead would show a flat sprite edge-on.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/math.hpp"
#include "platform/scene/component.hpp"

namespace game {

class GameflowState;

class BugMovePath : public platform::Component {
 public:
  BugMovePath();

  /// Seconds per path: 8 or 9, drawn for every path.
  int32_t pathTime = 8;
  std::vector<std::string> paths{"Path1", "Path2", "Path3", "Path4"};
  /// Blue, green, cyan, red, yellow, magenta.
  std::array<platform::Color, 6> bugColor;
  GameflowState* gameflow = nullptr;
  /// Inactive parts of the bug, one of which marks a special bug.
  std::vector<platform::GameObject*> specials;
  /// Template of the special bonus pop-up.
  platform::GameObject* specialBonusGO = nullptr;
  /// Percent; recomputed from the round before use.
  int32_t specialBugLikelyhood = 10;
  /// Percent; raised by the round before use.
  int32_t colorBugLikelyhood = 0;
  /// White for an ordinary bug.
  platform::Color thisBugColor = platform::Color::White();

  /// The start of the next path; called when a path is complete.
  void randomPath();
  /// Leaves the pond along the nearer way out, then goes.
  void FlyAway();
  /// Whether it is on its way out.
  [[nodiscard]] bool leaving() const { return leaving_; }
  /// Bugs flying at most at once, for `fliesPerTone` released per tone.
  [[nodiscard]] static std::size_t MostFlying(int32_t fliesPerTone);
  std::vector<std::string> waysOut{"Away1", "Away2"};

  void Awake() override;
  /// Faces along this frame's move.
  void LateUpdate() override;
  /// A special bug's end (caught or removed): the bonus and its pop-up.
  void OnDisable() override;
  void RemapReferences(const platform::CloneMap& map) override;

 private:
  void MaybeBecomeSpecial();
  void MaybeTakeColour();
  /// Sends the oldest flying bugs away while there are too many.
  void MakeRoom();
  /// The end of the way out.
  void flownAway();

  platform::Vector3 lastPosition_;
  uint64_t released_ = 0;  // order of release in the run
  bool leaving_ = false;
};

}  // namespace game
