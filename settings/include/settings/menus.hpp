// Menus: the controller of the menu canvas ("MenuCanvas"). It shows and hides
// the menu panels, runs the advanced test settings screen (for the current
// game mode: frequencies, levels, timing and counts), puts the in-memory
// settings back on the controls after every load or reset, and builds the
// detailed report's address.
//
// The report link is the report page's address followed by a query built
// from the results' report parameters: every name and every quoted value
// escaped byte by byte (UTF-8, lower-case hex, space as "+"). The page's
// address is given by the caller: LoadDetailedReportBaseURL reads the setting
// "detailedReportBaseURL" of the settings file (hearing-archive's show --url
// does); without it (or when it holds an address that may not be opened),
// and wherever no address is given (the game's screens), the link points at
// the report page that ships with the game:
//   desktop  file:// address of report/index.html, found beside the program
//            (<prefix>/share/hearing-game/report/, installed and in a build
//            folder alike: platform::ShippedFilesFolder())
//   browser  "report/index.html", a page of the same site
//
// The panel and control fields are set by the scene; a field left empty is
// skipped. The operations are the controls' actions, bound by name.
// Every panel goes back to the screen it came from: a settings screen (audio,
// advanced, calibration, headphones, about) to the options menu, by its Back,
// Save or Confirm; the options menu to the mode selection or the round
// selection, whichever it was opened from; the headphones asked for on the
// first run to the mode selection. Escape (the phone's back button) does the
// same for the panel on top.
#pragma once

#include <array>
#include <filesystem>
#include <optional>
#include <string>

#include "audiometry/results.hpp"
#include "flow_state/gameflow_state.hpp"
#include "flow_state/menu_operations.hpp"
#include "platform/scene/component.hpp"
#include "platform/ui/ui.hpp"
#include "settings/settings_file.hpp"

namespace platform {
class Browser;
class GameObject;
class Localization;
class SaveStore;
}  // namespace platform

namespace settings {

class Menus : public game::MenuOperations, public SettingsView {
 public:
  Menus();

  game::GameflowState* gameflow = nullptr;

  // --- panels (and those of MenuOperations: roundSelectGO, optionsMenuGO,
  // hamburgerGO, hpBackButModeSelect) ---------------------------------------
  platform::GameObject* audioSettingsMenuGO = nullptr;
  platform::GameObject* advancedSettingsMenuGO = nullptr;
  platform::GameObject* aboutMenuGO = nullptr;
  platform::GameObject* audioResultsMenuGO = nullptr;
  platform::GameObject* audioResultsMenu_CNGO = nullptr;
  platform::GameObject* resultsGO = nullptr;
  platform::GameObject* modeMenuTopGO = nullptr;
  platform::GameObject* modeMenuGO = nullptr;
  platform::GameObject* calibrationMenuGO = nullptr;
  platform::GameObject* headphonesMenuGO = nullptr;
  platform::GameObject* headphonesButtonsGO = nullptr;
  platform::GameObject* noCalibHeadphonesGO = nullptr;
  platform::GameObject* setDeviceFullVolume = nullptr;
  /// What the headphone screen says when the chosen pair's softest tones
  /// are below the output's floor (settings/output_resolution_text.hpp).
  platform::Text* outputResolutionText = nullptr;

  // --- advanced settings controls ----------------------------------------------
  platform::Slider* toneComboNumTimesSlider = nullptr;
  platform::Text* toneComboNumTimesText = nullptr;
  platform::Slider* toneDurationSlider = nullptr;
  platform::Text* toneDurationText = nullptr;
  platform::Slider* toneIntervalLowLimitSlider = nullptr;
  platform::Text* toneIntervalLowLimitText = nullptr;
  platform::Slider* toneIntervalHighLimitSlider = nullptr;
  platform::Text* toneIntervalHighLimitText = nullptr;
  platform::Slider* successfulCaptureTimeSlider = nullptr;
  platform::Text* successfulCaptureTimeText = nullptr;
  platform::Slider* numRoundsSlider = nullptr;
  platform::Text* numRoundsText = nullptr;
  platform::Slider* numFliesPerToneSlider = nullptr;
  platform::Text* numFliesPerToneText = nullptr;
  platform::Toggle* tog500Hz = nullptr;
  platform::Toggle* tog1kHz = nullptr;
  platform::Toggle* tog2kHz = nullptr;
  platform::Toggle* tag3kHz = nullptr;
  platform::Toggle* tog4kHz = nullptr;
  platform::Toggle* tag6kHz = nullptr;
  platform::Toggle* tog8kHz = nullptr;
  platform::Toggle* togMin40dB = nullptr;
  platform::Toggle* togMin30dB = nullptr;
  platform::Toggle* togMin20dB = nullptr;
  platform::Toggle* togMin10dB = nullptr;
  platform::Toggle* tog0dB = nullptr;
  /// Where the advanced settings screen says why it cannot be confirmed.
  platform::Text* advancedSettingsMessageText = nullptr;
  /// Built when the component starts: index i belongs to tonesToUse[i] /
  /// volLevelsToUse[i].
  std::array<platform::Toggle*, 7> toneToggles{};
  std::array<platform::Toggle*, 5> volLevelToggles{};

