#include "audiometry/threshold_type.hpp"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "audiometry/orv_const.hpp"

namespace ORVHearingHelpersDynamic {
namespace {

// Levels are plain ints, so sums and differences of them are formed in 64 bits
// and held at the int limits rather than wrapping.
int ClampToInt(int64_t number) {
  return static_cast<int>(std::clamp<int64_t>(number, std::numeric_limits<int>::min(),
                                              std::numeric_limits<int>::max()));
}

}  // namespace

std::string to_string(ThresholdTypeEnum type) {
  switch (type) {
    case ThresholdTypeEnum::InsufficientData:
      return "InsufficientData";
    case ThresholdTypeEnum::Value:
      return "Value";
    case ThresholdTypeEnum::AboveMax:
      return "AboveMax";
    case ThresholdTypeEnum::BelowMin:
      return "BelowMin";
  }
  return std::to_string(static_cast<int>(type));
}

int ThresholdType::ToInt() const {
  switch (tType) {
    case ThresholdTypeEnum::Value:
      return value;
    // A fixed 5 dB beyond the ladder's edge (half a step of the default 10 dB
    // ladder, like the static method's edge values), whatever the band's step.
    case ThresholdTypeEnum::AboveMax:
      return ClampToInt(int64_t{value} + 5);
    case ThresholdTypeEnum::BelowMin:
      return ClampToInt(int64_t{value} - 5);
    case ThresholdTypeEnum::InsufficientData:
      break;
  }
  return std::numeric_limits<int>::max();
}

std::string ThresholdType::ToString() const {
  switch (tType) {
    case ThresholdTypeEnum::InsufficientData:
      return ORVUtilities::ORVConst::InsufficientDataStr;
    case ThresholdTypeEnum::Value:
      return std::to_string(value);
    case ThresholdTypeEnum::AboveMax:
      return ">" + std::to_string(value);
    case ThresholdTypeEnum::BelowMin:
      return "<" + std::to_string(value);
  }
  return "";
}

bool ThresholdType::AreComparable(const ThresholdType& left, const ThresholdType& right) {
  return left.tType != ThresholdTypeEnum::InsufficientData &&
         right.tType != ThresholdTypeEnum::InsufficientData;
}

int ThresholdType::CompareThreshold(const ThresholdType& left, const ThresholdType& right) {
  return ClampToInt(int64_t{left.value} - right.value);
}

}  // namespace ORVHearingHelpersDynamic
