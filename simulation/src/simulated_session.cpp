#include "simulation/simulated_session.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>

#include "audiometry/ambient_noise_limits.hpp"
#include "audiometry/log_item.hpp"
#include "audiometry/tone_list_screening.hpp"
#include "base/clock.hpp"
#include "base/thread_safe_random.hpp"

namespace simulation {
namespace {

using ORVHearingHelpers::ORVAudioTone;
using ORVHearingHelpers::ORVAudioToneList;
using ORVUtilities::DateTime;

// Holds the library's clock at a virtual instant that only the session moves.
class VirtualClock {
 public:
  explicit VirtualClock(DateTime start) : now_(start.ToUniversalTime()) {
    ORVUtilities::Clock::Set([this] { return now_; });
  }
  ~VirtualClock() { ORVUtilities::Clock::Reset(); }
  VirtualClock(const VirtualClock&) = delete;
  VirtualClock& operator=(const VirtualClock&) = delete;

  void Advance(double ms) { now_ = now_.AddMilliseconds(ms); }
  [[nodiscard]] DateTime Local() const { return now_.ToLocalTime(); }
  [[nodiscard]] DateTime Utc() const { return now_; }

 private:
  DateTime now_;
};

// Session identifiers drawn from the session's seed, so a seed gives the same log.
class SeededGuids {
 public:
  explicit SeededGuids(uint64_t seed) : random_(seed ^ 0x5851f42d4c957f2dULL) {
    ORVUtilities::Guid::SetSource([this] {
      std::array<uint8_t, 16> bytes{};
      for (auto& b : bytes) b = static_cast<uint8_t>(random_.NextUInt32());
      bytes[6] = static_cast<uint8_t>((bytes[6] & 0x0F) | 0x40);
      bytes[8] = static_cast<uint8_t>((bytes[8] & 0x3F) | 0x80);
      return ORVUtilities::Guid(bytes);
    });
  }
  ~SeededGuids() { ORVUtilities::Guid::ResetSource(); }
  SeededGuids(const SeededGuids&) = delete;
  SeededGuids& operator=(const SeededGuids&) = delete;

 private:
  ORVUtilities::Random random_;
};

// A room that stays too loud for longer than the screener waits.
struct GivenUp {};

constexpr double kQuietSecondsBeforeToneResumes = 1.0;
constexpr double kQuietLineRepeatSeconds = 8.0;
/// The part of a tone whose noise masks it.
constexpr double kToneSeconds = 1.0;

class SessionPlayer {
 public:
  SessionPlayer(const MethodSettings& settings, Listener& listener, const SessionOptions& options)
      : settings_(settings),
        listener_(listener),
        options_(options),
        clock_(options.start),
        guids_(options.seed),
        timing_(options.seed ^ 0x9e3779b97f4a7c15ULL) {
    if (options.room) room_.emplace(*options.room, options.seed);
  }

  SessionOutcome Play() {
    const DateTime begin = clock_.Utc();
    begin_ = begin;
    try {
      PlayRounds();
    } catch (const GivenUp&) {
      outcome_.abandoned = true;
      outcome_.minutes = ((clock_.Utc() - begin).TotalSeconds() + settings_.tutorialSeconds) / 60.0;
      return outcome_;
    }
    try {
      outcome_.results = outcome_.list->ResultsAvailable() ? outcome_.list->GetResults() : nullptr;
    } catch (const std::runtime_error&) {
      outcome_.results = nullptr;  // not enough data for results, as the game would report
    }
    outcome_.minutes = ((clock_.Utc() - begin).TotalSeconds() + settings_.tutorialSeconds) / 60.0;
    return outcome_;
  }

 private:
  void PlayRounds() {
    outcome_.list = ORVAudioToneList::ORVAudioToneListFactory(settings_.listType);
    if (!outcome_.list) throw std::logic_error("no tone list for the method");
    ORVAudioToneList& list = *outcome_.list;
    list.rand.Seed(options_.seed);
    const auto& child = options_.child;
    list.SetMetaData(
        child.sessionID.empty() ? "sim-" + std::to_string(options_.seed) : child.sessionID,
        child.age, child.gender, ORVUtilities::Guid(), "simulation", "simulation", "simulation");
    list.FreqList = settings_.freqs;
    list.SoundLevelList = settings_.levels;
    list.NumTimesForEachFreqLevelPair = settings_.repetitions;
    list.NumRounds = settings_.rounds;
    if (auto* screening =
            dynamic_cast<ORVHearingHelpersScreening::ORVAudioToneListScreening*>(&list)) {
      screening->ScreeningLevelDB = settings_.screeningLevelDb;
      screening->ThresholdSearch = settings_.thresholdSearch;
    }
    list.InitSession();
    for (int round = 0; round < list.NumRounds; ++round) {
      for (int attempt = 0; attempt < options_.maxAttemptsPerRound; ++attempt) {
        // Every round after the first starts with a tap on its lantern.
        if (outcome_.roundsPlayed > 0) clock_.Advance(Ms(settings_.nextRoundTapSeconds));
        ++outcome_.roundsPlayed;
        if (PlayRound(list, round)) break;
        ++outcome_.roundsFailed;
      }
    }
  }

