// Every menu screen at the window and screen sizes the game is laid out for,
// in English and in Chinese: each text fits its box as the desktop draws it
// (the same fonts, sizes and wrapping, measured with SDL_ttf) and stands out
// from what it is drawn on, and each button on screen is at least a finger
// (48 px) wide and tall and clear of the other buttons of its screen. The frames come from the
// headless backend.
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "common/headless_app.hpp"
#include "game/gameflow.hpp"
#include "menu_walk.hpp"
#include "platform/headless/room_signals.hpp"
#include "platform/scene/game_object.hpp"
#include "platform/scene/scene.hpp"
#include "platform/scene/screen_frame.hpp"
#include "platform/ui/ui.hpp"
#include "results/archive_results.hpp"
#include "scenes/build_game.hpp"
#include "settings/menus.hpp"

namespace {

constexpr const char* kLatinFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kCjkFont = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
constexpr const char* kMonoFont = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";
constexpr float kFinger = 48;

bool HasCjk(const std::string& text) {
  // Every CJK character the game writes is three bytes long in UTF-8, led by
  // 0xE2 0xBA .. 0xE9 (U+2E80 .. U+9FFF) or 0xEF 0xBC .. (full-width forms).
  for (std::size_t i = 0; i + 1 < text.size(); ++i) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const auto next = static_cast<unsigned char>(text[i + 1]);
    if ((lead == 0xE2 && next >= 0xBA) || (lead >= 0xE3 && lead <= 0xE9) ||
        (lead == 0xEF && next >= 0xBC)) {
      return true;
    }
  }
  return false;
}

// The desktop's text drawing, measured: the size of the wrapped text.
class Fonts {
 public:
  Fonts() {
    if (TTF_Init() == 0) ready_ = true;
  }
  ~Fonts() {
    for (auto& [key, font] : fonts_) TTF_CloseFont(font);
    if (ready_) TTF_Quit();
  }
  Fonts(const Fonts&) = delete;
  Fonts& operator=(const Fonts&) = delete;

  [[nodiscard]] bool ready() const { return ready_; }

  // Width and height in pixels as drawn into a box `wrap` pixels wide.
  bool Measure(const std::string& text, int pixels, int wrap, bool monospace, int& width,
               int& height) {
    const char* face = HasCjk(text) ? kCjkFont : monospace ? kMonoFont : kLatinFont;
    TTF_Font*& font = fonts_[{face, pixels}];
    if (font == nullptr) font = TTF_OpenFont(face, pixels);
    if (font == nullptr) return false;
    SDL_Surface* surface =
        wrap > 0 ? TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), {255, 255, 255, 255},
                                                  static_cast<Uint32>(wrap))
                 : TTF_RenderUTF8_Blended(font, text.c_str(), {255, 255, 255, 255});
    if (surface == nullptr) return false;
    width = surface->w;
    height = surface->h;
    SDL_FreeSurface(surface);
    return true;
  }

 private:
  bool ready_ = false;
  std::map<std::pair<std::string, int>, TTF_Font*> fonts_;
};

// The buttons on screen, by the panel they sit on (a panel drawn over
// another hides the buttons beneath it).
// Every control a finger presses (buttons, sliders, toggles, input fields),
// by the panel it is on.
using ButtonsByPanel =
    std::map<const platform::GameObject*, std::vector<const platform::Selectable*>>;
void ButtonsBelow(platform::GameObject& root, const platform::GameObject* panel,
                  ButtonsByPanel& out) {
  if (!root.activeInHierarchy()) return;
  if (const auto* control = root.GetComponent<platform::Selectable>()) {
    out[panel].push_back(control);
    return;
  }
  if (root.GetComponent<platform::Image>() != nullptr) panel = &root;
  for (platform::GameObject* child : root.children()) ButtonsBelow(*child, panel, out);
}

bool Overlap(const platform::Rect& a, const platform::Rect& b) {
  const float w = std::min(a.x + a.width, b.x + b.width) - std::max(a.x, b.x);
  const float h = std::min(a.y + a.height, b.y + b.height) - std::max(a.y, b.y);
  return w > 0.5f && h > 0.5f;
}

