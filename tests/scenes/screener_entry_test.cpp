// The screener's screen of the built game, used as a nurse uses it: a tap on
// each field, the text typed, a tap on Start; a wrong entry says what is
// wrong and keeps the screen up, a right one names the test about to be
// played, and the next child gets the screen again with nothing kept.
#include <gtest/gtest.h>

#include <string>

#include "base/date_time.hpp"
#include "class_list/calendar_date.hpp"
#include "common/headless_app.hpp"
#include "game/gameflow.hpp"
#include "platform/scene/game_object.hpp"
#include "platform/scene/scene.hpp"
#include "platform/text/localization.hpp"
#include "platform/ui/ui.hpp"
#include "scenes/build_game.hpp"
#include "settings/menus.hpp"

namespace {

using testing_support::HeadlessApp;

platform::GameObject* Below(platform::GameObject& root, const std::string& name) {
  if (root.name == name) return &root;
  for (platform::GameObject* child : root.children()) {
    if (platform::GameObject* found = Below(*child, name)) return found;
  }
  return nullptr;
}

class ScreenerEntry : public ::testing::Test {
 protected:
  void SetUp() override {
    scenes::BuildGame(h.app);
    // The title, then the headphones asked on the first run, then a test chosen.
    h.RunFor(0.5);
    h.input().TapAt(h.app.time().time, {640, 360});
    h.RunFor(5.0);
    ASSERT_EQ(h.app.scene().buildIndex(), 1);
    h.input().TapAt(h.app.time().time, {640, 360});
    h.RunFor(1.0);
    menus = h.scene().Find("MenuCanvas")->GetComponent<settings::Menus>();
    flow = h.scene().Find("GameFlow")->GetComponent<game::Gameflow>();
    menus->closeOpenPanel();
    flow->setQuickMode();
    h.RunFor(0.5);
    screener = h.scene().Find("ScreenerMenu");
    ASSERT_NE(screener, nullptr);
  }

  platform::Rect RectOf(const std::string& name) {
    platform::GameObject* found = Below(*screener, name);
    EXPECT_NE(found, nullptr) << name;
    if (found == nullptr) return {};
    EXPECT_TRUE(found->activeInHierarchy()) << name << " is not on screen";
    return found->GetComponent<platform::Selectable>()->ScreenRect();
  }

  void Tap(const std::string& name) {
    const platform::Rect r = RectOf(name);
    h.input().TapAt(h.app.time().time, {r.x + r.width / 2, r.y + r.height / 2});
    h.RunFor(0.3);
  }

  /// A tap on the field, what it holds deleted, `text` typed.
  void Fill(const std::string& field, const std::string& text) {
    Tap(field);
    auto* input = Below(*screener, field)->GetComponent<platform::InputField>();
    ASSERT_TRUE(input->isFocused()) << field << " took no focus from its tap";
    for (std::size_t i = input->text().size(); i > 0; --i) {
      h.input().AtTime(h.app.time().time, platform::InputEvent::KeyDown("backspace"));
      h.input().AtTime(h.app.time().time, platform::InputEvent::KeyUp("backspace"));
      h.RunFrames(1);
    }
    h.input().AtTime(h.app.time().time, platform::InputEvent::TextInput(text));
    h.RunFor(0.2);
    EXPECT_EQ(input->text(), text) << field;
  }

  std::string Message() {
    return Below(*screener, "ScreenerMessage")->GetComponent<platform::Text>()->text;
  }

  bool RoundSelectionUp() { return menus->roundSelectGO->activeInHierarchy(); }

  HeadlessApp h{{}, scenes::GameAppConfig()};
  settings::Menus* menus = nullptr;
  game::Gameflow* flow = nullptr;
  platform::GameObject* screener = nullptr;
};

TEST_F(ScreenerEntry, AWrongEntryIsNamedAndARightOneNamesTheTestForEachChild) {
  ASSERT_TRUE(screener->activeInHierarchy()) << "no screener's screen before the test";
  EXPECT_FALSE(RoundSelectionUp());
  const platform::Localization& words = h.app.localization();

  const struct {
    const char* id;
    const char* age;
    const char* gender;
    const char* message;
  } wrong[] = {
      {"", "7", "F", "EntrymissingId"},
      {"A17", "seven", "F", "EntrybadAge"},
      {"A17", "2018-02-30", "", "EntrybadBirthDate"},
      {"A17", "7", "x", "EntrybadGender"},
  };
  for (const auto& c : wrong) {
    SCOPED_TRACE(std::string(c.id) + " / " + c.age + " / " + c.gender);
    Fill("ChildIdInput", c.id);
    Fill("AgeInput", c.age);
    Fill("GenderInput", c.gender);
    Tap("StartTestButton");
    EXPECT_EQ(Message(), words.GetTranslation(c.message));
    EXPECT_TRUE(screener->activeInHierarchy());
    EXPECT_FALSE(RoundSelectionUp());
  }

  // The date of birth eight years ago today: eight on the day of the test.
  const class_list::CalendarDate today =
      class_list::CalendarDate::Of(ORVUtilities::DateTime::Now());
  const std::string birth =
      class_list::CalendarDate{today.year - 8, today.month,
                               today.month == 2 && today.day == 29 ? 28 : today.day}
          .ToString();
  Fill("ChildIdInput", "A17");
  Fill("AgeInput", birth);
  Fill("GenderInput", "F");
  Tap("StartTestButton");
  EXPECT_FALSE(screener->activeInHierarchy()) << Message();
  EXPECT_TRUE(RoundSelectionUp());
  EXPECT_EQ(flow->tlSessionID, "A17");
  EXPECT_EQ(flow->tlAge, 8);
  EXPECT_EQ(flow->tlGender, "female");

  // The next child: the screen again, empty, and "No ID" really carries none.
  flow->resetAndLevelSelect();
  h.RunFor(0.5);
  ASSERT_TRUE(screener->activeInHierarchy()) << "no screener's screen for the next child";
  for (const char* field : {"ChildIdInput", "AgeInput", "GenderInput"}) {
    EXPECT_EQ(Below(*screener, field)->GetComponent<platform::InputField>()->text(), "") << field;
  }
  EXPECT_EQ(Message(), "");
  Tap("SkipEntryButton");
  EXPECT_TRUE(RoundSelectionUp());
  EXPECT_EQ(flow->tlSessionID, "NA");
  EXPECT_EQ(flow->tlAge, 0);
}

}  // namespace
