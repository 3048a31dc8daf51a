#include "simulation/clinical_criterion.hpp"

#include <cstdio>

namespace simulation {

using ORVHearingHelpers::EarSide;

std::optional<ClinicalCriterion> ClinicalCriterion::Named(const std::string& name) {
  ClinicalCriterion c;
  if (name == "any-25") return c;
  if (name == "guideline-20") {
    c.lossAboveDb = 20;
    c.onlyFrequencies = {1000, 2000, 4000};
    return c;
  }
  return std::nullopt;
}

std::vector<int> ClinicalCriterion::Frequencies() const {
  if (!onlyFrequencies.empty()) return onlyFrequencies;
  if (includeHighFrequencies) return {500, 1000, 2000, 4000, 6000, 8000};
  return {500, 1000, 2000, 4000};
}

bool ClinicalCriterion::IsLoss(const ListenerProfile& listener,
                               const std::vector<int>& freqs) const {
  for (int f : freqs.empty() ? Frequencies() : freqs) {
    for (EarSide ear : {EarSide::Left, EarSide::Right}) {
      if (listener.Threshold(ear, f) > lossAboveDb) return true;
    }
  }
  return false;
}

std::string ClinicalCriterion::Describe() const {
  char level[32];
  std::snprintf(level, sizeof level, "%g", lossAboveDb);
  if (!onlyFrequencies.empty()) {
    std::string list;
    for (std::size_t i = 0; i < onlyFrequencies.size(); ++i) {
      list += (i == 0                            ? ""
               : i + 1 == onlyFrequencies.size() ? " or "
                                                 : ", ") +
              std::to_string(onlyFrequencies[i]);
    }
    return "any threshold at " + list + " Hz above " + level + " dB HL";
  }
  return std::string("any threshold at 500, 1000, 2000") +
         (includeHighFrequencies ? ", 4000, 6000 or 8000" : " or 4000") + " Hz above " + level +
         " dB HL";
}

}  // namespace simulation
