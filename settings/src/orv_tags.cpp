#include "settings/orv_tags.hpp"

namespace settings {

std::string to_string(ORVTags tag) {
  switch (tag) {
    case ORVTags::AmbientNoiseToggleSetting:
      return "AmbientNoiseToggleSetting";
    case ORVTags::calib_version:
      return "calib_version";
    case ORVTags::calibrationSetting:
      return "calibrationSetting";
    case ORVTags::headphoneType:
      return "headphoneType";
  }
  return std::to_string(static_cast<int32_t>(tag));
}

}  // namespace settings
