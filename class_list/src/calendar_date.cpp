#include "class_list/calendar_date.hpp"

#include <charconv>
#include <cstdio>

namespace class_list {

namespace {

bool LeapYear(int year) {
  return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DaysInMonth(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && LeapYear(year) ? 29 : kDays[month - 1];
}

bool Digits(std::string_view text, int& value) {
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
  }
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size();
}

}  // namespace

std::string CalendarDate::ToString() const {
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", year, month, day);
  return text;
}

CalendarDate CalendarDate::Of(const ORVUtilities::DateTime& instant) {
  const ORVUtilities::DateTime local = instant.ToLocalTime();
  return {local.Year(), local.Month(), local.Day()};
}

std::optional<CalendarDate> CalendarDate::Parse(std::string_view text) {
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
  CalendarDate date;
  if (!Digits(text.substr(0, 4), date.year) || !Digits(text.substr(5, 2), date.month) ||
      !Digits(text.substr(8, 2), date.day)) {
    return std::nullopt;
  }
  if (date.year < 1900 || date.month < 1 || date.month > 12 || date.day < 1 ||
      date.day > DaysInMonth(date.year, date.month)) {
    return std::nullopt;
  }
  return date;
}

int AgeInYears(const CalendarDate& birth, const CalendarDate& on) {
  int age = on.year - birth.year;
  // This year's birthday; 29 February counts as 1 March in a common year.
  int month = birth.month;
  int day = birth.day;
  if (month == 2 && day == 29 && !LeapYear(on.year)) {
    month = 3;
    day = 1;
  }
  if (on.month < month || (on.month == month && on.day < day)) --age;
  return age;
}

}  // namespace class_list
