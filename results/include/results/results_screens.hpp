// The results screens: the button that opens them (shown only when there are
// results), the history screen (the last test's summary) and the simplified
// screen (a pass or fail image per ear, one paragraph of advice, the detailed
// report button). Both copy what they show to the clipboard, and both open
// with the plain line a parent understands ("Both ears passed the
// screening.") in a text of its own, above the texts they keep as they are:
// by default the screening guideline's verdict (verdict_words.hpp).
#pragma once

#include <memory>
#include <string>

#include "audiometry/results.hpp"
#include "flow_state/gameflow_state.hpp"
#include "platform/scene/component.hpp"
#include "platform/text/localization.hpp"
#include "platform/ui/ui.hpp"
#include "results/audiogram_view.hpp"
#include "results/verdict_words.hpp"

namespace results {

class showHearingResultsButton : public platform::Component {
 public:
  platform::GameObject* hearingResultsButton = nullptr;
  void OnEnable() override;
};

class ShowResultsHistory : public platform::Component {
 public:
  platform::Text* results = nullptr;
  game::GameflowState* gameflow = nullptr;
  std::shared_ptr<ORVHearingHelpers::ORVResults> orvResults;
  /// The plain outcome line and what the averages cover (optional).
  platform::Text* plainWords = nullptr;
  /// Says when the last test could not be archived (optional).
  platform::Text* archiveWarning = nullptr;
  /// The drawn audiogram of the results (optional).
  AudiogramView* audiogram = nullptr;
  /// A test of the archive to show instead of the last one (the archive
  /// screen opens it); nullptr for the last test.
  std::shared_ptr<ORVHearingHelpers::ORVAudioToneList> shown;
  void OnEnable() override;
};

class ShowResultsSimplified : public platform::Component {
 public:
  ShowResultsSimplified();

  inline static const std::string CheckVolumeHigh_Calibrated;
  inline static const std::string CheckVolumeHigh_UnCalibrated =
      "Please carefully check the volume setting on your device. The introductory music should be "
      "comfortable but not loud. If the volume was set to high, please retake the test.";
  inline static const std::string CheckVolumeLow_Calibrated =
      "Please carefully check that the volume setting on the device is turned all the way up. If "
      "the "
      "volume was set to low, retake the test.";
  inline static const std::string CheckVolumeLow_UnCalibrated =
      "Please carefully check the volume setting on your device. The introductory music should be "
      "comfortable but not loud. If the volume was set to low, retake the test.";
  inline static const std::string CheckNoisyRoom =
      " Ensure that you are taking the test in a quiet setting. If it was noisy around you while "
      "you "
      "were taking the test, find a quiet space and retake the test.";
  inline static const std::string ClickDetailedResults =
      " It is recommended that you click the \"Detailed Results\" button too gain more insight.";
  inline static const std::string NormalHearing =
      " ORV indicates you have <color=#008000ff><b>normal</b></color> hearing.";
  inline static const std::string MildHearingLoss =
      " ORV indicates you have a <color=#ffff00ff><b>mild hearing loss</b></color>.";
  inline static const std::string ModerateHearingLoss =
      " ORV indicates you have a <color=#ff0000ff><b>moderate hearing loss</b></color>.";
  inline static const std::string SevereHearingLoss =
      " ORV indicates you have a <color=#ff0000ff><b>severe hearing loss</b></color>.";
  inline static const std::string SeekMedicalAdvice =
      " If this result persists, seek medical advice.";
  inline static const std::string UrgentlySeekMedicalAdvice = " Urgently seek Medical Advice.";
  inline static const std::string Retake3Days = " We recommend you retake the test in three days.";
  inline static const std::string Retake3Months =
      " We recommend you retake the test in three months.";
  inline static const std::string Retake6Months =
      " We recommend you retake the test in six months.";

  inline static const std::string Text_Normal_Calibrated =
      CheckVolumeHigh_Calibrated + NormalHearing + ClickDetailedResults + Retake6Months;
  inline static const std::string Text_Normal_UnCalibrated =
      CheckVolumeHigh_UnCalibrated + NormalHearing + ClickDetailedResults + Retake6Months;
  inline static const std::string Text_Mild_Calibrated =
      CheckVolumeLow_Calibrated + CheckNoisyRoom + MildHearingLoss + ClickDetailedResults +
      SeekMedicalAdvice + Retake3Days;
  inline static const std::string Text_Mild_UnCalibrated =
      CheckVolumeLow_UnCalibrated + CheckNoisyRoom + MildHearingLoss + ClickDetailedResults +
      SeekMedicalAdvice + Retake3Days;
  inline static const std::string Text_Moderate_Calibrated =
      CheckVolumeLow_Calibrated + CheckNoisyRoom + ModerateHearingLoss + ClickDetailedResults +
      SeekMedicalAdvice + Retake3Days;
  inline static const std::string Text_Moderate_UnCalibrated =
      CheckVolumeLow_UnCalibrated + CheckNoisyRoom + ModerateHearingLoss + ClickDetailedResults +
      SeekMedicalAdvice + Retake3Days;
  inline static const std::string Text_Severe_Calibrated =
      CheckVolumeLow_Calibrated + CheckNoisyRoom + SevereHearingLoss + ClickDetailedResults +
      UrgentlySeekMedicalAdvice + Retake3Days;
  inline static const std::string Text_Severe_UnCalibrated =
      CheckVolumeLow_UnCalibrated + CheckNoisyRoom + SevereHearingLoss + ClickDetailedResults +
      UrgentlySeekMedicalAdvice + Retake3Days;

  game::GameflowState* gameflow = nullptr;
  std::shared_ptr<ORVHearingHelpers::ORVResults> orvResults;
  platform::Text* resultsDescription = nullptr;
  platform::GameObject* LeftEarFail = nullptr;
  platform::GameObject* RightEarFail = nullptr;
  platform::GameObject* LeftEarPass = nullptr;
  platform::GameObject* RightEarPass = nullptr;
  platform::Button* DetailedReportButton = nullptr;
  /// Where the detailed report goes (its host), said before it is opened.
  platform::Text* reportDestination = nullptr;
  /// The plain outcome line and what the averages cover (optional).
  platform::Text* plainWords = nullptr;
  /// The report page's address, from the settings file's
  /// "detailedReportBaseURL" (Menus::LoadDetailedReportBaseURL) as the game
  /// scene is made: the address hearing-archive's show --url gives too.
  std::string reportBase;

  void OnEnable() override;
  void Awake() override;

  [[nodiscard]] static std::string GetTextDescription(
      const std::shared_ptr<ORVHearingHelpers::ORVResults>& results);
  void SetEarImages(const std::shared_ptr<ORVHearingHelpers::ORVResults>& results);
  void OnClickDetailedReport();
};

/// The first line (the guideline's verdict, or by `rule` the method's own
/// outcome), the note on an unreliable test, what the averages cover, and
/// the room's noise where it may have affected the result.
[[nodiscard]] std::string PlainWordsText(
    const std::shared_ptr<ORVHearingHelpers::ORVResults>& results,
    const platform::Localization* words = nullptr, VerdictRule rule = VerdictRule::guideline);
/// The rule the flow's setting chooses for the first line.
[[nodiscard]] VerdictRule RuleOf(const game::GameflowState* gameflow);

/// The results of the tone list of `gameflow`, or nullptr when there is no
/// flow or no results, when its test stopped before its last round, or when
/// the query fails.
[[nodiscard]] std::shared_ptr<ORVHearingHelpers::ORVResults> CurrentResults(
    const game::GameflowState* gameflow);

}  // namespace results
