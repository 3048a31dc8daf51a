// The results screens and the about box as the parent or nurse meets them.
#include "results/results_screens.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "audiometry/tone_list_static.hpp"
#include "common/headless_app.hpp"
#include "common/recording_gameflow.hpp"
#include "platform/scene/game_object.hpp"
#include "results/update_about_box.hpp"
#include "settings/menus.hpp"

namespace {

using Category = ORVHearingHelpers::ORVResults::ORVHearingLossCategory;
using results::ShowResultsSimplified;

using Flow = testing_support::RecordingGameflow;

// A tone list whose results are given by the test.
class GivenResults : public ORVHearingHelpersStatic::ORVAudioToneListStatic {
 public:
  std::shared_ptr<ORVHearingHelpers::ORVResults> results;
  bool available = true;
  bool throws = false;
  bool ResultsAvailable() override {
    if (throws) throw std::runtime_error("broken");
    return available;
  }
  std::shared_ptr<ORVHearingHelpers::ORVResults> GetResults() override {
    if (throws) throw std::runtime_error("broken");
    return results;
  }
};

std::shared_ptr<ORVHearingHelpers::ORVResults> Results(
    Category overall, Category left, Category right, const std::string& headphones = "KOSS_UR20") {
  GivenResults list;
  auto r = std::make_shared<ORVHearingHelpers::ORVResults>(
      list, std::vector<int>{500, 1000, 2000, 4000}, std::vector<int>{20, 20, 20, 20},
      std::vector<int>{20, 20, 20, 20});
  r->HLCategoryOverall = overall;
  r->HLCategoryLeftEar = left;
  r->HLCategoryRightEar = right;
  r->HeadphoneType = headphones;
  return r;
}

class ResultsScreensTest : public ::testing::Test {
 protected:
  testing_support::HeadlessApp h;
  Flow* flow = nullptr;
  std::shared_ptr<GivenResults> list = std::make_shared<GivenResults>();

  void SetUp() override {
    h.RunFrames(1);
    flow = h.scene().CreateObject("GameFlow")->AddComponent<Flow>();
    flow->toneList = list;
  }