  // --- audio controls -----------------------------------------------------------
  platform::Slider* masterVolSlider = nullptr;
  platform::Text* masterVolInputPlaceholderText = nullptr;
  platform::Slider* voVolSlider = nullptr;
  platform::Slider* sfxVolSlider = nullptr;
  platform::Slider* ambientSfxVolSlider = nullptr;
  platform::Slider* musicVolSlider = nullptr;

  void Start() override;
  void Update() override;

  // --- panel operations ---------------------------------------------------------
  void showHamburger() override;
  void showOptionsMenu();
  void showModeSelect() override;
  void showCalibrationMenu();
  void showAudioSettingsMenu();
  void showAdvancedSettingsMenu();
  void showAboutMenu();
  void showHeadphonesMenu() override;
  /// The results button: the screen that curResultsScreen chooses.
  void showHearingResultsHistoryMenu();
  /// At the end of a test: the simplified results screen, whatever
  /// curResultsScreen says (the results button keeps its choice).
  void showTestResults() override;
  /// Closes either results screen: back to the round selection, after a
  /// finished test with the game prepared for the next one.
  void exitAudioResultsMenu();
  /// Closes the open panel (Escape) as its Back button does; false when none
  /// was open.
  bool closeOpenPanel();
  /// A settings screen's Back: the options menu again.
  void backToOptions();
  /// The options menu's Back: the screen it was opened from.
  void closeOptionsMenu();
  /// The headphones panel's Back: the options menu, or the mode selection
  /// when the first run asked for the headphones there.
  void closeHeadphonesMenu();

  // --- advanced settings actions --------------------------------------------------
  void valChangedToneComboNumTimesSlider(float value);
  void valChangedToneDurationSlider(float value);
  void valChangedToneIntervalLowLimitSlider(float value);
  void valChangedToneIntervalHighLimitSlider(float value);
  void valChangedSuccessfulCaptureTimeSlider(float value);
  void valChangedNumRoundsSlider(float value);
  void valChangedNumFliesPerToneSlider(float value);
  void togChange500Hz();
  void togChange1kHz();
  void togChange2kHz();
  void togChange3kHz();
  void togChange4kHz();
  void togChange6kHz();
  void togChange8kHz();
  void togChangeMin40dB();
  void togChangeMin30dB();
  void togChangeMin20dB();
  void togChangeMin10dB();
  void togChange0dB();
  /// The screen's confirm: refused (with the reason on the screen, which stays
  /// open) when no round could be passed with these settings; otherwise the
  /// mode's settings are saved, the round scores made anew and the round
  /// selection shown.
  void updateAdvSettings();
  /// Why the current test settings cannot run a test; empty when they can.
  [[nodiscard]] std::string AdvancedSettingsProblem() const;

  // --- settings file (the sequences live in SettingsFile) ---------------------------
  void resetDefaults(bool save);
  /// resetDefaults(true), for a button.
  void resetDefaultsAndSave();
  void saveSettings();
  void saveAudioSettings();
  void saveMasterLevelSetting();
  void saveHeadphones() override;
  void resetAudioDefaults();
  void resetMasterLvlDefault();

  // --- the controls from the in-memory values (SettingsView) -------------------------
  void updateSlidersAndText() override;
  void updateAudioSliders() override;
  void updateMasterLvlSlider() override;

  // --- detailed report address ----------------------------------------------------
  /// The settings file's tag holding the report page's address.
  static constexpr const char* detailedReportBaseURLTag = "detailedReportBaseURL";

