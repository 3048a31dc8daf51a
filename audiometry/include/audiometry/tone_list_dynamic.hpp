// ORVAudioToneListDynamic: the adaptive tone list of the quick and speech
// modes. One staircase (ORVFreqBand) per ear and test frequency; each tone
// request takes the next band of a shuffled rotation, whose staircase picks
// the level. The session keeps the base list's length: the same number of
// tones per round as a planned list with the same settings.
//
// Single-threaded: the game loop calls one operation at a time. Shuffles and
// random tone times come from the calling thread's generator.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "audiometry/audio_tone.hpp"
#include "audiometry/ear_side.hpp"
#include "audiometry/freq_band.hpp"
#include "audiometry/tone_list.hpp"
#include "base/date_time.hpp"

namespace ORVHearingHelpersDynamic {

class ORVAudioToneListDynamic : public ORVHearingHelpers::ORVAudioToneList {
 public:
  using ORVAudioTone = ORVHearingHelpers::ORVAudioTone;
  using EarSide = ORVHearingHelpers::EarSide;

  ORVAudioToneListDynamic();

  /// Drops the bands and the tones, then logs the settings.
  void InitSession() override;
  bool InitTonesForRound(int RoundNum) override;
  /// The next adaptive tone of the round, logged; nothing once the round's
  /// tones were all handed out. `tone`, when given, replaces the adaptive choice.
  std::shared_ptr<ORVAudioTone> GetNextToneForRound(std::shared_ptr<ORVAudioTone> tone) override;
  /// The adaptive choice (makes the bands on the first call of a session).
  /// Nothing when the settings leave no band to test.
  std::shared_ptr<ORVAudioTone> GetNextTone(std::shared_ptr<ORVAudioTone> tone);

  /// The first band of that ear and frequency, or nothing.
  [[nodiscard]] std::shared_ptr<ORVFreqBand> FindFreqBand(EarSide ear, int freq) const;
  /// Index in FreqBandList of the first band of the tone's ear and frequency, or -1.
  [[nodiscard]] int FindFreqBand(const ORVAudioTone& tone) const;

  /// Logs the play and records the tone in the band that gave it.
  void LogTonePlay(std::shared_ptr<ORVAudioTone> tone, ORVUtilities::DateTime dt) override;
  /// Adds the touch to the tone handed out last (if any) and logs it.
  void LogTouch(ORVUtilities::DateTime dt) override;
  /// Also takes the tone out of its band, which counts it no more.
  void LogToneInterrupted(std::shared_ptr<ORVAudioTone> tone, const std::string& why) override;

  /// Classifies every band's threshold.
  void UpdateThresholds();
  /// True when fewer than 3 tones of the session remain, or when no band's
  /// last classification lacks data. False before the bands exist.
  [[nodiscard]] bool DetectSufficientSamples() const;
  bool ResultsAvailable() override;
  /// The one-sided loss pattern over FreqList (left minus right thresholds);
  /// always has a value.
  [[nodiscard]] std::optional<bool> DetectMonauralHearingLoss(int CumulativeDiffThreshold) const;
  /// Report text of a DetectMonauralHearingLoss result, wrapped to 34 characters.
  [[nodiscard]] static std::string MessageMonoralHearingLoss(
      std::optional<bool> bMonauralHearingLoss);

  /// The session's results (nothing before the first tone). Sorts the bands,
  /// logs an "ORVResults" entry and caches it. Throws std::runtime_error
  /// "Frequencies do not match." when the bands do not pair up by frequency.
  std::shared_ptr<ORVHearingHelpers::ORVResults> GetResults() override;
  [[nodiscard]] std::string PlotAudiogramString(bool fullReport);
  std::string SummarizeSessionScoreString(bool fullReport) override;
  /// The summary followed by the framed JSON log.
  std::string SessionLog() override;

  /// Rotation position: the band that gave the latest tone; -1 right after
  /// the bands are made.
  int IndexOfCurFrequencyBand = -1;
  /// The session's bands; absent until the first tone of a session is requested.
  std::optional<std::vector<std::shared_ptr<ORVFreqBand>>> FreqBandList;

 private:
  void MakeFreqBands();
  /// Where a played tone is recorded: the band at the rotation position when
  /// the tone is its own, else the tone's band; nothing for a foreign tone.
  [[nodiscard]] std::shared_ptr<ORVFreqBand> BandForPlayedTone(const ORVAudioTone& tone) const;
};

}  // namespace ORVHearingHelpersDynamic
