// The hint to turn an upright screen sideways. The pond is drawn for a
// screen lying on its side: upright, a phone shows it in the middle third,
// too small to play on. So while the screen is taller than wide and a
// child's part of the game is up (the tutorial, a round, its count-up, the
// round selection), a drawn phone turns on its side over a dark veil, the
// words under it say what to do in the language shown, the voice says it
// too (the line turnSideways of the voice set in use; again every 12 s while
// it stays), and the game is held: its clock stands still and no touch counts,
// so that no tone plays to a child who cannot answer it (one that was
// sounding is played again afterwards). The adults' menus stay usable upright
// and show no hint.
#pragma once

#include "platform/scene/component.hpp"
#include "platform/ui/ui.hpp"

namespace platform {
class AudioSourceComponent;
class GameObject;
class Scene;
}  // namespace platform

namespace scenes {

class TurnHint : public platform::Component {
 public:
  /// The veil, the phone and the words, shown while the hint is up.
  platform::GameObject* view = nullptr;
  platform::AudioSourceComponent* voice = nullptr;

  void Update() override;
  void OnDisable() override;
  void RemapReferences(const platform::CloneMap& map) override;
  [[nodiscard]] bool shown() const { return shown_; }

 private:
  void Speak();

  bool shown_ = false;
  double spokenAt_ = 0;  // wall clock, seconds
};

/// A phone that turns from upright to on its side and back, in its rectangle.
class TurningPhone : public platform::UiElement {
 public:
  TurningPhone() { raycastTarget = false; }

 protected:
  void DrawUi(platform::DrawList& list, const platform::Rect& rect) const override;
};

/// Builds the hint over everything else of the game scene.
TurnHint* BuildTurnHint(platform::Scene& scene);

}  // namespace scenes