// Contrast as for readable text: relative luminances of sRGB colours.
double Luminance(const platform::Color& c) {
  auto linear = [](float v) {
    const double x = std::clamp(static_cast<double>(v), 0.0, 1.0);
    return x <= 0.03928 ? x / 12.92 : std::pow((x + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * linear(c.r) + 0.7152 * linear(c.g) + 0.0722 * linear(c.b);
}
double Contrast(const platform::Color& a, const platform::Color& b) {
  const double la = Luminance(a), lb = Luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

struct Size {
  int width;
  int height;
  const char* what;
  float pixelsPerPoint = 1;  // a browser's devicePixelRatio
};

// A phone in landscape, a 4:3 tablet, the desktop window, a wide phone, a
// full-HD screen, a large tablet, and a phone's browser held sideways
// (844 x 390 CSS px at pixel ratio 2: a finger is 48 CSS px, 96 pixels); a
// phone and a tablet held upright (where the labels grow with their taller
// buttons).
constexpr Size kSizes[] = {{800, 480, "small phone"},
                           {1024, 768, "tablet 4:3"},
                           {1280, 720, "window"},
                           {2340, 1080, "wide phone"},
                           {1920, 1080, "full HD"},
                           {2048, 1536, "large tablet"},
                           {1688, 780, "sideways phone's browser", 2},
                           {780, 1688, "phone upright"},
                           {768, 1024, "tablet upright"}};

class MenuLayout : public ::testing::Test {
 protected:
  // The results of one whole test, shared by every size (the tone list is
  // the flow's, process-wide).
  static void SetUpTestSuite() { played_ = screen_test::PlayQuickTest(); }
  static void TearDownTestSuite() { played_ = {}; }

  void SetUp() override {
    if (!std::filesystem::exists(kLatinFont) || !std::filesystem::exists(kCjkFont))
      GTEST_SKIP() << "the game's fonts are not installed (tools/bootstrap installs them)";
    if (!fonts_.ready()) GTEST_SKIP() << "SDL_ttf does not start: " << TTF_GetError();
    ASSERT_NE(played_.list, nullptr) << "no whole test played for the results screens";
  }

  // What does not fit on the screen shown now, one line each.
  void Check(testing_support::HeadlessApp& h, const std::string& screen) {
    const float finger = kFinger * h.app.pixelsPerPoint();
    h.RunFrames(2);
    int measured = 0;
    const std::vector<platform::ScreenPrimitive>& primitives = h.lastFrame().primitives;
    for (std::size_t i = 0; i < primitives.size(); ++i) {
      const platform::ScreenPrimitive& p = primitives[i];
      if (p.kind != platform::ScreenPrimitive::Kind::Text || p.text.empty()) continue;
      if (p.rect.width < 1 || p.rect.height < 1) continue;  // texts in the world
      ++measured;
      // On the opaque fill drawn last under its middle: readable (large
      // text, 24 px and more, may have less contrast).
      const float cx = p.rect.x + p.rect.width / 2, cy = p.rect.y + p.rect.height / 2;
      for (std::size_t k = i; k-- > 0;) {
        const platform::ScreenPrimitive& under = primitives[k];
        if (under.kind != platform::ScreenPrimitive::Kind::FillRect) continue;
        if (cx < under.rect.x || cx > under.rect.x + under.rect.width || cy < under.rect.y ||
            cy > under.rect.y + under.rect.height) {
          continue;
        }
        if (under.color.a < 0.99f) break;
        const double needed = p.fontSize >= 24 ? 3.0 : 4.5;
        if (Contrast(p.color, under.color) < needed) {
          problems_ << screen << ": \"" << p.text.substr(0, 40) << "\" has contrast "
                    << Contrast(p.color, under.color) << " on its background\n";
        }
        break;
      }
      int width = 0;
      int height = 0;
      ASSERT_TRUE(fonts_.Measure(p.text, static_cast<int>(std::lround(p.fontSize)),
                                 static_cast<int>(p.rect.width), p.monospace, width, height))
          << p.text;
      if (static_cast<float>(height) > p.rect.height + 2 ||
          static_cast<float>(width) > p.rect.width + 1) {
        problems_ << screen << ": \"" << p.text.substr(0, 60) << "\" needs " << width << " x "
                  << height << " px in a box of " << p.rect.width << " x " << p.rect.height << "\n";
      }
    }
    EXPECT_GT(measured, 0) << screen << ": no text on screen";
    platform::GameObject* canvas = h.scene().Find("MenuCanvas");
    ASSERT_NE(canvas, nullptr);
    ButtonsByPanel panels;
    ButtonsBelow(*canvas, canvas, panels);
    for (const auto& [panel, buttons] : panels) {
      for (std::size_t i = 0; i < buttons.size(); ++i) {
        const platform::Rect r = buttons[i]->ScreenRect();
        const bool button = dynamic_cast<const platform::Button*>(buttons[i]) != nullptr;
        if (button && (r.width < finger - 0.5f || r.height < finger - 0.5f)) {
          problems_ << screen << ": button " << buttons[i]->gameObject().name << " is " << r.width
                    << " x " << r.height << " px\n";
        }
        for (std::size_t k = i + 1; k < buttons.size(); ++k) {
          if (Overlap(r, buttons[k]->ScreenRect())) {
            problems_ << screen << ": controls " << buttons[i]->gameObject().name << " and "
                      << buttons[k]->gameObject().name << " overlap\n";
          }
        }
      }
    }
  }

  static void Press(platform::GameObject* panel, const std::string& button) {
    screen_test::Press(panel, button);
  }

  // Every menu screen at one size, in one language.
  void EveryScreen(const Size& size, bool chinese) {
    platform::headless::HeadlessConfig config = platform::headless::DefaultHeadlessConfig();
    config.frameSize = {static_cast<float>(size.width), static_cast<float>(size.height)};
    config.pixelsPerPoint = size.pixelsPerPoint;
    testing_support::HeadlessApp h(config, scenes::GameAppConfig());
    // A loud room, so that the noise meter shows its longest words.
    h.backend.microphoneDevice.Play(platform::headless::OctaveBandNoise(500, -50));
    scenes::BuildGame(h.app);
    const platform::Vector2 corner{20, static_cast<float>(size.height) - 20};
    h.RunFor(0.3);
    h.input().TapAt(h.app.time().time, corner);
    for (int i = 0; i < 100 && h.app.scene().buildIndex() != 1; ++i) h.RunFor(0.1);
    ASSERT_EQ(h.app.scene().buildIndex(), 1);
    h.RunFor(0.5);
    auto& menus = *h.scene().Find("MenuCanvas")->GetComponent<settings::Menus>();
    auto& flow = *h.scene().Find("GameFlow")->GetComponent<game::Gameflow>();
    const std::string at = std::string(size.what) + " " + std::to_string(size.width) + "x" +
                           std::to_string(size.height) + (chinese ? " Chinese" : "");
    if (chinese) menus.optionsMenuGO->SendMessage("setChinese");
    // The opening's tap was the title's: the first run asks for the headphones.
    Check(h, at + " headphones");
    Press(menus.headphonesMenuGO, "DoneButton");
    Check(h, at + " mode selection");
    flow.setClassicMode();
    Check(h, at + " screener");
    platform::GameObject* screener = h.scene().Find("ScreenerMenu");
    Press(screener, "ServerButton");
    Check(h, at + " server");
    Press(h.scene().Find("ServerMenu"), "BackButton");
    // The longest message the screen shows for a wrong entry.
    Press(screener, "StartTestButton");
    Check(h, at + " screener with a message");
    Press(screener, "SkipEntryButton");
    Check(h, at + " round selection");
    Press(menus.hamburgerGO, "MenuButton");
    Check(h, at + " options");
    Press(menus.optionsMenuGO, "ArchiveButton");
    Check(h, at + " archive");
    Press(h.scene().Find("ArchiveMenu"), "BackButton");
    const struct {
      const char* button;
      platform::GameObject* screen;
      const char* name;
    } screens[] = {
        {"AudioSettingsButton", menus.audioSettingsMenuGO, "audio settings"},
        {"AdvancedSettingsButton", menus.advancedSettingsMenuGO, "advanced settings"},
        {"CalibrationButton", menus.calibrationMenuGO, "calibration"},
        {"AboutButton", menus.aboutMenuGO, "about"},
    };
    for (const auto& screen : screens) {
      Press(menus.optionsMenuGO, screen.button);
      h.RunFor(0.6);  // a window of the room measured
      Check(h, at + " " + screen.name);
      if (screen.screen == menus.audioSettingsMenuGO) {
        Press(screen.screen, "MicrophoneButton");
        Check(h, at + " microphone");
        Press(h.scene().Find("MicrophoneCalibration"), "BackButton");
      }
      Press(screen.screen, "BackButton");
    }
    Press(menus.optionsMenuGO, "BackButton");
    flow.toneList = played_.list;
    flow.resultsHistory = played_.resultsHistory;
    flow.curResultsScreen = game::ResultScreenOptions::original;
    menus.showHearingResultsHistoryMenu();
    Check(h, at + " results history");
    flow.curResultsScreen = game::ResultScreenOptions::simplified;
    menus.showHearingResultsHistoryMenu();
    Check(h, at + " simplified results");
    // The end of a test, and the archive holding it.
    flow.gameState = game::gamestate::scoring;
    flow.updatedResults = false;
    h.RunFor(7.0);
    Check(h, at + " results at the end of a test");
    Press(menus.audioResultsMenu_CNGO, "NextChildButton");
    // The screener's screen for the next child, left without an ID.
    if (platform::GameObject* next = h.scene().Find("ScreenerMenu");
        next != nullptr && next->activeInHierarchy()) {
      Press(next, "SkipEntryButton");
    }
    ASSERT_TRUE(results::ArchiveResults::ResultsArchiveAdd(h.app.store(), *played_.list,
                                                           played_.list->SessionLog()));
    Press(menus.hamburgerGO, "MenuButton");
    Press(menus.optionsMenuGO, "ArchiveButton");
    Check(h, at + " archive with a test");
    Press(h.scene().Find("ArchiveMenu"), "DeleteButton");
    Check(h, at + " archive asking before deleting");
  }

  static inline screen_test::PlayedTest played_;
  Fonts fonts_;
  std::ostringstream problems_;
};

TEST_F(MenuLayout, EveryTextFitsAndEveryButtonTakesAFingerAtEverySize) {
  for (const Size& size : kSizes) {
    for (bool chinese : {false, true}) EveryScreen(size, chinese);
  }
  EXPECT_EQ(problems_.str(), "");
}

}  // namespace
