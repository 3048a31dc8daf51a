// Many simulated sessions of one method on a population of listeners: how
// far the estimated thresholds lie from the true ones, how long a test takes,
// and how well the overall category screens (pass = normal or normal after
// age adjustment), both against the method's own category of each listener's
// true thresholds and against a clinical criterion independent of the
// method, with the losses the method's rules let pass.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "simulation/clinical_criterion.hpp"
#include "simulation/listener_profile.hpp"
#include "simulation/population_file.hpp"
#include "simulation/room.hpp"
#include "simulation/screening_method.hpp"
#include "simulation/simulated_session.hpp"

namespace simulation {

/// Profiles with their shares of the population.
using Population = std::vector<std::pair<ListenerProfile, double>>;

/// "normal=0.8,mild=0.15,one-sided=0.05" (weights need not add up to 1); a bare
/// profile name is the whole population. Throws std::invalid_argument.
[[nodiscard]] Population ParsePopulation(const std::string& text);
/// A population file's text (population_file.hpp): `count` children of each
/// of `ages` drawn from `population` with IndividualChild, thresholds rounded
/// to 0.1 dB; with `header`, the header row first.
[[nodiscard]] std::string PopulationCsv(const Population& population, const std::vector<int>& ages,
                                        int count, uint64_t seed, double spreadDb, bool header);
/// The population with every listener given `behaviour`.
[[nodiscard]] Population WithBehaviour(Population population, const ResponseBehaviour& behaviour);

/// Thresholds of otologically normal young people scatter around the norm
/// with a standard deviation of the order of 5 dB at each frequency (the
/// distributions of ISO 7029); children are taken to scatter alike around
/// their profile.
inline constexpr double kThresholdSpreadDb = 5.0;

struct StudyOptions {
  MethodSettings settings;
  Population population;
  int sessions = 100;
  uint64_t seed = 1;
  int age = 0;
  /// Spread (SD, dB) of each child's true thresholds around its profile's;
  /// 0 makes every child of a profile hear alike.
  double thresholdSpreadDb = kThresholdSpreadDb;
  ClinicalCriterion criterion;
  /// Called after each session with the number done and the total.
  std::function<void(int, int)> progress;
  /// Plays one session; empty: RunSession (the tone list driven directly).
  std::function<SessionOutcome(const MethodSettings&, Listener&, const SessionOptions&)> play;
  /// The room every child is tested in; none: silence. With a room each
  /// child plays twice: with the game holding tones while it is too loud (the
  /// report's figures), and without (the noise meter off), for comparison.
  std::optional<Room> room;
  /// Children of a population file: those of `age` are the study's sessions,
  /// with their own thresholds (no spread), instead of draws from
  /// `population`.
  std::vector<PopulationChild> populationFile;
  /// How every child answers (BehaviourNames) at the study's age; empty: the
  /// behaviour of its age where its profile has none of its own.
  std::string behaviour;
  /// The verdict shown first (per child) follows the method's own category
  /// rule instead of the screening guideline's.
  bool verdictByMethodRule = false;
};

/// One child of a population file as the study tested it.
struct ChildRow {
  int row = 0;
  int age = 0;
  /// The verdict shown first: "pass" or "refer" (a test without results refers).
  bool refer = true;
  bool reliable = true;
  double minutes = 0;
  /// Measured thresholds by "L500" ... "R8000" (3000 Hz too where tested);
  /// NoThreshold where tested without one; absent where not tested.
  std::vector<std::pair<std::string, int>> thresholds;
};

/// Signed errors (estimated minus true threshold, dB) of one frequency or all.
struct ErrorStats {
  int frequency = 0;  // 0 for all frequencies together
  long count = 0;
  double mean = 0.0;
  double sd = 0.0;
  double within5 = 0.0;   // share with |error| <= 5 dB
  double within10 = 0.0;  // share with |error| <= 10 dB
};

/// A screening's outcomes against one reference. A session without results
/// counts as a refer.
struct ScreeningCounts {
  int truePass = 0, trueRefer = 0, correctPass = 0, correctRefer = 0;

