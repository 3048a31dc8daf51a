#include "ui_kit.hpp"

#include <algorithm>
#include <string>
#include <string_view>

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

namespace {

// The advances of DejaVu Sans, the desktop's face and the widest of the
// browser's (phones draw narrower ones), for the printable ASCII characters
// from the space on, in ems.
constexpr float kAsciiEms[95] = {
    0.318f, 0.401f, 0.460f, 0.838f, 0.636f, 0.950f, 0.780f, 0.275f, 0.390f, 0.390f, 0.500f, 0.838f,
    0.318f, 0.361f, 0.318f, 0.337f, 0.636f, 0.636f, 0.636f, 0.636f, 0.636f, 0.636f, 0.636f, 0.636f,
    0.636f, 0.636f, 0.337f, 0.337f, 0.838f, 0.838f, 0.838f, 0.531f, 1.000f, 0.684f, 0.686f, 0.698f,
    0.770f, 0.632f, 0.575f, 0.775f, 0.752f, 0.295f, 0.295f, 0.656f, 0.557f, 0.863f, 0.748f, 0.787f,
    0.603f, 0.787f, 0.695f, 0.635f, 0.611f, 0.732f, 0.684f, 0.989f, 0.685f, 0.611f, 0.685f, 0.390f,
    0.337f, 0.390f, 0.838f, 0.500f, 0.500f, 0.613f, 0.635f, 0.550f, 0.635f, 0.615f, 0.352f, 0.635f,
    0.634f, 0.278f, 0.278f, 0.579f, 0.278f, 0.974f, 0.634f, 0.612f, 0.635f, 0.635f, 0.411f, 0.521f,
    0.392f, 0.634f, 0.592f, 0.818f, 0.592f, 0.592f, 0.525f, 0.636f, 0.337f, 0.636f, 0.838f};
constexpr float kMonospaceEms = 0.602f;

// A text's width in ems: ASCII from the table, CJK characters a full em,
// other characters 0.75; in the fixed-width face every character but CJK
// the same.
float Ems(std::string_view text, bool monospace) {
  float ems = 0;
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    if (lead >= 0xE2) {
      ems += 1.0f;
    } else if (monospace) {
      ems += kMonospaceEms;
    } else if (lead >= 0x20 && lead < 0x7F) {
      ems += kAsciiEms[lead - 0x20];
    } else {
      ems += 0.75f;
    }
    i += length;
  }
  return ems;
}

// Whether `text` at `size` pixels fits `box` as the backends wrap it: at
// spaces, and between the characters of a CJK text without spaces; a word
// must fit whole (a backend would break it between its letters).
bool Fits(const std::string& text, float size, const platform::Rect& box, bool monospace) {
  const float width = box.width * 0.92f;
  const float space = Ems(" ", monospace) * size;
  int lines = 0;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::string_view line(text.data() + start, end - start);
    start = end + 1;
    const bool spaced = line.find(' ') != std::string_view::npos;
    const bool byCharacter = !spaced && std::any_of(line.begin(), line.end(), [](char c) {
      return static_cast<unsigned char>(c) >= 0xE2;
    });
    float used = 0;
    ++lines;
    std::size_t word = 0;
    while (word < line.size()) {
      std::size_t next = line.size();
      if (spaced) {
        next = std::min(line.find(' ', word), line.size());
      } else if (byCharacter) {
        next = word + 1;
        while (next < line.size() && (static_cast<unsigned char>(line[next]) & 0xC0) == 0x80)
          ++next;
      }
      const float w = Ems(line.substr(word, next - word), monospace) * size;
      if (w > width) return false;
      const float gap = used > 0 && spaced ? space : 0;
      if (used > 0 && used + gap + w > width) {
        ++lines;
        used = w;
      } else {
        used += gap + w;
      }
      word = next + (spaced ? 1 : 0);
    }
  }
  return static_cast<float>(lines) * size * 1.2f <= box.height * 0.95f;
}

}  // namespace

float FittedSize(const std::string& text, float baseSize, platform::Vector2 screen,
                 const platform::Rect& box, bool monospace) {
  const float least = std::max(12.0f, baseSize * ScreenScale(screen));
  // A screen narrower than the layout's 16:9 makes every box taller than
  // wide: the text may grow with it, up to what the screen's height gives.
  const float most = screen.y > 0 ? baseSize * screen.y / 720.0f : least;
  if (most <= least * 1.05f || text.empty() || box.width < 1 || box.height < 1) return least;
  for (float size = most; size > least; size /= 1.06f) {
    if (Fits(text, size, box, monospace)) return size;
  }
  return least;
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
  const platform::Vector2 screen = app().screenSize();
  const platform::Rect box = text->ScreenRect();
  if (screen != fittedScreen_ || !(box == fittedBox_) || text->text != fittedText_ ||
      baseSize != fittedBase_ || text->monospace != fittedMonospace_) {
    fittedScreen_ = screen;
    fittedBox_ = box;
    fittedText_ = text->text;
    fittedBase_ = baseSize;
    fittedMonospace_ = text->monospace;
    fittedSize_ = FittedSize(text->text, baseSize, screen, box, text->monospace);
  }
  text->fontSize = fittedSize_;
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
