// The menus as an adult uses them: presses at the controls' places on a
// headless screen, the values that reach the flow, the mixer and the file.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "assets/headphone_calibration_data.hpp"
#include "assets/localization_tables.hpp"
#include "common/headless_app.hpp"
#include "platform/audio/audio_clip.hpp"
#include "platform/audio/audio_source_component.hpp"
#include "platform/scene/game_object.hpp"
#include "platform/ui/ui.hpp"
#include "settings/audio_audition.hpp"
#include "settings/calibration.hpp"
#include "settings/headphone_selector.hpp"
#include "settings/menus.hpp"
#include "settings/mixer_control.hpp"
#include "settings_test_support.hpp"

namespace {

using platform::GameObject;
using platform::Rect;
using platform::Vector2;

using CountingFlow = testing_support::RecordingGameflow;

std::shared_ptr<const platform::AudioClip> Beep(const std::string& name, float seconds) {
  std::vector<float> samples(static_cast<std::size_t>(48000 * seconds));
  for (std::size_t i = 0; i < samples.size(); ++i) {
    samples[i] =
        0.5f * static_cast<float>(std::sin(2 * 3.14159265 * 1000 * static_cast<double>(i) / 48000));
  }
  return platform::AudioClip::Create(name, std::move(samples), 1, 48000);
}

// A menu canvas on an 800 x 600 screen: each control in its own row, 48 px
// high, so a press lands on exactly one.
class MenusTest : public ::testing::Test {
 protected:
  testing_support::HeadlessApp h;
  CountingFlow* flow = nullptr;
  settings::Menus* menus = nullptr;
  GameObject* canvas = nullptr;
  std::map<std::string, Rect> places;
  float nextRow = 0;
  uint64_t frame = 1;

  void SetUp() override {
    h.RunFrames(1);
    flow = h.scene().CreateObject("GameFlow")->AddComponent<CountingFlow>();
    canvas = h.scene().CreateObject("MenuCanvas");
    canvas->AddComponent<platform::RectLayout>();
    menus = canvas->AddComponent<settings::Menus>();
  }

  GameObject* Panel(const std::string& name, bool active = false) {
    GameObject* o = h.scene().CreateObject(name, canvas);
    o->AddComponent<platform::RectLayout>();
    o->SetActive(active);
    return o;
  }
  GameObject* Control(const std::string& name, GameObject* parent) {
    GameObject* o = h.scene().CreateObject(name, parent);
    const Rect rect{100, nextRow, 500, 48};
    nextRow += 50;
    o->AddComponent<platform::RectLayout>()->SetFixed(rect);
    o->AddComponent<platform::Image>();
    places[name] = rect;
    return o;
  }
  platform::Slider* AddSlider(const std::string& name, GameObject* parent, float min, float max,
                              void (settings::Menus::*action)(float)) {
    auto* s = Control(name, parent)->AddComponent<platform::Slider>();
    s->minValue = min;
    s->maxValue = max;
    if (action) s->onValueChanged.Bind(menus, action);
    return s;
  }
  // A button bound to an operation, pressed at its place.
  template <class T>
  platform::Button* AddButton(const std::string& name, GameObject* parent, T* target,
                              void (T::*op)()) {
    auto* b = Control(name, parent)->AddComponent<platform::Button>();
    b->onClick.Bind(target, op);
    return b;
  }
  // A press at the place of `value` on a slider.
  void PressSlider(const std::string& name, const platform::Slider& s, float value,
                   platform::PointerSource by = platform::PointerSource::Touch) {
    const Rect r = places.at(name);
    const Vector2 at{r.x + (value - s.minValue) / (s.maxValue - s.minValue) * r.width,
                     r.y + r.height / 2};
    if (at.x < r.x + r.width) return Press(at, by);
    // The maximum lies on the control's right edge, outside it: drag the
    // thumb there and beyond, as a finger does.
    h.input().PressAtFrame(frame, {at.x - 2, at.y}, by);
    h.input().AtFrame(frame + 1, platform::InputEvent::PointerMove({at.x + 20, at.y}, by));
    h.input().ReleaseAtFrame(frame + 2, {at.x + 20, at.y}, by);
    Frames(3);
  }
  void PressControl(const std::string& name,
                    platform::PointerSource by = platform::PointerSource::Touch) {
    const Rect r = places.at(name);
    Press({r.x + r.width / 2, r.y + r.height / 2}, by);
  }
  void Press(Vector2 at, platform::PointerSource by = platform::PointerSource::Touch) {
    h.input().TapAtFrame(frame, at, by);
    Frames(1);
  }
  void PressEscape() {
    h.input().KeyAtFrame(frame, "escape");
    h.input().KeyUpAtFrame(frame + 1, "escape");
    Frames(2);
  }
  void Frames(uint64_t n) {
    h.RunFrames(n);
    frame += n;
  }
  float Stored(const std::string& tag) {
    return h.app.store().Load<float>("orvSettings.txt?tag=" + tag);
  }
  float MixerDb(const std::string& parameter) {
    float db = 0;
    EXPECT_TRUE(h.app.mixer().GetFloat(parameter, db));
    return db;
  }
};

// --- advanced settings ----------------------------------------------------------

class AdvancedSettingsTest : public MenusTest {
 protected:
  GameObject* screen = nullptr;
  platform::Slider* duration = nullptr;
  platform::Slider* low = nullptr;
  platform::Slider* high = nullptr;
  platform::Slider* rounds = nullptr;

