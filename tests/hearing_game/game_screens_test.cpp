// Every screen of the game in a real window (run under a virtual X display),
// reached through the operations its controls are bound to, and compared with
// the reference image beside this test. The comparison is tolerant: both are
// reduced to 128 x 72 cells, so a changed font rasterization or a twinkling
// star does not count, while a blank, missing or misplaced panel does.
// HG_UPDATE_GOLDEN=1 rewrites the references; the full-size frames are kept
// in HG_SCREENS_OUT for a person to look at.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "bmp_image.hpp"
#include "common/headless_app.hpp"
#include "game/bug_collision_checker.hpp"
#include "game/gameflow.hpp"
#include "menu_walk.hpp"
#include "platform/core/app.hpp"
#include "platform/headless/room_signals.hpp"
#include "platform/scene/game_object.hpp"
#include "platform/scene/scene.hpp"
#include "platform/sdl/sdl_backend.hpp"
#include "results/archive_results.hpp"
#include "scenes/build_game.hpp"
#include "settings/menus.hpp"

namespace {

namespace fs = std::filesystem;

constexpr int kCellsX = 128;
constexpr int kCellsY = 72;

struct Cells {
  std::vector<unsigned char> rgb = std::vector<unsigned char>(kCellsX * kCellsY * 3);
};

Cells Reduce(const screen_test::Image& image) {
  Cells cells;
  for (int cy = 0; cy < kCellsY; ++cy) {
    for (int cx = 0; cx < kCellsX; ++cx) {
      const int x0 = cx * image.width / kCellsX, x1 = (cx + 1) * image.width / kCellsX;
      const int y0 = cy * image.height / kCellsY, y1 = (cy + 1) * image.height / kCellsY;
      long sum[3] = {0, 0, 0};
      long n = 0;
      for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
          const uint32_t p = image.At(x, y);
          sum[0] += screen_test::Red(p);
          sum[1] += screen_test::Green(p);
          sum[2] += screen_test::Blue(p);
          ++n;
        }
      }
      for (int c = 0; c < 3; ++c) {
        cells.rgb[static_cast<std::size_t>((cy * kCellsX + cx) * 3 + c)] =
            static_cast<unsigned char>(n > 0 ? sum[c] / n : 0);
      }
    }
  }
  return cells;
}

bool ReadPpm(const fs::path& path, Cells& cells) {
  std::ifstream in(path, std::ios::binary);
  std::string magic;
  int w = 0, h = 0, max = 0;
  in >> magic >> w >> h >> max;
  in.get();
  if (magic != "P6" || w != kCellsX || h != kCellsY || max != 255) return false;
  in.read(reinterpret_cast<char*>(cells.rgb.data()),
          static_cast<std::streamsize>(cells.rgb.size()));
  return static_cast<bool>(in);
}

void WritePpm(const fs::path& path, const Cells& cells) {
  std::ofstream out(path, std::ios::binary);
  out << "P6\n" << kCellsX << " " << kCellsY << "\n255\n";
  out.write(reinterpret_cast<const char*>(cells.rgb.data()),
            static_cast<std::streamsize>(cells.rgb.size()));
}

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define HG_SCREENS_SANITIZED
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(HG_SCREENS_SANITIZED)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

// The share of cells whose colour moved by more than a glyph's worth.
double ChangedShare(const Cells& a, const Cells& b) {
  int changed = 0;
  for (std::size_t i = 0; i < a.rgb.size(); i += 3) {
    int d = 0;
    for (int c = 0; c < 3; ++c) d = std::max(d, std::abs(a.rgb[i + c] - b.rgb[i + c]));
    if (d > 48) ++changed;
  }
  return static_cast<double>(changed) / (kCellsX * kCellsY);
}

