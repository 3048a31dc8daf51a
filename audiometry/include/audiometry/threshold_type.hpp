// ThresholdType: the classified hearing threshold of one adaptive band, with
// its integer form (the no-threshold value when unclassified) and text form.
#pragma once

#include <string>

namespace ORVHearingHelpersDynamic {

enum class ThresholdTypeEnum : int { InsufficientData = 0, Value = 1, AboveMax = 2, BelowMin = 3 };

/// The member's name, or the decimal number for a value without a name.
[[nodiscard]] std::string to_string(ThresholdTypeEnum type);

/// A threshold as classified by a band: its kind and a level in dB. For
/// `Value` the level is the threshold itself; for `AboveMax` and `BelowMin` it
/// is the ladder's highest or lowest level; for `InsufficientData` it is 0.
class ThresholdType {
 public:
  ThresholdType(ThresholdTypeEnum Ttype, int Value1) : tType(Ttype), value(Value1) {}
  ThresholdType(const ThresholdType&) = default;
  ThresholdType& operator=(const ThresholdType&) = default;
  virtual ~ThresholdType() = default;

  [[nodiscard]] static ThresholdType InsufficientData() {
    return {ThresholdTypeEnum::InsufficientData, 0};
  }
  [[nodiscard]] static ThresholdType Value(int v) { return {ThresholdTypeEnum::Value, v}; }
  [[nodiscard]] static ThresholdType AboveMax(int v) { return {ThresholdTypeEnum::AboveMax, v}; }
  [[nodiscard]] static ThresholdType BelowMin(int v) { return {ThresholdTypeEnum::BelowMin, v}; }

  /// The threshold as one number: `Value` as is, `AboveMax` 5 dB above its
  /// level, `BelowMin` 5 dB below (held at the int limits), `InsufficientData`
  /// 2147483647 (no threshold).
  [[nodiscard]] int ToInt() const;
  /// "NDA", the number, ">" or "<" followed by the number; empty for an unknown kind.
  [[nodiscard]] virtual std::string ToString() const;

  [[nodiscard]] bool MoreSamplesNeeded() const {
    return tType == ThresholdTypeEnum::InsufficientData;
  }

  /// True when neither side is `InsufficientData`.
  [[nodiscard]] static bool AreComparable(const ThresholdType& left, const ThresholdType& right);
  /// left.value - right.value, on the raw levels (not on ToInt), held at the
  /// int limits.
  [[nodiscard]] static int CompareThreshold(const ThresholdType& left, const ThresholdType& right);

  ThresholdTypeEnum tType;
  int value;
};

}  // namespace ORVHearingHelpersDynamic
