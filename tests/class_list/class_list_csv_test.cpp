#include <gtest/gtest.h>

#include <string>

#include "class_list/class_list_csv.hpp"

namespace {

using class_list::CalendarDate;
using class_list::ClassListError;
using class_list::ReadClassListCsv;

const CalendarDate kToday{2025, 3, 1};

TEST(ClassListCsv, ReadsHeaderInAnyOrderQuotesAndBothDateAndAge) {
  const auto list = ReadClassListCsv(
      "\xEF\xBB\xBF"
      "Class,Name,ID,Date of birth\r\n"
      "3B,\"Lee, Ann\",A-17,2016-05-20\r\n"
      "\r\n"
      "3B,\"Say \"\"hi\"\"\",B2,7\n"
      "4A,\xE7\x8E\x8B\xE5\xB0\x8F\xE6\x98\x8E,C3,2016-02-29\n",
      kToday);
  ASSERT_EQ(list.children.size(), 3u);
  EXPECT_EQ(list.children[0].id, "A-17");
  EXPECT_EQ(list.children[0].name, "Lee, Ann");
  EXPECT_EQ(list.children[0].className, "3B");
  EXPECT_EQ(list.children[0].AgeOn(kToday), 8);
  EXPECT_EQ(list.children[1].name, "Say \"hi\"");
  EXPECT_EQ(list.children[1].AgeOn(kToday), 7);
  // Born on 29 February: nine on 1 March of a common year, not on 28 February.
  EXPECT_EQ(list.children[2].AgeOn({2025, 2, 28}), 8);
  EXPECT_EQ(list.children[2].AgeOn(kToday), 9);
  EXPECT_EQ(list.ClassNames(), (std::vector<std::string>{"3B", "4A"}));
  EXPECT_NE(list.Find("4A", "C3"), nullptr);
  EXPECT_EQ(list.Find("3B", "C3"), nullptr);
}

TEST(ClassListCsv, WithoutHeaderAndWithSemicolons) {
  const auto plain = ReadClassListCsv("7,Ann,6,1C\n8,Bo,2019-01-01,1C", kToday);
  ASSERT_EQ(plain.children.size(), 2u);
  EXPECT_EQ(plain.children[1].AgeOn(kToday), 6);
  const auto semicolons = ReadClassListCsv("id;name;age;class\n9;Lee, Cy;8;2A\n", kToday);
  ASSERT_EQ(semicolons.children.size(), 1u);
  EXPECT_EQ(semicolons.children[0].name, "Lee, Cy");
}

TEST(ClassListCsv, HostileTextIsKeptAsText) {
  const std::string script = "<script>alert(1)</script>";
  const auto list = ReadClassListCsv(
      "id,name,age,class\n\"" + script + "\",\"=HYPERLINK(1)\",7,\"'; DROP TABLE x;--\"", kToday);
  ASSERT_EQ(list.children.size(), 1u);
  EXPECT_EQ(list.children[0].id, script);
  EXPECT_EQ(list.children[0].name, "=HYPERLINK(1)");
  EXPECT_EQ(list.children[0].className, "'; DROP TABLE x;--");
}

TEST(ClassListCsv, BadRowsAreNamed) {
  const std::string header = "id,name,dob,class\n";
  const struct {
    std::string text;
    std::string message;
  } cases[] = {
      {"", "the list has no rows"},
      {header, "the list has no children, only a header"},
      {header + "1,Ann,7,3B\n2,Bo,2016-13-01,3B\n",
       "row 3: the date of birth \"2016-13-01\" is not a day written yyyy-mm-dd"},
      {header + "1,Ann,2026-01-01,3B\n", "row 2: the date of birth 2026-01-01 is after today"},
      {header + "1,Ann,seven,3B\n",
       "row 2: \"seven\" is neither a date of birth (yyyy-mm-dd) nor an age in years"},
      {header + "1,Ann,0,3B\n", "row 2: the age 0 is outside 1..120"},
      {header + "1,Ann,7\n", "row 2: has 3 fields, 4 are needed"},
      {"1,Ann,7,3B,extra\n", "row 1: has 5 fields, not 4"},
      {header + ",Ann,7,3B\n", "row 2: the ID is empty"},
      {header + "1,Ann,7,\n", "row 2: the class is empty"},
      {header + "1,\"Ann\nBo\",7,3B\n",
       "row 2: the name holds a control character or is not UTF-8 text"},
      {header + "1,Ann,7,3B\n\n1,Bo,8,3B\n", "row 4: the ID 1 is in class 3B twice"},
      {header + "1,\"Ann,7,3B\n", "row 2: a quoted field is not closed"},
      {header + std::string(65, 'x') + ",Ann,7,3B\n", "row 2: the ID is longer than 64 characters"},
      {header + "1,Ann\xFF,7,3B\n",
       "row 2: the name holds a control character or is not UTF-8 text"},
      {"id,name,class\n1,Ann,3B\n", "row 1: the header has no \"date of birth or age\" column"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    try {
      (void)ReadClassListCsv(c.text, kToday);
      ADD_FAILURE() << "read without an error";
    } catch (const ClassListError& e) {
      EXPECT_EQ(std::string(e.what()), c.message);
    }
  }
}

}  // namespace
