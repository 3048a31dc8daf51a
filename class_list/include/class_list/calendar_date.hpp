// A day of the calendar (a date of birth, the day of a test), without a time
// or a zone, and a child's age in whole years on a given day.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "base/date_time.hpp"

namespace class_list {

struct CalendarDate {
  int year = 0;
  int month = 0;
  int day = 0;

  /// "yyyy-MM-dd".
  [[nodiscard]] std::string ToString() const;
  /// The local day of `instant`.
  [[nodiscard]] static CalendarDate Of(const ORVUtilities::DateTime& instant);
  /// A real day written "yyyy-MM-dd" (years 1900..9999); nothing otherwise.
  [[nodiscard]] static std::optional<CalendarDate> Parse(std::string_view text);

  auto operator<=>(const CalendarDate&) const = default;
};

/// Whole years from `birth` to `on`: the birthday of a child born on 29
/// February falls on 1 March in other years. Negative when `on` is earlier.
[[nodiscard]] int AgeInYears(const CalendarDate& birth, const CalendarDate& on);

}  // namespace class_list
