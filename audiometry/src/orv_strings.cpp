#include "audiometry/orv_strings.hpp"

namespace ORVHearingHelpers {

std::string ORVStrings::HzToString(int hz) {
  if (hz >= 125 && hz <= 374) return "\u00BCk";
  if (hz >= 375 && hz <= 624) return "\u00BDk";
  if (hz >= 625 && hz <= 874) return "\u00BEk";
  // Widened so that the largest frequencies do not overflow.
  return std::to_string((static_cast<long long>(hz) + 500) / 1000) + "k";
}

}  // namespace ORVHearingHelpers
