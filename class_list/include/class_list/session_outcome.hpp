// What a test's session log (the text the device archives) says about the
// test, read without replaying it: the device keeps it for its class list's
// statuses, the server for the tests it receives. It sets no process-wide
// state (clock, GUID source), so any number of logs can be read at once.
//
// The session's ID, age and gender come from its last results entry when it
// has one (they may be typed after the session began), otherwise from its
// set-up. The results are the log's own results entry.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace class_list {

/// A text that is no session log, or one this server cannot keep.
class SessionLogError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct SessionOutcome {
  std::string sessionGuid;
  std::string childId;
  int age = 0;
  std::string gender;
  std::string headphones;
  /// "classic", "quick" or "functional".
  std::string method;
  /// The session's start as the log gives it (UTC, "yyyy-MM-ddTHH:mm:ss.fffffffZ").
  std::string startedAt;
  /// The same as ticks of 100 ns since 0001-01-01 UTC, for ordering.
  int64_t startedTicks = 0;

  int roundsPlanned = 0;
  int roundsPassed = 0;
  int tonesPlayed = 0;
  int tonesHeard = 0;
  /// Touches outside every tone's response window.
  int strayTouches = 0;
  /// Tested frequencies without a threshold, both ears counted.
  int missingThresholds = 0;
  /// The loudest level the session could play (dB HL).
  int highestLevel = 0;

  bool hasResults = false;
  /// Every planned round was played and passed its check, and there are results.
  bool finished = false;
  bool reliable = false;
  bool passed = false;
  /// Member names of the hearing-loss categories; "not_set" without results.
  std::string category = "not_set";
  std::string categoryLeft = "not_set";
  std::string categoryRight = "not_set";
  std::optional<int> ptaLeft;
  std::optional<int> ptaRight;
  std::vector<int> frequencies;
  /// Per frequency; the no-threshold value 2147483647 where there is none.
  std::vector<int> thresholdsLeft;
  std::vector<int> thresholdsRight;
};

/// Throws SessionLogError naming what is missing or wrong.
[[nodiscard]] SessionOutcome ReadSessionOutcome(std::string_view sessionLog);

/// "yyyy-MM-ddTHH:mm:ss[.f...]Z" as ticks since 0001-01-01 UTC; nothing when it is not one.
[[nodiscard]] std::optional<int64_t> ParseUtcTicks(std::string_view text);

/// "500,1000" and back; an entry that is not a number is dropped.
[[nodiscard]] std::string JoinNumbers(const std::vector<int>& numbers);
[[nodiscard]] std::vector<int> SplitNumbers(std::string_view text);

}  // namespace class_list
