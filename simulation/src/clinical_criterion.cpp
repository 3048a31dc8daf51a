#include "simulation/clinical_criterion.hpp"

#include <cstdio>

namespace simulation {

using ORVHearingHelpers::EarSide;

std::vector<int> ClinicalCriterion::Frequencies() const {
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
  return std::string("any threshold at 500, 1000, 2000") +
         (includeHighFrequencies ? ", 4000, 6000 or 8000" : " or 4000") + " Hz above " + level +
         " dB HL";
}

}  // namespace simulation
