#include "menu_canvas.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include "assets/calibrated_tones.hpp"
#include "base/clock.hpp"
#include "flow_state/find_gameflow.hpp"
#include "game/gameflow.hpp"
#include "game/launch_round.hpp"
#include "game/place_round_buttons.hpp"
#include "game/session_problem_text.hpp"
#include "game/version_number.hpp"
#include "game/vo_clips.hpp"
#include "look.hpp"
#include "platform/audio/audio_source_component.hpp"
#include "platform/core/app.hpp"
#include "platform/scene/game_object.hpp"
#include "platform/scene/renderers.hpp"
#include "platform/scene/scene.hpp"
#include "platform/store/store.hpp"
#include "platform/text/localization.hpp"
#include "results/archive_results.hpp"
#include "results/archived_test.hpp"
#include "results/audiogram_view.hpp"
#include "results/results_screens.hpp"
#include "results/update_about_box.hpp"
#include "screener_canvas.hpp"
#include "settings/ambient_noise_meter.hpp"
#include "settings/audio_audition.hpp"
#include "settings/calibration.hpp"
#include "settings/headphone_selector.hpp"
#include "settings/language_setting.hpp"
#include "settings/menus.hpp"
#include "settings/microphone_setting.hpp"
#include "settings/mixer_control.hpp"
#include "settings/noise_monitor.hpp"
#include "settings/screening_settings.hpp"
#include "ui_kit.hpp"

namespace scenes {

namespace {

using platform::Button;
using platform::GameObject;
using platform::Scene;
using platform::Slider;
using platform::Text;
using platform::TextAlign;
using ui::Box;

// The language control: the voice set and the texts change together, the
// choice is kept for the next start, and the button of the language spoken
// is lit.
class LanguageSwitch : public platform::Component {
 public:
  Button* english = nullptr;
  Button* chinese = nullptr;
  LanguageSwitch() {
    Expose("setEnglish", &LanguageSwitch::setEnglish);
    Expose("setChinese", &LanguageSwitch::setChinese);
  }
  void setEnglish() { Switch(settings::LanguageSetting::english, "setEnglishVO"); }
  void setChinese() { Switch(settings::LanguageSetting::chinese, "setChineseVO"); }
  void Start() override {
    // The buttons' own colours and a check mark show which language is on;
    // their labels are set here (not by their terms).
    for (Button* button : {english, chinese}) {
      if (button == nullptr) continue;
      if (auto* fill = button->gameObject().GetComponent<platform::Image>())
        fill->color = platform::Color::White();
      if (GameObject* label = button->gameObject().FindChild("Text")) {
        if (auto* style = label->GetComponent<ui::TextStyle>()) style->term.clear();
      }
    }
  }
  void Update() override {
    const bool chineseOn =
        app().localization().CurrentLanguage() == settings::LanguageSetting::chinese;
    Mark(english, "LanguageEnglish", !chineseOn);
    Mark(chinese, "LanguageChinese", chineseOn);
  }

 private:
  static constexpr platform::Color kOn{0.55f, 0.9f, 0.55f, 1};
  static constexpr platform::Color kOff{0.72f, 0.78f, 0.86f, 1};
  void Mark(Button* button, const char* term, bool on) {
    if (button == nullptr) return;
    button->normalColor = on ? kOn : kOff;
    if (GameObject* label = button->gameObject().FindChild("Text")) {
      label->GetComponent<Text>()->text =
          (on ? "\u2713 " : "") + app().localization().GetTranslation(term);
    }
  }
  void Switch(const std::string& language, const char* voiceSet) {
    app().localization().SetLanguage(language);
    if (GameObject* vo = scene().Find("VO")) vo->SendMessage(voiceSet);
    settings::LanguageSetting::Save(app().store(), language);
  }
};

// The archive screen: how many tests it holds, a page of them (newest
// first) that opens one on the results screen, its export to the clipboard
// and, once asked and confirmed, its deletion.
class ArchiveScreen : public platform::Component {
 public:
  static constexpr int kRows = 6;
  std::vector<Button*> rows;
  GameObject* list = nullptr;
  GameObject* older = nullptr;
  GameObject* newer = nullptr;
  GameObject* question = nullptr;
  Text* questionText = nullptr;
  GameObject* actions = nullptr;
  /// The results screen that opens a test, and the way back from it.
  results::ShowResultsHistory* history = nullptr;
  GameObject* options = nullptr;

  ArchiveScreen() {
    Expose("copyArchive", &ArchiveScreen::copyArchive);
    Expose("deleteArchive", &ArchiveScreen::deleteArchive);
    Expose("confirmDelete", &ArchiveScreen::confirmDelete);
    Expose("keepArchive", &ArchiveScreen::keepArchive);
    Expose("showOlder", &ArchiveScreen::showOlder);
    Expose("showNewer", &ArchiveScreen::showNewer);
  }
  void OnEnable() override {
    keepArchive();
    Refresh();
  }
  void copyArchive() {
    if (auto* archive = gameObject().GetComponent<results::ArchiveResults>())
      archive->ResultsArchiveLoad(app().store(), app().clipboard());
  }
  /// "Delete all" asks first: the tests of every child are gone for good.
  void deleteArchive() {
    const int count = results::ArchiveResults::ResultsArchiveCount(app().store());
    if (count == 0) return;
    if (questionText) {
      questionText->text = app().localization().GetTranslation("ArchiveDeleteQuestion");
    }
    Show(question, true);
    Show(list, false);
    Show(actions, false);
  }
  void confirmDelete() {
    if (auto* archive = gameObject().GetComponent<results::ArchiveResults>())
      archive->ResultsArchiveDelete(app().store(), app().localization());
    keepArchive();
    page_ = 0;
    Refresh();
  }
  void keepArchive() {
    Show(question, false);
    Show(list, true);
    Show(actions, true);
  }
  void showOlder() {
    ++page_;
    Refresh();
  }
  void showNewer() {
    page_ = std::max(0, page_ - 1);
    Refresh();
  }
  /// Row `row` of the page: its test on the results screen.
  void Open(int row) {
    if (row < 0 || row >= static_cast<int>(shownTests_.size()) || !history) return;
    results::ArchivedTest test = results::ReadArchivedTest(app().store(), shownTests_[row]);
    KeepTheGamesClock();
    if (!test.session) return;
    history->shown = test.session;
    Show(options, false);
    Show(&history->gameObject(), true);
  }
  /// The results screen's way back to this screen.
  void BackFromTest() {
    if (history) {
      history->shown.reset();
      Show(&history->gameObject(), false);
    }
    Show(options, true);
    Show(&gameObject(), true);
  }

 private:
  static void Show(GameObject* object, bool on) {
    if (object) object->SetActive(on);
  }
  void KeepTheGamesClock() {
    // A replay moves the library's clock to the log's times: back to the game's.
    platform::App* app = &this->app();
    ORVUtilities::Clock::Set([app] { return app->time().wallClock; });
  }
  void Refresh() {
    platform::SaveStore& store = app().store();
    if (auto* archive = gameObject().GetComponent<results::ArchiveResults>())
      archive->SetArchiveDataText(store, app().localization());
    const int count = results::ArchiveResults::ResultsArchiveCount(store);
    const int pages = std::max(1, (count + kRows - 1) / kRows);
    page_ = std::min(page_, pages - 1);
    shownTests_.clear();
    for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
      const int number = count - 1 - (page_ * kRows + i);
      Button* row = rows[static_cast<std::size_t>(i)];
      row->gameObject().SetActive(number >= 0);
      if (number < 0) continue;
      const results::ArchivedTest test = results::ReadArchivedTest(store, number);
      row->interactable = test.session != nullptr;
      if (GameObject* label = row->gameObject().FindChild("Text")) {
        label->GetComponent<Text>()->text = results::ArchivedTestLine(test, app().localization());
      }
      shownTests_.push_back(number);
    }
    KeepTheGamesClock();
    Show(older, page_ + 1 < pages);
    Show(newer, page_ > 0);
  }

