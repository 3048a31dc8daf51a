// What the round end does with a round that failed its check (none of its last
// tones touched): the first failure offers the round again, so that a child
// who got up and went away is brought back; a second failure in a row of a
// child who still touches is a child who cannot hear the soft tones, and
// playing the round again would only send them round and round: the round is
// kept with what it logged and the test goes on.
#pragma once

#include <memory>
#include <string>

#include "audiometry/tone_list.hpp"

namespace game {

/// The text of the session log's note and the debug line for a kept round.
[[nodiscard]] std::string KeptRoundNote(int round);

/// Called after `round` failed its check; true when it is kept.
bool KeepFailedRound(const std::shared_ptr<ORVHearingHelpers::ORVAudioToneList>& list, int round);

}  // namespace game
