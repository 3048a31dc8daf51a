#include "audiometry/threshold_type.hpp"

#include <limits>

#include "audiometry/orv_const.hpp"

namespace ORVHearingHelpersDynamic {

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
    // Half a ladder step beyond the ladder, like the static method's edge values.
    case ThresholdTypeEnum::AboveMax:
      return value + 5;
    case ThresholdTypeEnum::BelowMin:
      return value - 5;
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
  return left.value - right.value;
}

}  // namespace ORVHearingHelpersDynamic