class GameScreens : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no X display (run under xvfb-run)";
    platform::sdl::SdlConfig config = platform::sdl::DefaultSdlConfig();
    config.width = 1280;
    config.height = 720;
    config.fileRoot = data_.path();
    std::string whyNot;
    backend_ = platform::sdl::SdlBackend::Create(config, whyNot);
    if (!backend_) GTEST_SKIP() << "no window: " << whyNot;
    platform::Backend boundary = backend_->Boundary();
    // The room, played into the game as a microphone would hear it.
    boundary.microphone = &room_;
    app_ = std::make_unique<platform::App>(boundary, scenes::GameAppConfig());
    scenes::BuildGame(*app_);
  }

  void Run(double seconds) {
    const double end = app_->time().time + seconds;
    while (app_->time().time < end && app_->Frame()) {
      room_.AdvanceTo(app_->time().time);
      backend_->PaceFrame();
    }
  }
  // Where no control is, so that only the flow sees it.
  void Tap() { backend_->input.PushFingerTap({40, 700}); }

  // Captures the screen and compares it with its reference.
  void Expect(const std::string& name) {
    SCOPED_TRACE(name);
    const fs::path out = HG_SCREENS_OUT;
    fs::create_directories(out);
    const fs::path shot = out / (name + ".bmp");
    backend_->window.CaptureNextFrame(shot);
    Run(0.1);
    screen_test::Image image;
    ASSERT_TRUE(screen_test::LoadBmp(shot, image));
    const Cells cells = Reduce(image);
    const fs::path reference = fs::path(HG_SCREENS_REFERENCE) / (name + ".ppm");
    if (std::getenv("HG_UPDATE_GOLDEN") != nullptr) {
      WritePpm(reference, cells);
      return;
    }
    Cells expected;
    ASSERT_TRUE(ReadPpm(reference, expected)) << reference << " (HG_UPDATE_GOLDEN=1 writes it)";
    // The window runs in real time: a sanitizer build's slow frames move the
    // bugs elsewhere, so there the walk checks the code, not the pictures.
    if (kSanitized) return;
    EXPECT_LT(ChangedShare(cells, expected), 0.04) << "see " << shot;
  }

  // Presses the button of that name inside `panel`, and lets it show.
  void Press(platform::GameObject* panel, const std::string& button) {
    screen_test::Press(panel, button);
    Run(0.3);
  }

  // The screener's screen, when it is up, left without an ID.
  void SkipScreener() {
    platform::GameObject* screener = app_->scene().Find("ScreenerMenu");
    if (screener != nullptr && screener->activeInHierarchy()) Press(screener, "SkipEntryButton");
  }

  game::Gameflow& Flow() { return *app_->scene().Find("GameFlow")->GetComponent<game::Gameflow>(); }
  settings::Menus& Menus() {
    return *app_->scene().Find("MenuCanvas")->GetComponent<settings::Menus>();
  }

  testing_support::TemporaryFolder data_;
  // Absent until a test plays a room into it.
  platform::headless::HeadlessMicrophone room_;
  std::unique_ptr<platform::sdl::SdlBackend> backend_;
  std::unique_ptr<platform::App> app_;
};

