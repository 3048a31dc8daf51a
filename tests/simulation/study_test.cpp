#include "simulation/study.hpp"

#include <gtest/gtest.h>

#include "common/golden.hpp"

namespace {

using namespace simulation;

ListenerProfile Ideal(const std::string& thresholds) {
  ListenerProfile p = ProfileFromThresholds(thresholds);
  p.behaviour = IdealBehaviour();
  p.behaviourByAge = false;  // the study keeps it whatever the age
  return p;
}

TEST(ClinicalCriterion, JudgesEitherEarAtItsFrequencies) {
  const ClinicalCriterion plain;
  ClinicalCriterion strict;
  strict.lossAboveDb = 20;
  ClinicalCriterion wide;
  wide.includeHighFrequencies = true;
  const struct {
    const char* thresholds;
    bool plain, strict, wide;
  } cases[] = {
      {"L500=5,R500=5", false, false, false},
      {"L500=25,R500=5", false, true, false},
      {"L500=5,R500=5,R4000=26", true, true, true},
      {"L500=5,L4000=5,L6000=40,R500=5", false, false, true},
  };
  for (const auto& c : cases) {
    const ListenerProfile p = Ideal(c.thresholds);
    EXPECT_EQ(plain.IsLoss(p), c.plain) << c.thresholds;
    EXPECT_EQ(strict.IsLoss(p), c.strict) << c.thresholds;
    EXPECT_EQ(wide.IsLoss(p), c.wide) << c.thresholds;
  }
  EXPECT_EQ(plain.Describe(), "any threshold at 500, 1000, 2000 or 4000 Hz above 25 dB HL");
  EXPECT_EQ(wide.Describe(),
            "any threshold at 500, 1000, 2000, 4000, 6000 or 8000 Hz above 25 dB HL");
}

// Losses that the method's own rule lets pass even on the true thresholds,
// each put down to the part of the rule responsible, and whether the test
// passed them too.
TEST(Study, CountsTheLossesEachRulePasses) {
  constexpr int kUnchecked = -1;
  const struct {
    const char* what;
    Method method;
    int age;
    const char* thresholds;
    int LossesByRule::*rule;  // nullptr: the rule refers the loss
    int passedByTheTest;
  } cases[] = {
      // The test reports the normal ears at 15 dB, which lifts the average
      // above the pass level: the measurement refers what the rule passes.
      {"a high-frequency loss under a normal average", Method::Classic, 8,
       "L500=5,L1000=5,L2000=15,L4000=45,R500=5,R1000=5,R2000=15,R4000=45",
       &LossesByRule::averageHidesLoss, 0},
      {"a mild loss within the pass level of age 4", Method::Quick, 4, "L500=28,R500=28",
       &LossesByRule::ageAdjustedPassLevel, kUnchecked},
      {"a low-frequency loss the functional mode does not test", Method::Functional, 8,
       "L500=50,L1000=50,L2000=5,R500=5", &LossesByRule::untestedFrequencies, 4},
      {"a moderate loss", Method::Classic, 8, "L500=45,R500=45", nullptr, 0},
  };
  for (const auto& c : cases) {
    StudyOptions options;
    options.settings = DefaultSettings(c.method);
    options.population = {{Ideal(c.thresholds), 1.0}};
    options.sessions = 4;
    options.age = c.age;
    options.thresholdSpreadDb = 0.0;
    const StudyReport report = RunStudy(options);
    EXPECT_EQ(report.clinical.trueRefer, 4) << c.what;
    const PassedLosses& passed = report.passedLosses;
    LossesByRule expected;
    if (c.rule) expected.*(c.rule) = 4;
    EXPECT_EQ(passed.onTrueThresholds.untestedFrequencies, expected.untestedFrequencies) << c.what;
    EXPECT_EQ(passed.onTrueThresholds.averageHidesLoss, expected.averageHidesLoss) << c.what;
    EXPECT_EQ(passed.onTrueThresholds.ageAdjustedPassLevel, expected.ageAdjustedPassLevel)
        << c.what;
    if (c.passedByTheTest != kUnchecked) {
      const int byTheTest = passed.byTheTest.untestedFrequencies +
                            passed.byTheTest.averageHidesLoss +
                            passed.byTheTest.ageAdjustedPassLevel;
      EXPECT_EQ(byTheTest, c.passedByTheTest) << c.what;
      if (c.rule) {
        EXPECT_EQ(passed.byTheTest.*(c.rule), c.passedByTheTest) << c.what;
      }
      EXPECT_EQ(report.clinical.trueRefer - report.clinical.correctRefer,
                byTheTest + passed.measurement)
          << c.what;
    }
  }
}

TEST(Study, CountsHearingChildrenLabelledSevere) {
  // A child who hears well but has walked away for the whole test.
  ListenerProfile away = Ideal("L500=5,R500=5");
  away.behaviour.walkAwayChancePerTone = 1.0;
  away.behaviour.walkAwayTones = 10000;
  StudyOptions options;
  options.settings = DefaultSettings(Method::Quick);
  options.population = {{away, 1.0}, {Ideal("L500=5,R500=5"), 1.0}};
  options.sessions = 12;
  options.thresholdSpreadDb = 0.0;
  const StudyReport report = RunStudy(options);
  EXPECT_EQ(report.normalHearing, 12);
  EXPECT_GT(report.normalHearingSevere, 0);
  EXPECT_LT(report.normalHearingSevere, 12);
  EXPECT_EQ(report.clinical.truePass, 12);
  EXPECT_EQ(report.clinical.correctPass, 12 - report.normalHearingSevere);
}

TEST(Study, TableAndJsonOfASmallStudy) {
  StudyOptions options;
  options.settings = DefaultSettings(Method::Quick);
  options.population = ParsePopulation("normal=0.6,mild=0.2,high-frequency=0.2");
  options.sessions = 20;
  options.seed = 3;
  options.age = 6;
  const StudyReport report = RunStudy(options);
  testing_support::ExpectMatchesGolden(report.ToTable() + report.ToJson(),
                                       "simulation/golden/study_quick_age6.txt");
}

}  // namespace

