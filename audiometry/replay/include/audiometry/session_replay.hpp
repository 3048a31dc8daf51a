// Reads back a session log text (the summary, then the framed JSON log) and
// plays it again on a fresh tone list of the logged kind with the logged
// settings, supplying the logged tones, play times and touches, so that the
// same summary and results come out. A log may have been edited by hand or
// damaged: every number in it is checked against the range it may take, and a
// log outside them is refused with the field's name.
#pragma once

#include <cstddef>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "audiometry/tone_list.hpp"

namespace ORVHearingHelpers {

/// A log that cannot be replayed; what() says where and why.
class ReplayError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// The longest session log text read: a whole test's log is well under a
/// megabyte, so anything longer is no session log.
inline constexpr std::size_t kMaxSessionLogBytes = 16u << 20;

/// The text of the session log file at `path`, read no further than
/// kMaxSessionLogBytes (so an endless input such as /dev/zero is refused too).
[[nodiscard]] std::string ReadSessionLogFile(const std::string& path);

/// The replayed list, the same in every run for the same text (the shuffles
/// of the replay are seeded from the log; the thread's generator is left as
/// it was). The library's clock follows the logged entries' times
/// during the replay and is left at the last one, so that results made right
/// afterwards carry the time of the original; call Clock::Reset() when done.
[[nodiscard]] std::shared_ptr<ORVHearingHelpers::ORVAudioToneList> ReplaySessionLog(
    const std::string& sessionLogText);

/// The texts of the log's Information entries, in order (the game's notes:
/// each tone's output delay, each round's audio output, tones withdrawn);
/// ReplayError as ReplaySessionLog for a log that cannot be read.
[[nodiscard]] std::vector<std::string> SessionLogNotes(const std::string& sessionLogText);

}  // namespace ORVHearingHelpers
