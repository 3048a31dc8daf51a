// A class list from a CSV text: one child a row with an ID, a name, a date of
// birth ("yyyy-MM-dd") or an age in years, and a class. Fields are separated
// by commas (or by semicolons, as some spreadsheets write them, when the
// first row has a semicolon and no comma) and may be quoted with double
// quotes (a doubled quote inside one is a quote). A first row naming the
// columns ("id", "name", "date of birth" / "dob" / "birth date" / "age",
// "class", in any order and case) is a header; without one the columns are
// in that order. A UTF-8 byte order mark is skipped, blank rows too.
#pragma once

#include <cstddef>
#include <string_view>

#include "class_list/class_list.hpp"

namespace class_list {

/// The most rows a list may have (a district's whole year of one school fits).
inline constexpr std::size_t kMaxRows = 20000;

/// Throws ClassListError naming the first bad row: a missing or too long
/// ID, name or class, a date that is not a real day, a birth date after
/// `today`, an age outside 1..120, a row with too few or too many fields, an
/// unterminated quote, the same ID twice in one class, no row at all.
[[nodiscard]] ClassList ReadClassListCsv(std::string_view text, const CalendarDate& today);

}  // namespace class_list