  bool PlayRound(ORVAudioToneList& list, int round) {
    list.InitTonesForRound(round);
    praisedCatches_ = 0;
    pendingVoiceMs_ = 0.0;
    while (auto tone = list.GetNextToneForRound(nullptr)) PlayTone(list, tone, round);
    std::string msg;
    const bool valid = list.ValidateRound(round, msg);
    if (valid) {
      const bool last = round + 1 == list.NumRounds;
      clock_.Advance(
          Ms(last ? settings_.lastRoundSuccessLineSeconds : settings_.roundSuccessLineSeconds));
    }
    return valid;
  }

  // One release of bugs with its tone, as the game's loop runs it.
  void PlayTone(ORVAudioToneList& list, const std::shared_ptr<ORVAudioTone>& tone, int round) {
    // The child's attention runs from the start of the tutorial.
    listener_.SetMinutesIntoTest((Now() + settings_.tutorialSeconds) / 60.0);
    double cuedTapMs = listener_.CuedTapAfterRelease().value_or(kNever);
    double sinceRelease = 0.0;
    // A frequency screened again: the re-instruction comes first.
    if (tone->Rescreen) pendingVoiceMs_ = Ms(settings_.rescreenLineSeconds);
    double waitMs = pendingVoiceMs_ + RandomWaitMs();
    pendingVoiceMs_ = 0.0;
    // A touch while the tone is still awaited is early: a voice line plays and
    // the wait starts again, for the same tone. After a missed tone the game
    // takes touches as late answers until the next tone starts: logged, with
    // no line and no new wait.
    while (true) {
      const double cuedMs = cuedTapMs - sinceRelease;
      const double strayMs = FirstStrayTouch(waitMs);
      const bool cued = cuedMs < strayMs;
      const double touchMs = std::min(cuedMs, strayMs);
      if (touchMs >= waitMs) break;
      Advance(touchMs, sinceRelease);
      list.LogTouch(clock_.Local());
      if (cued) cuedTapMs = kNever;
      waitMs =
          missedLastTone_ ? waitMs - touchMs : Ms(settings_.earlyTouchLineSeconds) + RandomWaitMs();
    }
    Advance(waitMs, sinceRelease);
    HoldWhileTooLoud(sinceRelease);
    const std::optional<BandLevels> masking = NoteTheRoom(list, *tone);
    list.LogTonePlay(tone, clock_.Local());
    missedLastTone_ = false;
    if (tone->CatchRelease) {
      PlayCatchRelease(list, cuedTapMs - sinceRelease);
      return;
    }
    ++outcome_.tonesPlayed;

    // The first touch of the response period is the response, whatever caused it.
    const double periodMs = Ms(settings_.responsePeriodSeconds);
    const auto reaction = listener_.RespondToTone(tone->Ear, tone->FreqHz, tone->LevelDB,
                                                  masking ? &*masking : nullptr);
    const double touchMs =
        std::min({reaction.value_or(kNever), FirstStrayTouch(periodMs), cuedTapMs - sinceRelease});
    if (touchMs < periodMs) {
      clock_.Advance(touchMs);
      list.LogTouch(clock_.Local());
      clock_.Advance(Ms(settings_.catchSeconds));
      // The first catches of a round are praised aloud; the next release waits.
      const int praised = round < 2 ? 5 : 3;
      if (praisedCatches_++ < praised) clock_.Advance(Ms(settings_.praiseLineSeconds));
    } else {
      clock_.Advance(periodMs);
      missedLastTone_ = true;
      // Too slow: the first three misses of the first round are told so, and
      // the next tone waits for that line.
      if (round == 0 && tooSlowLines_ < 3) {
        ++tooSlowLines_;
        pendingVoiceMs_ = Ms(settings_.tooSlowLineSeconds);
      }
    }
  }

  // A release without a tone: its silent response period runs out whatever
  // the child does; the child's touches in it (stray, or cued by the bugs)
  // are logged and earn nothing; then the next release, with no line.
  void PlayCatchRelease(ORVAudioToneList& list, double cuedTapMs) {
    ++outcome_.catchReleases;
    const double periodMs = Ms(settings_.responsePeriodSeconds);
    std::vector<double> touches = listener_.StrayTouches(periodMs);
    if (cuedTapMs >= 0.0 && cuedTapMs < periodMs) touches.push_back(cuedTapMs);
    std::sort(touches.begin(), touches.end());
    double at = 0.0;
    for (double t : touches) {
      clock_.Advance(t - at);
      at = t;
      list.LogTouch(clock_.Local());
    }
    clock_.Advance(periodMs - at);
  }

  [[nodiscard]] double Now() const { return (clock_.Utc() - begin_).TotalSeconds(); }

