// How loud a room may be for this screen, band by band, and what a room's
// band levels mean for the test: the category a measurement falls in, and
// the text of the session log's note on the room at each tone.
//
// The limits are the maximum permissible ambient noise levels of ANSI S3.1
// (ANSI/ASA S3.1-1999 (R2018), Table 1: ears covered by supra-aural
// earphones, octave bands, any of its three test frequency ranges):
//   500 Hz 21 dB SPL, 1000 Hz 26, 2000 Hz 34, 4000 Hz 37,
// levels at which the room shifts a threshold of 0 dB HL by at most 2 dB.
// They build on the mean attenuation of supra-aural audiometric earphones
// (TDH-39/49 in MX-41/AR or model 51 cushions): 7, 15, 26 and 32 dB at those
// bands, so the game assumes headphones that keep out as much; open or
// loosely fitting headphones keep out less, and a room that the meter calls
// quiet may then still mask.
// (Table reproduced in https://www.manualshelf.com/manual/aearo/0808b/
// installation-operation-manual-english/page-16.html; the attenuation in
// https://www.easymanua.ls/interacoustics/ac40/manual?p=14.)
//
// The standard's rule for a test whose lowest level is X dB HL is its
// values plus X. The game's tones start at 20 dB HL and pass at 20 dB HL, and
// a child who hears normally at 10 dB HL must still hear them, so the meter
// compares with the values plus 10 dB (31, 36, 44, 47 dB SPL): the room
// shifts such a child's threshold by at most 2 dB. The two microphone
// thresholds (MicWarnSetting, MicTooLoudSetting) are decibels over these
// levels: with the defaults 4 and 8 the game holds its tones before any band
// reaches the standard's own limit for a 20 dB HL screen (plus 20 dB).
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "audiometry/ambient_noise_category.hpp"
#include "audiometry/ear_side.hpp"

namespace ORVHearingHelpers {

class ORVLogger;

struct AmbientNoiseLimits {
  static constexpr std::size_t BandCount = 4;
  /// The octave bands the meter measures, by centre frequency.
  static constexpr std::array<int, BandCount> BandsHz{500, 1000, 2000, 4000};
  /// ANSI S3.1-1999 (R2018), ears covered, supra-aural earphones, octave
  /// bands, testing down to 0 dB HL (dB SPL).
  static constexpr std::array<float, BandCount> EarsCoveredMpanlDb{21, 26, 34, 37};
  /// The supra-aural earphones' mean attenuation those values assume (dB).
  static constexpr std::array<float, BandCount> AssumedHeadphoneAttenuationDb{7, 15, 26, 32};
  /// The hearing level the comparison keeps within 2 dB (dB HL).
  static constexpr float ProtectedHearingLevelDbHL = 10;

  /// The level band `band` is compared with (dB SPL): the standard's value
  /// plus ProtectedHearingLevelDbHL.
  [[nodiscard]] static float PermissibleLevelDb(std::size_t band);
  /// The band whose noise masks a tone of `freqHz`: its own octave band, the
  /// 4000 Hz band for 3000 Hz (which lies in it) and for 6000 and 8000 Hz (no
  /// higher band is measured).
  [[nodiscard]] static std::size_t BandFor(int freqHz);
};

/// The category of a band level: `quiet` up to `warnDb` over its permissible
/// level, `moderate` up to `tooLoudDb` over it, `noisey` above. A level that
/// is not a number is `NA`.
[[nodiscard]] AmbientNoiseCategory BandCategory(std::size_t band, float levelDb, float warnDb,
                                                float tooLoudDb);
/// The louder of two categories (`NA` below `quiet`).
[[nodiscard]] AmbientNoiseCategory WorseCategory(AmbientNoiseCategory a, AmbientNoiseCategory b);

/// The room at the start of one tone, as the session log notes it in an
/// Information entry.
struct ToneNoise {
  EarSide ear = EarSide::Left;
  int freqHz = 0;
  int levelDb = 0;
  /// The worst band's category.
  AmbientNoiseCategory category = AmbientNoiseCategory::NA;
  std::array<float, AmbientNoiseLimits::BandCount> bandLevelsDb{};
  std::array<AmbientNoiseCategory, AmbientNoiseLimits::BandCount> bandCategories{};
  /// Whether the levels rest on the screener's reference level, not on a
  /// typical microphone's sensitivity.
  bool calibrated = false;

  /// One line: "Ambient noise at tone Left 1000 Hz 40 dB: moderate; 500 Hz
  /// 38.5 dB SPL quiet, 1000 Hz 44.1 dB SPL moderate, 2000 Hz 30.2 dB SPL
  /// quiet, 4000 Hz 25.0 dB SPL quiet; calibrated" (or "; not calibrated").
  [[nodiscard]] std::string ToText() const;
  /// The note back from its text; nothing for any other text.
  [[nodiscard]] static std::optional<ToneNoise> FromText(const std::string& text);
  /// Whether the room may have masked this tone: the band that masks its
  /// frequency was over its permissible level by more than the warning margin.
  [[nodiscard]] bool MayHaveMasked() const;
};

/// The notes of a session log, in log order.
[[nodiscard]] std::vector<ToneNoise> ToneNoiseNotes(const ORVLogger& log);
/// The frequencies (ascending, each once) at which the room may have masked
/// a tone of the session.
[[nodiscard]] std::vector<int> NoiseAffectedFrequencies(const ORVLogger& log);

}  // namespace ORVHearingHelpers
