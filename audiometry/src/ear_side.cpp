#include "audiometry/ear_side.hpp"

namespace ORVHearingHelpers {

std::string to_string(EarSide ear) {
  switch (ear) {
    case EarSide::Left:
      return "Left";
    case EarSide::Right:
      return "Right";
  }
  return std::to_string(static_cast<int>(ear));
}

}  // namespace ORVHearingHelpers
