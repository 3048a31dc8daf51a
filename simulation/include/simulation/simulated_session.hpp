// One whole test session played by a simulated child, through the calling
// order the game uses (GetNextToneForRound until nothing, LogTonePlay,
// LogTouch, ValidateRound) on a virtual clock with the game's timing: its
// random waits, the wait started again by a touch before the tone, and the
// pauses for its voice lines. A round that fails its check is played again,
// as the game offers it again.
#pragma once

#include <cstdint>
#include <memory>

#include "audiometry/results.hpp"
#include "audiometry/session_info.hpp"
#include "audiometry/tone_list.hpp"
#include "base/date_time.hpp"
#include "simulation/listener.hpp"
#include "simulation/screening_method.hpp"

namespace simulation {

struct SessionOptions {
  /// What the screener enters (the age; an empty session ID names the session
  /// "sim-" and the seed).
  ORVHearingHelpers::SessionInfo child;
  uint64_t seed = 1;
  /// Wall-clock time at which the session starts (local time).
  ORVUtilities::DateTime start =
      ORVUtilities::DateTime::FromParts(2026, 1, 5, 9, 0, 0, 0, ORVUtilities::DateTimeKind::Local);
  /// A round failed this many times in a row is given up, as a screener would.
  int maxAttemptsPerRound = 3;
};

struct SessionOutcome {
  std::shared_ptr<ORVHearingHelpers::ORVAudioToneList> list;
  /// Nothing when the session ended without enough data.
  std::shared_ptr<ORVHearingHelpers::ORVResults> results;
  int tonesPlayed = 0;
  int roundsPlayed = 0;
  int roundsFailed = 0;
  /// The child's playing time, the tutorial and the voice lines included.
  double minutes = 0.0;
};

/// Plays a session. The library's clock and the thread's generator are taken
/// over for the session (seeded from `options.seed`); the clock goes back to
/// the system clock afterwards.
[[nodiscard]] SessionOutcome RunSession(const MethodSettings& settings, Listener& listener,
                                        const SessionOptions& options);

}  // namespace simulation
