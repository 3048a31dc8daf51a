// The children of one or more classes, as a school's list gives them, and the
// screener's entry of the child about to be tested.
//
// Texts shown to people (IDs, names, class names) are kept as they were
// given, apart from the limits below; whoever shows them treats them as
// text, never as markup.
#pragma once

#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "class_list/calendar_date.hpp"

namespace class_list {

/// The longest child ID and class name (characters), as the session log
/// keeps the ID; a child's name may be longer.
inline constexpr std::size_t kMaxIdLength = 64;
inline constexpr std::size_t kMaxNameLength = 100;
/// The ages a test can be given (0 stands for "not entered" in the results).
inline constexpr int kMinAge = 1;
inline constexpr int kMaxAge = 120;

struct ClassChild {
  std::string id;
  std::string name;
  std::string className;
  /// One of the two is set: a date of birth gives the age on the test's day.
  std::optional<CalendarDate> birthDate;
  std::optional<int> age;

  /// The age on `day`: from the date of birth when there is one.
  [[nodiscard]] int AgeOn(const CalendarDate& day) const;
};

/// Every child of a list, in the list's order.
struct ClassList {
  std::vector<ClassChild> children;

  /// The class names in order of first appearance.
  [[nodiscard]] std::vector<std::string> ClassNames() const;
  /// The child of that class and ID, or nullptr.
  [[nodiscard]] const ClassChild* Find(std::string_view className, std::string_view id) const;
};

/// A list that cannot be read; what() names the row (counted from 1, the
/// header included) and what is wrong with it.
class ClassListError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// A text fit for an ID, a name or a class: trimmed of spaces, no control
/// characters, valid UTF-8, at most `maxLength` characters. Nothing when it
/// is not; `why` then says what is wrong.
[[nodiscard]] std::optional<std::string> CleanField(std::string_view text, std::size_t maxLength,
                                                    std::string& why);

/// What is wrong with one entry of the screener's screen.
enum class EntryProblem {
  none = 0,
  missingId,
  badId,
  badAge,
  badBirthDate,
  futureBirthDate,
  ageOutOfRange,
  badGender,
};
/// The member's name ("missingId", ...).
[[nodiscard]] std::string to_string(EntryProblem problem);

/// The child about to be tested, as the screener entered it.
struct ChildEntry {
  std::string id;
  int age = 0;
  /// "female", "male" or "" (not given).
  std::string gender;
};

/// Reads the screener's fields: an ID (required), an age in years or a date
/// of birth ("yyyy-MM-dd", the age then counted on `today`), and a gender
/// (empty, or f / m / female / male / girl / boy, in any case, or 女 / 男).
/// Sets `problem` and gives nothing when a field is wrong.
[[nodiscard]] std::optional<ChildEntry> ReadChildEntry(std::string_view id,
                                                       std::string_view ageOrBirthDate,
                                                       std::string_view gender,
                                                       const CalendarDate& today,
                                                       EntryProblem& problem);

}  // namespace class_list
