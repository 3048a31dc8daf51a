// One whole test session played by a simulated child, through the calling
// order the game uses (GetNextToneForRound until nothing, LogTonePlay,
// LogTouch, ValidateRound) on a virtual clock with the game's timing: its
// random waits, the wait started again by a touch before the tone, and the
// pauses for its voice lines. A round that fails its check is played again,
// as the game offers it again.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "audiometry/results.hpp"
#include "audiometry/session_info.hpp"
#include "audiometry/tone_list.hpp"
#include "base/date_time.hpp"
#include "simulation/listener.hpp"
#include "simulation/room.hpp"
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
  /// The room; none: silence, and nothing measured.
  std::optional<Room> room;
  /// The game measures the room and holds a tone while it is too loud (the
  /// noise meter on), as NoiseMonitor does: a band more than `tooLoudDb` over
  /// its permissible level holds the tone until a second after it is quiet
  /// again; the voice asks for quiet (again 8 s after each time), and the tone
  /// comes after a new wait.
  bool holdWhileTooLoud = true;
  float warnDb = 4;
  float tooLoudDb = 8;
  /// A screener who has waited this long for quiet in one test gives it up.
  double giveUpAfterHeldMinutes = 10;
};

struct SessionOutcome {
  std::shared_ptr<ORVHearingHelpers::ORVAudioToneList> list;
  /// Nothing when the session ended without enough data.
  std::shared_ptr<ORVHearingHelpers::ORVResults> results;
  int tonesPlayed = 0;
  /// Releases that carried no tone (the screening's).
  int catchReleases = 0;
  int roundsPlayed = 0;
  int roundsFailed = 0;
  /// The child's playing time, the tutorial and the voice lines included.
  double minutes = 0.0;
  /// Tones the game held for quiet, and the minutes they waited.
  int tonesHeld = 0;
  double heldMinutes = 0.0;
  /// Given up in a room that stayed too loud (no results).
  bool abandoned = false;
};

/// Plays a session. The library's clock and the thread's generator are taken
/// over for the session (seeded from `options.seed`); the clock goes back to
/// the system clock afterwards.
[[nodiscard]] SessionOutcome RunSession(const MethodSettings& settings, Listener& listener,
                                        const SessionOptions& options);

}  // namespace simulation
