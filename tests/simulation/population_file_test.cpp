// The population file: a screener's own children, one a row. A file that
// cannot be read says where (row, line, column) and what is wrong.
#include "simulation/population_file.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

using ORVHearingHelpers::EarSide;
using simulation::ParsePopulationCsv;
using simulation::PopulationFileError;

const std::string kHeader =
    "age,L500,L1000,L2000,L4000,L6000,L8000,R500,R1000,R2000,R4000,R6000,R8000";

TEST(PopulationFile, ReadsEachChildsAgeAndThresholdsInItsColumns) {
  // Columns in any order, spaces and a byte order mark ignored, 3000 Hz added.
  const std::string text =
      "\xEF\xBB\xBF"
      "R8000,R6000,R4000,R3000,R2000,R1000,R500,L8000,L6000,L4000,L3000,L2000,L1000,L500, age\r\n"
      "1,2,3,4,5,6,7,8,9,10,11,12,13,14,4\r\n"
      "\n"
      " 5 , 5,5,5,5,5,5,5,45.5,5,5,5,5,5 ,10\n";
  const auto children = ParsePopulationCsv(text, "class.csv");
  ASSERT_EQ(children.size(), 2u);
  EXPECT_EQ(children[0].row, 1);
  EXPECT_EQ(children[0].age, 4);
  EXPECT_DOUBLE_EQ(children[0].profile.Threshold(EarSide::Left, 500), 14);
  EXPECT_DOUBLE_EQ(children[0].profile.Threshold(EarSide::Left, 3000), 11);
  EXPECT_DOUBLE_EQ(children[0].profile.Threshold(EarSide::Right, 8000), 1);
  EXPECT_EQ(children[1].row, 2);
  EXPECT_EQ(children[1].age, 10);
  EXPECT_DOUBLE_EQ(children[1].profile.Threshold(EarSide::Left, 6000), 45.5);
  EXPECT_TRUE(children[1].profile.behaviourByAge);
}

TEST(PopulationFile, ABadRowOrHeaderIsRefusedNamingWhere) {
  const std::string good = "8,5,5,5,5,5,5,5,5,5,5,5,5";
  const struct {
    const char* what;
    std::string text;
    std::string message;
  } cases[] = {
      {"a threshold that is no number", kHeader + "\n" + good + "\n8,5,5,abc,5,5,5,5,5,5,5,5,5\n",
       "population file f.csv: row 2 (line 3), column L2000: 'abc' is not a threshold in dB HL "
       "from -20 to 130"},
      {"a threshold out of range", kHeader + "\n8,5,5,5,5,5,5,5,5,5,5,5,140\n",
       "population file f.csv: row 1 (line 2), column R8000: '140' is not a threshold in dB HL "
       "from -20 to 130"},
      {"an empty cell", kHeader + "\n8,5,5,5,,5,5,5,5,5,5,5,5\n",
       "population file f.csv: row 1 (line 2), column L4000: empty"},
      {"an age that is no whole number", kHeader + "\n6.5,5,5,5,5,5,5,5,5,5,5,5,5\n",
       "population file f.csv: row 1 (line 2), column age: '6.5' is not an age in whole years "
       "from 0 (not entered) to 120"},
      {"too few values", kHeader + "\n" + good + "\n\n8,5,5\n",
       "population file f.csv: row 2 (line 4) has 3 values where the header has 13 columns"},
      {"too many values", kHeader + "\n" + good + ",5\n",
       "population file f.csv: row 1 (line 2) has 14 values where the header has 13 columns"},
      {"an unknown column", "age,L500,L250\n",
       "population file f.csv: header (line 1): column 3 is 'L250', not age or an ear and "
       "frequency (L500 L1000 L2000 L3000 L4000 L6000 L8000, R likewise)"},
      {"a column twice", kHeader + ",L500\n",
       "population file f.csv: header (line 1): column L500 comes twice"},
      {"a column missing", "age,L500,L1000,L2000,L4000,L6000,L8000,R500,R1000,R2000,R4000\n",
       "population file f.csv: header (line 1) lacks the column(s) R6000 R8000"},
      {"no child", kHeader + "\n\n", "population file f.csv: it has a header but no child"},
      {"nothing at all", "",
       "population file f.csv: it is empty: a header row (age,L500,...,R8000) "
       "is needed"},
  };
  for (const auto& c : cases) {
    try {
      (void)ParsePopulationCsv(c.text, "f.csv");
      ADD_FAILURE() << c.what << ": read";
    } catch (const PopulationFileError& e) {
      EXPECT_EQ(e.what(), c.message) << c.what;
    }
  }
}

TEST(PopulationFile, AFileThatCannotBeOpenedSaysSo) {
  try {
    (void)simulation::ReadPopulationFile("/nonexistent/children.csv");
    ADD_FAILURE() << "read";
  } catch (const PopulationFileError& e) {
    EXPECT_EQ(std::string(e.what()).rfind(
                  "population file /nonexistent/children.csv: cannot be opened", 0),
              0u)
        << e.what();
  }
}

}  // namespace