  void Add(bool truthPasses, bool screenPasses);
  /// Share of true refers referred; NaN with none.
  [[nodiscard]] double Sensitivity() const;
  /// Share of true passes passed; NaN with none.
  [[nodiscard]] double Specificity() const;
};

/// Clinical losses by the part of the method's own category rule that passes
/// them on the true thresholds.
struct LossesByRule {
  /// Every threshold above the criterion lies at a frequency not tested
  /// (functional mode: 500 and 1000 Hz; classic and quick from age 1 to 12:
  /// 6000 and 8000 Hz).
  int untestedFrequencies = 0;
  /// A tested frequency is above the criterion, but both ears' averages
  /// (500, 1000, 2000, 4000 Hz, those tested) are within the plain pass level.
  int averageHidesLoss = 0;
  /// The worse average lies above the plain pass level, within the one for
  /// the child's age (`normal_age_adjusted`).
  int ageAdjustedPassLevel = 0;
};

/// The clinical losses that the method's rules let pass.
struct PassedLosses {
  /// Passed by the rule even on the true thresholds.
  LossesByRule onTrueThresholds;
  /// Of those, the ones the test passed too (a measurement error may refer
  /// what the rule would pass).
  LossesByRule byTheTest;
  /// Referred by the rule on the true thresholds, passed by the test.
  int measurement = 0;
};

struct StudyReport {
  std::string method;
  std::string population;
  std::string criterion;
  int sessions = 0;
  int age = 0;
  std::vector<ErrorStats> byFrequency;
  ErrorStats overall;
  /// Only ear-frequency pairs whose true threshold lies within the tested levels.
  ErrorStats inRange;
  /// Ear-frequency pairs tested that had no threshold at all.
  long missingThresholds = 0;
  double meanTones = 0.0;
  double meanMinutes = 0.0;
  /// The test time's median and 90th percentile (minutes).
  double medianMinutes = 0.0;
  double p90Minutes = 0.0;
  /// Releases without a tone per test (the screening's).
  double meanCatchReleases = 0.0;
  double shareWithResults = 0.0;
  /// Against the method's own category of the true thresholds.
  ScreeningCounts ownRule;
  /// Against the clinical criterion: the method's own category rule, and the
  /// screening guideline's verdict (GuidelineVerdictOf), the one shown first
  /// unless the screener chose otherwise.
  ScreeningCounts clinical;
  ScreeningCounts guideline;
  /// Tests the reliability mark calls not reliable, and the false touches
  /// per release (the mark's measure) at the 50th, 90th, 97th and 99th
  /// percentiles of the tests judged.
  int unreliable = 0;
  std::array<double, 4> falseTouchRateQuantiles{};
  PassedLosses passedLosses;
  /// Children with every true threshold at 500 to 8000 Hz within 20 dB HL,
  /// and how many of them the test labelled `severe`.
  int normalHearing = 0;
  int normalHearingSevere = 0;

  /// With a room: what it was, how often the game held a tone for quiet, and
  /// the screening of the same children with the meter off.
  std::optional<std::string> room;
  long tonesHeld = 0;
  double heldMinutes = 0.0;
  int abandoned = 0;
  ScreeningCounts ownRuleWithoutHold;
  ScreeningCounts clinicalWithoutHold;
  /// Sessions whose results say the room may have affected a frequency.
  int noiseFlagged = 0;

  /// The children of a population file, in the order they were tested.
  std::vector<ChildRow> children;

  [[nodiscard]] std::string ToTable() const;
  [[nodiscard]] std::string ToJson() const;
};

/// The per-child CSV of `rows` (sorted by row): header "row,age,verdict,
/// reliable,minutes,L500,...,R8000" (L3000 and R3000 where any row has them).
[[nodiscard]] std::string PerChildCsv(std::vector<ChildRow> rows);

[[nodiscard]] StudyReport RunStudy(const StudyOptions& options);

}  // namespace simulation