  /// One query item: empty when `paramValue` is empty; otherwise "?" (when
  /// `QnotAmp`) or "&", the escaped name, "=" and the escaped value wrapped
  /// in double quotation marks.
  [[nodiscard]] static std::string AddParam(const std::string& paramName,
                                            const std::string& paramValue, bool QnotAmp);
  /// The query of the report parameters in their order, "?" before the first;
  /// with `byMethodRule`, VerdictRule="method" last: the page's first line
  /// follows the method's own rule, as the results screens' then do.
  [[nodiscard]] static std::string MakeDetailedReportURLFragment(
      const ORVHearingHelpers::ORVResults& orvResults, bool byMethodRule = false);
  /// The shipped report page's address followed by the query.
  [[nodiscard]] static std::string MkURL(const ORVHearingHelpers::ORVResults& orvResults,
                                         bool byMethodRule = false);
  /// `base` followed by the query.
  [[nodiscard]] static std::string MkURL(const std::string& base,
                                         const ORVHearingHelpers::ORVResults& orvResults,
                                         bool byMethodRule = false);

  /// Escapes a name or a quoted value for the query.
  [[nodiscard]] static std::string EscapeQueryText(const std::string& text);

  /// The address the settings file names when it is an acceptable one (see
  /// IsAcceptableReportBase); otherwise the shipped page, with a console
  /// warning for a refused value. Whoever opens reports holds the address:
  /// nothing keeps it for the program.
  [[nodiscard]] static std::string LoadDetailedReportBaseURL(const platform::SaveStore& store);

  /// The shipped page's address: the file:// address of ShippedReportPage()
  /// on the desktop ("report/index.html" when none is found), the same
  /// site's "report/index.html" in the browser build.
  [[nodiscard]] static std::string DefaultDetailedReportBaseURL();
  /// The shipped report page: report/index.html in the program's shipped
  /// files (platform::ShippedFilesFolder()); none when it is not there.
  [[nodiscard]] static std::optional<std::filesystem::path> ShippedReportPage();
  /// An https address with a host, an http one of this device only
  /// (localhost, 127.x.x.x, [::1]), or the shipped page's own address;
  /// nothing else may start a link that a browser is handed, since it
  /// carries the child's results.
  [[nodiscard]] static bool IsAcceptableReportBase(const std::string& address);
  /// The host (and port) an address sends to, lower case, without any
  /// "user@" in front; empty when it names none.
  [[nodiscard]] static std::string ReportHost(const std::string& address);
  /// localhost, 127.0.0.0/8 or [::1], with or without a port.
  [[nodiscard]] static bool IsLoopbackHost(const std::string& host);
  /// Where a report opened on `base` goes, for the results screen before it
  /// is opened: "The report is sent to reports.example.org." or "The report
  /// opens on this device." (terms "ReportOpensOn", "ReportOpensHere").
  [[nodiscard]] static std::string ReportDestination(const std::string& base,
                                                     const platform::Localization* words);

  /// Hands the report of `orvResults` on `base` (the shipped page when empty)
  /// to the browser: the shipped page as a local page of the game, any other
  /// address as a web address (which the browser refuses unless it is one).
  /// False when nothing was opened.
  static bool OpenDetailedReport(platform::Browser& browser,
                                 const ORVHearingHelpers::ORVResults& orvResults,
                                 const std::string& base = {}, bool byMethodRule = false);

 private:
  [[nodiscard]] SettingsFile File();
  void FindGameflow();
  void SetIntervalLow(float value);
  void SetIntervalHigh(float value);
  void CopyToggle(platform::Toggle* toggle, std::vector<bool>& into, std::size_t index);
  void HideSettingsScreens();
  /// Where the options menu was opened from.
  bool optionsFromModeSelect_ = false;
  /// Whether the headphones panel was opened from the options menu.
  bool headphonesFromOptions_ = false;
};

/// The options menu: shows the archive entry each time it opens.
class OptionsMenu : public platform::Component {
 public:
  platform::GameObject* ArchiveMenuItem = nullptr;
  void OnEnable() override;
};

/// Rounds to one decimal place in double precision, ties to the even digit
/// (1.25 gives 1.2, 1.26 gives 1.3).
[[nodiscard]] float RoundToTenth(float value);
/// The shortest general form: "2.5", "1", "3".
[[nodiscard]] std::string DecimalText(float value);

}  // namespace settings