  [[nodiscard]] bool TooLoud(const BandLevels& levels) const {
    for (std::size_t b = 0; b < levels.size(); ++b) {
      if (ORVHearingHelpers::BandCategory(b, static_cast<float>(levels[b]), options_.warnDb,
                                          options_.tooLoudDb) ==
          ORVHearingHelpers::AmbientNoiseCategory::noisey)
        return true;
    }
    return false;
  }

  // The first moment from `t` on at which the room has not been too loud
  // for a second (the steady noise is not too loud: only bursts are).
  double QuietSince(double t) {
    while (TooLoud(room_->LoudestBetween(t - kQuietSecondsBeforeToneResumes, t))) {
      t = *room_->LastBurstEndBetween(t - kQuietSecondsBeforeToneResumes, t) +
          kQuietSecondsBeforeToneResumes;
    }
    return t;
  }

  // The game's noise gate at the tone's start: while the room is too loud, or
  // was within the last second, the tone waits; then comes a new random wait,
  // and the end of the request for quiet if it is still being said.
  void HoldWhileTooLoud(double& sinceRelease) {
    if (!room_ || !options_.holdWhileTooLoud) return;
    const Room& room = room_->room();
    if (TooLoud(room.steadyDb)) throw GivenUp{};
    BandLevels burst = room.steadyDb;
    for (double& level : burst) level += room.burstRiseDb;
    if (!TooLoud(burst)) return;
    bool held = false;
    while (true) {
      const double due = Now();
      const double resume = QuietSince(due);
      if (resume <= due) return;
      if (!held) ++outcome_.tonesHeld;
      held = true;
      const double line = settings_.quietPleaseLineSeconds;
      const double period = line + kQuietLineRepeatSeconds;
      const double lastLine = due + std::floor((resume - due) / period) * period;
      const double wait =
          (resume - due) + RandomWaitMs() / 1000.0 + std::max(0.0, lastLine + line - resume);
      outcome_.heldMinutes += wait / 60.0;
      if (outcome_.heldMinutes > options_.giveUpAfterHeldMinutes) throw GivenUp{};
      Advance(Ms(wait), sinceRelease);
    }
  }

  // The session log's note on the room as the tone starts, and the levels
  // that mask it (the loudest of its first second).
  std::optional<BandLevels> NoteTheRoom(ORVAudioToneList& list, const ORVAudioTone& tone) {
    if (!room_) return std::nullopt;
    const double now = Now();
    const BandLevels levels = room_->LevelsAt(now);
    ORVHearingHelpers::ToneNoise note;
    note.ear = tone.Ear;
    note.freqHz = tone.FreqHz;
    note.levelDb = tone.LevelDB;
    note.calibrated = true;
    note.category = ORVHearingHelpers::AmbientNoiseCategory::quiet;
    for (std::size_t b = 0; b < levels.size(); ++b) {
      note.bandLevelsDb[b] = static_cast<float>(levels[b]);
      note.bandCategories[b] = ORVHearingHelpers::BandCategory(b, note.bandLevelsDb[b],
                                                               options_.warnDb, options_.tooLoudDb);
      note.category = ORVHearingHelpers::WorseCategory(note.category, note.bandCategories[b]);
    }
    // Measured only where the game measures: with the noise meter on.
    if (options_.holdWhileTooLoud) {
      list.ListLog.Add(ORVHearingHelpers::ORVLogItem(ORVHearingHelpers::LogItemName::Information,
                                                     ORVHearingHelpers::ORVValue(note.ToText())));
      list.ANCat = ORVHearingHelpers::WorseCategory(list.ANCat, note.category);
    }
    return room_->LoudestBetween(now, now + kToneSeconds);
  }

  double RandomWaitMs() {
    return Ms(settings_.waitMinSeconds +
              (settings_.waitMaxSeconds - settings_.waitMinSeconds) * timing_.NextDouble());
  }
  static double Ms(double seconds) { return 1000.0 * seconds; }
  double FirstStrayTouch(double withinMs) {
    const std::vector<double> touches = listener_.StrayTouches(withinMs);
    return touches.empty() ? kNever : touches.front();
  }
  void Advance(double ms, double& sinceRelease) {
    clock_.Advance(ms);
    sinceRelease += ms;
  }

  static constexpr double kNever = std::numeric_limits<double>::infinity();

  const MethodSettings& settings_;
  Listener& listener_;
  const SessionOptions& options_;
  std::optional<RoomNoise> room_;
  VirtualClock clock_;
  DateTime begin_;
  SeededGuids guids_;
  ORVUtilities::Random timing_;
  SessionOutcome outcome_;
  int praisedCatches_ = 0;
  int tooSlowLines_ = 0;
  /// Kept over the end of a round, as the game keeps it.
  bool missedLastTone_ = false;
  /// A voice line that the next tone has to wait for.
  double pendingVoiceMs_ = 0.0;
};

}  // namespace

SessionOutcome RunSession(const MethodSettings& settings, Listener& listener,
                          const SessionOptions& options) {
  ORVUtilities::ThreadSafeRandom::ThisThreadsRandom().Seed(options.seed);
  return SessionPlayer(settings, listener, options).Play();
}

}  // namespace simulation
