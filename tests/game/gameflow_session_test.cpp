// Session set-up: the modes' lists, the settings tables, the tester's
// metadata and settings the tone list cannot run.
#include <regex>

#include "game/session_problem_text.hpp"
#include "gameflow_scene_fixture.hpp"
#include "platform/ui/ui.hpp"

namespace {

using game::gamestate;
using gameflow_testing::GameSceneTest;
using Type = ORVHearingHelpers::ORVAudioToneList::ToneListType;

class SessionTest : public GameSceneTest {};

TEST_F(SessionTest, ModesUseTheirDefaultsAndTheirListType) {
  struct Case {
    void (game::Gameflow::*setMode)();
    std::vector<int> freqs;
    Type listAfterTutorial;
  };
  const Case cases[] = {
      {&game::Gameflow::setClassicMode,
       {500, 1000, 2000, 4000, 6000, 8000},
       Type::StaticRandomList},
      {&game::Gameflow::setQuickMode, {500, 1000, 2000, 4000, 6000, 8000}, Type::DynamicList},
      {&game::Gameflow::setFunctionalMode, {2000, 4000}, Type::DynamicList},
  };
  for (const Case& c : cases) {
    GameScene t;
    (t.flow().*c.setMode)();
    EXPECT_EQ(t.flow().gameState, gamestate::levelSelect);
    EXPECT_EQ(t.flow().makeFreqList(), c.freqs);
    EXPECT_EQ(t.flow().makeVolLevelList(), (std::vector<int>{20, 30, 40, 50}));
    // The list of the mode's kind comes with the end of round 1's tutorial.
    EXPECT_EQ(t.flow().toneList->MyToneListType, Type::StaticRandomList);
    t.flow().resetGame();
    EXPECT_EQ(t.flow().toneList->MyToneListType, c.listAfterTutorial);
    EXPECT_EQ(t.flow().gameState, gamestate::game);
  }
}

TEST_F(SessionTest, LaunchWaveZeroAlwaysRunsTheTutorial) {
  flow().setClassicMode();
  flow().launchWave(0);
  EXPECT_EQ(flow().gameState, gamestate::intro);
  flow().currentRound = 2;
  flow().goLevelSelect();
  flow().launchWave(2);
  EXPECT_EQ(flow().gameState, gamestate::game);
  EXPECT_EQ(flow().toneList->CurrentRound, 2);
}

TEST_F(SessionTest, MetadataFromAnInputFieldIsCleanedAndCut) {
  struct Case {
    std::string typed;
    std::string kept;
  };
  const Case cases[] = {
      {"A-17", "A-17"},
      {"line\nbreak\ttab\x1b", "linebreaktab"},
      {std::string(70, 'x'), std::string(64, 'x')},
      {"\xC3\xA9" + std::string(70, 'y'), "\xC3\xA9" + std::string(63, 'y')},
  };
  for (const Case& c : cases) {
    flow().setTlSessionID(c.typed);
    EXPECT_EQ(flow().tlSessionID, c.kept);
    flow().setTlGender(c.typed);
    EXPECT_EQ(flow().tlGender, c.kept);
  }
}

TEST_F(SessionTest, AgeTakesWholeNumbersFrom0To120Only) {
  struct Case {
    std::string typed;
    int age;
  };
  const Case cases[] = {{"7", 7},   {"120", 120}, {"0", 0}, {"121", 0}, {"-1", 0},
                        {"abc", 0}, {"7x", 0},    {"", 0},  {" 8", 0}};
  for (const Case& c : cases) {
    flow().tlAge = 0;
    flow().setTlAge(c.typed);
    EXPECT_EQ(flow().tlAge, c.age) << '"' << c.typed << '"';
  }
}

// The log's JSON records the metadata when the session starts; an age typed
// later reaches the list and the summary in front of the JSON.
TEST_F(SessionTest, AgeReachesTheSessionLog) {
  const std::regex age7InJson(R"("Age": \{\s*"Type": "Int",\s*"Value": 7\s*\})");
  const std::string age7InSummary = "Age: 7\n";
  flow().setTlAge("7");
  flow().setClassicMode();
  flow().updateResults();
  EXPECT_TRUE(std::regex_search(flow().sessionLog, age7InJson));
  EXPECT_NE(flow().sessionLog.find(age7InSummary), std::string::npos);

  GameScene typedLater;
  typedLater.flow().setClassicMode();
  typedLater.flow().setTlAge("7");
  typedLater.flow().updateResults();
  EXPECT_EQ(typedLater.flow().toneList->Age, 7);
  EXPECT_NE(typedLater.flow().sessionLog.find(age7InSummary), std::string::npos);
}

TEST_F(SessionTest, SettingsTheListCannotRunKeepTheRoundSelection) {
  struct Case {
    const char* what;
    void (game::Gameflow::*setMode)();
    std::vector<bool> tones;
    std::vector<bool> levels;
    const char* reason;
  };
  const Case cases[] = {
      {"no frequency, classic",
       &game::Gameflow::setClassicMode,
       std::vector<bool>(7, false),
       {true, true, true, true, false},
       "no frequency"},
      {"no frequency, quick",
       &game::Gameflow::setQuickMode,
       std::vector<bool>(7, false),
       {true, true, true, true, false},
       "no frequency"},
      {"one level, quick",
       &game::Gameflow::setQuickMode,
       std::vector<bool>(7, true),
       {false, false, true, false, false},
       "two levels"},
      {"one level, functional",
       &game::Gameflow::setFunctionalMode,
       std::vector<bool>(7, true),
       {true, false, false, false, false},
       "two levels"},
  };
  for (const Case& c : cases) {
    GameScene t;
    platform::GameObject* line = t.scene().CreateObject("SessionProblem");
    auto* shown = line->AddComponent<platform::Text>();
    line->AddComponent<game::SessionProblemText>();
    (t.flow().*c.setMode)();
    const std::vector<bool> tones = t.flow().tonesToUse, levels = t.flow().volLevelsToUse;
    t.flow().tonesToUse = c.tones;
    t.flow().volLevelsToUse = c.levels;
    t.flow().resetAndLevelSelect();
    EXPECT_NE(t.flow().sessionProblem, "") << c.what;
    t.flow().launchWave(0);
    EXPECT_EQ(t.flow().gameState, gamestate::levelSelect) << c.what;
    t.flow().resetGame();  // the end of a tutorial
    EXPECT_EQ(t.flow().gameState, gamestate::levelSelect) << c.what;
    EXPECT_NO_THROW(t.h.RunFor(2)) << c.what;
    EXPECT_EQ(shown->text, t.flow().sessionProblem) << "the round selection says why";
    EXPECT_NE(shown->text.find(c.reason), std::string::npos) << shown->text;

    // Settings it can run: the line goes and round 1 starts.
    t.flow().tonesToUse = tones;
    t.flow().volLevelsToUse = levels;
    t.flow().resetAndLevelSelect();
    t.h.RunFrames(1);
    EXPECT_EQ(shown->text, "") << c.what;
    t.flow().launchWave(0);
    EXPECT_EQ(t.flow().gameState, gamestate::intro) << c.what;
  }
}

}  // namespace
