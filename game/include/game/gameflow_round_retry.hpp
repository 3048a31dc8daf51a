// What the round end does with a round that failed its check (none of its
// last tones touched). Offered again when the child seems to have stopped
// playing: it had touched most of the earlier tones as loud as one of those it
// did not touch, at that ear and frequency, or it has touched no tone at all
// yet and this is its first failed round. Otherwise the child cannot hear those soft
// tones, and playing the round again would only send it round and round: the
// round is kept with what it logged and the test goes on. A round's third
// failure is kept in any case, as a screener would.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "audiometry/tone_list.hpp"
#include "base/date_time.hpp"

namespace game {

/// Tries of one round after which a failure is kept whatever it looks like.
inline constexpr int kMaxTriesOfARound = 3;

/// The text of the session log's note and the debug line for a kept round.
[[nodiscard]] std::string KeptRoundNote(int round, const std::string& why);

/// The failed tries of the current round of one test; the flow keeps one.
/// A new test, or without a test number a new list or session, starts it
/// again.
struct FailedRoundMemory {
  std::weak_ptr<ORVHearingHelpers::ORVAudioToneList> list;
  /// The list is used again for the next child: its session starts anew.
  ORVUtilities::DateTime session;
  std::optional<int> test;
  int round = -1;
  int failures = 0;
  /// The one try a test gives a child who has touched no tone yet.
  bool untouchedRetryGiven = false;

  /// Whether it remembers the test `otherTest`, or without one, `other`'s session.
  [[nodiscard]] bool Of(const std::shared_ptr<ORVHearingHelpers::ORVAudioToneList>& other,
                        const std::optional<int>& otherTest) const;
};

/// Called after `round` failed its check; true when it is kept. `memory`
/// holds the earlier tries. `test` names the test the list serves: round 1
/// played again comes with a new list (its tutorial's end makes one) in the
/// same test. Without it, a new list is a new test.
bool KeepFailedRound(FailedRoundMemory& memory,
                     const std::shared_ptr<ORVHearingHelpers::ORVAudioToneList>& list, int round,
                     std::optional<int> test = std::nullopt);

}  // namespace game
