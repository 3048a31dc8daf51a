// An instant as ticks of 100 ns since 0001-01-01T00:00:00 of its kind's wall
// time. Local conversions use the operating system's offset for that instant
// (TZ is honoured; call tzset() after changing TZ in a running process).
// Now() and UtcNow() read ORVUtilities::Clock, never the system clock directly.
#pragma once

#include <compare>
#include <cstdint>

#include "audiometry/time_span.hpp"

namespace ORVUtilities {

enum class DateTimeKind { Unspecified = 0, Utc = 1, Local = 2 };

class DateTime {
 public:
  static constexpr int64_t MaxTicks = 3'155'378'975'999'999'999;      // 9999-12-31T23:59:59.9999999
  static constexpr int64_t UnixEpochTicks = 621'355'968'000'000'000;  // 1970-01-01T00:00:00

  /// The minimum value: 0001-01-01T00:00:00, unspecified kind.
  constexpr DateTime() = default;

  [[nodiscard]] static constexpr DateTime MinValue() { return DateTime(); }
  [[nodiscard]] static constexpr DateTime MaxValue() {
    return FromTicks(MaxTicks, DateTimeKind::Unspecified);
  }
  /// Ticks outside the representable range are clamped to it.
  [[nodiscard]] static constexpr DateTime FromTicks(int64_t ticks, DateTimeKind kind) {
    DateTime dt;
    dt.ticks_ = ticks < 0 ? 0 : (ticks > MaxTicks ? MaxTicks : ticks);
    dt.kind_ = kind;
    return dt;
  }
  /// A calendar date and time of the given kind; fields out of range give MinValue().
  [[nodiscard]] static DateTime FromParts(int year, int month, int day, int hour = 0,
                                          int minute = 0, int second = 0, int64_t fractionTicks = 0,
                                          DateTimeKind kind = DateTimeKind::Unspecified);

  /// The current local time, read through Clock.
  [[nodiscard]] static DateTime Now();
  /// The current UTC time, read through Clock.
  [[nodiscard]] static DateTime UtcNow();

  [[nodiscard]] constexpr int64_t Ticks() const { return ticks_; }
  [[nodiscard]] constexpr DateTimeKind Kind() const { return kind_; }

  [[nodiscard]] DateTime AddTicks(int64_t ticks) const;
  /// Rounded to the nearest tick.
  [[nodiscard]] DateTime AddMilliseconds(double milliseconds) const;
  [[nodiscard]] DateTime AddSeconds(double seconds) const;

  /// Unspecified converts as if it were local; UTC is returned unchanged.
  [[nodiscard]] DateTime ToUniversalTime() const;
  /// Unspecified converts as if it were UTC; local is returned unchanged.
  [[nodiscard]] DateTime ToLocalTime() const;
  /// The local zone's offset from UTC at this instant (zero for a UTC value).
  [[nodiscard]] TimeSpan UtcOffset() const;

  // Calendar fields of the wall time of this value's kind.
  [[nodiscard]] int Year() const;
  [[nodiscard]] int Month() const;
  [[nodiscard]] int Day() const;
  [[nodiscard]] int Hour() const;
  [[nodiscard]] int Minute() const;
  [[nodiscard]] int Second() const;
  /// Ticks past the whole second, 0 .. 9,999,999.
  [[nodiscard]] int64_t FractionTicks() const { return ticks_ % TimeSpan::TicksPerSecond; }

  /// Compares instants by ticks alone, whatever their kinds (as the session log does).
  constexpr bool operator==(const DateTime& other) const { return ticks_ == other.ticks_; }
  constexpr auto operator<=>(const DateTime& other) const { return ticks_ <=> other.ticks_; }

  constexpr TimeSpan operator-(const DateTime& other) const {
    return TimeSpan(ticks_ - other.ticks_);
  }
  [[nodiscard]] DateTime operator+(TimeSpan span) const { return AddTicks(span.Ticks()); }
  [[nodiscard]] DateTime operator-(TimeSpan span) const { return AddTicks(-span.Ticks()); }

 private:
  int64_t ticks_ = 0;
  DateTimeKind kind_ = DateTimeKind::Unspecified;
};

}  // namespace ORVUtilities
