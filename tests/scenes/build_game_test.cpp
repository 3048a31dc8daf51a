// BuildGame puts the whole game into an App: clips, texts, mixer, the opening
// scene and the game scene with every object the flow and the menus look up.
#include "scenes/build_game.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "assets/calibrated_tones.hpp"
#include "assets/voice_lines.hpp"
#include "common/headless_app.hpp"
#include "game/bug_collision_checker.hpp"
#include "game/bug_move_path.hpp"
#include "game/effort_clips.hpp"
#include "game/fireworks_master.hpp"
#include "game/gameflow.hpp"
#include "game/level_success.hpp"
#include "game/net_trigger_catch.hpp"
#include "game/special_audio.hpp"
#include "game/special_bonus.hpp"
#include "game/test_tones.hpp"
#include "game/vo_clips.hpp"
#include "platform/audio/audio_source_component.hpp"
#include "platform/core/console.hpp"
#include "platform/scene/animation.hpp"
#include "platform/scene/game_object.hpp"
#include "platform/scene/physics.hpp"
#include "platform/scene/renderers.hpp"
#include "platform/scene/scene.hpp"
#include "platform/text/localization.hpp"
#include "platform/ui/ui.hpp"
#include "results/known_results.hpp"
#include "results/plain_words.hpp"
#include "settings/menus.hpp"
#include "tone_analysis/tone_analysis.hpp"

