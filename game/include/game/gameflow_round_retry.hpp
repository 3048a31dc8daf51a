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

namespace game {

/// Tries of one round after which a failure is kept whatever it looks like.
inline constexpr int kMaxTriesOfARound = 3;

/// The text of the session log's note and the debug line for a kept round.
[[nodiscard]] std::string KeptRoundNote(int round, const std::string& why);

/// Called after `round` failed its check; true when it is kept. `test` names
/// the test the list serves: round 1 played again comes with a new list (its
/// tutorial's end makes one) in the same test. Without it, a new list is a
/// new test.
bool KeepFailedRound(const std::shared_ptr<ORVHearingHelpers::ORVAudioToneList>& list, int round,
                     std::optional<int> test = std::nullopt);

}  // namespace game
