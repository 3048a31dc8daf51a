// Who is tested: what the screener enters before a test. The simulated
// sessions and the simulated child carry it in this one form; the flow's
// tester fields, the tone list and the results hold the same three fields
// under their own names.
#pragma once

#include <string>

namespace ORVHearingHelpers {

/// The age of a child whose age the screener did not enter.
inline constexpr int kAgeNotEntered = 0;

/// Whether `age` is an age the age rules apply to. Every "not entered" form
/// fails it: kAgeNotEntered, any negative age, and the smallest int that a
/// new tone list starts with.
[[nodiscard]] constexpr bool AgeEntered(int age) {
  return age >= 1;
}

struct SessionInfo {
  /// Empty: the program names the session itself.
  std::string sessionID;
  int age = kAgeNotEntered;
  std::string gender;
};

}  // namespace ORVHearingHelpers