namespace {

using testing_support::HeadlessApp;

// Searches the hierarchy under `root`, inactive objects included.
const platform::GameObject* Below(const platform::GameObject& root, const std::string& name) {
  if (root.name == name) return &root;
  for (const platform::GameObject* child : root.children()) {
    if (const platform::GameObject* found = Below(*child, name)) return found;
  }
  return nullptr;
}

// A touch on the opening screen, and the fade into the game scene.
bool TouchIntoTheGameScene(HeadlessApp& h) {
  h.RunFor(0.5);
  h.input().TapAt(h.app.time().time, {640, 360});
  h.RunFor(5.0);
  return h.app.scene().buildIndex() == 1;
}

bool PressAt(HeadlessApp& h, const platform::GameObject& root, const std::string& name);

// On to the round selection, where the options menu opens the settings
// screens: a touch on the title (the first run asks for the headphones over
// the mode selection), the headphones kept, the classic test chosen.
settings::Menus* IntoTheRoundSelection(HeadlessApp& h) {
  if (!TouchIntoTheGameScene(h)) return nullptr;
  h.input().TapAt(h.app.time().time, {640, 360});
  h.RunFor(1.0);
  auto* menus = h.scene().Find("MenuCanvas")->GetComponent<settings::Menus>();
  menus->closeOpenPanel();
  auto* flow = h.scene().Find("GameFlow")->GetComponent<game::Gameflow>();
  flow->setClassicMode();
  h.RunFor(0.5);
  // The screener's screen asks who plays; the test goes on without an ID.
  if (!PressAt(h, menus->gameObject(), "SkipEntryButton")) return nullptr;
  return flow->gameState == game::gamestate::levelSelect ? menus : nullptr;
}

// A tap at the middle of the control `name` below `root`; false when there
// is no such control.
bool PressAt(HeadlessApp& h, const platform::GameObject& root, const std::string& name) {
  const platform::GameObject* o = Below(root, name);
  const auto* control = o ? o->GetComponent<platform::Selectable>() : nullptr;
  if (!control) return false;
  const platform::Rect r = control->ScreenRect();
  h.input().TapAt(h.app.time().time, {r.x + r.width / 2, r.y + r.height / 2});
  h.RunFrames(3);  // the press, and what a screen does one frame later
  return true;
}

// The menu button, then the options menu's `entry`.
bool OpenFromTheOptions(HeadlessApp& h, const settings::Menus& menus, const std::string& entry) {
  return PressAt(h, menus.gameObject(), "MenuButton") && PressAt(h, menus.gameObject(), entry);
}

// The results screens' own words are in both tables (the English ones as
// the screens' fallback says them).
TEST(BuildGame, BothLanguagesHoldTheResultsScreensWords) {
  HeadlessApp h({}, scenes::GameAppConfig());
  scenes::BuildGame(h.app);
  platform::Localization& words = h.app.localization();
  const auto mixed = testing_support::KnownMixedResults();
  for (const char* term :
       {"PlainUnfinished", "PlainBothPassed", "PlainNeitherPassed", "PlainLeftNotPassed",
        "PlainRightNotPassed", "PlainCoverage", "PlainNoAverage", "ListSeparator",
        "ListLastSeparator", "LeftEarPassed", "RightEarPassed", "LeftEarNotPassed",
        "RightEarNotPassed", "LeftEarNotTested", "RightEarNotTested", "AudiogramFrequencyTitle"}) {
    for (const char* language : {"English", "Chinese"}) {
      ASSERT_TRUE(words.SetLanguage(language));
      EXPECT_TRUE(words.HasTerm(term)) << language << ": " << term;
    }
  }
  ASSERT_TRUE(words.SetLanguage("English"));
  EXPECT_EQ(results::PlainOutcome(mixed, &words), results::PlainOutcome(mixed));
  EXPECT_EQ(results::AverageCoverage(*mixed, &words), results::AverageCoverage(*mixed));
  ASSERT_TRUE(words.SetLanguage("Chinese"));
  EXPECT_EQ(results::PlainOutcome(mixed, &words), "左耳未通过筛查：请咨询听力专科医生。");
}

// The about box is in the language chosen after the game was built, as
// every other text is.
TEST(BuildGame, TheAboutBoxIsInTheLanguageChosen) {
  HeadlessApp h({}, scenes::GameAppConfig());
  scenes::BuildGame(h.app);
  settings::Menus* menus = IntoTheRoundSelection(h);
  ASSERT_NE(menus, nullptr);
  const platform::Localization& words = h.app.localization();
  for (const char* language : {"Chinese", "English"}) {
    SCOPED_TRACE(language);
    ASSERT_TRUE(PressAt(h, menus->gameObject(), "MenuButton"));
    menus->optionsMenuGO->SendMessage(std::string("set") + language);
    ASSERT_TRUE(PressAt(h, menus->gameObject(), "AboutButton"));
    ASSERT_TRUE(menus->aboutMenuGO->activeInHierarchy());
    const auto* text = Below(*menus->aboutMenuGO, "AboutBoxText")->GetComponent<platform::Text>();
    EXPECT_EQ(text->text.rfind(words.GetTranslation("AboutText") + "\r\n*** SystemInfo ***", 0), 0u)
        << text->text;
    ASSERT_TRUE(PressAt(h, *menus->aboutMenuGO, "BackButton"));
    ASSERT_TRUE(PressAt(h, *menus->optionsMenuGO, "BackButton"));
  }
  EXPECT_EQ(words.GetTranslation("AboutText").rfind("A hearing screen", 0), 0u);
}

TEST(BuildGame, RegistersClipsTextsAndScenesAndLoadsTheOpeningOne) {
  HeadlessApp h({}, scenes::GameAppConfig());
  platform::ConsoleCapture console;
  scenes::BuildGame(h.app);
  EXPECT_EQ(h.app.version(), "3.191008");
  EXPECT_EQ(h.app.scene().buildIndex(), 0);
  EXPECT_EQ(h.app.localization().Languages(), (std::vector<std::string>{"Chinese", "English"}));
  EXPECT_EQ(h.app.localization().CurrentLanguage(), "English");
  EXPECT_EQ(h.app.localization().GetTranslation("GameScoreText"), "Score: ");
  EXPECT_NE(h.scene().Find("Music"), nullptr);
  EXPECT_TRUE(console.Texts(platform::LogLevel::Error).empty());
  EXPECT_TRUE(console.Texts(platform::LogLevel::Warning).empty());
}

TEST(BuildGame, ATouchOnTheOpeningSceneOpensTheGameSceneWithEveryNamedObject) {
  HeadlessApp h({}, scenes::GameAppConfig());
  platform::ConsoleCapture console;
  scenes::BuildGame(h.app);
  ASSERT_TRUE(TouchIntoTheGameScene(h));
  // The test tones are made for the game scene, which plays them.
  EXPECT_NE(h.app.clips().Find(assets::TestToneClipName(1000, 40)), nullptr);
  // The flow hides the net and the lantern until play.
  auto anywhere = [&](const std::string& name) -> const platform::GameObject* {
    for (const platform::GameObject* root : h.scene().roots()) {
      if (const platform::GameObject* found = Below(*root, name)) return found;
    }
    return nullptr;
  };
  for (const char* name : {"GameFlow", "NetTemp", "Lantern", "VO", "TestTones", "MenuCanvas",
                           "Music", "FreeLookCameraRig", "Path1", "Path2", "Path3", "Path4"}) {
    EXPECT_NE(anywhere(name), nullptr) << name;
  }
  const platform::GameObject* canvas = h.scene().Find("MenuCanvas");
  ASSERT_NE(canvas, nullptr);
  for (const char* name :
       {"AudioResultsHistoryMenu", "AboutBoxText", "VersionText", "MicrophoneCalibration",
        "OptionsMenu", "AudioSettingsMenu", "AdvancedSettingsMenu", "CalibrationMenu",
        "HeadphonesMenu", "ModeMenu", "ModeMenuTop", "RoundSelect", "Hamburger",
        "AudioResultsMenu_CN", "ArchiveMenu", "HeadphonesBack", "AboutMenu"}) {
    EXPECT_NE(Below(*canvas, name), nullptr) << name;
  }
  const platform::GameObject* net = anywhere("NetTemp");
  ASSERT_NE(net, nullptr);
  EXPECT_NE(net->FindChild("Net"), nullptr);
  // The two swipes, by the names the net plays them by.
  const auto* swipes = net->GetComponent<platform::Animation>();
  ASSERT_NE(swipes, nullptr);
  std::vector<std::string> swipeNames;
  for (const auto& clip : swipes->clips) swipeNames.push_back(clip->name);
  EXPECT_EQ(swipeNames, (std::vector<std::string>{"NetAnim01", "NetAnim02"}));
  // The templates the flow copies.
  const auto& flow = *h.scene().Find("GameFlow")->GetComponent<game::Gameflow>();
  for (const platform::GameObject* made :
       {flow.bug, flow.demoBug, flow.roundXpref, flow.levelSuccessPref, flow.multiplierGO,
        flow.speedBonusGO}) {
    EXPECT_NE(made, nullptr);
  }
  EXPECT_EQ(flow.bug->tag, "Bug");
  EXPECT_EQ(flow.demoBug->tag, "Bug");
  const platform::GameObject* lantern = anywhere("Lantern");
  ASSERT_NE(lantern, nullptr);
  // Twelve places in the glass for a round's catches.
  std::size_t places = 0;
  for (const platform::GameObject* place : lantern->children()) {
    if (place->tag == "JarAnimator" && place->activeSelf()) ++places;
  }
  EXPECT_EQ(places, 12u);
  // The test tones on the master bus only; the voice through its group.
  auto* tones = h.scene().Find("TestTones")->GetComponent<platform::AudioSourceComponent>();
  EXPECT_EQ(tones->OutputGroup(), "");
  auto* vo = h.scene().Find("VO")->GetComponent<platform::AudioSourceComponent>();
  EXPECT_EQ(vo->OutputGroup(), "VO");
  EXPECT_TRUE(console.Texts(platform::LogLevel::Error).empty())
      << console.Texts(platform::LogLevel::Error).front();
}

// The score and the tone counter are on screen during a round only: they
// go with their parts when the round ends, under the count-up and the menus.
TEST(BuildGame, TheScoreAndToneCounterLeaveTheScreenWithTheRound) {
  HeadlessApp h({}, scenes::GameAppConfig());
  scenes::BuildGame(h.app);
  ASSERT_TRUE(TouchIntoTheGameScene(h));
  auto& flow = *h.scene().Find("GameFlow")->GetComponent<game::Gameflow>();
  ASSERT_NE(flow.scoreText, nullptr);
  ASSERT_NE(flow.remainingText, nullptr);
  flow.setClassicMode();
  flow.goNextRound();
  h.RunFor(0.5);
  EXPECT_TRUE(flow.scoreText->gameObject().activeInHierarchy());
  EXPECT_TRUE(flow.remainingText->gameObject().activeInHierarchy());
  EXPECT_FALSE(flow.scoreText->text.empty());
  flow.roundFinished();
  EXPECT_FALSE(flow.scoreText->gameObject().activeInHierarchy());
  EXPECT_FALSE(flow.remainingText->gameObject().activeInHierarchy());
}

// The reward effect of the round just played shows on the round selection
// only: it is gone while the next round is played.
TEST(BuildGame, TheRoundRewardStaysOnTheRoundSelection) {
  HeadlessApp h({}, scenes::GameAppConfig());
  scenes::BuildGame(h.app);
  ASSERT_TRUE(TouchIntoTheGameScene(h));
  auto& flow = *h.scene().Find("GameFlow")->GetComponent<game::Gameflow>();
  flow.setClassicMode();
  flow.roundScores.assign(flow.roundScores.size(), 0);
  flow.roundScores[0] = 7000;
  flow.currentRound = 1;
  // Its buttons and reward are made when it opens.
  h.scene().Find("MenuCanvas")->GetComponent<settings::Menus>()->roundSelectGO->SetActive(false);
  flow.goLevelSelect();
  h.RunFrames(2);
  const platform::GameObject* reward = nullptr;
  for (const platform::GameObject* root : h.scene().roots()) {
    if (!reward) reward = Below(*root, "RewardEffect2");
  }
  ASSERT_NE(reward, nullptr);
  EXPECT_TRUE(reward->activeInHierarchy());
  flow.goNextRound();
  h.RunFrames(2);
  EXPECT_FALSE(reward->activeInHierarchy());
}

// What the net, a catch and a round's reward create in the drawn scene:
// each with its synthesized sound on the effects group, and its sparks.
TEST(BuildGame, SwipesCatchesAndRewardsSoundAndSparkle) {
  HeadlessApp h({}, scenes::GameAppConfig());
  scenes::BuildGame(h.app);
  ASSERT_TRUE(TouchIntoTheGameScene(h));
  auto& flow = *h.scene().Find("GameFlow")->GetComponent<game::Gameflow>();
  flow.setClassicMode();
  flow.goNextRound();
  h.RunFor(0.2);
  auto playingOnEffects = [](const platform::GameObject* object) {
    const auto* source =
        object != nullptr ? object->GetComponent<platform::AudioSourceComponent>() : nullptr;
    return source != nullptr && source->IsPlaying() && source->OutputGroup() == "SFX";
  };

  // A swipe: an effort sound of the thirteen.
  h.scene().Find("NetTemp")->GetComponent<game::NetTriggerCatch>()->netSwipe(0);
  const platform::GameObject* effort = h.scene().Find("EffortAudio");
  ASSERT_NE(effort, nullptr);
  const auto& efforts = effort->GetComponent<game::EffortClips>()->effortClips;
  EXPECT_EQ(efforts.size(), 13u);
  EXPECT_TRUE(playingOnEffects(effort));
  EXPECT_NE(std::find(efforts.begin(), efforts.end(),
                      effort->GetComponent<platform::AudioSourceComponent>()->Clip()),
            efforts.end());

  // A catch: the capture ping and a burst.
  auto* catcher = h.scene().Find("Catcher")->GetComponent<game::BugCollisionChecker>();
  platform::GameObject* bug = h.scene().Instantiate(*flow.bug);
  catcher->OnTriggerEnter(*bug->GetComponent<platform::Collider>());
  h.RunFrames(1);
  EXPECT_TRUE(playingOnEffects(h.scene().Find("BugPing")));
  EXPECT_NE(h.scene().Find("CaptureParticles"), nullptr);
  EXPECT_NE(h.scene().Find("JarBug"), nullptr);
  // A coloured bug: it glows in its colour, and so do its burst and its jar bug.
  flow.currentRound = 40;
  platform::GameObject* coloured = nullptr;
  while (coloured == nullptr) {
    platform::GameObject* made = h.scene().Instantiate(*flow.bug);
    if (made->GetComponent<game::BugMovePath>()->thisBugColor != platform::Color::White())
      coloured = made;
  }
  const platform::Color colour = coloured->GetComponent<game::BugMovePath>()->thisBugColor;
  auto glowOf = [](const platform::GameObject* object) {
    return object->FindChild("BugGlow")->GetComponent<platform::SpriteRenderer>()->color;
  };
  EXPECT_EQ(glowOf(coloured), colour);
  EXPECT_NE(glowOf(flow.bug), colour) << "an ordinary bug glows warm";
  for (platform::GameObject* jar : h.scene().FindGameObjectsWithTag("JarBug"))
    h.scene().Destroy(jar);
  h.RunFrames(1);
  catcher->OnTriggerEnter(*coloured->GetComponent<platform::Collider>());
  h.RunFrames(1);
  const platform::GameObject* burst = h.scene().Find("ColorCaptureParticles");
  ASSERT_NE(burst, nullptr);
  EXPECT_EQ(
      burst->FindChild("Particle System")->GetComponent<platform::ParticleSystem>()->startColor,
      colour);
  const std::vector<platform::GameObject*> inJar = h.scene().FindGameObjectsWithTag("JarBug");
  ASSERT_EQ(inJar.size(), 1u);
  EXPECT_EQ(glowOf(inJar.front()), colour);
  flow.currentRound = 0;

  // The special bug's marks and its bonus with three sounds.
  const auto* path = flow.bug->GetComponent<game::BugMovePath>();
  EXPECT_EQ(path->specials.size(), 3u);
  ASSERT_NE(path->specialBonusGO, nullptr);
  const auto* bonus = path->specialBonusGO->GetComponent<game::SpecialBonus>();
  ASSERT_NE(bonus, nullptr);
  ASSERT_NE(bonus->specialAudioPref, nullptr);
  EXPECT_EQ(bonus->specialAudioPref->GetComponent<game::SpecialAudio>()->clips.size(), 3u);

  // The last round's reward: a chord of the six, and the final line.
  flow.currentRound = flow.numRounds - 1;
  ASSERT_NE(flow.levelSuccessPref->GetComponent<game::LevelSuccess>(), nullptr);
  EXPECT_EQ(flow.levelSuccessPref->GetComponent<game::LevelSuccess>()->clips.size(), 6u);
  platform::GameObject* reward = h.scene().Instantiate(*flow.levelSuccessPref);
  h.RunFrames(1);
  EXPECT_TRUE(playingOnEffects(reward));
  const auto* vo = h.scene().Find("VO");
  EXPECT_EQ(vo->GetComponent<platform::AudioSourceComponent>()->Clip(),
            vo->GetComponent<game::VOClips>()->Line(assets::VoiceLine::finalRoundSuccess));

  // The fireworks: two bursts, the second 1.5 s after the first.
  const auto* fireworks = flow.fireworks->GetComponent<game::FireworksMaster>();
  ASSERT_NE(fireworks, nullptr);
  EXPECT_NE(fireworks->fireworksA, nullptr);
  EXPECT_NE(fireworks->fireworksB, nullptr);
}

TEST(BuildGame, TheLanguageControlSwitchesTheTextsAndTheVoiceSetTogether) {
  HeadlessApp h({}, scenes::GameAppConfig());
  scenes::BuildGame(h.app);
  ASSERT_TRUE(TouchIntoTheGameScene(h));
  const platform::GameObject* canvas = h.scene().Find("MenuCanvas");
  ASSERT_NE(canvas, nullptr);
  auto* options = const_cast<platform::GameObject*>(Below(*canvas, "OptionsMenu"));
  ASSERT_NE(options, nullptr);
  auto* voices = h.scene().Find("VO")->GetComponent<game::VOClips>();
  ASSERT_NE(voices, nullptr);

  options->SendMessage("setChinese");
  EXPECT_EQ(h.app.localization().CurrentLanguage(), "Chinese");
  EXPECT_EQ(voices->clipsToUse, voices->voClipChinese);
  EXPECT_EQ(h.app.localization().GetTranslation("MenuButton"), "菜单");

  options->SendMessage("setEnglish");
  EXPECT_EQ(h.app.localization().CurrentLanguage(), "English");
  EXPECT_EQ(voices->clipsToUse, voices->voClip);
  ASSERT_EQ(voices->voClip.size(), static_cast<std::size_t>(assets::kVoiceLineCount));
}

// The listening check as the adult meets it in the built scene: presses at
// the buttons' places, the chosen ear highlighted and the tone in that ear.
TEST(BuildGame, TheCalibrationScreenShowsTheChosenEarAndPlaysTheToneInIt) {
  HeadlessApp h({}, scenes::GameAppConfig());
  scenes::BuildGame(h.app);
  settings::Menus* menus = IntoTheRoundSelection(h);
  ASSERT_NE(menus, nullptr);
  ASSERT_TRUE(OpenFromTheOptions(h, *menus, "CalibrationButton"));
  ASSERT_TRUE(menus->calibrationMenuGO->activeSelf());
  const auto button = [&](const std::string& name) {
    const platform::GameObject* o = Below(*menus->calibrationMenuGO, name);
    return o ? o->GetComponent<platform::Button>() : nullptr;
  };
  const auto press = [&](platform::Button* b) {
    ASSERT_TRUE(PressAt(h, *menus->calibrationMenuGO, b->gameObject().name));
  };
  platform::Button* left = button("LeftEar");
  platform::Button* right = button("RightEar");
  platform::Button* tone = button("Tone1000");
  ASSERT_TRUE(left && right && tone);
  const auto highlighted = [](const platform::Button* b) {
    return b->normalColor == platform::Color{128 / 255.0f, 218 / 255.0f, 1.0f, 1.0f};
  };
  auto* source = h.scene().Find("TestTones")->GetComponent<platform::AudioSourceComponent>();

  EXPECT_TRUE(highlighted(left));  // the left ear at first
  EXPECT_FALSE(highlighted(right));
  press(right);
  EXPECT_TRUE(highlighted(right));
  EXPECT_FALSE(highlighted(left));
  EXPECT_FALSE(source->IsPlaying());
  press(tone);
  EXPECT_TRUE(source->IsPlaying());
  EXPECT_EQ(source->PanStereo(), 1.0f);
  press(left);
  EXPECT_TRUE(highlighted(left));
  EXPECT_TRUE(source->IsPlaying());
  EXPECT_EQ(source->PanStereo(), -1.0f);
}

// The audio settings screen in the built scene: its test-tone button plays
// the tones and stops them, and a group's slider plays that group's sample.
TEST(BuildGame, TheAudioSettingsScreenPlaysTheTestTonesAndTheGroupSamples) {
  HeadlessApp h({}, scenes::GameAppConfig());
  scenes::BuildGame(h.app);
  settings::Menus* menus = IntoTheRoundSelection(h);
  ASSERT_NE(menus, nullptr);
  ASSERT_TRUE(OpenFromTheOptions(h, *menus, "AudioSettingsButton"));
  ASSERT_TRUE(menus->audioSettingsMenuGO->activeSelf());
  platform::GameObject* screen = menus->audioSettingsMenuGO;
  const auto source = [&](const std::string& name) {
    const platform::GameObject* o = Below(*screen, name);
    return o ? o->GetComponent<platform::AudioSourceComponent>() : nullptr;
  };
  auto* play = Below(*screen, "PlayTestTones")->GetComponent<platform::Button>();
  auto* label = play->gameObject().FindChild("Text")->GetComponent<platform::Text>();
  auto* tones = source("TestTonesSample");
  ASSERT_TRUE(play && label && tones);
  EXPECT_EQ(tones->OutputGroup(), "");  // the master bus only, as in the test

  ASSERT_TRUE(PressAt(h, *screen, "PlayTestTones"));
  EXPECT_TRUE(tones->IsPlaying());
  EXPECT_EQ(label->text, "Stop");
  ASSERT_TRUE(PressAt(h, *screen, "PlayTestTones"));
  EXPECT_FALSE(tones->IsPlaying());
  EXPECT_EQ(label->text, "Play Test Tones");

  const struct {
    const char* slider;
    const char* sample;
    const char* group;
  } groups[] = {{"VoVolSlider", "VoiceSample", "VO"},
                {"SfxVolSlider", "EffectsSample", "SFX"},
                {"MusicVolSlider", "MusicSample", "Music"}};
  for (const auto& g : groups) {
    SCOPED_TRACE(g.slider);
    auto* slider = Below(*screen, g.slider)->GetComponent<platform::Slider>();
    auto* sample = source(g.sample);
    ASSERT_TRUE(slider && sample);
    EXPECT_EQ(sample->OutputGroup(), g.group);
    EXPECT_FALSE(sample->IsPlaying());
    const platform::Rect r = slider->ScreenRect();
    h.input().TapAt(h.app.time().time, {r.x + r.width * 0.7f, r.y + r.height / 2});
    h.RunFrames(2);
    EXPECT_TRUE(sample->IsPlaying());
  }
  ASSERT_TRUE(PressAt(h, *screen, "BackButton"));  // closing the screen silences them
  EXPECT_FALSE(screen->activeSelf());
  for (const char* name : {"VoiceSample", "EffectsSample", "MusicSample"})
    EXPECT_FALSE(source(name)->IsPlaying()) << name;
}

// On a phone held sideways (800 x 480 pixels) every control of the settings
// screens is at least 48 pixels tall, on the screen, and apart from the
// others, so that a finger lands on one.
// A small phone's window, and a phone's browser held sideways (844 x 390
// CSS px at pixel ratio 2, where a finger is 48 CSS px, 96 pixels).
class SettingsControlsOnAPhone : public testing::TestWithParam<std::tuple<float, float, float>> {};

TEST_P(SettingsControlsOnAPhone, AreFingerHighAndApart) {
  const auto [width, height, ratio] = GetParam();
  const float finger = 48 * ratio;
  platform::headless::HeadlessConfig phone;
  phone.frameSize = {width, height};
  phone.pixelsPerPoint = ratio;
  HeadlessApp h(phone, scenes::GameAppConfig());
  scenes::BuildGame(h.app);
  settings::Menus* menus = IntoTheRoundSelection(h);
  ASSERT_NE(menus, nullptr);
  using M = settings::Menus;
  for (void (M::*open)() :
       {&M::showOptionsMenu, &M::showAudioSettingsMenu, &M::showAdvancedSettingsMenu,
        &M::showCalibrationMenu, &M::showHeadphonesMenu, &M::showAboutMenu}) {
    // As a press opens it: from the options menu, over the round selection.
    menus->showHamburger();
    menus->showOptionsMenu();
    if (open != &M::showOptionsMenu) (menus->*open)();
    h.RunFrames(2);
    std::vector<const platform::Selectable*> controls;
    std::vector<const platform::GameObject*> pending{&menus->gameObject()};
    while (!pending.empty()) {
      const platform::GameObject* o = pending.back();
      pending.pop_back();
      if (!o->activeInHierarchy()) continue;
      for (const auto* c : o->GetComponents<platform::Selectable>()) {
        if (c->isActiveAndEnabled() && c->interactable) controls.push_back(c);
      }
      for (const platform::GameObject* child : o->children()) pending.push_back(child);
    }
    ASSERT_FALSE(controls.empty());
    for (std::size_t i = 0; i < controls.size(); ++i) {
      const platform::Rect a = controls[i]->ScreenRect();
      const std::string name = controls[i]->gameObject().name;
      EXPECT_GE(a.height, finger - 0.5f) << name;
      EXPECT_GE(a.y, 0.0f) << name;
      EXPECT_LE(a.y + a.height, height) << name;
      for (std::size_t j = i + 1; j < controls.size(); ++j) {
        const platform::Rect b = controls[j]->ScreenRect();
        const bool apart = a.x + a.width <= b.x || b.x + b.width <= a.x || a.y + a.height <= b.y ||
                           b.y + b.height <= a.y;
        EXPECT_TRUE(apart) << name << " overlaps " << controls[j]->gameObject().name;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(SmallWindowAndSidewaysBrowser, SettingsControlsOnAPhone,
                         testing::Values(std::tuple{800.0f, 480.0f, 1.0f},
                                         std::tuple{1688.0f, 780.0f, 2.0f}));

// In the game scene, with every group turned down: a test tone played on the
// test-tone channel and panned right leaves the right ear at its calibrated
// level, and the left ear gets nothing but the faint rest of the title music.
TEST(BuildGame, TheGameSceneTestToneIsInTheRightEarOnlyAtItsCalibratedLevel) {
  HeadlessApp h({}, scenes::GameAppConfig());
  scenes::BuildGame(h.app);
  ASSERT_TRUE(TouchIntoTheGameScene(h));
  for (const char* parameter : {"voVol", "sfxVol", "ambientSfxVol", "musicVol"})
    ASSERT_TRUE(h.app.mixer().SetFloat(parameter, -80.0f));
  ASSERT_TRUE(h.app.mixer().SetFloat(h.app.mixer().Config().masterParameter, 0.0f));
  platform::GameObject* tones = h.scene().Find("TestTones");
  ASSERT_NE(tones, nullptr);
  auto* source = tones->GetComponent<platform::AudioSourceComponent>();
  const auto clip = tones->GetComponent<game::TestTones>()->Clip(1000, 60);
  ASSERT_NE(clip, nullptr);
  const double start = h.app.time().time;
  source->SetClip(clip);
  source->SetPanStereo(1.0f);
  source->Play();
  h.RunFor(clip->Length() + 0.5);

  const int rate = h.app.mixer().SampleRate();
  // The groups fall to -80 dB over the mixer's 5 ms gain ramp: the music
  // fades out in the first milliseconds after `start`.
  auto window = [&](platform::headless::Channel channel, double skip = 0.0) {
    std::vector<float> samples = h.audio().ChannelSamples(channel);
    const auto from = static_cast<std::size_t>((start + skip) * rate);
    return std::vector<float>(samples.begin() + static_cast<std::ptrdiff_t>(from), samples.end());
  };
  const tone_analysis::ToneMeasurement right =
      tone_analysis::MeasureTone(window(platform::headless::Channel::Right), rate);
  ASSERT_TRUE(right.found);
  EXPECT_NEAR(right.frequencyHz, 1000, 1);
  EXPECT_NEAR(right.levelDbfs, *assets::TestTonePeakDbfs(1000, 60), 0.1);
  EXPECT_LT(tone_analysis::PeakOf(window(platform::headless::Channel::Left, 0.01)), 1e-3f);
}

// The browser's way: the voices arrive while the title is up and the music
// is made on the main thread. A touch before the voices are here does
// nothing, and "Tap to start" shows only once they are.
TEST(BuildGame, WithVoicesStillArrivingATouchWaitsForThem) {
  HeadlessApp h({}, scenes::GameAppConfig());
  const assets::VoiceLines lines = assets::LoadVoiceLines(assets::VoiceLinesFolder());
  bool arrived = false;
  scenes::GameOptions options;
  options.voicesArriving = [&]() -> std::optional<assets::VoiceLines> {
    if (!arrived) return std::nullopt;
    return lines;
  };
  options.soundsOnAWorker = false;
  scenes::BuildGame(h.app, options);
  const auto hintShown = [&] {
    const platform::GameObject* hint = nullptr;
    for (const platform::GameObject* root : h.scene().roots()) {
      if (!hint) hint = Below(*root, "TapToStart");
    }
    return hint != nullptr && hint->activeInHierarchy();
  };
  h.RunFor(0.5);
  EXPECT_FALSE(hintShown());
  h.input().TapAt(h.app.time().time, {640, 360});
  h.RunFor(5.0);
  EXPECT_EQ(h.app.scene().buildIndex(), 0) << "went on without its voices";

  arrived = true;
  h.RunFor(0.1);
  EXPECT_TRUE(hintShown());
  // The title music was made after the first frame, without a worker.
  const auto* music = h.scene().Find("Music")->GetComponent<platform::AudioSourceComponent>();
  EXPECT_TRUE(music->IsPlaying());
  ASSERT_TRUE(TouchIntoTheGameScene(h));
  EXPECT_NE(h.scene().Find("VO"), nullptr);
}

}  // namespace
