// The room a simulated child is tested in: a steady noise per octave band
// and, on top of it, bursts (voices, a door, children passing) that come at
// random. The noise masks the child's thresholds; the game, when it measures
// the room, holds its tones while the room is too loud.
//
// The rooms are typical values, not measurements (ANSI S12.60 asks for at
// most 35 dBA in an empty classroom; a school's rooms vary by 20 dB with what
// goes on in them):
//   quiet      a quiet office or nurse's room, about 27 dBA, steady
//   classroom  children working at the back of the room, about 37 dBA, and
//              voices or chairs (+12 dB) twice a minute for 3 s
//   corridor   a quiet room (about 31 dBA) beside a corridor whose noise
//              (+26 dB, about 57 dBA) comes in four times a minute for 6 s
// Masking: a band at the level of ANSI S3.1's ears-covered limit shifts a
// threshold of 0 dB HL by 2 dB, the standard's own criterion, so the band's
// masked threshold is its level less that limit less 2.3 dB, and it adds to
// the child's own threshold as powers do.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "audiometry/ambient_noise_limits.hpp"
#include "base/random.hpp"

namespace simulation {

using BandLevels = std::array<double, ORVHearingHelpers::AmbientNoiseLimits::BandCount>;

struct Room {
  std::string name;
  /// The steady noise, dB SPL per octave band (500, 1000, 2000, 4000 Hz).
  BandLevels steadyDb{};
  double burstsPerMinute = 0;
  double burstSeconds = 0;
  /// Every band's rise during a burst.
  double burstRiseDb = 0;

  /// "corridor: 30, 27, 23, 19 dB SPL at 500-4000 Hz; +26 dB 4 a minute for 6 s".
  [[nodiscard]] std::string Describe() const;
};

/// "quiet", "classroom", "corridor".
[[nodiscard]] std::vector<std::string> RoomNames();
[[nodiscard]] std::optional<Room> RoomByName(const std::string& name);
/// A room's name, a steady level in every band ("45"), or levels per band
/// ("500=45,1000=40,2000=35,4000=30", bands left out at the nearest given).
/// Throws std::invalid_argument naming what is wrong.
[[nodiscard]] Room ParseRoom(const std::string& text);

/// The masked threshold (dB HL) of a tone of `freqHz` in its band's noise.
[[nodiscard]] double MaskedThresholdDbHL(int freqHz, const BandLevels& levels);
/// A threshold of `thresholdDbHL` with the room's masking added (as powers).
[[nodiscard]] double ThresholdInNoise(double thresholdDbHL, int freqHz, const BandLevels& levels);

/// One session's room: the steady noise and its bursts, drawn from a seed as
/// time goes on.
class RoomNoise {
 public:
  RoomNoise(Room room, uint64_t seed);
  [[nodiscard]] const Room& room() const { return room_; }
  /// The levels at `seconds` after the session began.
  [[nodiscard]] BandLevels LevelsAt(double seconds);
  /// The loudest level of each band between the two times.
  [[nodiscard]] BandLevels LoudestBetween(double fromSeconds, double toSeconds);
  /// The latest end of a burst that overlaps the two times; nothing when none does.
  [[nodiscard]] std::optional<double> LastBurstEndBetween(double fromSeconds, double toSeconds);

 private:
  void DrawUntil(double seconds);
  Room room_;
  ORVUtilities::Random random_;
  std::vector<double> burstStarts_;
  double drawnUntil_ = 0;
};

}  // namespace simulation
