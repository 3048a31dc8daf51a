#include "ui_kit.hpp"

#include <algorithm>

#include "platform/core/app.hpp"
#include "platform/scene/game_object.hpp"
#include "platform/scene/scene.hpp"
#include "platform/text/localization.hpp"

namespace scenes::ui {

using platform::GameObject;
using platform::RectLayout;

float ScreenScale(platform::Vector2 screen) {
  if (screen.x <= 0 || screen.y <= 0) return 1;
  return std::min(screen.x / 1280.0f, screen.y / 720.0f);
}

void TextStyle::Update() {
  auto* text = gameObject().GetComponent<platform::Text>();
  if (text == nullptr) return;
  const std::string& language = app().localization().CurrentLanguage();
  if (!term.empty() && (language != language_ || term != term_)) {
    text->text = app().localization().GetTranslation(term);
  }
  language_ = language;
  term_ = term;
  text->fontSize = std::max(12.0f, baseSize * ScreenScale(app().screenSize()));
}

void SeenBy::LateUpdate() {
  auto* text = gameObject().GetComponent<platform::Text>();
  if (text != nullptr && camera != nullptr) text->color.a = camera->activeInHierarchy() ? 1 : 0;
}

void SeenBy::RemapReferences(const platform::CloneMap& map) {
  camera = map(camera);
}

void MinimumHeight::LateUpdate() {
  auto* layout = gameObject().GetComponent<RectLayout>();
  if (layout == nullptr) return;
  layout->offsetMin = {0, 0};
  layout->offsetMax = {0, 0};
  const platform::Rect rect = layout->ScreenRect();
  const float perPoint = app().pixelsPerPoint();
  if (const float least = minPoints * perPoint; rect.height < least) {
    layout->offsetMin.y = -(least - rect.height) / 2;
    layout->offsetMax.y = (least - rect.height) / 2;
  }
  if (const float least = minWidthPoints * perPoint; rect.width < least) {
    layout->offsetMin.x = -(least - rect.width) / 2;
    layout->offsetMax.x = (least - rect.width) / 2;
  }
}

void RowLayout::LateUpdate() {
  std::vector<GameObject*> shown;
  for (GameObject* child : gameObject().children()) {
    if (child->activeSelf() && child->GetComponent<RectLayout>() != nullptr) shown.push_back(child);
  }
  if (shown.empty()) return;
  const float n = static_cast<float>(shown.size());
  const float span = (1.0f - gap * (n - 1)) / n;
  for (std::size_t i = 0; i < shown.size(); ++i) {
    auto* layout = shown[i]->GetComponent<RectLayout>();
    const float from = static_cast<float>(i) * (span + gap);
    if (vertical) {
      layout->anchorMin = {0, from};
      layout->anchorMax = {1, from + span};
    } else {
      layout->anchorMin = {from, 0};
      layout->anchorMax = {from + span, 1};
    }
    layout->offsetMin = {0, 0};
    layout->offsetMax = {0, 0};
  }
}

GameObject* Node(platform::Scene& scene, GameObject* parent, const std::string& name, Box box) {
  GameObject* object = scene.CreateObject(name, parent);
  auto* layout = object->AddComponent<RectLayout>();
  layout->anchorMin = {box.left, box.top};
  layout->anchorMax = {box.right, box.bottom};
  return object;
}

platform::Image* Fill(GameObject* object, platform::Color color) {
  auto* image = object->AddComponent<platform::Image>();
  image->color = color;
  return image;
}

platform::Text* Label(platform::Scene& scene, GameObject* parent, const std::string& name, Box box,
                      const std::string& term, float size, platform::Color color,
                      platform::TextAlign align) {
  GameObject* object = Node(scene, parent, name, box);
  auto* text = object->AddComponent<platform::Text>();
  text->color = color;
  text->align = align;
  text->fontSize = size;
  auto* style = object->AddComponent<TextStyle>();
  style->term = term;
  style->baseSize = size;
  return text;
}

GameObject* Panel(platform::Scene& scene, GameObject* parent, const std::string& name,
                  const std::string& titleTerm, Box box) {
  GameObject* panel = Node(scene, parent, name, box);
  Fill(panel, kPanel);
  if (!titleTerm.empty()) {
    Label(scene, panel, "Title", {0.04f, 0.03f, 0.96f, 0.13f}, titleTerm, 36, kButton,
          platform::TextAlign::Center);
  }
  return panel;
}

platform::Button* MakeButton(platform::Scene& scene, GameObject* parent, const std::string& name,
                             Box box, const std::string& term, float size, platform::Color color) {
  GameObject* object = Node(scene, parent, name, box);
  Fill(object, color);
  object->AddComponent<MinimumHeight>();
  auto* button = object->AddComponent<platform::Button>();
  button->normalColor = color;
  Label(scene, object, "Text", {0.04f, 0.1f, 0.96f, 0.9f}, term, size, kButtonText,
        platform::TextAlign::Center);
  return button;
}

platform::Slider* MakeSlider(platform::Scene& scene, GameObject* parent, const std::string& name,
                             Box box, float min, float max, bool wholeNumbers) {
  GameObject* object = Node(scene, parent, name, box);
  object->AddComponent<MinimumHeight>();
  auto* slider = object->AddComponent<platform::Slider>();
  slider->minValue = min;
  slider->maxValue = max;
  slider->wholeNumbers = wholeNumbers;
  slider->backgroundColor = {0.25f, 0.3f, 0.45f, 1};
  slider->fillColor = kButton;
  return slider;
}

platform::Toggle* MakeToggle(platform::Scene& scene, GameObject* parent, const std::string& name,
                             Box box, const std::string& term) {
  GameObject* row = Node(scene, parent, name + "Row", box);
  GameObject* object = Node(scene, row, name, {0, 0.1f, 0.22f, 0.9f});
  // A finger wide too: the box is narrow beside its label.
  object->AddComponent<MinimumHeight>()->minWidthPoints = 48;
  auto* toggle = object->AddComponent<platform::Toggle>();
  toggle->boxColor = kInk;
  toggle->checkColor = kButton;
  Label(scene, row, "Label", {0.28f, 0, 1, 1}, term, 22, kInk);
  return toggle;
}

}  // namespace scenes::ui
