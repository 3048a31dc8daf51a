#include <gtest/gtest.h>

#include "class_list/child_status.hpp"
#include "class_list/class_list.hpp"

namespace {

using class_list::ChildStatus;
using class_list::EntryProblem;
using class_list::TestOutcome;

TEST(ChildEntry, ReadsAgeOrBirthDateAndGender) {
  const class_list::CalendarDate today{2025, 6, 15};
  const struct {
    const char* id;
    const char* age;
    const char* gender;
    EntryProblem problem;
    int expectedAge;
    const char* expectedGender;
  } cases[] = {
      {" A17 ", "7", "F", EntryProblem::none, 7, "female"},
      {"A17", "2018-06-15", "boy", EntryProblem::none, 7, "male"},
      {"A17", "2018-06-16", "", EntryProblem::none, 6, ""},
      {"A17", "2018-06-16", "\xE5\xA5\xB3", EntryProblem::none, 6, "female"},
      {"", "7", "", EntryProblem::missingId, 0, ""},
      {"   ", "7", "", EntryProblem::missingId, 0, ""},
      {"A\n17", "7", "", EntryProblem::badId, 0, ""},
      {"A17", "", "", EntryProblem::badAge, 0, ""},
      {"A17", "7.5", "", EntryProblem::badAge, 0, ""},
      {"A17", "-3", "", EntryProblem::badBirthDate, 0, ""},
      {"A17", "2018-02-30", "", EntryProblem::badBirthDate, 0, ""},
      {"A17", "2025-06-16", "", EntryProblem::futureBirthDate, 0, ""},
      {"A17", "2025-01-01", "", EntryProblem::ageOutOfRange, 0, ""},
      {"A17", "0", "", EntryProblem::ageOutOfRange, 0, ""},
      {"A17", "121", "", EntryProblem::ageOutOfRange, 0, ""},
      {"A17", "7", "x", EntryProblem::badGender, 0, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.id) + " / " + c.age + " / " + c.gender);
    EntryProblem problem = EntryProblem::none;
    const auto entry = class_list::ReadChildEntry(c.id, c.age, c.gender, today, problem);
    EXPECT_EQ(to_string(problem), to_string(c.problem));
    EXPECT_EQ(entry.has_value(), c.problem == EntryProblem::none);
    if (entry) {
      EXPECT_EQ(entry->id, "A17");
      EXPECT_EQ(entry->age, c.expectedAge);
      EXPECT_EQ(entry->gender, c.expectedGender);
    }
  }
}

TEST(ChildStatus, FollowsTheChildUpFromTheLatestTest) {
  const TestOutcome pass{1, true, true, true};
  const TestOutcome fail{1, true, true, false};
  const TestOutcome unfinished{1, false, true, false};
  const TestOutcome unreliable{1, true, false, false};
  const auto at = [](TestOutcome t, int64_t when) {
    t.startedTicks = when;
    return t;
  };
  const struct {
    std::vector<TestOutcome> tests;
    ChildStatus status;
  } cases[] = {
      {{}, ChildStatus::notTested},
      {{pass}, ChildStatus::pass},
      {{fail}, ChildStatus::rescreen},
      {{at(fail, 1), at(fail, 2)}, ChildStatus::refer},
      // In any order: the later test decides.
      {{at(fail, 2), at(pass, 1)}, ChildStatus::rescreen},
      {{at(pass, 2), at(fail, 1)}, ChildStatus::pass},
      {{at(fail, 1), at(pass, 2), at(fail, 3)}, ChildStatus::rescreen},
      {{at(fail, 1), at(unreliable, 2), at(fail, 3)}, ChildStatus::refer},
      {{at(fail, 1), at(unfinished, 2)}, ChildStatus::notFinished},
      {{at(pass, 1), at(unreliable, 2)}, ChildStatus::notReliable},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(to_string(class_list::StatusOf(c.tests)), to_string(c.status))
        << c.tests.size() << " tests";
  }
  EXPECT_EQ(class_list::ChildStatusFromString("refer"), ChildStatus::refer);
  EXPECT_EQ(class_list::ChildStatusFromString("<b>"), ChildStatus::notTested);
  EXPECT_TRUE(class_list::IsReliable(0, 3, 3));
  EXPECT_FALSE(class_list::IsReliable(0, 4, 3));
  EXPECT_FALSE(class_list::IsReliable(1, 0, 30));
}

}  // namespace
