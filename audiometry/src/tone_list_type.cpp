#include "audiometry/tone_list_type.hpp"

namespace ORVHearingHelpers::detail {

std::string to_string(ToneListType type) {
  switch (type) {
    case ToneListType::StaticRandomList:
      return "StaticRandomList";
    case ToneListType::DynamicList:
      return "DynamicList";
    case ToneListType::ScreeningList:
      return "ScreeningList";
  }
  return std::to_string(static_cast<int>(type));
}

}  // namespace ORVHearingHelpers::detail
