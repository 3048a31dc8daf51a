// Building blocks of the menus: anchored panels, labels with localized texts
// that scale with the screen, buttons, sliders and toggles, the way a scene
// editor would set them up. Sizes are for a 1280 x 720 screen and scale with
// the smaller of the screen's two ratios to it, so a layout keeps its shape
// from a phone in landscape to a full-HD window; on a narrower screen a
// label grows with its box as far as it fits; a button is never shorter
// than a finger (48 px).
#pragma once

#include <string>

#include "platform/core/math.hpp"
#include "platform/scene/component.hpp"
#include "platform/ui/ui.hpp"

namespace platform {
class GameObject;
class Scene;
}  // namespace platform

namespace scenes::ui {

/// Fractions of the parent rectangle, 0,0 its top left.
struct Box {
  float left = 0, top = 0, right = 1, bottom = 1;
};

/// The factor sizes are multiplied by for the current screen.
[[nodiscard]] float ScreenScale(platform::Vector2 screen);

/// The size of a text `baseSize` pixels high on the 1280 x 720 layout, in
/// `box` on `screen`: scaled with the screen, and on a screen narrower than
/// 16:9 (a 4:3 tablet, a phone held upright, where the boxes are taller than
/// the layout's) as large as fits its box, up to the screen's height scale.
[[nodiscard]] float FittedSize(const std::string& text, float baseSize, platform::Vector2 screen,
                               const platform::Rect& box, bool monospace = false);

/// A label's text from the current language (when `term` is set) and its
/// size from the screen and its box (FittedSize), updated when any changes.
class TextStyle : public platform::Component {
 public:
  std::string term;
  float baseSize = 24;
  void Update() override;
  void OnEnable() override { Update(); }

 private:
  std::string language_;
  std::string term_;
  platform::Vector2 fittedScreen_;
  platform::Rect fittedBox_;
  std::string fittedText_;
  float fittedBase_ = 0;
  bool fittedMonospace_ = false;
  float fittedSize_ = 12;
};

/// Shows its text only while `camera` is active: the title belongs to the
/// title camera's view.
class SeenBy : public platform::Component {
 public:
  platform::GameObject* camera = nullptr;
  void LateUpdate() override;
  void RemapReferences(const platform::CloneMap& map) override;
};

/// Keeps a control at least `minPoints` tall, and `minWidthPoints` wide
/// when set (points: the display's pixels per point, a browser's CSS
/// pixels), by growing it about its centre.
class MinimumHeight : public platform::Component {
 public:
  float minPoints = 48;
  float minWidthPoints = 0;
  void LateUpdate() override;
};

/// Lays the active children out in a row (or a column), evenly.
class RowLayout : public platform::Component {
 public:
  bool vertical = false;
  float gap = 0.02f;
  void LateUpdate() override;
};

inline const platform::Color kPanel{0.05f, 0.08f, 0.18f, 1};
inline const platform::Color kButton{0.98f, 0.80f, 0.25f, 1};
inline const platform::Color kButtonText{0.10f, 0.07f, 0.02f, 1};
inline const platform::Color kInk{0.96f, 0.97f, 1.0f, 1};
inline const platform::Color kSoftInk{0.78f, 0.85f, 1.0f, 1};

platform::GameObject* Node(platform::Scene& scene, platform::GameObject* parent,
                           const std::string& name, Box box);
platform::Image* Fill(platform::GameObject* object, platform::Color color);
/// A text; `term` empty leaves the text to the code that fills it.
platform::Text* Label(platform::Scene& scene, platform::GameObject* parent, const std::string& name,
                      Box box, const std::string& term, float size = 24,
                      platform::Color color = kInk,
                      platform::TextAlign align = platform::TextAlign::Left);
/// A panel with a filled background and a title.
platform::GameObject* Panel(platform::Scene& scene, platform::GameObject* parent,
                            const std::string& name, const std::string& titleTerm,
                            Box box = {0.06f, 0.06f, 0.94f, 0.94f});
platform::Button* MakeButton(platform::Scene& scene, platform::GameObject* parent,
                             const std::string& name, Box box, const std::string& term,
                             float size = 24, platform::Color color = kButton);
platform::Slider* MakeSlider(platform::Scene& scene, platform::GameObject* parent,
                             const std::string& name, Box box, float min, float max,
                             bool wholeNumbers);
platform::Toggle* MakeToggle(platform::Scene& scene, platform::GameObject* parent,
                             const std::string& name, Box box, const std::string& term);

}  // namespace scenes::ui