  platform::GameObject* Hidden(const std::string& name) {
    auto* o = h.scene().CreateObject(name);
    o->SetActive(false);
    return o;
  }
};

TEST(ResultsDescription, FollowsTheOverallCategoryAndWhetherTheHeadphonesAreCalibrated) {
  const struct {
    Category overall;
    std::string headphones;
    std::string expected;
  } cases[] = {
      {Category::mild, "Other", ShowResultsSimplified::Text_Mild_UnCalibrated},
      {Category::mild, "oTheR headset", ShowResultsSimplified::Text_Mild_UnCalibrated},
      {Category::mild, "my_OTHERS", ShowResultsSimplified::Text_Mild_UnCalibrated},
      {Category::normal_age_adjusted, "KOSS_UR20", ShowResultsSimplified::Text_Normal_Calibrated},
      {Category::normal, "Other", ShowResultsSimplified::Text_Normal_UnCalibrated},
      {Category::moderate, "Ausdom", ShowResultsSimplified::Text_Moderate_Calibrated},
      {Category::severe, "Other", ShowResultsSimplified::Text_Severe_UnCalibrated},
      {Category::not_set, "Ausdom", "No Results Available."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.headphones);
    EXPECT_EQ(ShowResultsSimplified::GetTextDescription(
                  Results(c.overall, c.overall, c.overall, c.headphones)),
              c.expected);
  }
  EXPECT_EQ(ShowResultsSimplified::GetTextDescription(nullptr), "No Results Available");
}

TEST(ResultsDescription, TextsAreTheirPiecesInOrder) {
  const std::string& mild = ShowResultsSimplified::Text_Mild_UnCalibrated;
  EXPECT_EQ(mild.rfind("Please carefully check the volume setting on your device.", 0), 0u);
  EXPECT_NE(mild.find(ShowResultsSimplified::CheckNoisyRoom), std::string::npos);
  EXPECT_NE(mild.find(" If this result persists, seek medical advice."), std::string::npos);
  EXPECT_EQ(ShowResultsSimplified::Text_Normal_Calibrated[0], ' ');
  EXPECT_EQ(
      ShowResultsSimplified::Text_Severe_Calibrated,
      "Please carefully check that the volume setting on the device is turned all the way up. If "
      "the "
      "volume was set to low, retake the test. Ensure that you are taking the test in a quiet "
      "setting. If it was noisy around you while you were taking the test, find a quiet space and "
      "retake the test. ORV indicates you have a <color=#ff0000ff><b>severe hearing "
      "loss</b></color>. It is recommended that you click the \"Detailed Results\" button too gain "
      "more insight. Urgently seek Medical Advice. We recommend you retake the test in three "
      "days.");
}

TEST_F(ResultsScreensTest, EarImagesShowPassForNormalOnly) {
  auto* screen = h.scene().CreateObject("Simplified")->AddComponent<ShowResultsSimplified>();
  screen->LeftEarPass = Hidden("lp");
  screen->LeftEarFail = Hidden("lf");
  screen->RightEarPass = Hidden("rp");
  screen->RightEarFail = Hidden("rf");
  screen->SetEarImages(Results(Category::mild, Category::not_set, Category::normal));
  EXPECT_FALSE(screen->LeftEarPass->activeSelf());
  EXPECT_TRUE(screen->LeftEarFail->activeSelf());
  EXPECT_TRUE(screen->RightEarPass->activeSelf());
  EXPECT_FALSE(screen->RightEarFail->activeSelf());
  screen->SetEarImages(nullptr);
  for (auto* image :
       {screen->LeftEarPass, screen->LeftEarFail, screen->RightEarPass, screen->RightEarFail}) {
    EXPECT_FALSE(image->activeSelf());
  }
}

TEST_F(ResultsScreensTest, TheSimplifiedScreenOpensWithPlainWordsAndCopiesTheSessionLog) {
  list->results = Results(Category::mild, Category::mild, Category::normal, "Other");
  flow->sessionLog = "the session log";
  auto* o = Hidden("Simplified");
  auto* screen = o->AddComponent<ShowResultsSimplified>();
  screen->resultsDescription =
      h.scene().CreateObject("description")->AddComponent<platform::Text>();
  screen->plainWords = h.scene().CreateObject("plain")->AddComponent<platform::Text>();
  screen->DetailedReportButton = h.scene().CreateObject("report")->AddComponent<platform::Button>();
  o->SetActive(true);
  EXPECT_EQ(screen->resultsDescription->text, ShowResultsSimplified::Text_Mild_UnCalibrated);
  // The guideline's verdict first (every threshold within 20 dB HL), the
  // category's own text below it as it was.
  EXPECT_EQ(screen->plainWords->text.rfind(
                "Pass: thresholds within 20 dB HL at 1000, 2000 and 4000 Hz in both ears.", 0),
            0u);
  EXPECT_NE(screen->plainWords->text.find("500, 1000, 2000 and 4000 Hz"), std::string::npos);
  EXPECT_EQ(h.clipboard().GetText(), "the session log");
  EXPECT_TRUE(screen->DetailedReportButton->interactable);
  // The screener's setting: the method's own rule instead.
  flow->plainWordsByMethodRule = true;
  o->SetActive(false);
  o->SetActive(true);
  EXPECT_EQ(screen->plainWords->text.rfind(
                "The left ear did not pass: please see a hearing specialist.", 0),
            0u);
  flow->plainWordsByMethodRule = false;

  o->SetActive(false);
  list->results = nullptr;
  o->SetActive(true);
  EXPECT_EQ(screen->resultsDescription->text, "No Results Available");
  EXPECT_EQ(screen->plainWords->text, "The test could not be finished.");
  EXPECT_FALSE(screen->DetailedReportButton->interactable);
}

TEST_F(ResultsScreensTest, TheDetailedReportButtonOpensTheReportOfTheResultsShown) {
  list->results = Results(Category::mild, Category::mild, Category::normal, "Other");
  auto* o = Hidden("Simplified");
  auto* screen = o->AddComponent<ShowResultsSimplified>();
  auto* button = h.scene().CreateObject("DetailedReportButton", o);
  const platform::Rect place{100, 400, 300, 60};
  button->AddComponent<platform::RectLayout>()->SetFixed(place);
  button->AddComponent<platform::Image>();
  screen->DetailedReportButton = button->AddComponent<platform::Button>();
  uint64_t frame = h.app.time().frameCount + 1;
  const auto press = [&] {
    h.input().TapAtFrame(frame, {place.x + place.width / 2, place.y + place.height / 2});
    h.RunFrames(1);
    ++frame;
  };
  screen->DetailedReportButton->onClick.Bind(screen, &ShowResultsSimplified::OnClickDetailedReport);
  o->SetActive(true);
  press();
  ASSERT_EQ(h.browser().Opened().size(), 1u);
  EXPECT_EQ(h.browser().Opened().back(), settings::Menus::MkURL(*list->results));

  // Without results the button takes no press.
  o->SetActive(false);
  list->results = nullptr;
  o->SetActive(true);
  press();
  EXPECT_EQ(h.browser().Opened().size(), 1u);
}

TEST_F(ResultsScreensTest, TheHistoryScreenShowsTheSummaryAndAFailedArchive) {
  list->results = Results(Category::normal, Category::normal, Category::normal);
  flow->resultsHistory = "summary of the last test";
  flow->archiveProblem = "The last test could not be archived: the disk is full.";
  auto* o = Hidden("History");
  auto* screen = o->AddComponent<results::ShowResultsHistory>();
  auto* text = h.scene().CreateObject("AudioResultsHistoryMenu")->AddComponent<platform::Text>();
  screen->plainWords = h.scene().CreateObject("plain")->AddComponent<platform::Text>();
  screen->archiveWarning = h.scene().CreateObject("warning")->AddComponent<platform::Text>();
  o->SetActive(true);
  EXPECT_EQ(screen->results, text);  // found by name
  EXPECT_EQ(text->text, "summary of the last test");
  EXPECT_EQ(h.clipboard().GetText(), "summary of the last test");
  EXPECT_EQ(screen->plainWords->text.rfind(
                "Pass: thresholds within 20 dB HL at 1000, 2000 and 4000 Hz in both ears.", 0),
            0u);
  EXPECT_EQ(screen->archiveWarning->text, flow->archiveProblem);
}

// The game closed after a checked round, before the last: whatever results
// its tones allow, the screens show no outcome, no button and no report.
TEST_F(ResultsScreensTest, ATestStoppedBeforeItsLastRoundShowsNoOutcome) {
  list->results = Results(Category::normal, Category::normal, Category::normal);
  list->NumRounds = 2;
  list->InitSession();
  std::string msg;
  (void)list->ValidateRound(0, msg);
  ASSERT_TRUE(list->IsUnfinished());
  EXPECT_EQ(results::CurrentResults(flow), nullptr);
  auto* o = Hidden("History");
  auto* screen = o->AddComponent<results::ShowResultsHistory>();
  h.scene().CreateObject("AudioResultsHistoryMenu")->AddComponent<platform::Text>();
  screen->plainWords = h.scene().CreateObject("plain")->AddComponent<platform::Text>();
  o->SetActive(true);
  EXPECT_EQ(screen->plainWords->text, "The test could not be finished.");
  auto* button = h.scene().CreateObject("ResultsButton");
  auto* holder = Hidden("Holder");
  holder->AddComponent<results::showHearingResultsButton>()->hearingResultsButton = button;
  holder->SetActive(true);
  EXPECT_FALSE(button->activeSelf());
}

TEST_F(ResultsScreensTest, TheResultsButtonShowsOnlyWithResults) {
  const struct {
    bool haveList;
    bool available;
    bool throws;
    bool shown;
  } cases[] = {{false, false, false, false},
               {true, false, false, false},
               {true, true, true, false},
               {true, true, false, true}};
  auto* button = h.scene().CreateObject("ResultsButton");
  auto* holder = Hidden("Holder");
  holder->AddComponent<results::showHearingResultsButton>()->hearingResultsButton = button;
  for (const auto& c : cases) {
    flow->toneList = c.haveList ? list : nullptr;
    list->available = c.available;
    list->throws = c.throws;
    holder->SetActive(true);
    EXPECT_EQ(button->activeSelf(), c.shown);
    holder->SetActive(false);
  }
}

TEST_F(ResultsScreensTest, MenusOpenTheChosenScreenAndCloseToTheRoundSelection) {
  auto* menus = h.scene().CreateObject("MenuCanvas")->AddComponent<settings::Menus>();
  menus->audioResultsMenuGO = Hidden("original");
  menus->audioResultsMenu_CNGO = Hidden("simplified");
  const struct {
    game::ResultScreenOptions choice;
    bool original;
    bool simplified;
  } cases[] = {
      {game::ResultScreenOptions::original, true, false},
      {game::ResultScreenOptions::simplified, false, true},
      // Not a screen: nothing opens or closes.
      {static_cast<game::ResultScreenOptions>(7), false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.choice));
    menus->audioResultsMenuGO->SetActive(false);
    menus->audioResultsMenu_CNGO->SetActive(false);
    menus->roundSelectGO = h.scene().CreateObject("rounds");
    menus->optionsMenuGO = h.scene().CreateObject("options");
    menus->resultsGO = h.scene().CreateObject("score");
    flow->resultStarsGO = h.scene().CreateObject("stars");
    flow->curResultsScreen = c.choice;
    menus->showHearingResultsHistoryMenu();
    EXPECT_EQ(menus->audioResultsMenuGO->activeSelf(), c.original);
    EXPECT_EQ(menus->audioResultsMenu_CNGO->activeSelf(), c.simplified);
    const bool opened = c.original || c.simplified;
    for (auto* covered :
         {menus->roundSelectGO, menus->optionsMenuGO, menus->resultsGO, flow->resultStarsGO}) {
      EXPECT_EQ(covered->activeSelf(), !opened) << covered->name;
    }
  }

