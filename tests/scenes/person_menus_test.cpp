// The screener's screens of the drawn game, reached and used as a person does:
// taps on the buttons they read, the sound judged from what leaves the mixer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "assets/calibrated_tones.hpp"
#include "common/drawn_game.hpp"
#include "game/gameflow.hpp"
#include "platform/scene/game_object.hpp"
#include "platform/scene/scene.hpp"
#include "platform/ui/ui.hpp"
#include "results/archive_results.hpp"
#include "settings/menus.hpp"
#include "simulation/listener_profile.hpp"

namespace {

using game_sim::HeardTone;
using game_sim::PlayerOptions;
using testing_support::DrawnGame;

PlayerOptions Screener() {
  PlayerOptions options;
  options.profile = *simulation::ProfileByName("normal");
  options.screenerPause = 1.0;
  return options;
}

game::Gameflow& Flow(DrawnGame& game) {
  return *game.h.app.scene().Find("GameFlow")->GetComponent<game::Gameflow>();
}

settings::Menus& Menus(DrawnGame& game) {
  return *game.h.app.scene().Find("MenuCanvas")->GetComponent<settings::Menus>();
}

// The player plays on (title, headphones) until the mode selection shows,
// then holds still for the test to press.
void UpToTheModeSelection(DrawnGame& game) {
  for (int i = 0; i < 600; ++i) {
    game.Run(0.05);
    if (game.h.app.scene().buildIndex() == 1 &&
        Flow(game).gameState == game::gamestate::modeSelect &&
        !Menus(game).headphonesMenuGO->activeSelf()) {
      break;
    }
  }
  game.player->Hold(true);
  ASSERT_EQ(Flow(game).gameState, game::gamestate::modeSelect) << game.Diary();
}

void Press(DrawnGame& game, const std::string& button, double thenSeconds = 0.5) {
  ASSERT_TRUE(game.player->Press(button)) << button << " is not on the screen\n" << game.Diary();
  game.Run(thenSeconds);
}

// Opened from the mode selection, with the title music playing: each tone
// button sounds its own frequency at 60 dB HL in the chosen ear alone, and
// nothing else sounds meanwhile.
TEST(PersonUsesTheCalibration, EachButtonPlaysItsFrequencyAt60DbHlAlone) {
  DrawnGame game(Screener());
  game.keepOutput = true;
  UpToTheModeSelection(game);
  Press(game, "OptionsButton");
  Press(game, "CalibrationButton");
  ASSERT_TRUE(Menus(game).calibrationMenuGO->activeInHierarchy());
  // The help speaks of what there is: no master level control on this
  // screen, so it sends the screener to the audio settings for it.
  const platform::GameObject* help = Menus(game).calibrationMenuGO->FindChild("Explanation");
  ASSERT_NE(help, nullptr);
  const std::string helpText = help->GetComponent<platform::Text>()->text;
  EXPECT_NE(helpText.find("60 dB HL"), std::string::npos) << helpText;
  EXPECT_NE(helpText.find("audio settings"), std::string::npos) << helpText;

  struct Case {
    const char* ear;
    const char* button;
    int hz;
  };
  const Case cases[] = {{"LeftEar", "Tone500", 500},
                        {"LeftEar", "Tone1000", 1000},
                        {"RightEar", "Tone2000", 2000},
                        {"RightEar", "Tone4000", 4000},
                        {"LeftEar", "Tone8000", 8000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    Press(game, c.ear, 0.3);
    const std::size_t before = game.player->ear().tones().size();
    Press(game, c.button, 1.5);
    const auto& tones = game.player->ear().tones();
    ASSERT_GT(tones.size(), before) << "no tone heard alone in one ear\n" << game.Diary();
    const HeardTone& heard = tones.back();
    EXPECT_EQ(heard.frequencyHz, c.hz);
    EXPECT_EQ(heard.ear, std::string(c.ear) == "LeftEar" ? ORVHearingHelpers::EarSide::Left
                                                         : ORVHearingHelpers::EarSide::Right);
    EXPECT_NEAR(heard.hearingLevelDb, 60, 0.5);
  }
  // Nothing but the tone: the other ear (the right) is silent, no music.
  const std::vector<float>& out = game.output;
  const std::size_t second = static_cast<std::size_t>(game.h.app.mixer().SampleRate());
  ASSERT_GT(out.size(), 2 * second);
  float right = 0;
  for (std::size_t i = out.size() - 2 * second; i + 1 < out.size(); i += 2)
    right = std::max(right, std::abs(out[i + 1]));
  // Full scale stands for 80 dB SPL: -80 dBFS is below anyone's hearing.
  EXPECT_LT(right, 1e-4f) << "something sounds beside the tone";
}

// A master level typed on the audio settings (79: -16.8 dB) is the one the
// tones play at after the game is started again.
TEST(PersonSetsTheMasterLevel, TheNextLaunchPlaysTheTonesAtIt) {
  testing_support::TemporaryFolder data;
  platform::headless::HeadlessConfig config = platform::headless::DefaultHeadlessConfig();
  config.fileRoot = data.path();
  {
    DrawnGame game(Screener(), config);
    UpToTheModeSelection(game);
    Press(game, "OptionsButton");
    Press(game, "AudioSettingsButton");
    Press(game, "MasterVolInput", 0.2);
    game.Type("79");
    game.Run(0.5);
    Press(game, "BackButton");
  }
  PlayerOptions child = Screener();
  child.strayTaps = false;
  DrawnGame game(child, config);
  // Up to the first tone of round 1, which the player hears.
  double peak = 0, expected = 0;
  std::size_t beforeTheRound = 0;
  for (int i = 0; i < 4000 && expected == 0; ++i) {
    game.Run(0.05);
    if (game.h.app.scene().buildIndex() != 1) continue;
    const game::Gameflow& flow = Flow(game);
    const auto& heard = game.player->ear().tones();
    if (flow.gameState != game::gamestate::game) beforeTheRound = heard.size();
    if (flow.gameState == game::gamestate::game && heard.size() > beforeTheRound && flow.tone &&
        flow.toneLoopState == game::ToneLoopState::sounding) {
      peak = heard.back().peakDbfs;
      expected = *assets::TestTonePeakDbfs(flow.tone->FreqHz, flow.tone->LevelDB) + (79 * 0.8 - 80);
    }
  }
  ASSERT_NE(expected, 0) << "no tone\n" << game.Diary();
  EXPECT_NEAR(peak, expected, 0.2);
}

bool Shows(DrawnGame& /*game*/, platform::GameObject* panel) {
  return panel != nullptr && panel->activeInHierarchy();
}

// Every way out of the options leads back where they were opened: the mode
// selection (still to choose a test) or the round selection; and the first
// tap on the lantern after them starts the round.
TEST(PersonUsesTheOptions, EveryWayOutGoesBackWhereTheyWereOpened) {
  DrawnGame game(Screener());
  UpToTheModeSelection(game);
  struct Way {
    const char* screen;  // opened from the options, or none
    const char* leave;   // the screen's button that leaves it
  };
  const Way ways[] = {{nullptr, nullptr},
                      {"AudioSettingsButton", "SaveAudio"},
                      {"AudioSettingsButton", "BackButton"},
                      {"AdvancedSettingsButton", "ConfirmButton"},
                      {"AdvancedSettingsButton", "BackButton"},
                      {"CalibrationButton", "BackButton"},
                      {"HeadphonesButton", "HeadphonesBack"},
                      {"HeadphonesButton", "DoneButton"},
                      {"AboutButton", "BackButton"}};
  for (const Way& way : ways) {
    SCOPED_TRACE(way.screen ? std::string(way.screen) + " " + way.leave : "the options alone");
    Press(game, "OptionsButton");
    if (way.screen != nullptr) {
      Press(game, way.screen);
      Press(game, way.leave);
      EXPECT_TRUE(Shows(game, Menus(game).optionsMenuGO)) << "not back on the options";
    }
    Press(game, "BackButton");
    EXPECT_TRUE(Shows(game, Menus(game).modeMenuGO)) << game.Diary(10);
    EXPECT_FALSE(Shows(game, Menus(game).roundSelectGO));
    EXPECT_EQ(Flow(game).gameState, game::gamestate::modeSelect);
  }
  Press(game, "ClassicButton");
  Press(game, "SkipEntryButton");
  ASSERT_EQ(Flow(game).gameState, game::gamestate::levelSelect);
  for (const Way& way : ways) {
    SCOPED_TRACE(way.screen ? std::string(way.screen) + " " + way.leave : "the options alone");
    Press(game, "MenuButton");
    if (way.screen != nullptr) {
      Press(game, way.screen);
      Press(game, way.leave);
    }
    Press(game, "BackButton");
    EXPECT_TRUE(Shows(game, Menus(game).roundSelectGO)) << game.Diary(10);
    EXPECT_EQ(Flow(game).gameState, game::gamestate::levelSelect);
  }
}

// After a panel over the round selection, the first tap on the lantern
// starts the round.
TEST(PersonUsesTheOptions, TheFirstTapOnTheLanternAfterAPanelStartsTheRound) {
  DrawnGame game(Screener());
  UpToTheModeSelection(game);
  Press(game, "ClassicButton");
  Press(game, "SkipEntryButton");
  Press(game, "MenuButton");
  Press(game, "BackButton");
  Press(game, "RoundButton", 0.3);
  EXPECT_EQ(Flow(game).gameState, game::gamestate::intro) << game.Diary(20);
}

// With the voices turned all the way down on the audio settings, what is
// left of a whole test (music, effects, the night sounds) never goes above
// -6 dBFS: room for the voices over it without clipping.
TEST(PersonTurnsTheVoiceDown, EffectsAndMusicKeepSixDbOfHeadroom) {
  PlayerOptions options = Screener();
  options.profile = *simulation::ProfileByName("mild");
  options.method = simulation::Method::Functional;
  DrawnGame game(options);
  UpToTheModeSelection(game);
  Press(game, "OptionsButton");
  Press(game, "AudioSettingsButton");
  ASSERT_TRUE(game.player->PressAt("VoVolSlider", 0.0f));
  game.Run(0.3);
  Press(game, "SaveAudio");
  Press(game, "BackButton");
  game.player->ResetEarPeak();
  game.player->Hold(false);
  ASSERT_TRUE(game.Play(30 * 60)) << game.Diary();
  const double peak = 20 * std::log10(game.player->ear().peak());
  EXPECT_LE(peak, -6.0);
  std::printf("effects and music without the voices: peak %.1f dBFS\n", peak);
}

std::string TextOf(DrawnGame& game, const std::string& name) {
  for (platform::GameObject* root : game.h.app.scene().roots()) {
    std::vector<platform::GameObject*> todo{root};
    while (!todo.empty()) {
      platform::GameObject* o = todo.back();
      todo.pop_back();
      if (o->name == name && o->activeInHierarchy()) {
        if (auto* text = o->GetComponent<platform::Text>()) return text->text;
        if (platform::GameObject* label = o->FindChild("Text"))
          return label->GetComponent<platform::Text>()->text;
      }
      for (platform::GameObject* child : o->children()) todo.push_back(child);
    }
  }
  return {};
}

// The archive after two children: it says how many tests it holds, lists
// them newest first and opens one on the results screen; "Delete all" asks
// before it deletes, and keeps everything when the answer is no.
TEST(PersonUsesTheArchive, ItListsAndOpensTheTestsAndAsksBeforeDeletingThem) {
  PlayerOptions options = Screener();
  options.profile = *simulation::ProfileByName("mild");
  options.method = simulation::Method::Functional;
  options.children = 2;
  DrawnGame game(options);
  ASSERT_TRUE(game.Play(30 * 60)) << game.Diary();
  const auto& tests = game.player->tests();
  ASSERT_EQ(tests.size(), 2u);
  game.player->Hold(true);
  Press(game, "NextChildButton");
  // The screener's screen for the next child, left without an ID.
  Press(game, "SkipEntryButton");
  Press(game, "MenuButton");
  Press(game, "ArchiveButton");
  EXPECT_EQ(TextOf(game, "ArchiveDataText"), "The archive holds 2 tests.");
  const std::string newest = TextOf(game, "ArchiveEntry0");
  EXPECT_EQ(newest.rfind("#2  ", 0), 0u) << newest;
  EXPECT_NE(newest.find("Functional test"), std::string::npos) << newest;
  EXPECT_EQ(TextOf(game, "ArchiveEntry1").rfind("#1  ", 0), 0u);

  // The first child's test, opened.
  Press(game, "ArchiveEntry1");
  ASSERT_TRUE(Shows(game, Menus(game).audioResultsMenuGO));
  EXPECT_EQ(TextOf(game, "ResultsText"), tests[0].list->SummarizeSessionScoreString(false));
  Press(game, "BackToArchiveButton");
  EXPECT_FALSE(Shows(game, Menus(game).audioResultsMenuGO));
  EXPECT_EQ(TextOf(game, "ArchiveDataText"), "The archive holds 2 tests.");

  Press(game, "DeleteButton");
  EXPECT_NE(TextOf(game, "DeleteQuestion").find("cannot be undone"), std::string::npos);
  EXPECT_EQ(results::ArchiveResults::ResultsArchiveCount(game.h.app.store()), 2);
  Press(game, "DeleteKeepButton");
  EXPECT_EQ(results::ArchiveResults::ResultsArchiveCount(game.h.app.store()), 2);
  Press(game, "DeleteButton");
  Press(game, "DeleteConfirmButton");
  EXPECT_EQ(results::ArchiveResults::ResultsArchiveCount(game.h.app.store()), 0);
  EXPECT_EQ(TextOf(game, "ArchiveDataText"), "The archive holds 0 tests.");
}

}  // namespace