TEST_F(GameScreens, EveryScreenAsItsReference) {
  Run(0.3);
  Expect("opening");
  Tap();
  for (int i = 0; i < 100 && app_->scene().buildIndex() != 1; ++i) Run(0.1);
  ASSERT_EQ(app_->scene().buildIndex(), 1);
  // The opening's tap was the title's: the game opens at the mode selection,
  // which asks for the headphones on the first run.
  Run(0.5);
  EXPECT_EQ(Flow().gameState, game::gamestate::modeSelect) << game::to_string(Flow().gameState);
  Expect("headphones");
  Menus().headphonesMenuGO->FindChild("DoneButton")->SendMessage("done");
  Run(0.3);
  Expect("mode_select");
  Flow().setClassicMode();
  Run(0.3);
  // Who plays: asked before each test, over the round selection.
  Expect("screener");
  SkipScreener();
  Expect("round_select");
  // Settings the tone list cannot run: the round selection says why.
  const std::vector<bool> tones = Flow().tonesToUse;
  Flow().tonesToUse.assign(tones.size(), false);
  Flow().resetAndLevelSelect();
  Run(0.3);
  Expect("round_select_problem");
  Flow().tonesToUse = tones;
  Flow().resetAndLevelSelect();
  Run(0.3);
  SkipScreener();

  // The menus are walked through their buttons, as a nurse would: each
  // settings screen opened from the options and left by its Back button.
  Press(Menus().hamburgerGO, "MenuButton");
  Expect("options");
  // The language control changes the texts (and the voice set) together.
  Press(Menus().optionsMenuGO, "ChineseButton");
  Expect("options_chinese");
  Press(Menus().optionsMenuGO, "EnglishButton");
  Press(Menus().optionsMenuGO, "ArchiveButton");
  Expect("archive");
  Press(app_->scene().Find("ArchiveMenu"), "BackButton");
  const struct {
    const char* button;
    platform::GameObject* screen;
    const char* name;
  } settingsScreens[] = {
      {"AudioSettingsButton", Menus().audioSettingsMenuGO, "audio_settings"},
      {"AdvancedSettingsButton", Menus().advancedSettingsMenuGO, "advanced_settings"},
      {"CalibrationButton", Menus().calibrationMenuGO, "calibration"},
      {"AboutButton", Menus().aboutMenuGO, "about"},
  };
  for (const auto& screen : settingsScreens) {
    Press(Menus().optionsMenuGO, screen.button);
    ASSERT_TRUE(screen.screen->activeInHierarchy()) << screen.name;
    Expect(screen.name);
    Press(screen.screen, "BackButton");
    ASSERT_FALSE(screen.screen->activeInHierarchy()) << screen.name;
    ASSERT_TRUE(Menus().optionsMenuGO->activeInHierarchy()) << "back on the options";
  }
  Press(Menus().optionsMenuGO, "BackButton");
  ASSERT_TRUE(Menus().roundSelectGO->activeInHierarchy());

  // The tutorial: bugs over the pond while the narration explains.
  Flow().launchWave(0);
  Run(12.0);
  Expect("tutorial");

  // Two rounds played well: stars on their buttons, the third one next.
  Flow().resetAndLevelSelect();
  Flow().roundScores.assign(Flow().roundScores.size(), 0);
  Flow().roundScores[0] = 8500;
  Flow().roundScores[1] = 7000;
  Flow().currentRound = 2;
  Menus().roundSelectGO->SetActive(false);  // its buttons are made when it opens
  Menus().showHamburger();
  Run(0.5);
  Expect("round_select_stars");
  Flow().launchWave(2);
  Run(8.0);
  Expect("round");
  // A good round's catches in the jar: small, each bug apart.
  if (auto* checker = app_->scene().Find("Catcher")->GetComponent<game::BugCollisionChecker>()) {
    for (int i = 0; i < 14; ++i) app_->scene().Instantiate(*checker->jarBug);
  }
  Run(0.5);
  Expect("round_jar");
  // The round ends well: its score counts up in the middle of the pond. The
  // check of the round's answers is taken as passed, as nobody touched.
  Flow().score = 7500;
  Flow().roundFinished();
  Flow().validatedRound = true;
  Run(0.2);
  EXPECT_EQ(Flow().gameState, game::gamestate::scoreCount) << game::to_string(Flow().gameState);
  Expect("count_up");

  // Out of the round before its tone list is replaced.
  Flow().resetAndLevelSelect();
  Run(0.3);
  SkipScreener();
  // The results of a whole test, played by a simulated child on a headless
  // copy of the game, handed to this game's flow.
  const screen_test::PlayedTest played = screen_test::PlayQuickTest();
  ASSERT_NE(played.list, nullptr);
  Flow().toneList = played.list;
  Flow().resultsHistory = played.resultsHistory;
  Flow().curResultsScreen = game::ResultScreenOptions::original;
  Menus().showHearingResultsHistoryMenu();
  Run(0.3);
  Expect("results_history");
  Flow().curResultsScreen = game::ResultScreenOptions::simplified;
  Menus().showHearingResultsHistoryMenu();
  Run(0.3);
  Expect("results_simplified");
  // In Chinese: the plain words and the audiogram's words too.
  ASSERT_TRUE(app_->localization().SetLanguage("Chinese"));
  Flow().curResultsScreen = game::ResultScreenOptions::original;
  Menus().showHearingResultsHistoryMenu();
  Run(0.3);
  Expect("results_history_chinese");
  ASSERT_TRUE(app_->localization().SetLanguage("English"));

  // The end of a test: the simplified results first, the report a tap
  // away, and the way on to the next child.
  Flow().gameState = game::gamestate::scoring;
  Flow().updatedResults = false;
  Run(7.0);
  ASSERT_TRUE(Menus().audioResultsMenu_CNGO->activeInHierarchy());
  Expect("results_end_of_test");
  Press(Menus().audioResultsMenu_CNGO, "NextChildButton");
  ASSERT_EQ(Flow().gameState, game::gamestate::levelSelect);
  SkipScreener();

  // The archive with that test: a page of it, and "Delete all" asks first.
  ASSERT_TRUE(results::ArchiveResults::ResultsArchiveAdd(app_->store(), *played.list,
                                                         played.list->SessionLog()));
  Press(Menus().hamburgerGO, "MenuButton");
  Press(Menus().optionsMenuGO, "ArchiveButton");
  Expect("archive_list");
  Press(app_->scene().Find("ArchiveMenu"), "DeleteButton");
  Expect("archive_delete_question");
  Press(app_->scene().Find("ArchiveMenu"), "DeleteKeepButton");
}

// The noise meter on a room too loud for the test: the level in red on the
// audio settings screen and on the microphone panel, and the pond saying
// that the game waits for quiet.
TEST_F(GameScreens, TheNoiseMeterAsItsReference) {
  Run(0.3);
  Tap();
  for (int i = 0; i < 100 && app_->scene().buildIndex() != 1; ++i) Run(0.1);
  ASSERT_EQ(app_->scene().buildIndex(), 1);
  Run(0.5);
  Menus().headphonesMenuGO->FindChild("DoneButton")->SendMessage("done");
  Flow().setClassicMode();
  Run(0.3);
  SkipScreener();
  // Voices at about 60 dB SPL (a typical microphone: -60 dB re full scale).
  room_.Play(platform::headless::Mix({platform::headless::OctaveBandNoise(500, -62, 1),
                                      platform::headless::OctaveBandNoise(1000, -64, 2),
                                      platform::headless::OctaveBandNoise(2000, -70, 3)}));
  Press(Menus().hamburgerGO, "MenuButton");
  Press(Menus().optionsMenuGO, "AudioSettingsButton");
  Run(1.0);
  Expect("audio_settings_noise");
  Press(Menus().audioSettingsMenuGO, "MicrophoneButton");
  Run(0.5);
  Expect("microphone");
  Press(app_->scene().Find("MicrophoneCalibration"), "BackButton");
  Press(Menus().audioSettingsMenuGO, "BackButton");
  Menus().showHamburger();
  Flow().launchWave(2);
  Run(4.0);
  EXPECT_TRUE(Flow().waitingForQuietGO->activeInHierarchy());
  Expect("round_waiting_for_quiet");
}

}  // namespace
