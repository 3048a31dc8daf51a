// The settings tags that have a member of their own; every other tag of the
// settings file is written as its text where it is used.
#pragma once

#include <cstdint>
#include <string>

namespace settings {

enum class ORVTags : int32_t {
  AmbientNoiseToggleSetting = 0,
  calib_version = 1,
  calibrationSetting = 2,
  headphoneType = 3,
};

/// The member's name, which is also its tag; the decimal number otherwise.
[[nodiscard]] std::string to_string(ORVTags tag);

}  // namespace settings