namespace {

// A study of a population file: each child once, with its own thresholds and
// its age's behaviour; the per-child rows in the file's order; the test
// time's median and 90th percentile; either reference.
TEST(Study, APopulationFileIsTestedChildByChild) {
  const std::string file =
      "age,L500,L1000,L2000,L4000,L6000,L8000,R500,R1000,R2000,R4000,R6000,R8000\n"
      "6,5,5,5,5,5,5,5,5,5,5,5,5\n"
      "8,5,5,5,5,5,5,5,5,5,45,45,45\n"
      "6,5,25,25,25,25,25,5,5,5,5,5,5\n";
  StudyOptions options;
  options.settings = DefaultSettings(Method::Screening);
  options.populationFile = ParsePopulationCsv(file, "f.csv");
  options.behaviour = "ideal";
  std::vector<ChildRow> rows;
  const struct {
    int age;
    const char* criterion;
    int sessions, trueRefer;
  } cases[] = {{6, "any-25", 2, 0}, {6, "guideline-20", 2, 1}, {8, "any-25", 1, 1}};
  for (const auto& c : cases) {
    options.age = c.age;
    options.criterion = *ClinicalCriterion::Named(c.criterion);
    StudyReport report = RunStudy(options);
    EXPECT_EQ(report.sessions, c.sessions) << c.age << " " << c.criterion;
    EXPECT_EQ(report.guideline.trueRefer, c.trueRefer) << c.age << " " << c.criterion;
    EXPECT_GT(report.medianMinutes, 1.0);
    EXPECT_GE(report.p90Minutes, report.medianMinutes);
    if (std::string(c.criterion) == "any-25") {
      for (auto& row : report.children) rows.push_back(std::move(row));
    }
  }
  EXPECT_EQ(ClinicalCriterion::Named("guideline-20")->Describe(),
            "any threshold at 1000, 2000 or 4000 Hz above 20 dB HL");
  EXPECT_FALSE(ClinicalCriterion::Named("any-20"));
  const std::string csv = PerChildCsv(rows);
  std::vector<std::string> lines;
  for (std::size_t at = 0, next; at < csv.size(); at = next + 1) {
    next = csv.find('\n', at);
    lines.push_back(csv.substr(at, next - at));
  }
  ASSERT_EQ(lines.size(), 4u) << csv;
  EXPECT_EQ(lines[0],
            "row,age,verdict,reliable,minutes,L500,L1000,L2000,L4000,L6000,L8000,R500,R1000,"
            "R2000,R4000,R6000,R8000");
  EXPECT_EQ(lines[1].substr(0, 13), "1,6,pass,yes,");
  EXPECT_EQ(lines[2].substr(0, 14), "2,8,refer,yes,");
  EXPECT_EQ(lines[1].substr(lines[1].size() - 24), ",,15,15,15,,,,15,15,15,,");
  // The child with a slight loss in one ear (25 dB HL: a loss by the guideline,
  // not by any-25) is referred.
  EXPECT_EQ(lines[3].substr(0, 14), "3,6,refer,yes,");
}

}  // namespace