  int page_ = 0;
  std::vector<int> shownTests_;
};

// A results screen's way out: "Next child" at the end of a test, which
// prepares the next one, "Close" when the screen was opened from the menu,
// "Back" to the archive for a test the archive opened.
class CloseOrNextChild : public platform::Component {
 public:
  GameObject* close = nullptr;
  GameObject* nextChild = nullptr;
  GameObject* back = nullptr;
  ArchiveScreen* archive = nullptr;
  CloseOrNextChild() { Expose("backToArchive", &CloseOrNextChild::backToArchive); }
  void OnEnable() override { Update(); }
  void Update() override {
    const auto* flow = game::FindGameflow(scene());
    const auto* history = gameObject().GetComponent<results::ShowResultsHistory>();
    const bool archived = history != nullptr && history->shown != nullptr;
    const bool testOver =
        !archived && flow != nullptr && flow->gameState == game::gamestate::scoring;
    if (close) close->SetActive(!testOver && !archived);
    if (nextChild) nextChild->SetActive(testOver);
    if (back) back->SetActive(archived);
  }
  void backToArchive() {
    if (archive) archive->BackFromTest();
  }
};

// One row of the archive screen's page.
class ArchiveRow : public platform::Component {
 public:
  ArchiveScreen* screen = nullptr;
  int row = 0;
  void open() {
    if (screen) screen->Open(row);
  }
};

// Opens and closes a panel over the options menu, for the archive entry (the
// menus have no operation for it).
class PanelSwitch : public platform::Component {
 public:
  GameObject* panel = nullptr;
  PanelSwitch() {
    Expose("open", &PanelSwitch::open);
    Expose("close", &PanelSwitch::close);
  }
  void open() {
    if (panel) panel->SetActive(true);
  }
  void close() {
    if (panel) panel->SetActive(false);
  }
  // The options menu closing closes the panel too, for its next opening.
  void OnDisable() override { close(); }
};

// Shows its object only where the device has a microphone (the microphone
// panel's button: a device without one has nothing to calibrate).
class ShownWithMicrophone : public platform::Component {
 public:
  void Update() override {
    const bool present = app().microphone().State() != platform::MicrophoneState::Absent;
    for (GameObject* child : gameObject().children()) child->SetActive(present);
  }
};

// Puts the in-memory settings on a panel's controls each time it opens: the
// flow loads the settings without a view of the controls.
class RefreshControls : public platform::Component {
 public:
  settings::Menus* menus = nullptr;
  bool audio = false;
  void OnEnable() override {
    if (menus == nullptr) return;
    if (audio) {
      menus->updateAudioSliders();
      menus->updateMasterLvlSlider();
    } else {
      menus->updateSlidersAndText();
    }
  }
};

// The headphones panel's Done: keeps the choice and goes back to what the
// panel was opened over (the mode selection on the first run).
class HeadphonesDone : public platform::Component {
 public:
  settings::Menus* menus = nullptr;
  HeadphonesDone() { Expose("done", &HeadphonesDone::done); }
  void done() {
    if (menus == nullptr) return;
    menus->saveHeadphones();
    menus->closeOpenPanel();
  }
};

// A results screen's way out: "Next child" at the end of a test, which
// prepares the next one, "Close" when the screen was opened from the menu.

template <class T>
void OnClick(Button* button, T* target, void (T::*op)()) {
  button->onClick.Bind(target, op);
}

// A slider with its caption and value text in one row.
Slider* SliderRow(Scene& scene, GameObject* parent, const std::string& name, Box box,
                  const std::string& term, float min, float max, bool whole, Text** valueText) {
  GameObject* row = ui::Node(scene, parent, name + "Row", box);
  ui::Label(scene, row, "Caption", {0, 0, 0.42f, 1}, term, 20);
  Slider* slider = ui::MakeSlider(scene, row, name, {0.44f, 0.2f, 0.86f, 0.8f}, min, max, whole);
  Text* value = ui::Label(scene, row, name + "Text", {0.88f, 0, 1, 1}, "", 20);
  if (valueText != nullptr) *valueText = value;
  return slider;
}

Box Row(int i, float top, float height, float left = 0.05f, float right = 0.95f) {
  const float y = top + static_cast<float>(i) * height;
  return {left, y, right, y + height * 0.88f};
}

// The screens with many rows of controls fill the screen, their buttons
// beside the title: on a phone held sideways (390 CSS px tall) each row is
// then a finger (48 px) apart.
constexpr Box kWholeScreen{0, 0, 1, 1};
constexpr Box kTitleBeside{0.02f, 0.006f, 0.36f, 0.118f};
constexpr float kRowsTop = 0.132f;
// The advanced settings' seven rows.
constexpr float kRowPitch = (1 - kRowsTop) / 7;
// The audio settings' five slider rows and the master level's row.
constexpr float kAudioPitch = (1 - kRowsTop) / 6;

GameObject* BackButton(Scene& scene, GameObject* panel, settings::Menus* menus,
                       void (settings::Menus::*op)(), Box box = {0.72f, 0.86f, 0.96f, 0.97f}) {
  Button* back = ui::MakeButton(scene, panel, "BackButton", box, "Back");
  OnClick(back, menus, op);
  return &back->gameObject();
}

void RoundSelect(Scene& scene, settings::Menus* menus, GameObject* canvas) {
  GameObject* panel = ui::Node(scene, canvas, "RoundSelect", {0.05f, 0.26f, 0.95f, 0.66f});
  menus->roundSelectGO = panel;
  ui::Label(scene, panel, "Title", {0, 0, 1, 0.25f}, "RoundSelectTitle", 36, ui::kButton,
            TextAlign::Center);
  ui::Label(scene, panel, "SessionProblem", {0, 0.25f, 1, 0.35f}, "", 20, {1, 0.7f, 0.5f, 1},
            TextAlign::Center)
      ->gameObject()
      .AddComponent<game::SessionProblemText>();
  GameObject* row = ui::Node(scene, panel, "Rounds", {0.02f, 0.35f, 0.98f, 0.95f});
  row->AddComponent<ui::RowLayout>()->gap = 0.02f;
  auto* place = row->AddComponent<game::PlaceRoundButtons>();

  GameObject* button = scene.CreateTemplate("RoundButton");
  auto* layout = button->AddComponent<platform::RectLayout>();
  (void)layout;
  ui::Fill(button, {0.2f, 0.45f, 0.75f, 1});
  auto* press = button->AddComponent<Button>();
  press->normalColor = {0.2f, 0.45f, 0.75f, 1};
  auto* launch = button->AddComponent<game::LaunchRound>();
  press->onClick.Bind(launch, &game::LaunchRound::goWave);
  GameObject* stars = ui::Node(scene, button, "Text", {0.05f, 0.1f, 0.95f, 0.9f});
  stars->AddComponent<Text>()->color = {0, 0, 0, 0};
  stars->AddComponent<StarRow>();
  place->roundButtonTemplate = button;

  const platform::Color rewards[] = {{0.5f, 0.8f, 1, 1}, {0.5f, 1, 0.6f, 1}, {1, 0.85f, 0.2f, 1}};
  // On the round selection, so that they go when a round starts.
  for (int i = 0; i < 3; ++i) {
    GameObject* effect = scene.CreateObject("RewardEffect" + std::to_string(i + 1), panel);
    effect->transform.localPosition = {0, 1.5f, 0};
    auto* sparks = effect->AddComponent<platform::ParticleSystem>();
    sparks->startColor = rewards[i];
    sparks->emissionRate = 30.0f * static_cast<float>(i + 1);
    effect->SetActive(false);
    place->fishEmitter[static_cast<std::size_t>(i)] = effect;
  }
}

void Hamburger(Scene& scene, settings::Menus* menus, GameObject* canvas) {
  GameObject* bar = ui::Node(scene, canvas, "Hamburger", {0.6f, 0.02f, 0.98f, 0.13f});
  menus->hamburgerGO = bar;
  Button* menu = ui::MakeButton(scene, bar, "MenuButton", {0.52f, 0, 1, 1}, "MenuButton");
  OnClick(menu, menus, &settings::Menus::showOptionsMenu);
  Button* results = ui::MakeButton(scene, bar, "HearingResultsButton", {0, 0, 0.48f, 1},
                                   "ResultsButton", 24, {0.55f, 0.85f, 1, 1});
  OnClick(results, menus, &settings::Menus::showHearingResultsHistoryMenu);
  bar->AddComponent<results::showHearingResultsButton>()->hearingResultsButton =
      &results->gameObject();
}

void ModeMenu(Scene& scene, settings::Menus* menus, game::Gameflow& flow, GameObject* canvas) {
  // The menus leave the top part shown with the round selection, so the
  // heading belongs to the mode panel itself.
  menus->modeMenuTopGO = ui::Node(scene, canvas, "ModeMenuTop", {0, 0, 1, 0});
  GameObject* panel = ui::Node(scene, canvas, "ModeMenu", {0.1f, 0.06f, 0.9f, 0.92f});
  menus->modeMenuGO = panel;
  ui::Label(scene, panel, "Title", {0, 0, 1, 0.16f}, "ModeSelectTitle", 44, ui::kButton,
            TextAlign::Center);
  struct Mode {
    const char* name;
    const char* term;
    void (game::Gameflow::*op)();
  };
  const Mode modes[] = {{"ClassicButton", "ModeClassic", &game::Gameflow::setClassicMode},
                        {"QuickButton", "ModeQuick", &game::Gameflow::setQuickMode},
                        {"FunctionalButton", "ModeFunctional", &game::Gameflow::setFunctionalMode},
                        {"ScreeningButton", "ModeScreening", &game::Gameflow::setScreeningMode}};
  for (int i = 0; i < 4; ++i) {
    Button* b = ui::MakeButton(scene, panel, modes[i].name, Row(i, 0.18f, 0.15f, 0.1f, 0.9f),
                               modes[i].term, 30);
    b->onClick.Bind(&flow, modes[i].op);
  }
  Button* options = ui::MakeButton(scene, panel, "OptionsButton", {0.3f, 0.8f, 0.7f, 0.93f},
                                   "OptionsTitle", 24, {0.55f, 0.85f, 1, 1});
  OnClick(options, menus, &settings::Menus::showOptionsMenu);
}

void HeadphonesMenu(Scene& scene, settings::Menus* menus, GameObject* canvas) {
  GameObject* panel = ui::Panel(scene, canvas, "HeadphonesMenu", "HeadphonesTitle");
  menus->headphonesMenuGO = panel;
  Text* current = ui::Label(scene, panel, "CurrentHeadphones", {0.05f, 0.14f, 0.95f, 0.22f}, "", 22,
                            ui::kSoftInk, TextAlign::Center);
  panel->AddComponent<settings::ChangeHeadphoneText>()->headphoneText = current;
  GameObject* buttons = ui::Node(scene, panel, "HeadphonesButtons", {0.05f, 0.24f, 0.95f, 0.7f});
  menus->headphonesButtonsGO = buttons;
  struct Phone {
    settings::headphonetype type;
    const char* term;
  };
  const Phone phones[] = {{settings::headphonetype::Ausdom, "HeadphoneAusdom"},
                          {settings::headphonetype::KOSS_UR20, "HeadphoneKoss"},
                          {settings::headphonetype::Sennheiser_HD_202_II, "HeadphoneSennheiser"},
                          {settings::headphonetype::Vcom_DE160M_US, "HeadphoneVcom"},
                          {settings::headphonetype::Apple_Lightning_Earpod, "HeadphoneEarpod"},
                          {settings::headphonetype::Other, "HeadphoneOther"}};
  for (int i = 0; i < 6; ++i) {
    const float left = i % 2 == 0 ? 0.02f : 0.52f;
    Button* b = ui::MakeButton(scene, buttons, std::string("Headphone") + std::to_string(i),
                               Row(i / 2, 0, 0.33f, left, left + 0.46f), phones[i].term, 22);
    auto* selector = b->gameObject().AddComponent<settings::HeadphoneSelector>();
    selector->headphoneType = phones[i].type;
    OnClick(b, selector, &settings::HeadphoneSelector::selectHeadphone);
  }
  GameObject* noCalib = ui::Node(scene, panel, "NoCalibHeadphones", {0.05f, 0.71f, 0.95f, 0.78f});
  ui::Label(scene, noCalib, "Text", {0, 0, 1, 1}, "NoCalibHeadphones", 20, {1, 0.7f, 0.5f, 1},
            TextAlign::Center);
  noCalib->SetActive(false);
  menus->noCalibHeadphonesGO = noCalib;
  GameObject* fullVolume =
      ui::Node(scene, panel, "SetDeviceFullVolume", {0.05f, 0.78f, 0.95f, 0.85f});
  ui::Label(scene, fullVolume, "Text", {0, 0, 1, 1}, "SetDeviceFullVolume", 20, ui::kSoftInk,
            TextAlign::Center);
  menus->setDeviceFullVolume = fullVolume;
  // Where the buttons were: the chosen pair's softest tones, if too soft.
  menus->outputResolutionText =
      ui::Label(scene, panel, "OutputResolution", {0.05f, 0.26f, 0.95f, 0.68f}, "", 19,
                {1, 0.7f, 0.5f, 1}, TextAlign::Center);
  ui::Label(scene, panel, "BluetoothNote", {0.29f, 0.86f, 0.71f, 0.97f}, "BluetoothNote", 15,
            ui::kSoftInk, TextAlign::Center);
  menus->hpBackButModeSelect =
      BackButton(scene, panel, menus, &settings::Menus::closeHeadphonesMenu);
  menus->hpBackButModeSelect->name = "HeadphonesBack";
  Button* done = ui::MakeButton(scene, panel, "DoneButton", {0.04f, 0.86f, 0.28f, 0.97f}, "Done");
  auto* doneAction = done->gameObject().AddComponent<HeadphonesDone>();
  doneAction->menus = menus;
  OnClick(done, doneAction, &HeadphonesDone::done);
}

GameObject* OptionsMenu(Scene& scene, settings::Menus* menus, GameObject* canvas) {
  GameObject* panel = ui::Panel(scene, canvas, "OptionsMenu", "OptionsTitle");
  menus->optionsMenuGO = panel;
  struct Entry {
    const char* name;
    const char* term;
    void (settings::Menus::*op)();
  };
  const Entry entries[] = {
      {"AudioSettingsButton", "AudioSettingsTitle", &settings::Menus::showAudioSettingsMenu},
      {"AdvancedSettingsButton", "AdvancedSettingsTitle",
       &settings::Menus::showAdvancedSettingsMenu},
      {"CalibrationButton", "CalibrationTitle", &settings::Menus::showCalibrationMenu},
      {"HeadphonesButton", "HeadphonesTitle", &settings::Menus::showHeadphonesMenu},
      {"AboutButton", "AboutTitle", &settings::Menus::showAboutMenu},
      {"ModeButton", "ModeSelectTitle", &settings::Menus::showModeSelect}};
  for (int i = 0; i < 6; ++i) {
    const float left = i % 2 == 0 ? 0.05f : 0.52f;
    Button* b = ui::MakeButton(scene, panel, entries[i].name,
                               Row(i / 2, 0.16f, 0.15f, left, left + 0.43f), entries[i].term, 24);
    OnClick(b, menus, entries[i].op);
  }
  Button* archive = ui::MakeButton(scene, panel, "ArchiveButton",
                                   Row(3, 0.16f, 0.15f, 0.05f, 0.48f), "ArchiveTitle", 24);
  ui::MakeButton(scene, panel, "ScreeningSettingsButton", Row(4, 0.16f, 0.15f, 0.05f, 0.48f),
                 "ScreeningSettingsButton", 24);
  panel->AddComponent<settings::OptionsMenu>()->ArchiveMenuItem = &archive->gameObject();
  // The language control.
  auto* language = panel->AddComponent<LanguageSwitch>();
  Button* english =
      ui::MakeButton(scene, panel, "EnglishButton", Row(3, 0.16f, 0.15f, 0.52f, 0.73f),
                     "LanguageEnglish", 24, {0.55f, 0.85f, 1, 1});
  OnClick(english, language, &LanguageSwitch::setEnglish);
  language->english = english;
  Button* chinese =
      ui::MakeButton(scene, panel, "ChineseButton", Row(3, 0.16f, 0.15f, 0.75f, 0.95f),
                     "LanguageChinese", 24, {0.55f, 0.85f, 1, 1});
  OnClick(chinese, language, &LanguageSwitch::setChinese);
  language->chinese = chinese;
  BackButton(scene, panel, menus, &settings::Menus::closeOptionsMenu);
  return &archive->gameObject();
}

// The room-noise meter: its words, in the colour of its category, large
// enough to read across a room, and a line of the bands beneath.
settings::AmbientNoiseMeter* NoiseMeter(Scene& scene, GameObject* parent, Box big, Box detail,
                                        float size) {
  Text* level = ui::Label(scene, parent, "NoiseLevel", big, "", size, ui::kInk, TextAlign::Center);
  auto* meter = level->gameObject().AddComponent<settings::AmbientNoiseMeter>();
  const settings::NoiseMeterConfig config = settings::DefaultNoiseMeterConfig();
  meter->OutputText = level;
  meter->DetailText =
      ui::Label(scene, parent, "NoiseDetail", detail, "", 14, ui::kSoftInk, TextAlign::Center);
  meter->targetSampleRate = config.targetSampleRate;
  meter->TimeBetweenSubSamplesInSeconds = config.TimeBetweenSubSamplesInSeconds;
  meter->DurationOfSubSamplesInSeconds = config.DurationOfSubSamplesInSeconds;
  meter->LengthOfRMSList = config.LengthOfRMSList;
  meter->TimeBetweenDisplayUpdatesInSeconds = 0.25f;
  meter->ShowNoiseAsNumber = true;
  meter->NoiseAsNumberPreText = "NoiseLevelPrefix";
  meter->NoiseMeterNotAvailableText = "NoiseNotMeasured";
  meter->NoiseMeterNotAvailableTextColor = {0.72f, 0.76f, 0.88f, 1};
  meter->AcceptableNoiseText = "NoiseQuiet";
  meter->AcceptableNoiseTextColor = {0.45f, 0.95f, 0.5f, 1};
  meter->WarningText = "NoiseWarning";
  meter->WarningTextColor = {1, 0.78f, 0.2f, 1};
  meter->WayToLoudText = "NoiseTooLoud";
  meter->WayToLoudTextColor = {1, 0.38f, 0.32f, 1};
  return meter;
}

// The microphone panel over the audio settings: the meter again, the
// reference level that calibrates the microphone, and the two thresholds.
GameObject* MicrophonePanel(Scene& scene, GameObject* audioPanel) {
  GameObject* panel =
      ui::Panel(scene, audioPanel, "MicrophoneCalibration", "MicrophoneTitle", {0, 0, 1, 1});
  panel->SetActive(false);
  auto* mic = panel->AddComponent<settings::microphoneSetting>();
  mic->microphonesetting = panel;
  NoiseMeter(scene, panel, {0.03f, 0.12f, 0.97f, 0.28f}, {0.03f, 0.28f, 0.97f, 0.35f}, 38);

  GameObject* reference = ui::Node(scene, panel, "ReferenceRow", {0.05f, 0.355f, 0.95f, 0.455f});
  ui::Label(scene, reference, "Caption", {0, 0, 0.5f, 1}, "MicReferenceLevel", 20);
  GameObject* field = ui::Node(scene, reference, "ReferenceInput", {0.52f, 0.05f, 0.68f, 0.95f});
  ui::Fill(field, {0.95f, 0.95f, 1, 1});
  field->AddComponent<ui::MinimumHeight>();
  auto* input = field->AddComponent<platform::InputField>();
  input->fontSize = 22;
  input->characterLimit = 5;
  mic->InputFieldReferenceLevel = input;
  Button* calibrate =
      ui::MakeButton(scene, reference, "CalibrateMicrophone", {0.7f, 0.05f, 1, 0.95f},
                     "MicCalibrate", 22, {0.55f, 0.85f, 1, 1});
  OnClick(calibrate, mic, &settings::microphoneSetting::calibrateMicrophone);
  mic->CalibrationStatusText = ui::Label(scene, panel, "CalibrationStatus",
                                         {0.05f, 0.46f, 0.95f, 0.51f}, "", 17, ui::kSoftInk);

  Text* warnText = nullptr;
  Slider* warn = SliderRow(scene, panel, "MicWarnSlider", {0.05f, 0.515f, 0.95f, 0.625f},
                           "MicWarnLevel", 0, 20, true, &warnText);
  warn->onValueChanged.Bind(mic, &settings::microphoneSetting::setMicWarn);
  mic->SliderMicWarnSetting = warn;
  mic->TextMicWarnSetting = warnText;
  Text* holdText = nullptr;
  Slider* hold = SliderRow(scene, panel, "MicTooLoudSlider", {0.05f, 0.645f, 0.95f, 0.755f},
                           "MicTooLoudLevel", 0, 20, true, &holdText);
  hold->onValueChanged.Bind(mic, &settings::microphoneSetting::setMicTooLoud);
  mic->SliderMicTooLoudSetting = hold;
  mic->TextMicTooLoudSetting = holdText;
  ui::Label(scene, panel, "LimitsExplained", {0.05f, 0.76f, 0.95f, 0.855f}, "MicLimitsExplained",
            15, ui::kSoftInk);

  Button* defaults = ui::MakeButton(scene, panel, "MicDefaults", {0.04f, 0.86f, 0.36f, 0.97f},
                                    "ResetDefaults", 22);
  OnClick(defaults, mic, &settings::microphoneSetting::ResetMicSettings);
  mic->ResetButton = defaults;
  Button* forget = ui::MakeButton(scene, panel, "ForgetCalibration", {0.38f, 0.86f, 0.7f, 0.97f},
                                  "MicForget", 22);
  OnClick(forget, mic, &settings::microphoneSetting::forgetMicrophoneCalibration);
  return panel;
}

// The meter's switch, the meter (shown while the switch is on) and the
// button to the microphone panel, which is made last so that it lies over
// the whole screen.
PanelSwitch* NoiseMeterControls(Scene& scene, GameObject* panel,
                                settings::audioAudition* audition) {
  platform::Toggle* toggle = ui::MakeToggle(
      scene, panel, "NoiseMeterToggle", Row(0, kRowsTop, kAudioPitch, 0.63f, 0.96f), "NoiseMeter");
  audition->toggleEnableAmbientNoiseMeter = toggle;
  GameObject* shown = ui::Node(scene, panel, "NoiseMeterShown",
                               {0.62f, kRowsTop + kAudioPitch, 0.97f, kRowsTop + 4 * kAudioPitch});
  audition->imageEnableAmbientNoiseMeter = shown;
  NoiseMeter(scene, shown, {0, 0, 1, 0.6f}, {0, 0.6f, 1, 1}, 36);
  auto* opener = panel->AddComponent<PanelSwitch>();
  GameObject* withMicrophone = ui::Node(scene, panel, "WithMicrophone", {0, 0, 1, 1});
  withMicrophone->AddComponent<ShownWithMicrophone>();
  Button* open = ui::MakeButton(scene, withMicrophone, "MicrophoneButton",
                                Row(4, kRowsTop, kAudioPitch, 0.63f, 0.96f),
                                "NoiseMicrophoneButton", 22, {0.55f, 0.85f, 1, 1});
  OnClick(open, opener, &PanelSwitch::open);
  return opener;
}

void AudioSettings(Scene& scene, settings::Menus* menus, const SceneClips& clips,
                   GameObject* canvas) {
  GameObject* panel = ui::Panel(scene, canvas, "AudioSettingsMenu", "", kWholeScreen);
  ui::Label(scene, panel, "Title", kTitleBeside, "AudioSettingsTitle", 32, ui::kButton,
            TextAlign::Center);
  menus->audioSettingsMenuGO = panel;
  auto* refresh = panel->AddComponent<RefreshControls>();
  refresh->menus = menus;
  refresh->audio = true;
  auto* mixer = panel->AddComponent<settings::MixerControl>();
  mixer->audioSettingsGO = panel;
  auto* audition = panel->AddComponent<settings::audioAudition>();
  const SceneClips::Clips& tones = clips.testTones();
  for (std::size_t i = 0; i < audition->tTones.size() && i * 7 + 3 < tones.size(); ++i)
    audition->tTones[i] = tones[i * 7 + 3];
  mixer->audioAud = audition;
  // What the screen plays: the test tones on the master bus alone (as in the
  // test), and a sample of each group its slider sets.
  const auto sample = [&](const char* name, const char* group,
                          std::shared_ptr<const platform::AudioClip> clip) {
    GameObject* object = scene.CreateObject(name, panel);
    auto* source = object->AddComponent<platform::AudioSourceComponent>();
    source->group = group;
    source->clip = std::move(clip);
    return object;
  };
  audition->tTonesAudGO = sample("TestTonesSample", "", audition->tTones[0]);
  audition->voAudGO = sample("VoiceSample", "VO",
                             clips.voices.english.empty() ? nullptr : clips.voices.english.front());
  audition->sfxAudGO = sample("EffectsSample", "SFX", clips.sounds().capturePing);
  audition->musicAudGO = sample("MusicSample", "Music", clips.sounds().gameMusic);

  // Five slider rows beside the noise meter, the master level's controls
  // in the sixth row; the screen's buttons beside the title.
  constexpr float kRowsRight = 0.6f;
  Slider* master =
      SliderRow(scene, panel, "MasterVolSlider", Row(0, kRowsTop, kAudioPitch, 0.05f, kRowsRight),
                "MasterLevel", 0, 100, false, nullptr);
  menus->masterVolSlider = master;
  mixer->masterVolSlider = master;
  master->onValueChanged.Bind(mixer, &settings::MixerControl::setMasterVol);
  Text* placeholder = nullptr;
  GameObject* masterRow = master->gameObject().parent();
  if (GameObject* value = masterRow->FindChild("MasterVolSliderText")) {
    placeholder = value->GetComponent<Text>();
  }
  menus->masterVolInputPlaceholderText = placeholder;
  mixer->masterVolPlaceHolderText = placeholder;
  struct Group {
    const char* name;
    const char* term;
    Slider* settings::Menus::*field;
    void (settings::MixerControl::*op)(float);
  };
  const Group groups[] = {
      {"VoVolSlider", "VoiceLevel", &settings::Menus::voVolSlider,
       &settings::MixerControl::setVoVol},
      {"SfxVolSlider", "EffectsLevel", &settings::Menus::sfxVolSlider,
       &settings::MixerControl::setSfxVol},
      {"AmbientSfxVolSlider", "AmbienceLevel", &settings::Menus::ambientSfxVolSlider,
       &settings::MixerControl::setAmbientSfxVol},
      {"MusicVolSlider", "MusicLevel", &settings::Menus::musicVolSlider,
       &settings::MixerControl::setMusicVol}};
  for (int i = 0; i < 4; ++i) {
    Slider* s = SliderRow(scene, panel, groups[i].name,
                          Row(i + 1, kRowsTop, kAudioPitch, 0.05f, kRowsRight), groups[i].term, -80,
                          0, false, nullptr);
    menus->*groups[i].field = s;
    s->onValueChanged.Bind(mixer, groups[i].op);
  }
  PanelSwitch* microphone = NoiseMeterControls(scene, panel, audition);
  // The sixth row.
  const float y = kRowsTop + 5 * kAudioPitch;
  const float h = kAudioPitch * 0.88f;
  Button* down = ui::MakeButton(scene, panel, "MasterDown", {0.05f, y, 0.15f, y + h}, "Minus", 28);
  OnClick(down, mixer, &settings::MixerControl::MasterVolDown);
  Button* up = ui::MakeButton(scene, panel, "MasterUp", {0.17f, y, 0.27f, y + h}, "Plus", 28);
  OnClick(up, mixer, &settings::MixerControl::MasterVolUp);
  GameObject* inputObject = ui::Node(scene, panel, "MasterVolInput", {0.29f, y, 0.45f, y + h});
  ui::Fill(inputObject, {0.95f, 0.95f, 1, 1});
  inputObject->AddComponent<ui::MinimumHeight>();
  auto* input = inputObject->AddComponent<platform::InputField>();
  input->fontSize = 22;
  input->characterLimit = 5;
  input->onEndEdit.Bind(mixer, &settings::MixerControl::setMasterVolFromInput);
  mixer->masterVolText = input;
  Button* play = ui::MakeButton(scene, panel, "PlayTestTones", {0.47f, y, 0.95f, y + h},
                                "PlayTestTones", 22, {0.55f, 0.85f, 1, 1});
  OnClick(play, audition, &settings::audioAudition::playTestTones);
  if (GameObject* label = play->gameObject().FindChild("Text")) {
    audition->tToneButtonText = label->GetComponent<Text>();
  }
  Button* reset = ui::MakeButton(scene, panel, "ResetAudio", {0.38f, 0.006f, 0.55f, 0.118f},
                                 "ResetDefaults", 22);
  OnClick(reset, menus, &settings::Menus::resetAudioDefaults);
  Button* save =
      ui::MakeButton(scene, panel, "SaveAudio", {0.57f, 0.006f, 0.77f, 0.118f}, "Save", 22);
  OnClick(save, menus, &settings::Menus::saveAudioSettings);
  BackButton(scene, panel, menus, &settings::Menus::backToOptions, {0.79f, 0.006f, 0.98f, 0.118f});
  microphone->panel = MicrophonePanel(scene, panel);
  Button* back =
      ui::MakeButton(scene, microphone->panel, "BackButton", {0.72f, 0.86f, 0.96f, 0.97f}, "Back");
  OnClick(back, microphone, &PanelSwitch::close);
}

void AdvancedSettings(Scene& scene, settings::Menus* menus, GameObject* canvas) {
  // Seven rows of finger-sized controls: the whole screen, with the buttons
  // beside the title, so that on a phone held sideways (390 CSS px) each row
  // is still a finger (48 px) apart.
  GameObject* panel = ui::Panel(scene, canvas, "AdvancedSettingsMenu", "", kWholeScreen);
  ui::Label(scene, panel, "Title", kTitleBeside, "AdvancedSettingsTitle", 32, ui::kButton,
            TextAlign::Center);
  menus->advancedSettingsMenuGO = panel;
  panel->AddComponent<RefreshControls>()->menus = menus;
  using M = settings::Menus;
  struct Setting {
    const char* name;
    const char* term;
    float min, max;
    bool whole;
    Slider* M::*slider;
    Text* M::*text;
    void (M::*op)(float);
  };
  const Setting rows[] = {
      {"ToneComboNumTimes", "ToneRepeats", 1, 5, true, &M::toneComboNumTimesSlider,
       &M::toneComboNumTimesText, &M::valChangedToneComboNumTimesSlider},
      {"ToneDuration", "ToneDuration", 0.5f, 3, false, &M::toneDurationSlider, &M::toneDurationText,
       &M::valChangedToneDurationSlider},
      {"ToneIntervalLow", "ToneIntervalLow", 1, 10, false, &M::toneIntervalLowLimitSlider,
       &M::toneIntervalLowLimitText, &M::valChangedToneIntervalLowLimitSlider},
      {"ToneIntervalHigh", "ToneIntervalHigh", 1, 10, false, &M::toneIntervalHighLimitSlider,
       &M::toneIntervalHighLimitText, &M::valChangedToneIntervalHighLimitSlider},
      {"SuccessfulCaptureTime", "CaptureTime", 0.5f, 3, false, &M::successfulCaptureTimeSlider,
       &M::successfulCaptureTimeText, &M::valChangedSuccessfulCaptureTimeSlider},
      {"NumRounds", "NumRounds", 1, 10, true, &M::numRoundsSlider, &M::numRoundsText,
       &M::valChangedNumRoundsSlider},
      {"NumFliesPerTone", "FliesPerTone", 1, 5, true, &M::numFliesPerToneSlider,
       &M::numFliesPerToneText, &M::valChangedNumFliesPerToneSlider}};
  for (int i = 0; i < 7; ++i) {
    Text* value = nullptr;
    Slider* s = SliderRow(scene, panel, rows[i].name, Row(i, kRowsTop, kRowPitch, 0.03f, 0.6f),
                          rows[i].term, rows[i].min, rows[i].max, rows[i].whole, &value);
    menus->*rows[i].slider = s;
    menus->*rows[i].text = value;
    s->onValueChanged.Bind(menus, rows[i].op);
  }
  struct Switch {
    const char* name;
    const char* label;
    platform::Toggle* M::*field;
    void (M::*op)();
  };
  const Switch tones[] = {{"Tog500Hz", "Hz500", &M::tog500Hz, &M::togChange500Hz},
                          {"Tog1kHz", "Hz1000", &M::tog1kHz, &M::togChange1kHz},
                          {"Tog2kHz", "Hz2000", &M::tog2kHz, &M::togChange2kHz},
                          {"Tog3kHz", "Hz3000", &M::tag3kHz, &M::togChange3kHz},
                          {"Tog4kHz", "Hz4000", &M::tog4kHz, &M::togChange4kHz},
                          {"Tog6kHz", "Hz6000", &M::tag6kHz, &M::togChange6kHz},
                          {"Tog8kHz", "Hz8000", &M::tog8kHz, &M::togChange8kHz}};
  const Switch levels[] = {{"TogMin40dB", "Db20", &M::togMin40dB, &M::togChangeMin40dB},
                           {"TogMin30dB", "Db30", &M::togMin30dB, &M::togChangeMin30dB},
                           {"TogMin20dB", "Db40", &M::togMin20dB, &M::togChangeMin20dB},
                           {"TogMin10dB", "Db50", &M::togMin10dB, &M::togChangeMin10dB},
                           {"Tog0dB", "Db60", &M::tog0dB, &M::togChange0dB}};
  for (int i = 0; i < 7; ++i) {
    platform::Toggle* t = ui::MakeToggle(scene, panel, tones[i].name,
                                         Row(i, kRowsTop, kRowPitch, 0.63f, 0.8f), tones[i].label);
    menus->*tones[i].field = t;
    t->onValueChanged.Bind(menus, tones[i].op);
  }
  for (int i = 0; i < 5; ++i) {
    platform::Toggle* t = ui::MakeToggle(
        scene, panel, levels[i].name, Row(i, kRowsTop, kRowPitch, 0.81f, 0.98f), levels[i].label);
    menus->*levels[i].field = t;
    t->onValueChanged.Bind(menus, levels[i].op);
  }
  // Below the five levels, where the column has room.
  menus->advancedSettingsMessageText =
      ui::Label(scene, panel, "AdvancedSettingsMessage",
                {0.81f, kRowsTop + 5 * kRowPitch, 0.98f, 0.995f}, "", 18, {1, 0.7f, 0.5f, 1});
  Button* confirm =
      ui::MakeButton(scene, panel, "ConfirmButton", {0.38f, 0.006f, 0.55f, 0.118f}, "Confirm", 22);
  OnClick(confirm, menus, &M::updateAdvSettings);
  Button* defaults = ui::MakeButton(scene, panel, "DefaultsButton", {0.57f, 0.006f, 0.77f, 0.118f},
                                    "ResetDefaults", 22);
  OnClick(defaults, menus, &M::resetDefaultsAndSave);
  BackButton(scene, panel, menus, &M::backToOptions, {0.79f, 0.006f, 0.98f, 0.118f});
}

void Calibration(Scene& scene, settings::Menus* menus, const SceneClips& clips,
                 GameObject* canvas) {
  GameObject* panel = ui::Panel(scene, canvas, "CalibrationMenu", "CalibrationTitle");
  menus->calibrationMenuGO = panel;
  auto* calibration = panel->AddComponent<settings::Calibration>();
  ui::Label(scene, panel, "Explanation", {0.05f, 0.14f, 0.95f, 0.3f}, "CalibrationHelp", 20,
            ui::kSoftInk, TextAlign::Center);
  // The ear buttons act when they become selected, like the tone buttons, and
  // their selectors show which ear is chosen.
  Button* left =
      ui::MakeButton(scene, panel, "LeftEar", {0.1f, 0.32f, 0.45f, 0.44f}, "LeftEar", 24);
  Button* right =
      ui::MakeButton(scene, panel, "RightEar", {0.55f, 0.32f, 0.9f, 0.44f}, "RightEar", 24);
  for (Button* ear : {left, right}) {
    auto* selector = ear->gameObject().AddComponent<settings::CalibrationSelector>();
    selector->calibScr = calibration;
    selector->button = ear;
  }
  calibration->leftEarGO = &left->gameObject();
  calibration->rightEarGO = &right->gameObject();
  const int kFrequencies[] = {500, 1000, 2000, 4000, 8000};
  const char* kTerms[] = {"Hz500", "Hz1000", "Hz2000", "Hz4000", "Hz8000"};
  for (int i = 0; i < 5; ++i) {
    const float x = 0.05f + static_cast<float>(i) * 0.18f;
    Button* tone = ui::MakeButton(scene, panel, "Tone" + std::to_string(kFrequencies[i]),
                                  {x, 0.5f, x + 0.16f, 0.64f}, kTerms[i], 22, {0.55f, 0.85f, 1, 1});
    auto* selector = tone->gameObject().AddComponent<settings::CalibrationSelector>();
    selector->calibScr = calibration;
    selector->button = tone;
    calibration->toneSelectors.push_back(&tone->gameObject());
  }
  // Each button's own frequency at 60 dB HL, as its label and the help say.
  for (int hz : kFrequencies) {
    // A place for every button, so that none plays another's tone.
    const std::optional<int> index = assets::TestToneIndex(hz, 60);
    const auto at = index ? static_cast<std::size_t>(*index) : clips.testTones().size();
    calibration->tTone.push_back(at < clips.testTones().size() ? clips.testTones()[at] : nullptr);
  }
  calibration->resolutionText =
      ui::Label(scene, panel, "OutputResolution", {0.05f, 0.66f, 0.95f, 0.86f}, "", 17,
                {1, 0.7f, 0.5f, 1}, TextAlign::Center);
  calibration->ambientSFX = scene.Find("AmbientSFX");
  if (GameObject* tones = scene.Find("TestTones"))
    calibration->toneAudio = tones->GetComponent<platform::AudioSourceComponent>();
  BackButton(scene, panel, menus, &settings::Menus::backToOptions);
}

void About(Scene& scene, settings::Menus* menus, GameObject* canvas) {
  GameObject* panel = ui::Panel(scene, canvas, "AboutMenu", "AboutTitle");
  menus->aboutMenuGO = panel;
  Text* about =
      ui::Label(scene, panel, "AboutBoxText", {0.05f, 0.15f, 0.95f, 0.82f}, "", 18, ui::kInk);
  about->text = scene.app().localization().GetTranslation("AboutText");
  auto* box = panel->AddComponent<results::UpdateAboutBox>();
  box->AboutBoxText = about;
  box->textTerm = "AboutText";
  Text* version =
      ui::Label(scene, panel, "VersionText", {0.05f, 0.86f, 0.6f, 0.95f}, "", 18, ui::kSoftInk);
  panel->AddComponent<game::VersionNumber>()->VersionText = version;
  BackButton(scene, panel, menus, &settings::Menus::backToOptions);
}

void ResultsWayOut(Scene& scene, settings::Menus* menus, GameObject* panel) {
  const Box corner{0.72f, 0.86f, 0.96f, 0.97f};
  Button* close = ui::MakeButton(scene, panel, "CloseButton", corner, "Close");
  OnClick(close, menus, &settings::Menus::exitAudioResultsMenu);
  Button* next = ui::MakeButton(scene, panel, "NextChildButton", corner, "NextChild");
  OnClick(next, menus, &settings::Menus::exitAudioResultsMenu);
  auto* wayOut = panel->AddComponent<CloseOrNextChild>();
  wayOut->close = &close->gameObject();
  wayOut->nextChild = &next->gameObject();
  Button* back = ui::MakeButton(scene, panel, "BackToArchiveButton", corner, "Back");
  OnClick(back, wayOut, &CloseOrNextChild::backToArchive);
  wayOut->back = &back->gameObject();
}

void ResultsScreens(Scene& scene, settings::Menus* menus, GameObject* canvas) {
  // The results open over the round selection, whose menu bar stays: the
  // panels cover it.
  const Box overBar{0.02f, 0.02f, 0.98f, 0.98f};
  GameObject* history =
      ui::Panel(scene, canvas, "AudioResultsHistoryMenu", "ResultsTitle", overBar);
  menus->audioResultsMenuGO = history;
  auto* show = history->AddComponent<results::ShowResultsHistory>();
  // The verdict names ears and frequencies: room for three lines of it and more.
  show->plainWords =
      ui::Label(scene, history, "PlainWords", {0.04f, 0.115f, 0.96f, 0.26f}, "", 16, ui::kButton);
  show->results =
      ui::Label(scene, history, "ResultsText", {0.04f, 0.262f, 0.5f, 0.888f}, "", 14, ui::kInk);
  // The summary's table lines its marks up under the frequencies with spaces.
  show->results->monospace = true;
  // The audiogram is drawn in ink on paper, like the report page's.
  GameObject* card = ui::Node(scene, history, "AudiogramCard", {0.52f, 0.27f, 0.96f, 0.84f});
  ui::Fill(card, {0.97f, 0.97f, 0.95f, 1});
  GameObject* chart = ui::Node(scene, card, "Audiogram", {0.02f, 0.02f, 0.98f, 0.98f});
  show->audiogram = chart->AddComponent<results::AudiogramView>();
  show->archiveWarning = ui::Label(scene, history, "ArchiveWarning", {0.04f, 0.89f, 0.7f, 0.96f},
                                   "", 16, {1, 0.6f, 0.5f, 1});
  ResultsWayOut(scene, menus, history);

  GameObject* simple = ui::Panel(scene, canvas, "AudioResultsMenu_CN", "ResultsTitle", overBar);
  menus->audioResultsMenu_CNGO = simple;
  auto* simplified = simple->AddComponent<results::ShowResultsSimplified>();
  simplified->plainWords = ui::Label(scene, simple, "PlainWords", {0.04f, 0.12f, 0.96f, 0.31f}, "",
                                     19, ui::kButton, TextAlign::Center);
  simplified->resultsDescription =
      ui::Label(scene, simple, "ResultsDescription", {0.04f, 0.6f, 0.96f, 0.84f}, "", 20, ui::kInk);
  simplified->resultsDescription->richText = true;
  struct Ear {
    const char* name;
    const char* term;
    Box box;
    platform::Color color;
    GameObject* results::ShowResultsSimplified::*field;
  };
  const Ear ears[] = {{"LeftEarPass",
                       "LeftEarPass",
                       {0.1f, 0.32f, 0.45f, 0.57f},
                       {0.3f, 0.75f, 0.4f, 1},
                       &results::ShowResultsSimplified::LeftEarPass},
                      {"LeftEarFail",
                       "LeftEarFail",
                       {0.1f, 0.32f, 0.45f, 0.57f},
                       {0.9f, 0.45f, 0.3f, 1},
                       &results::ShowResultsSimplified::LeftEarFail},
                      {"RightEarPass",
                       "RightEarPass",
                       {0.55f, 0.32f, 0.9f, 0.57f},
                       {0.3f, 0.75f, 0.4f, 1},
                       &results::ShowResultsSimplified::RightEarPass},
                      {"RightEarFail",
                       "RightEarFail",
                       {0.55f, 0.32f, 0.9f, 0.57f},
                       {0.9f, 0.45f, 0.3f, 1},
                       &results::ShowResultsSimplified::RightEarFail}};
  for (const Ear& ear : ears) {
    GameObject* image = ui::Node(scene, simple, ear.name, ear.box);
    ui::Fill(image, ear.color);
    ui::Label(scene, image, "Text", {0.05f, 0.3f, 0.95f, 0.7f}, ear.term, 26, ui::kButtonText,
              TextAlign::Center);
    image->SetActive(false);
    simplified->*ear.field = image;
  }
  Button* report =
      ui::MakeButton(scene, simple, "DetailedReportButton", {0.04f, 0.86f, 0.45f, 0.97f},
                     "DetailedReport", 22, {0.55f, 0.85f, 1, 1});
  OnClick(report, simplified, &results::ShowResultsSimplified::OnClickDetailedReport);
  simplified->DetailedReportButton = report;
  simplified->reportDestination =
      ui::Label(scene, simple, "ReportDestination", {0.465f, 0.86f, 0.705f, 0.97f}, "", 16,
                ui::kSoftInk, TextAlign::Center);
  ResultsWayOut(scene, menus, simple);
}

void Archive(Scene& scene, settings::Menus* menus, GameObject* entry) {
  GameObject* options = menus->optionsMenuGO;
  GameObject* panel = ui::Panel(scene, options, "ArchiveMenu", "ArchiveTitle", {0, 0, 1, 1});
  auto* archive = panel->AddComponent<results::ArchiveResults>();
  archive->ArchiveDataText =
      ui::Label(scene, panel, "ArchiveDataText", {0.05f, 0.13f, 0.95f, 0.25f}, "", 22, ui::kInk);
  auto* screen = panel->AddComponent<ArchiveScreen>();
  screen->options = options;
  if (menus->audioResultsMenuGO) {
    screen->history = menus->audioResultsMenuGO->GetComponent<results::ShowResultsHistory>();
    if (auto* wayOut = menus->audioResultsMenuGO->GetComponent<CloseOrNextChild>()) {
      wayOut->archive = screen;
    }
  }
  // A page of tests, one a row, newest first; the arrows page through.
  GameObject* list = ui::Node(scene, panel, "ArchiveList", {0.04f, 0.26f, 0.96f, 0.84f});
  screen->list = list;
  for (int i = 0; i < ArchiveScreen::kRows; ++i) {
    const float top = 0.01f + static_cast<float>(i) * 0.165f;
    Button* row = ui::MakeButton(scene, list, "ArchiveEntry" + std::to_string(i),
                                 {0, top, 0.86f, top + 0.15f}, "", 18, {0.72f, 0.78f, 0.86f, 1});
    if (GameObject* label = row->gameObject().FindChild("Text")) {
      auto* text = label->GetComponent<Text>();
      text->monospace = true;
      text->align = TextAlign::Left;
    }
    auto* open = row->gameObject().AddComponent<ArchiveRow>();
    open->screen = screen;
    open->row = i;
    OnClick(row, open, &ArchiveRow::open);
    screen->rows.push_back(row);
  }
  Button* newer =
      ui::MakeButton(scene, list, "ArchiveNewer", {0.88f, 0.01f, 1, 0.32f}, "ArchiveNewer", 18);
  OnClick(newer, screen, &ArchiveScreen::showNewer);
  screen->newer = &newer->gameObject();
  Button* older =
      ui::MakeButton(scene, list, "ArchiveOlder", {0.88f, 0.66f, 1, 0.97f}, "ArchiveOlder", 18);
  OnClick(older, screen, &ArchiveScreen::showOlder);
  screen->older = &older->gameObject();

  // "Delete all" asks first.
  GameObject* question = ui::Node(scene, panel, "DeleteQuestion", {0.04f, 0.3f, 0.96f, 0.84f});
  screen->questionText = ui::Label(scene, question, "Text", {0, 0, 1, 0.5f}, "", 24,
                                   {1, 0.7f, 0.5f, 1}, TextAlign::Center);
  Button* yes = ui::MakeButton(scene, question, "DeleteConfirmButton", {0.1f, 0.6f, 0.45f, 0.85f},
                               "ArchiveDeleteYes", 22, {1, 0.55f, 0.45f, 1});
  OnClick(yes, screen, &ArchiveScreen::confirmDelete);
  Button* no = ui::MakeButton(scene, question, "DeleteKeepButton", {0.55f, 0.6f, 0.9f, 0.85f},
                              "ArchiveDeleteNo", 22);
  OnClick(no, screen, &ArchiveScreen::keepArchive);
  question->SetActive(false);
  screen->question = question;

  GameObject* actions = ui::Node(scene, panel, "ArchiveActions", {0, 0.86f, 0.7f, 0.97f});
  screen->actions = actions;
  Button* copy =
      ui::MakeButton(scene, actions, "CopyButton", {0.057f, 0, 0.486f, 1}, "ArchiveCopy", 22);
  OnClick(copy, screen, &ArchiveScreen::copyArchive);
  Button* erase = ui::MakeButton(scene, actions, "DeleteButton", {0.514f, 0, 0.971f, 1},
                                 "ArchiveDelete", 22, {1, 0.55f, 0.45f, 1});
  OnClick(erase, screen, &ArchiveScreen::deleteArchive);
  auto* open = entry->AddComponent<PanelSwitch>();
  open->panel = panel;
  OnClick(entry->GetComponent<Button>(), open, &PanelSwitch::open);
  Button* back = ui::MakeButton(scene, panel, "BackButton", {0.72f, 0.86f, 0.96f, 0.97f}, "Back");
  OnClick(back, open, &PanelSwitch::close);
  panel->SetActive(false);
}

// The screening test's own settings, over the options menu.
void ScreeningSettingsPanel(Scene& scene, GameObject* options) {
  GameObject* panel =
      ui::Panel(scene, options, "ScreeningSettingsMenu", "ScreeningSettingsTitle", {0, 0, 1, 1});
  auto* settingsPanel = panel->AddComponent<settings::ScreeningSettings>();
  Text* value = nullptr;
  Slider* level = SliderRow(scene, panel, "ScreeningLevel", {0.05f, 0.16f, 0.95f, 0.28f},
                            "ScreeningLevel", 10, 40, true, &value);
  settingsPanel->levelSlider = level;
  settingsPanel->levelText = value;
  level->onValueChanged.Bind(settingsPanel, &settings::ScreeningSettings::levelChanged);
  platform::Toggle* search = ui::MakeToggle(scene, panel, "ThresholdSearchToggle",
                                            {0.05f, 0.31f, 0.95f, 0.42f}, "ThresholdSearch");
  settingsPanel->searchToggle = search;
  search->onValueChanged.Bind(settingsPanel, &settings::ScreeningSettings::searchChanged);
  platform::Toggle* rule = ui::MakeToggle(scene, panel, "MethodRuleToggle",
                                          {0.05f, 0.45f, 0.95f, 0.56f}, "PlainWordsMethodRule");
  settingsPanel->methodRuleToggle = rule;
  rule->onValueChanged.Bind(settingsPanel, &settings::ScreeningSettings::methodRuleChanged);
  settingsPanel->noteText = ui::Label(scene, panel, "ScreeningSettingsNote",
                                      {0.05f, 0.6f, 0.95f, 0.84f}, "", 20, ui::kSoftInk);
  GameObject* entry = scene.Find("ScreeningSettingsButton");
  auto* open = entry->AddComponent<PanelSwitch>();
  open->panel = panel;
  OnClick(entry->GetComponent<Button>(), open, &PanelSwitch::open);
  Button* back = ui::MakeButton(scene, panel, "BackButton", {0.72f, 0.86f, 0.96f, 0.97f}, "Back");
  OnClick(back, open, &PanelSwitch::close);
  panel->SetActive(false);
}

}  // namespace