  flow->gameState = game::gamestate::scoring;
  menus->exitAudioResultsMenu();
  EXPECT_EQ(flow->Calls("resetAndLevelSelect"), 1);
  flow->gameState = game::gamestate::levelSelect;
  menus->exitAudioResultsMenu();
  EXPECT_EQ(flow->Calls("goLevelSelect"), 1);
}

TEST_F(ResultsScreensTest, TheAboutBoxHoldsOneSystemInformationBlock) {
  h.deviceInfo().SetModel("iPad7,5");
  auto* o = Hidden("About");
  auto* about = o->AddComponent<results::UpdateAboutBox>();
  auto* text = h.scene().CreateObject("AboutBoxText")->AddComponent<platform::Text>();
  text->text = "About this game.\r\n*** SystemInfo ***\r\nstale block";
  list->available = false;  // before any test
  const auto count = [](const std::string& s, const std::string& what) {
    int n = 0;
    for (auto at = s.find(what); at != std::string::npos; at = s.find(what, at + 1)) ++n;
    return n;
  };
  for (int opening = 0; opening < 2; ++opening) {
    o->SetActive(true);
    h.RunFrames(1);
    o->SetActive(false);
  }
  EXPECT_EQ(about->AboutBoxText, text);
  EXPECT_EQ(text->text.rfind("About this game.\r\n*** SystemInfo ***\r\ndeviceModel: iPad7,5", 0),
            0u);
  EXPECT_EQ(count(text->text, "*** SystemInfo ***"), 1);
  EXPECT_EQ(text->text.find("stale block"), std::string::npos);
  EXPECT_EQ(text->text.find("detailed report URL: "), std::string::npos);

  list->results = Results(Category::normal, Category::normal, Category::normal);
  o->SetActive(true);
  h.RunFrames(1);
  const auto at = text->text.find("HP_Calib = ");
  ASSERT_NE(at, std::string::npos);
  EXPECT_NE(text->text.find("detailed report URL: ", at), std::string::npos);
  EXPECT_EQ(count(text->text, "*** SystemInfo ***"), 1);
}

}  // namespace