  void SetUp() override {
    MenusTest::SetUp();
    screen = Panel("AdvancedSettings", true);
    menus->advancedSettingsMenuGO = screen;
    duration = AddSlider("duration", screen, 0, 5, &settings::Menus::valChangedToneDurationSlider);
    low = AddSlider("low", screen, 0, 5, &settings::Menus::valChangedToneIntervalLowLimitSlider);
    high = AddSlider("high", screen, 0, 5, &settings::Menus::valChangedToneIntervalHighLimitSlider);
    rounds = AddSlider("rounds", screen, 1, 10, &settings::Menus::valChangedNumRoundsSlider);
    menus->toneDurationSlider = duration;
    menus->toneIntervalLowLimitSlider = low;
    menus->toneIntervalHighLimitSlider = high;
    menus->numRoundsSlider = rounds;
    for (auto** text : {&menus->toneDurationText, &menus->toneIntervalLowLimitText,
                        &menus->toneIntervalHighLimitText, &menus->numRoundsText,
                        &menus->advancedSettingsMessageText}) {
      *text =
          Control("text" + std::to_string(places.size()), screen)->AddComponent<platform::Text>();
    }
    Frames(1);  // the menus start
    menus->updateSlidersAndText();
  }
};

TEST_F(AdvancedSettingsTest, DurationRoundsToATenthWithTiesToEven) {
  const struct {
    float slider;
    float stored;
    const char* text;
  } cases[] = {{1.25f, 1.2f, "1.2"}, {1.26f, 1.3f, "1.3"}, {1.35f, 1.4f, "1.4"}, {2.0f, 2.0f, "2"}};
  bool byMouse = false;
  for (const auto& c : cases) {
    // By touch and by mouse in turn.
    byMouse = !byMouse;
    PressSlider("duration", *duration, c.slider,
                byMouse ? platform::PointerSource::Mouse : platform::PointerSource::Touch);
    ASSERT_FLOAT_EQ(duration->value(), c.slider);
    EXPECT_EQ(flow->toneDuration, c.stored) << c.slider;
    EXPECT_EQ(menus->toneDurationText->text, c.text);
  }
  EXPECT_EQ(settings::RoundToTenth(1.25f), 1.2f);
  EXPECT_EQ(settings::RoundToTenth(1.15f), 1.1f);  // 1.15f is a little below 1.15
}

TEST_F(AdvancedSettingsTest, TheIntervalLimitsNeverCross) {
  flow->toneIntervalHighLimit = 2.5f;
  high->SetValueWithoutNotify(2.5f);
  PressSlider("low", *low, 3.04f);
  EXPECT_EQ(flow->toneIntervalLowLimit, 3.0f);
  EXPECT_EQ(flow->toneIntervalHighLimit, 3.0f);
  EXPECT_EQ(menus->toneIntervalLowLimitText->text, "3");
  EXPECT_EQ(menus->toneIntervalHighLimitText->text, "3");
  EXPECT_FLOAT_EQ(high->value(), 3.0f);

  PressSlider("high", *high, 1.5f);
  EXPECT_EQ(flow->toneIntervalHighLimit, 1.5f);
  EXPECT_EQ(flow->toneIntervalLowLimit, 1.5f);
  EXPECT_FLOAT_EQ(low->value(), 1.5f);
}

TEST_F(AdvancedSettingsTest, RoundsTakeTheIntegerPart) {
  PressSlider("rounds", *rounds, 4.9f);
  ASSERT_NEAR(rounds->value(), 4.9f, 1e-4);
  EXPECT_EQ(flow->numRounds, 4);
  EXPECT_EQ(menus->numRoundsText->text, "4");
}

TEST_F(AdvancedSettingsTest, ConfirmRefusesSettingsWithWhichNoRoundCanPass) {
  AddButton("confirm", screen, menus, &settings::Menus::updateAdvSettings);
  const auto levels = [](std::initializer_list<int> on) {
    std::vector<bool> v(5, false);
    for (int i : on) v[static_cast<std::size_t>(i)] = true;
    return v;
  };
  const struct {
    game::gamemode mode;
    std::vector<bool> tones;
    std::vector<bool> levels;
    const char* message;  // empty: accepted
  } cases[] = {
      {game::gamemode::classicMode, std::vector<bool>(7, false), levels({0, 1}),
       "Choose at least one frequency."},
      {game::gamemode::quickMode, std::vector<bool>(7, true), levels({}),
       "Choose at least one sound level."},
      {game::gamemode::quickMode, std::vector<bool>(7, true), levels({2}),
       "Choose at least two sound levels for this test."},
      {game::gamemode::speechMode, std::vector<bool>(7, true), levels({4}),
       "Choose at least two sound levels for this test."},
      {game::gamemode::classicMode, std::vector<bool>(7, true), levels({2}), ""},
      {game::gamemode::quickMode, std::vector<bool>(7, true), levels({0, 3}), ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    menus->showAdvancedSettingsMenu();
    flow->gameMode = c.mode;
    flow->tonesToUse = c.tones;
    flow->volLevelsToUse = c.levels;
    flow->calls.clear();
    flow->roundScores = {7};
    PressControl("confirm");
    EXPECT_EQ(menus->advancedSettingsMessageText->text, c.message);
    const bool accepted = std::string(c.message).empty();
    // Accepted, back to the options it was opened from; refused, it stays.
    EXPECT_EQ(flow->Calls("goLevelSelect"), 0);
    EXPECT_EQ(screen->activeSelf(), !accepted);
    EXPECT_EQ(flow->roundScores.size(), accepted ? static_cast<std::size_t>(flow->numRounds) : 1u);
  }
  EXPECT_TRUE(h.app.store().Exists("orvSettings.txt?tag=tonesToUseQM"));
}

TEST_F(AdvancedSettingsTest, TogglesCopyIntoTheFlowAndNothingIsSavedBeforeConfirming) {
  auto* toggle = Control("tog3k", screen)->AddComponent<platform::Toggle>();
  menus->tag3kHz = toggle;
  toggle->onValueChanged.Bind(menus, &settings::Menus::togChange3kHz);
  Frames(1);
  menus->Start();  // the toggle arrays are built when the menus start
  flow->tonesToUse = std::vector<bool>(7, false);
  toggle->SetIsOnWithoutNotify(false);
  PressControl("tog3k");
  EXPECT_TRUE(toggle->isOn());
  EXPECT_TRUE(flow->tonesToUse[3]);
  EXPECT_FALSE(h.app.store().Exists("orvSettings.txt"));
}

// --- panels ----------------------------------------------------------------------

TEST_F(MenusTest, MenuButtonsOpenTheirPanelsAndEscapeClosesThem) {
  using M = settings::Menus;
  menus->hamburgerGO = Panel("Hamburger");
  menus->roundSelectGO = Panel("RoundSelect");
  menus->optionsMenuGO = Panel("Options");
  menus->modeMenuGO = Panel("ModeMenu");
  menus->audioSettingsMenuGO = Panel("AudioSettings");
  menus->advancedSettingsMenuGO = Panel("AdvancedSettings");
  menus->aboutMenuGO = Panel("About");
  menus->calibrationMenuGO = Panel("Calibration");
  AddButton("menu", menus->hamburgerGO, menus, &M::showOptionsMenu);
  AddButton("audio", menus->optionsMenuGO, menus, &M::showAudioSettingsMenu);
  AddButton("advanced", menus->optionsMenuGO, menus, &M::showAdvancedSettingsMenu);
  AddButton("calibration", menus->optionsMenuGO, menus, &M::showCalibrationMenu);
  AddButton("about", menus->optionsMenuGO, menus, &M::showAboutMenu);
  AddButton("modes", menus->optionsMenuGO, menus, &M::showModeSelect);
  AddButton("back", menus->audioSettingsMenuGO, menus, &M::backToOptions);
  AddButton("modeOptions", menus->modeMenuGO, menus, &M::showOptionsMenu);
  GameObject* archiveEntry = Control("archive", menus->optionsMenuGO);
  archiveEntry->SetActive(false);
  menus->optionsMenuGO->AddComponent<settings::OptionsMenu>()->ArchiveMenuItem = archiveEntry;
  Frames(1);
  const auto open = [&] {
    std::vector<std::string> names;
    for (GameObject* panel : canvas->children()) {
      if (panel->activeSelf()) names.push_back(panel->name);
    }
    return names;
  };
  using Names = std::vector<std::string>;

  menus->showHamburger();  // as the flow does on entering the round selection
  EXPECT_EQ(open(), (Names{"Hamburger", "RoundSelect"}));
  // A hidden panel's button takes no press.
  PressControl("audio");
  EXPECT_EQ(open(), (Names{"Hamburger", "RoundSelect"}));
  PressControl("menu");
  EXPECT_EQ(open(), (Names{"Options"}));
  EXPECT_TRUE(archiveEntry->activeSelf());  // the options menu offers the archive
  PressControl("audio", platform::PointerSource::Mouse);
  EXPECT_EQ(open(), (Names{"AudioSettings"}));
  PressControl("back");
  EXPECT_EQ(open(), (Names{"Options"}));

  // Escape is the back button: from each panel to the options it came
  // from, then to the round selection the options were opened over ...
  for (const char* button : {"audio", "advanced", "calibration", "about"}) {
    SCOPED_TRACE(button);
    PressControl(button);
    EXPECT_EQ(open().size(), 1u);
    EXPECT_NE(open(), (Names{"Options"}));
    PressEscape();
    EXPECT_EQ(open(), (Names{"Options"}));
  }
  PressEscape();
  EXPECT_EQ(open(), (Names{"Hamburger", "RoundSelect"}));
  EXPECT_EQ(flow->Calls("goLevelSelect"), 1) << "the flow's own way back to the rounds";

  // ... and, opened while a mode is to be chosen, to the mode selection.
  PressControl("menu");
  PressControl("modes");
  EXPECT_EQ(open(), (Names{"ModeMenu"}));
  flow->gameState = game::gamestate::modeSelect;
  PressControl("modeOptions");
  PressControl("about");
  EXPECT_EQ(open(), (Names{"About"}));
  PressEscape();
  EXPECT_EQ(open(), (Names{"Options"}));
  PressEscape();
  EXPECT_EQ(open(), (Names{"ModeMenu"}));
  EXPECT_FALSE(menus->closeOpenPanel());  // nothing open any more
}

// --- headphones ------------------------------------------------------------------

class HeadphonesTest : public MenusTest {
 protected:
  std::map<settings::headphonetype, GameObject*> buttons;
  settings::ChangeHeadphoneText* nameText = nullptr;

  void Build(const std::string& model) {
    h.deviceInfo().SetModel(model);
    menus->headphonesMenuGO = Panel("Headphones");
    menus->headphonesButtonsGO = Panel("HeadphoneButtons");
    menus->headphonesButtonsGO->SetParent(menus->headphonesMenuGO, false);
    menus->noCalibHeadphonesGO = Panel("NotCalibrated");
    menus->setDeviceFullVolume = Panel("FullVolume");
    GameObject* name = h.scene().CreateObject("CurrentHeadphones", menus->headphonesMenuGO);
    name->AddComponent<platform::Text>();
    nameText = name->AddComponent<settings::ChangeHeadphoneText>();
    using H = settings::headphonetype;
    for (H type : {H::Ausdom, H::KOSS_UR20, H::Sennheiser_HD_202_II, H::Vcom_DE160M_US,
                   H::Apple_Lightning_Earpod, H::Other}) {
      GameObject* o = Control(settings::to_string(type), menus->headphonesButtonsGO);
      auto* selector = o->AddComponent<settings::HeadphoneSelector>();
      selector->headphoneType = type;
      o->AddComponent<platform::Button>()->onClick.Bind(
          selector, &settings::HeadphoneSelector::selectHeadphone);
      buttons[type] = o;
    }
    Frames(1);
    menus->showHeadphonesMenu();
    Frames(1);
  }
  std::vector<std::string> Visible() {
    std::vector<std::string> names;
    for (auto& [type, button] : buttons) {
      if (button->activeSelf()) names.push_back(settings::to_string(type));
    }
    return names;
  }
};

TEST_F(HeadphonesTest, OnlyHeadphonesWithAValueForThisDeviceAreOffered) {
  Build("HUAWEI JDN2-W09");  // M5
  EXPECT_EQ(Visible(), (std::vector<std::string>{"Vcom_DE160M_US", "Other"}));
  EXPECT_TRUE(menus->headphonesButtonsGO->activeSelf());
  EXPECT_FALSE(menus->noCalibHeadphonesGO->activeSelf());
}

TEST_F(HeadphonesTest, AnUnknownDeviceOffersNoneAndSaysSo) {
  Build("Desktop PC");
  EXPECT_FALSE(menus->headphonesButtonsGO->activeSelf());
  EXPECT_TRUE(menus->noCalibHeadphonesGO->activeSelf());
}

TEST_F(HeadphonesTest, AChoiceSetsTheCalibrationAndTheMasterLevelAndIsStored) {
  const struct {
    const char* model;
    settings::headphonetype headphones;
    int calibration;
    float masterDb;
    bool fullVolume;
  } cases[] = {
      {"KFFOWI", settings::headphonetype::KOSS_UR20, 77, -18.4f, true},  // Fire 7 (2015)
      {"KFFOWI", settings::headphonetype::Other, 100, 0.0f, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(settings::to_string(c.headphones));
    buttons.clear();
    flow->headphoneType = settings::headphonetype::Ausdom;
    Build(c.model);
    // The name of the headphones in use, from when the screen opens.
    EXPECT_EQ(nameText->headphoneText->text,
              settings::HeadphoneCalibrationData::GetHeadsetName(settings::headphonetype::Ausdom));
    PressControl(settings::to_string(c.headphones));
    EXPECT_EQ(nameText->headphoneText->text,
              settings::HeadphoneCalibrationData::GetHeadsetName(c.headphones));
    EXPECT_EQ(flow->headphoneType, c.headphones);
    EXPECT_EQ(flow->calibrationSetting, c.calibration);
    EXPECT_NEAR(flow->masterLevel, c.masterDb, 1e-4);
    EXPECT_EQ(menus->setDeviceFullVolume->activeSelf(), c.fullVolume);
    EXPECT_EQ(menus->noCalibHeadphonesGO->activeSelf(), !c.fullVolume);
    EXPECT_FALSE(menus->headphonesButtonsGO->activeSelf());
    EXPECT_EQ(h.app.store().Load<int32_t>("orvSettings.txt?tag=calibrationSetting"), c.calibration);
    EXPECT_EQ(h.app.store().Load<int32_t>("orvSettings.txt?tag=headphoneType"),
              static_cast<int32_t>(c.headphones));
    EXPECT_NEAR(MixerDb("masterVol"), c.masterDb, 1e-4);
  }
}

// The screen says when the chosen pair leaves its softest tones below one
// step of a 16-bit output, which ones and what to do; a 24-bit output the
// device tells of has room for them.
TEST_F(HeadphonesTest, APairWhoseSoftestTonesAreBelowTheOutputsStepIsSaidToBe) {
  const struct {
    const char* model;
    settings::headphonetype headphones;
    std::optional<int> bits;
    bool warned;
  } cases[] = {
      {"iPad7,5", settings::headphonetype::Sennheiser_HD_202_II, std::nullopt, true},  // 48
      {"iPad7,5", settings::headphonetype::KOSS_UR20, std::nullopt, false},            // 57
      {"iPad7,5", settings::headphonetype::Sennheiser_HD_202_II, 24, false},
  };
  assets::AddLocalizationTables(h.app.localization());
  for (const auto& c : cases) {
    SCOPED_TRACE(settings::to_string(c.headphones));
    buttons.clear();
    h.audio().SetOutputBits(c.bits);
    Build(c.model);
    menus->outputResolutionText = menus->noCalibHeadphonesGO->AddComponent<platform::Text>();
    PressControl(settings::to_string(c.headphones));
    const std::string& text = menus->outputResolutionText->text;
    EXPECT_EQ(!text.empty(), c.warned) << text;
    if (c.warned) {
      // 1000 Hz at 20 dB HL peaks at -53 dBFS in its clip, -41.6 dB under master 48.
      EXPECT_NE(text.find("20 dB HL: 1000, 2000, 3000, 4000 Hz"), std::string::npos) << text;
      EXPECT_NE(text.find("-94.6 dBFS"), std::string::npos) << text;
      EXPECT_NE(text.find("-90.3 dBFS"), std::string::npos) << text;
      EXPECT_NE(text.find("leave those levels out"), std::string::npos) << text;
    }
    menus->showHeadphonesMenu();
    EXPECT_EQ(menus->outputResolutionText->text, "") << "a new choice, a new answer";
  }
}

// --- calibration screen ----------------------------------------------------------

class CalibrationTest : public MenusTest {
 protected:
  settings::Calibration* calibration = nullptr;
  platform::AudioSourceComponent* toneAudio = nullptr;

  void SetUp() override {
    MenusTest::SetUp();
    GameObject* tones = h.scene().CreateObject("TestTones");
    toneAudio = tones->AddComponent<platform::AudioSourceComponent>();
    GameObject* screen = Panel("Calibration");
    calibration = screen->AddComponent<settings::Calibration>();
    calibration->toneAudio = toneAudio;
    calibration->tTone = {Beep("tone0", 0.5f), Beep("tone1", 0.5f)};
    const auto selector = [&](const std::string& name) {
      GameObject* o = Control(name, screen);
      o->AddComponent<platform::Button>();
      o->AddComponent<settings::CalibrationSelector>()->calibScr = calibration;
      return o;
    };
    calibration->leftEarGO = selector("left");
    calibration->rightEarGO = selector("right");
    calibration->toneSelectors = {selector("tone0"), selector("tone1")};
    screen->SetActive(true);
    Frames(1);
  }
};

TEST_F(CalibrationTest, SwitchingEarsRestartsTheSameToneInTheOtherEarOneFrameLater) {
  PressControl("tone1");
  EXPECT_TRUE(toneAudio->IsPlaying());
  EXPECT_EQ(toneAudio->Clip(), calibration->tTone[1]);
  EXPECT_EQ(toneAudio->PanStereo(), -1.0f);
  EXPECT_TRUE(toneAudio->Loop());

  PressControl("right");
  EXPECT_FALSE(calibration->leftEar);
  Frames(1);
  EXPECT_TRUE(toneAudio->IsPlaying());
  EXPECT_EQ(toneAudio->Clip(), calibration->tTone[1]);
  EXPECT_EQ(toneAudio->PanStereo(), 1.0f);
  EXPECT_EQ(h.scene().ui.selected(), calibration->toneSelectors[1]);
  // What leaves the mixer: the right ear only.
  Frames(30);
  const double now = h.app.time().time;
  EXPECT_GT(h.audio().Peak(platform::headless::Channel::Right, now - 0.2, now), 0.3f);
  EXPECT_EQ(h.audio().Peak(platform::headless::Channel::Left, now - 0.2, now), 0.0f);
}

TEST_F(CalibrationTest, AnEarBeforeAnyToneOnlyHighlightsAndPans) {
  PressControl("right");
  Frames(2);
  EXPECT_FALSE(toneAudio->IsPlaying());
  EXPECT_EQ(toneAudio->PanStereo(), 1.0f);
  auto* right = calibration->rightEarGO->GetComponent<platform::Button>();
  auto* left = calibration->leftEarGO->GetComponent<platform::Button>();
  EXPECT_EQ(right->normalColor.g, 218 / 255.0f);
  EXPECT_EQ(left->normalColor.g, 1.0f);
}

// --- audio levels ------------------------------------------------------------------

class AudioLevelsTest : public MenusTest {
 protected:
  settings::MixerControl* control = nullptr;
  settings::audioAudition* audition = nullptr;
  platform::Slider* master = nullptr;
  platform::InputField* input = nullptr;
  platform::AudioSourceComponent* musicSample = nullptr;
  GameObject* screen = nullptr;

  void SetUp() override {
    MenusTest::SetUp();
    screen = Panel("AudioSettings", true);
    control = screen->AddComponent<settings::MixerControl>();
    control->audioSettingsGO = screen;
    GameObject* samples = h.scene().CreateObject("Samples", screen);
    GameObject* tones = h.scene().CreateObject("TonesSample", samples);
    tones->AddComponent<platform::AudioSourceComponent>()->SetClip(Beep("a0", 0.1f));
    GameObject* music = h.scene().CreateObject("MusicSample", samples);
    musicSample = music->AddComponent<platform::AudioSourceComponent>();
    musicSample->SetClip(Beep("music", 0.5f));
    musicSample->SetOutputGroup("Music");
    audition = samples->AddComponent<settings::audioAudition>();
    audition->tTonesAudGO = tones;
    audition->musicAudGO = music;
    for (int i = 0; i < 5; ++i)
      audition->tTones[static_cast<std::size_t>(i)] = Beep("a" + std::to_string(i), 0.1f);
    audition->tToneButtonText = Control("toneButton", screen)->AddComponent<platform::Text>();
    master = Control("master", screen)->AddComponent<platform::Slider>();
    master->minValue = 0;
    master->maxValue = 100;
    master->onValueChanged.Bind(control, &settings::MixerControl::setMasterVol);
    control->masterVolSlider = master;
    input = Control("masterInput", screen)->AddComponent<platform::InputField>();
    input->onEndEdit.Bind(control, &settings::MixerControl::setMasterVolFromInput);
    control->masterVolText = input;
    control->masterVolPlaceHolderText =
        Control("placeholder", screen)->AddComponent<platform::Text>();
    auto* music_slider = Control("music", screen)->AddComponent<platform::Slider>();
    music_slider->minValue = -40;
    music_slider->maxValue = 0;
    music_slider->onValueChanged.Bind(control, &settings::MixerControl::setMusicVol);
    AddButton("up", screen, control, &settings::MixerControl::MasterVolUp);
    AddButton("down", screen, control, &settings::MixerControl::MasterVolDown);
    AddButton("reset", screen, control, &settings::MixerControl::ResetMasterVol);
    AddButton("playTones", screen, audition, &settings::audioAudition::playTestTones);
    Frames(2);
  }
  void Type(const std::string& text) {
    PressControl("masterInput");
    input->SetTextWithoutNotify(text);
    h.scene().ui.EndEdit();
  }
};

TEST_F(AudioLevelsTest, MasterSettingMapsToDecibelsAndIsSavedAtEachChange) {
  PressSlider("master", *master, 50);
  EXPECT_FLOAT_EQ(MixerDb("masterVol"), -40.0f);
  PressSlider("master", *master, 100);
  EXPECT_FLOAT_EQ(master->value(), 100.0f);
  EXPECT_FLOAT_EQ(MixerDb("masterVol"), 0.0f);
  EXPECT_FLOAT_EQ(Stored("masterLevel"), 0.0f);
  Type("56");
  EXPECT_FLOAT_EQ(master->value(), 56.0f);
  EXPECT_NEAR(MixerDb("masterVol"), -35.2f, 1e-4);
  EXPECT_NEAR(flow->masterLevel, -35.2f, 1e-4);
  EXPECT_NEAR(Stored("masterLevel"), -35.2f, 1e-4);
  EXPECT_EQ(control->masterVolPlaceHolderText->text, "56");
}

TEST_F(AudioLevelsTest, TextThatIsNoSettingChangesNothingButThePlaceholder) {
  Type("56");
  for (const char* text : {"abc", "nan", "inf", "150", "-3", "5x", ""}) {
    SCOPED_TRACE(text);
    Type(text);
    EXPECT_FLOAT_EQ(master->value(), 56.0f);
    EXPECT_NEAR(MixerDb("masterVol"), -35.2f, 1e-4);
    EXPECT_NEAR(Stored("masterLevel"), -35.2f, 1e-4);
    EXPECT_EQ(control->masterVolPlaceHolderText->text, text);
  }
}

TEST_F(AudioLevelsTest, UpAndDownStopAtTheEndsAndResetGoesToTheCalibratedValue) {
  PressSlider("master", *master, 100);
  PressControl("up");
  EXPECT_FLOAT_EQ(master->value(), 100.0f);
  EXPECT_FLOAT_EQ(MixerDb("masterVol"), 0.0f);
  PressSlider("master", *master, 0);
  PressControl("down", platform::PointerSource::Mouse);
  EXPECT_FLOAT_EQ(master->value(), 0.0f);
  EXPECT_FLOAT_EQ(MixerDb("masterVol"), -80.0f);
  PressControl("up");
  EXPECT_FLOAT_EQ(master->value(), 1.0f);
  EXPECT_NEAR(MixerDb("masterVol"), -79.2f, 1e-4);
  EXPECT_NEAR(Stored("masterLevel"), -79.2f, 1e-4);
  EXPECT_EQ(control->masterVolPlaceHolderText->text, "1");

  const struct {
    const char* model;
    settings::headphonetype headphones;
    float setting;
    float db;
  } resets[] = {
      {"KFFOWI", settings::headphonetype::Other, 100, 0.0f},
      {"KFFOWI", settings::headphonetype::KOSS_UR20, 77, -18.4f},  // Fire 7 (2015)
  };
  for (const auto& r : resets) {
    SCOPED_TRACE(settings::to_string(r.headphones));
    h.deviceInfo().SetModel(r.model);
    flow->headphoneType = r.headphones;
    PressSlider("master", *master, 30);
    PressControl("reset");
    EXPECT_FLOAT_EQ(master->value(), r.setting);
    EXPECT_NEAR(MixerDb("masterVol"), r.db, 1e-4);
    EXPECT_NEAR(Stored("masterLevel"), r.db, 1e-4);
    EXPECT_EQ(control->masterVolPlaceHolderText->text, settings::DecimalText(r.setting));
  }
}

TEST_F(AudioLevelsTest, TheTestToneButtonStartsAndStopsTheLoop) {
  PressControl("playTones");
  EXPECT_TRUE(audition->tTonesPlaying);
  EXPECT_TRUE(audition->tTonesAud->IsPlaying());
  EXPECT_EQ(audition->tToneButtonText->text, "Stop");
  Frames(20);  // each clip lasts 0.1 s: the loop moves on to the next clips
  EXPECT_GT(audition->tTonesIndex, 0);
  EXPECT_TRUE(audition->tTonesAud->IsPlaying());
  PressControl("playTones", platform::PointerSource::Mouse);
  EXPECT_FALSE(audition->tTonesPlaying);
  EXPECT_EQ(audition->tToneButtonText->text, "Play Test Tones");
  EXPECT_FALSE(audition->tTonesAud->IsPlaying());
  Frames(20);
  EXPECT_FALSE(audition->tTonesAud->IsPlaying());  // the loop does not start it again
}

TEST_F(AudioLevelsTest, TheNoiseMeterSwitchIsStoredAndShownEachTimeTheScreenOpens) {
  screen->SetActive(false);
  auto* toggle = Control("noiseMeter", screen)->AddComponent<platform::Toggle>();
  GameObject* image = h.scene().CreateObject("noiseMeterOn", screen);
  audition->toggleEnableAmbientNoiseMeter = toggle;
  audition->imageEnableAmbientNoiseMeter = image;
  toggle->SetIsOnWithoutNotify(false);
  const std::string tag = "orvSettings.txt?tag=AmbientNoiseToggleSetting";
  ASSERT_FALSE(h.app.store().Exists(tag));

  screen->SetActive(true);  // never stored: on
  EXPECT_TRUE(toggle->isOn());
  EXPECT_TRUE(image->activeSelf());
  EXPECT_TRUE(h.app.store().Load<bool>(tag));
  PressControl("noiseMeter");
  EXPECT_FALSE(toggle->isOn());
  EXPECT_FALSE(image->activeSelf());
  EXPECT_FALSE(h.app.store().Load<bool>(tag));

  // Opened again: the stored value, and one action per press however often it opened.
  screen->SetActive(false);
  toggle->SetIsOnWithoutNotify(true);
  screen->SetActive(true);
  EXPECT_FALSE(toggle->isOn());
  EXPECT_FALSE(image->activeSelf());
  EXPECT_EQ(toggle->onValueChanged.size(), 1u);
  PressControl("noiseMeter", platform::PointerSource::Mouse);
  EXPECT_TRUE(toggle->isOn());
  EXPECT_TRUE(image->activeSelf());
  EXPECT_TRUE(h.app.store().Load<bool>(tag));
}

TEST_F(AudioLevelsTest, DraggingTheMusicSliderPlaysItsSample) {
  EXPECT_FALSE(musicSample->IsPlaying());
  ASSERT_EQ(control->audioAud, audition);
  ASSERT_EQ(audition->musicAud, musicSample);
  PressSlider("music", *h.scene().Find("music")->GetComponent<platform::Slider>(), -10);
  EXPECT_TRUE(musicSample->IsPlaying());
  EXPECT_NEAR(MixerDb("musicVol"), -10.0f, 0.1);
  EXPECT_NEAR(flow->musicLevel, -10.0f, 0.1);
}

}  // namespace
