#include "results/results_screens.hpp"

#include <algorithm>
#include <cctype>

#include "flow_state/find_gameflow.hpp"
#include "platform/core/app.hpp"
#include "platform/core/console.hpp"
#include "platform/core/services.hpp"
#include "platform/scene/game_object.hpp"
#include "platform/scene/scene.hpp"
#include "results/plain_words.hpp"
#include "settings/menus.hpp"

namespace results {

namespace {

using Category = ORVHearingHelpers::ORVResults::ORVHearingLossCategory;

void Show(platform::GameObject* object, bool on) {
  if (object) object->SetActive(on);
}

bool Passes(Category category) {
  return category == Category::normal || category == Category::normal_age_adjusted;
}

}  // namespace

std::shared_ptr<ORVHearingHelpers::ORVResults> CurrentResults(const game::GameflowState* gameflow) {
  // A test stopped before its last round has no outcome to show or link to.
  if (!gameflow || !gameflow->toneList || gameflow->toneList->IsUnfinished()) return nullptr;
  const auto& list = gameflow->toneList;
  try {
    return list->GetResults();
  } catch (const std::exception& e) {
    platform::Console::Log(std::string("No results: ") + e.what());
    return nullptr;
  }
}

std::string PlainWordsText(const std::shared_ptr<ORVHearingHelpers::ORVResults>& results,
                           const platform::Localization* words, VerdictRule rule) {
  std::string text = FirstLine(results, rule, words);
  if (results) {
    if (const std::string reliability = ReliabilityLine(*results, words); !reliability.empty())
      text += "\n" + reliability;
  }
  if (results && IsFinishedScreening(*results)) text += "\n" + AverageCoverage(*results, words);
  if (results) {
    if (const std::string noise = NoiseLine(*results, words); !noise.empty()) text += "\n" + noise;
  }
  return text;
}

VerdictRule RuleOf(const game::GameflowState* gameflow) {
  return gameflow && gameflow->plainWordsByMethodRule ? VerdictRule::method
                                                      : VerdictRule::guideline;
}

void showHearingResultsButton::OnEnable() {
  bool available = false;
  try {
    const game::GameflowState* flow = game::FindGameflow(scene());
    available = flow && flow->toneList && !flow->toneList->IsUnfinished() &&
                flow->toneList->ResultsAvailable();
  } catch (const std::exception&) {
    available = false;
  }
  Show(hearingResultsButton, available);
}

void ShowResultsHistory::OnEnable() {
  try {
    if (!gameflow) gameflow = game::FindGameflow(scene());
    if (!gameflow) return;
    gameflow->CheckComponentAndAutoFind(results, "results", "AudioResultsHistoryMenu",
                                        "ShowResultsHistory");
    if (shown) {
      if (results) results->text = shown->SummarizeSessionScoreString(false);
      orvResults = shown->ResultsAvailable() ? shown->GetResults() : nullptr;
    } else {
      if (results) results->text = gameflow->resultsHistory;
      orvResults = CurrentResults(gameflow);
    }
    if (plainWords)
      plainWords->text = PlainWordsText(orvResults, &app().localization(), RuleOf(gameflow));
    if (archiveWarning) archiveWarning->text = shown ? "" : gameflow->archiveProblem;
    if (audiogram) audiogram->results = orvResults;
    if (results) app().clipboard().SetText(results->text);
  } catch (const std::exception& e) {
    platform::Console::Log(std::string("Results history: ") + e.what());
  }
}

ShowResultsSimplified::ShowResultsSimplified() {
  Expose("OnClickDetailedReport", &ShowResultsSimplified::OnClickDetailedReport);
}

void ShowResultsSimplified::Awake() {
  reportBase = settings::Menus::LoadDetailedReportBaseURL(app().store());
  if (DetailedReportButton) {
    DetailedReportButton->onClick.Remove(this, &ShowResultsSimplified::OnClickDetailedReport);
    DetailedReportButton->onClick.Bind(this, &ShowResultsSimplified::OnClickDetailedReport);
  }
}

void ShowResultsSimplified::OnEnable() {
  if (!gameflow) gameflow = game::FindGameflow(scene());
  orvResults = CurrentResults(gameflow);
  if (gameflow) app().clipboard().SetText(gameflow->sessionLog);
  SetEarImages(orvResults);
  if (resultsDescription) resultsDescription->text = GetTextDescription(orvResults);
  if (plainWords)
    plainWords->text = PlainWordsText(orvResults, &app().localization(), RuleOf(gameflow));
  if (DetailedReportButton) DetailedReportButton->interactable = orvResults != nullptr;
  if (reportDestination) {
    // The address the button opens.
    const std::string& base =
        reportBase.empty() ? settings::Menus::DefaultDetailedReportBaseURL() : reportBase;
    reportDestination->text = orvResults
                                  ? settings::Menus::ReportDestination(base, &app().localization())
                                  : std::string();
  }
}

std::string ShowResultsSimplified::GetTextDescription(
    const std::shared_ptr<ORVHearingHelpers::ORVResults>& results) {
  if (!results) return "No Results Available";
  std::string headphones = results->HeadphoneType;
  std::transform(headphones.begin(), headphones.end(), headphones.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  const bool calibrated = headphones.find("other") == std::string::npos;
  switch (results->HLCategoryOverall) {
    case Category::not_set:
      return "No Results Available.";
    case Category::normal:
    case Category::normal_age_adjusted:
      return calibrated ? Text_Normal_Calibrated : Text_Normal_UnCalibrated;
    case Category::mild:
      return calibrated ? Text_Mild_Calibrated : Text_Mild_UnCalibrated;
    case Category::moderate:
      return calibrated ? Text_Moderate_Calibrated : Text_Moderate_UnCalibrated;
    case Category::severe:
      return calibrated ? Text_Severe_Calibrated : Text_Severe_UnCalibrated;
  }
  return {};
}

void ShowResultsSimplified::SetEarImages(
    const std::shared_ptr<ORVHearingHelpers::ORVResults>& results) {
  if (!results || results->HLCategoryOverall == Category::not_set) {
    for (auto* image : {LeftEarFail, RightEarFail, LeftEarPass, RightEarPass}) Show(image, false);
    return;
  }
  const bool left = Passes(results->HLCategoryLeftEar);
  const bool right = Passes(results->HLCategoryRightEar);
  Show(LeftEarPass, left);
  Show(LeftEarFail, !left);
  Show(RightEarPass, right);
  Show(RightEarFail, !right);
}

void ShowResultsSimplified::OnClickDetailedReport() {
  if (!orvResults) return;
  settings::Menus::OpenDetailedReport(app().browser(), *orvResults, reportBase,
                                      gameflow && gameflow->plainWordsByMethodRule);
}

}  // namespace results
