// Many simulated sessions of one method on a population of listeners: how
// far the estimated thresholds lie from the true ones, how long a test takes,
// and how well the overall category screens (pass = normal or normal after
// age adjustment) against each listener's true category.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "simulation/listener_profile.hpp"
#include "simulation/test_method.hpp"

namespace simulation {

/// Profiles with their shares of the population.
using Population = std::vector<std::pair<ListenerProfile, double>>;

/// "normal=0.8,mild=0.15,one-sided=0.05" (weights need not add up to 1); a bare
/// profile name is the whole population. Throws std::invalid_argument.
[[nodiscard]] Population ParsePopulation(const std::string& text);

struct StudyOptions {
  MethodSettings settings;
  Population population;
  int sessions = 100;
  uint64_t seed = 1;
  int age = 0;
  /// Called after each session with the number done and the total.
  std::function<void(int, int)> progress;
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

struct StudyReport {
  std::string method;
  std::string population;
  int sessions = 0;
  std::vector<ErrorStats> byFrequency;
  ErrorStats overall;
  /// Ear-frequency pairs tested that had no threshold at all.
  long missingThresholds = 0;
  double meanTones = 0.0;
  double meanMinutes = 0.0;
  double shareWithResults = 0.0;
  /// Screening counts: a session without results counts as a refer.
  int truePass = 0, trueRefer = 0, correctPass = 0, correctRefer = 0;
  [[nodiscard]] double Sensitivity() const;
  [[nodiscard]] double Specificity() const;

  [[nodiscard]] std::string ToTable() const;
  [[nodiscard]] std::string ToJson() const;
};

[[nodiscard]] StudyReport RunStudy(const StudyOptions& options);

}  // namespace simulation