void BuildMenuCanvas(Scene& scene, game::Gameflow& flow, const SceneClips& clips) {
  // The minimal scene's stand-in menus give way to these.
  if (GameObject* standIn = scene.Find("MenuCanvas")) {
    standIn->name = "MinimalMenuCanvas";
    standIn->SetActive(false);
    scene.Destroy(standIn);
  }
  GameObject* canvas = ui::Node(scene, nullptr, "MenuCanvas", {0, 0, 1, 1});
  auto* menus = canvas->AddComponent<settings::Menus>();
  menus->resultsGO = flow.resultsGO;
  RoundSelect(scene, menus, canvas);
  Hamburger(scene, menus, canvas);
  ModeMenu(scene, menus, flow, canvas);
  HeadphonesMenu(scene, menus, canvas);
  GameObject* archiveEntry = OptionsMenu(scene, menus, canvas);
  AudioSettings(scene, menus, clips, canvas);
  AdvancedSettings(scene, menus, canvas);
  Calibration(scene, menus, clips, canvas);
  About(scene, menus, canvas);
  ResultsScreens(scene, menus, canvas);
  Archive(scene, menus, archiveEntry);
  BuildScreenerScreens(scene, menus, flow, canvas);
  ScreeningSettingsPanel(scene, menus->optionsMenuGO);
  for (GameObject* panel :
       {menus->roundSelectGO, menus->hamburgerGO, menus->modeMenuGO, menus->modeMenuTopGO,
        menus->optionsMenuGO, menus->audioSettingsMenuGO, menus->advancedSettingsMenuGO,
        menus->aboutMenuGO, menus->audioResultsMenuGO, menus->audioResultsMenu_CNGO,
        menus->calibrationMenuGO, menus->headphonesMenuGO}) {
    panel->SetActive(false);
  }
}

}  // namespace scenes
