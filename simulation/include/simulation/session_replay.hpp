// Reads back a session log text (the summary, then the framed JSON log) and
// plays it again on a fresh tone list of the logged kind with the logged
// settings, supplying the logged tones, play times and touches, so that the
// same summary and results come out.
#pragma once

#include <memory>
#include <stdexcept>
#include <string>

#include "audiometry/tone_list.hpp"

namespace simulation {

/// A log that cannot be replayed; what() says where and why.
class ReplayError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// The replayed list. The library's clock follows the logged entries' times
/// during the replay and is left at the last one, so that results made right
/// afterwards carry the time of the original; call Clock::Reset() when done.
[[nodiscard]] std::shared_ptr<ORVHearingHelpers::ORVAudioToneList> ReplaySessionLog(
    const std::string& sessionLogText);

}  // namespace simulation
