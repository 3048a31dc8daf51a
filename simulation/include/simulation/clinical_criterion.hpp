// The clinical reference a screening is judged against: a child has a
// hearing loss when any true threshold at the criterion's frequencies lies
// above its level. It is independent of the method under test, whose own
// category rule (averages, age-adjusted pass levels, tested frequencies) is
// what the reference measures.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "simulation/listener_profile.hpp"

namespace simulation {

struct ClinicalCriterion {
  /// A threshold above this (dB HL) is a loss.
  double lossAboveDb = 25.0;
  /// Also judge 6000 and 8000 Hz, besides 500, 1000, 2000 and 4000 Hz.
  bool includeHighFrequencies = false;
  /// Judge these frequencies instead (the guideline's 1000, 2000, 4000 Hz).
  std::vector<int> onlyFrequencies;

  /// "any-25": any threshold at 500 to 4000 Hz above 25 dB HL (the default);
  /// "guideline-20": any threshold at 1000, 2000 or 4000 Hz above 20 dB HL.
  /// Nothing for another name.
  [[nodiscard]] static std::optional<ClinicalCriterion> Named(const std::string& name);

  [[nodiscard]] std::vector<int> Frequencies() const;
  /// Whether either ear of the listener has a loss at any of `freqs` (those of
  /// the criterion when left empty).
  [[nodiscard]] bool IsLoss(const ListenerProfile& listener,
                            const std::vector<int>& freqs = {}) const;
  /// "any threshold at 500, 1000, 2000 or 4000 Hz above 25 dB HL"
  [[nodiscard]] std::string Describe() const;
};

}  // namespace simulation
