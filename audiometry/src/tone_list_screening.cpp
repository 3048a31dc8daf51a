/*
 * Screens hearing by playing each ear and frequency pair at one fixed level until it is passed or,
 * after a second chance, not passed; the last round can then search for thresholds at the pairs
 * not passed. InitSession builds the pairs and shares them among the rounds, InitTonesForRound
 * starts a round, and GetNextToneForRound chooses one tone at a time and records it in history_.
 * Verdicts are not stored: States works them out again from history_, so tone choice, estimates,
 * results and reports rest on the same evidence. A round gives out tones only after
 * InitTonesForRound has started it.
 */
#include "audiometry/tone_list_screening.hpp"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "audiometry/audiogram.hpp"
#include "audiometry/freq_band.hpp"
#include "audiometry/freq_left_right_thresholds.hpp"
#include "audiometry/log_item.hpp"
#include "audiometry/msg_strings.hpp"
#include "audiometry/orv_const.hpp"
#include "audiometry/orv_strings.hpp"
#include "audiometry/orv_value.hpp"
#include "audiometry/session_info.hpp"
#include "audiometry/touch_reliability.hpp"
#include "base/list_extensions.hpp"
#include "base/string_ext.hpp"
#include "base/thread_safe_random.hpp"

namespace ORVHearingHelpersScreening {

using ORVHearingHelpers::LogItemName;
using ORVHearingHelpers::ORVLogItem;
using ORVHearingHelpers::ORVResults;
using ORVHearingHelpers::ORVStrings;
using ORVHearingHelpers::ORVValue;
using ORVHearingHelpers::PropertyName;
using ORVHearingHelpersDynamic::ORVFreqBand;
using ORVUtilities::ORVConst;
using ORVUtilities::StringExt;
using Msg = AudiometryLibrary::Properties::MsgStrings;

namespace {

// In Hz and inclusive: 4000 itself stays in a young child's list.
constexpr int kHighestFreqForYoungChildren = 4000;
/// A frequency passed is reported this far below the level it was heard at,
/// one not passed this far above: halfway to the next step of a 10 dB ladder,
/// as the threshold tests report a level heard or not heard at their edges.
constexpr int kBeyondLevelDb = 5;

// Only the first occurrence is replaced; a text without the placeholder comes back unchanged.
std::string Replaced(std::string text, const std::string& placeholder, const std::string& with) {
  if (const auto at = text.find(placeholder); at != std::string::npos)
    text.replace(at, placeholder.size(), with);
  return text;
}

std::string Wrapped(const std::string& text) {
  return StringExt::Wrap(text, 34, "");
}

// Equal or reversed bounds give low without drawing, so a minimum equal to its maximum fixes the
// duration or pause.
int RandomBetween(int low, int high) {
  if (high <= low) return low;
  return ORVUtilities::ThreadSafeRandom::ThisThreadsRandom().Next(low, high);
}

}  // namespace

// NumTimesForEachFreqLevelPair is here the most tones one pass of screening may take at a pair,
// not a fixed repeat count: States settles a pair sooner when its verdict is clear.
ORVAudioToneListScreening::ORVAudioToneListScreening() {
  MyToneListType = ToneListType::ScreeningList;
  NumRounds = 1;
  NumTimesForEachFreqLevelPair = DefaultMaxPresentations;
}

// The low frequency level can only raise the screening level, never lower it. With
// ScreeningLevelDB 20 and LowFrequencyLevelDB 25, a frequency equal to LowFrequencyLimitHz plays
// at 25 dB and one above it at 20 dB; with 15 instead of 25, both play at 20 dB.
int ORVAudioToneListScreening::LevelFor(int freqHz) const {
  return freqHz <= LowFrequencyLimitHz ? std::max(ScreeningLevelDB, LowFrequencyLevelDB)
                                       : ScreeningLevelDB;
}

// Keeps the pass mark reachable and above zero. If 3 responses are asked for but only 2 tones
// allowed, 2 are enough; a mark of 0 would let a pair pass on a first tone that was missed.
int ORVAudioToneListScreening::PassCount() const {
  return std::max(1, std::min(PassResponses, NumTimesForEachFreqLevelPair));
}

// Replaces the whole plan and drops the tones and history of any earlier session, so the settings
// have to be final before this call. FreqList is overwritten with the filtered list: frequencies
// removed for a young child do not return if Age is changed later. An age that was not entered
// removes nothing.
void ORVAudioToneListScreening::InitSession() {
  std::vector<int> freqs;
  const bool youngChild = ORVHearingHelpers::AgeEntered(Age) &&
                          Age < ORVConst::minimumAgeToTest6k8k &&
                          bDoAgeDependentFreqInitialization();
  for (int freq : FreqList) {
    if (!youngChild || freq <= kHighestFreqForYoungChildren) freqs.push_back(freq);
  }
  std::sort(freqs.begin(), freqs.end());
  // Duplicates have to go, and unique finds them only in sorted data. ItemOf returns the first
  // match, so a second item with the same ear and frequency would never collect a tone and would
  // stay undecided for good.
  freqs.erase(std::unique(freqs.begin(), freqs.end()), freqs.end());
  FreqList = std::move(freqs);
  // The threshold search takes its range from the first and last level and its step from the first
  // two, so the levels must ascend.
  std::sort(SoundLevelList.begin(), SoundLevelList.end());

  ListOfTones.clear();
  history_.clear();
  items_.clear();
  const int rounds = std::max(NumRounds, 1);
  const int count = static_cast<int>(EarList.size() * FreqList.size());
  int index = 0;
  for (EarSide ear : EarList) {
    for (int freq : FreqList) {
      // The rounds share the frequencies as they share a planned list's tones.
      int round = 0;
      // Moves on while the next round's first index is already reached. If round 1 starts at index
      // 4, item 3 stays in round 0 and item 4 goes to round 1; the first condition keeps the
      // remaining items in the last round.
      while (round + 1 < rounds &&
             ComputeFirstIndexOfToneForRound(round + 1, rounds, count) <= index)
        ++round;
      items_.push_back({ear, freq, round});
      ++index;
    }
  }
  // An attempt count of 0 means the round has not been started; GetNextToneForRound refuses to
  // give out tones for it.
  attempts_.assign(static_cast<std::size_t>(rounds), 0);
  roundTones_.assign(static_cast<std::size_t>(rounds), {0, 0});
  order_.clear();
  rotation_ = 0;
  tonesSinceCatch_ = 0;

  ORVHearingHelpers::ORVObject settings = ToLog();
  settings.Add(PropertyName::ScreeningLevelDB, ORVValue(ScreeningLevelDB))
      .Add(PropertyName::LowFrequencyLevelDB, ORVValue(LowFrequencyLevelDB))
      .Add(PropertyName::PassResponses, ORVValue(PassResponses))
      .Add(PropertyName::ThresholdSearch, ORVValue(ThresholdSearch));
  ListLog.Add(ORVLogItem(LogItemName::InitSession, ORVValue(std::move(settings))));
}

// Starts a round or starts it over. A restart deletes nothing: raising the attempt number makes
// CountsForCurrentTry reject the round's earlier tones, while ListOfTones and history_ keep them.
// A round number out of range returns false and changes nothing.
bool ORVAudioToneListScreening::InitTonesForRound(int RoundNum) {
  if (RoundNum < 0 || RoundNum >= NumRounds) return false;
  // A list used without InitSession still plays its rounds.
  if (attempts_.size() != static_cast<std::size_t>(NumRounds)) {
    attempts_.assign(static_cast<std::size_t>(NumRounds), 0);
    roundTones_.assign(static_cast<std::size_t>(NumRounds), {0, 0});
  }
  const auto round = static_cast<std::size_t>(RoundNum);
  ++attempts_[round];
  const int first = static_cast<int>(ListOfTones.size());
  // An empty half-open range at the end of ListOfTones, where this try's tones will be appended.
  // HandOut moves its end, and ValidateRound therefore sees the latest try only.
  roundTones_[round] = {first, first};
  CurrentRound = RoundNum;
  FirstToneOfCurrentRound = first;
  CurrentToneOfCurrentRound = first;
  order_.clear();
  for (std::size_t i = 0; i < items_.size(); ++i) {
    if (items_[i].round == RoundNum) order_.push_back(i);
  }
  ORVUtilities::MyListExtensions::Shuffle(order_);
  rotation_ = 0;
  tonesSinceCatch_ = 0;
  // An estimate that HandOut corrects with each tone. It has to follow the raised attempt count,
  // or pairs decided in the previous try would still look finished and be left out.
  FirstToneOfNextRound = first + ExpectedTonesLeft(RoundNum);
  ListLog.Add(ORVLogItem(LogItemName::InitTonesForRound, ORVValue(RoundNum)));
  return true;
}

// A tone supplied by a caller may belong to no planned pair; the result is then -1 and States
// passes over it.
int ORVAudioToneListScreening::ItemOf(const ORVAudioTone& tone) const {
  for (std::size_t i = 0; i < items_.size(); ++i) {
    if (items_[i].ear == tone.Ear && items_[i].freqHz == tone.FreqHz) return static_cast<int>(i);
  }
  return -1;
}

// Each presentation carries the attempt number valid when it was handed out. Once a round goes
// from attempt 1 to 2, its tones stamped 1 stop counting.
bool ORVAudioToneListScreening::CountsForCurrentTry(const Presentation& p) const {
  return p.round >= 0 && static_cast<std::size_t>(p.round) < attempts_.size() &&
         p.attempt == attempts_[static_cast<std::size_t>(p.round)];
}

// Replays history_ in order and returns one state per entry of items_, at the same index. With a
// pass mark of 2 and at most 3 tones, heard, missed, heard passes. Two misses leave at most one
// response possible, so the pair gets a rescreen; two misses there make it not passed. Tones
// played later at that pair are kept as search tones, while those at a passed pair are ignored.
std::vector<ORVAudioToneListScreening::ItemState> ORVAudioToneListScreening::States() const {
  std::vector<ItemState> states(items_.size());
  const int maxPresented = std::max(NumTimesForEachFreqLevelPair, 1);
  const int pass = PassCount();
  for (const Presentation& p : history_) {
    if (!p.tone || p.tone->CatchRelease || !CountsForCurrentTry(p)) continue;
    // A tone handed out but not yet presented still has the minimum time and must not count as
    // missed.
    if (p.tone->TimeOfPresentation == ORVUtilities::DateTime::MinValue()) continue;
    const int index = ItemOf(*p.tone);
    if (index < 0) continue;
    const Item& item = items_[static_cast<std::size_t>(index)];
    // A try of an earlier round started again leaves its frequencies'
    // earlier tones out; the search of the last round comes after them.
    if (p.round < item.round) continue;
    ItemState& s = states[static_cast<std::size_t>(index)];
    // This test comes before the counting because search tones are played at other levels and must
    // not alter the screening verdict.
    if (s.outcome == ScreenOutcome::notPassed) {
      s.searchTones.push_back(p.tone);
      continue;
    }
    if (s.outcome == ScreenOutcome::passed) continue;
    ++s.presented;
    if (p.tone->Heard()) ++s.heard;
    if (s.heard >= pass) {
      s.outcome = ScreenOutcome::passed;
    } else if (s.presented - s.heard > maxPresented - pass) {
      if (s.rescreening) {
        s.outcome = ScreenOutcome::notPassed;
      } else {
        s.rescreening = true;
        // The rescreen starts from zero: responses from the first pass do not help it.
        s.presented = 0;
        s.heard = 0;
      }
    }
  }
  return states;
}

// A pair that is not in the plan is reported as undecided, just like one still being screened.
ScreenOutcome ORVAudioToneListScreening::Outcome(EarSide ear, int freqHz) const {
  const auto states = States();
  for (std::size_t i = 0; i < items_.size(); ++i) {
    if (items_[i].ear == ear && items_[i].freqHz == freqHz) return states[i].outcome;
  }
  return ScreenOutcome::undecided;
}

// SearchBand uses the difference of the two lowest levels as its step, so there must be two levels
// and the step must be above zero.
bool ORVAudioToneListScreening::SearchPossible() const {
  return ThresholdSearch && SoundLevelList.size() >= 2 && SoundLevelList[1] > SoundLevelList[0];
}

// Builds the search anew from the pair's recorded search tones, so no staircase state has to be
// kept between calls. SearchPossible must hold first, since the second sound level is read here.
// With levels 10, 20 and 40 the step handed over is 10, whatever the later gap.
std::shared_ptr<ORVFreqBand> ORVAudioToneListScreening::SearchBand(std::size_t item,
                                                                   const ItemState& state) const {
  auto band = std::make_shared<ORVFreqBand>(
      items_[item].ear, items_[item].freqHz, SoundLevelList.front(), SoundLevelList.back(),
      SoundLevelList[1] - SoundLevelList[0], MinToneDurationMS, MaxToneDurationMS,
      MinTimeToNextToneMS, MaxTimeToNextToneMS);
  for (const auto& tone : state.searchTones) band->LogCurrentTonePlay(tone);
  // Puts the band at the level of the last search tone. Before the first search tone, the position
  // set by its constructor stands.
  if (!state.searchTones.empty()) {
    const auto& ladder = band->SoundLevelList;
    const auto at = std::find(ladder.begin(), ladder.end(), state.searchTones.back()->LevelDB);
    // A level off the ladder (a log edited by hand) starts the staircase anew.
    band->CurLevelIndex = at != ladder.end() ? static_cast<int>(at - ladder.begin())
                                             : ORVConst::indexToStartingToneLevel;
    band->NextLevelIndex = band->CurLevelIndex;
  }
  // Callers read LastComputedThreshold from the returned band, so it is worked out once all the
  // tones are logged.
  band->ComputeThresholdType();
  return band;
}

// The tone limit ends a search that does not settle; GetResults then falls back to the value just
// above the screening level. The first test also guards SearchBand, which needs SearchPossible to
// hold.
bool ORVAudioToneListScreening::SearchNeedsTones(std::size_t item, const ItemState& state) const {
  if (state.outcome != ScreenOutcome::notPassed || !SearchPossible()) return false;
  if (static_cast<int>(state.searchTones.size()) >= MaxSearchTonesPerFrequency) return false;
  return SearchBand(item, state)->LastComputedThreshold.MoreSamplesNeeded();
}

// A lowest estimate, as if each tone still to come were heard: with a pass mark of 2 and one
// response so far, a pair adds 1. Misses, rescreens and silent releases make the real round
// longer.
int ORVAudioToneListScreening::ExpectedTonesLeft(int round) const {
  const auto states = States();
  const int pass = PassCount();
  int left = 0;
  for (std::size_t i = 0; i < items_.size(); ++i) {
    if (items_[i].round != round || states[i].outcome != ScreenOutcome::undecided) continue;
    left += std::max(0, pass - states[i].heard);
  }
  if (IsLastRound(round) && SearchPossible()) {
    // The search takes in the pairs of all rounds, so there is no round filter here. A pair with 1
    // search tone adds 3; one with 5 that still needs more adds 1.
    for (std::size_t i = 0; i < items_.size(); ++i) {
      // A search takes four tones or more.
      if (states[i].outcome == ScreenOutcome::notPassed && SearchNeedsTones(i, states[i]))
        left += std::max(1, 4 - static_cast<int>(states[i].searchTones.size()));
    }
  }
  return left;
}

// Unlike the size of a planned list, this figure moves during the session: it is the tones handed
// out so far, including silent ones and those of abandoned tries, plus the estimate for the
// current and later rounds.
int ORVAudioToneListScreening::TotalNumberOfTones() const {
  int left = 0;
  for (int round = std::max(CurrentRound, 0); round < NumRounds; ++round)
    left += ExpectedTonesLeft(round);
  const int64_t total = static_cast<int64_t>(ListOfTones.size()) + left;
  return static_cast<int>(std::min<int64_t>(total, std::numeric_limits<int>::max()));
}

std::shared_ptr<ORVHearingHelpers::ORVAudioTone> ORVAudioToneListScreening::MakeTone(
    std::size_t item, int levelDb) const {
  auto tone =
      std::make_shared<ORVAudioTone>(items_[item].ear, items_[item].freqHz, levelDb,
                                     RandomBetween(MinToneDurationMS, MaxToneDurationMS),
                                     RandomBetween(MinTimeToNextToneMS, MaxTimeToNextToneMS));
  return tone;
}

// Picks in a fixed order: a running rescreen first, then the next undecided pair of the round,
// then, in the last round, a threshold search. Null means that nothing is left to play. A rescreen
// tone returns early and so is never swapped for a silent release.
std::shared_ptr<ORVHearingHelpers::ORVAudioTone> ORVAudioToneListScreening::ChooseNextRelease() {
  const auto states = States();
  const int round = CurrentRound;
  // A frequency that can no longer pass is screened again at once: its
  // rescreen's tones come one after another.
  for (std::size_t i : order_) {
    const ItemState& s = states[i];
    if (s.outcome != ScreenOutcome::undecided || !s.rescreening) continue;
    auto tone = MakeTone(i, LevelFor(items_[i].freqHz));
    // Marks the opening tone of a rescreen. Since presented rises only once a tone has been
    // played, a marked tone that was never presented is followed by another marked one.
    tone->Rescreen = s.presented == 0;
    return tone;
  }
  const std::size_t rotationBefore = rotation_;
  std::shared_ptr<ORVAudioTone> next;
  // Resumes after the pair chosen last, so tones alternate between pairs. With four pairs,
  // rotation_ 3 and the pair there decided, step 1 picks position 0 and rotation_ becomes 1. An
  // empty order_ skips the loop and with it the division by its size.
  for (std::size_t step = 0; step < order_.size() && !next; ++step) {
    const std::size_t i = order_[(rotation_ + step) % order_.size()];
    if (states[i].outcome != ScreenOutcome::undecided) continue;
    next = MakeTone(i, LevelFor(items_[i].freqHz));
    rotation_ = (rotation_ + step + 1) % order_.size();
  }
  if (!next && IsLastRound(round) && SearchPossible()) {
    // Every frequency is decided: the search, in turn at each one not passed.
    std::vector<std::size_t> failed;
    for (std::size_t i = 0; i < items_.size(); ++i) {
      if (SearchNeedsTones(i, states[i])) failed.push_back(i);
    }
    if (!failed.empty()) {
      // From here rotation_ is a plain turn counter. The list of failed pairs is rebuilt for each
      // tone and shrinks as searches end, hence the remainder by its current size.
      const std::size_t i = failed[rotation_ % failed.size()];
      ++rotation_;
      auto band = SearchBand(i, states[i]);
      next = band->GetNextTone();
    }
  }
  // Comes before the silent release is considered, so a finished round ends instead of being
  // prolonged by one.
  if (!next) return nullptr;
  auto& random = ORVUtilities::ThreadSafeRandom::ThisThreadsRandom();
  if (tonesSinceCatch_ >= MinTonesBeforeCatchRelease && random.NextDouble() < CatchReleaseChance) {
    // This release carries no tone; the tone chosen waits for the next one.
    rotation_ = rotationBefore;
    // Takes ear, frequency, level and timing from the tone it displaces. States skips it because
    // of CatchRelease, so it counts neither as heard nor as missed.
    auto silent = std::make_shared<ORVAudioTone>(next->Ear, next->FreqHz, next->LevelDB,
                                                 next->ToneDurationMS, next->TimeToNextToneMS);
    silent->CatchRelease = true;
    return silent;
  }
  return next;
}

// Chosen and supplied tones alike are recorded here, in both ListOfTones and history_.
// CurrentToneOfCurrentRound ends up one past the new tone, and the round's expected end is worked
// out again because misses and rescreens move it.
std::shared_ptr<ORVHearingHelpers::ORVAudioTone> ORVAudioToneListScreening::HandOut(
    std::shared_ptr<ORVAudioTone> tone) {
  ListOfTones.push_back(tone);
  const auto round = static_cast<std::size_t>(std::max(CurrentRound, 0));
  const int attempt = round < attempts_.size() ? attempts_[round] : 0;
  history_.push_back({tone, CurrentRound, attempt});
  tonesSinceCatch_ = tone->CatchRelease ? 0 : tonesSinceCatch_ + 1;
  CurrentToneOfCurrentRound = static_cast<int>(ListOfTones.size());
  if (round < roundTones_.size()) roundTones_[round].second = CurrentToneOfCurrentRound;
  FirstToneOfNextRound = CurrentToneOfCurrentRound + ExpectedTonesLeft(CurrentRound);
  return ORVAudioToneList::GetNextToneForRound(std::move(tone));
}

// Returns null for a round that was not started and for one with nothing left to play. A tone
// supplied by the caller skips the choice, including the chance of a silent release, but is
// recorded like the others.
std::shared_ptr<ORVHearingHelpers::ORVAudioTone> ORVAudioToneListScreening::GetNextToneForRound(
    std::shared_ptr<ORVAudioTone> tone) {
  const auto round = static_cast<std::size_t>(std::max(CurrentRound, 0));
  if (round >= attempts_.size() || attempts_[round] == 0) return nullptr;
  if (tone) return HandOut(std::move(tone));
  auto next = ChooseNextRelease();
  if (!next) {
    // Drops the estimate: the round ends exactly at the tones handed out.
    FirstToneOfNextRound = CurrentToneOfCurrentRound;
    return nullptr;
  }
  return HandOut(std::move(next));
}

// Credits the touch to the tone handed out last, which may be a silent release. Before the first
// tone, only the base class gets the touch.
void ORVAudioToneListScreening::LogTouch(ORVUtilities::DateTime dt) {
  if (!ListOfTones.empty()) ListOfTones.back()->LogTouch(dt);
  ORVAudioToneList::LogTouch(dt);
}

std::pair<int, int> ORVAudioToneListScreening::TonesOfRound(int RoundNum) const {
  if (RoundNum < 0 || static_cast<std::size_t>(RoundNum) >= roundTones_.size()) return {0, 0};
  return roundTones_[static_cast<std::size_t>(RoundNum)];
}

// Walks back from the round's last tone until it meets a touched one, which makes the round valid.
// If KidGotUpAndWentAwayCount is 3, three untouched tones at the end give false with a message. A
// round that runs out of tones before either happens gives false with an empty message.
bool ORVAudioToneListScreening::ValidateRound(int RoundNum, std::string& msg) {
  msg.clear();
  if (RoundNum < 0 || RoundNum >= NumRounds) return false;
  ORVHearingHelpers::ORVObject obj;
  obj.Add(PropertyName::RoundNum, ORVValue(RoundNum));
  const auto [first, end] = TonesOfRound(RoundNum);
  bool result = false;
  int looked = 0;
  for (int i = end - 1; i >= first; --i) {
    const auto& tone = ListOfTones[static_cast<std::size_t>(i)];
    // A release without a tone is left untouched by a child who plays well.
    if (!tone || tone->CatchRelease) continue;
    if (!tone->ListOfTouches.empty()) {
      result = true;
      break;
    }
    if (++looked >= KidGotUpAndWentAwayCount) {
      msg = Wrapped(ORVStrings::tooManyTonesMissed);
      break;
    }
  }
  obj.Add(PropertyName::bResult, ORVValue(result)).Add(PropertyName::msg, ORVValue(msg));
  ListLog.Add(ORVLogItem(LogItemName::ValidateRound, ORVValue(std::move(obj))));
  return result;
}

// Needs a verdict for the pairs of all rounds, but does not wait for threshold searches. The empty
// check matters because none_of is true for no states at all.
bool ORVAudioToneListScreening::ResultsAvailable() {
  if (items_.empty()) return false;
  const auto states = States();
  return std::none_of(states.begin(), states.end(),
                      [](const ItemState& s) { return s.outcome == ScreenOutcome::undecided; });
}

// Turns verdicts into thresholds. A pair screened at 20 dB is reported as 15 when passed and 25
// when not, unless a completed search supplies a measured value. Null means that some pair is
// still undecided.
std::shared_ptr<ORVResults> ORVAudioToneListScreening::GetResults() {
  if (auto cached = ORVAudioToneList::GetResults()) return cached;
  if (!ResultsAvailable()) return nullptr;
  const auto states = States();
  std::vector<int> left, right, notPassedLeft, notPassedRight;
  for (int freq : FreqList) {
    for (EarSide ear : {EarSide::Left, EarSide::Right}) {
      // Stays in place for an ear that was not screened, so both lists keep one entry per
      // frequency and line up with FreqList.
      int threshold = ORVResults::NoThreshold;
      for (std::size_t i = 0; i < items_.size(); ++i) {
        if (items_[i].ear != ear || items_[i].freqHz != freq) continue;
        const int level = LevelFor(freq);
        if (states[i].outcome == ScreenOutcome::passed) {
          threshold = level - kBeyondLevelDb;
        } else {
          threshold = level + kBeyondLevelDb;
          if (!states[i].searchTones.empty() && SearchPossible()) {
            const auto found = SearchBand(i, states[i])->LastComputedThreshold;
            if (!found.MoreSamplesNeeded()) threshold = found.ToInt();
          }
          (ear == EarSide::Left ? notPassedLeft : notPassedRight).push_back(freq);
        }
      }
      (ear == EarSide::Left ? left : right).push_back(threshold);
    }
  }
  auto results = std::make_shared<ORVResults>(*this, FreqList, left, right);
  results->ScreeningLevelDB = ScreeningLevelDB;
  results->ScreeningLowLevelDB = LevelFor(LowFrequencyLimitHz);
  results->ScreenedFreqs = FreqList;
  results->ScreenNotPassedLeft = std::move(notPassedLeft);
  results->ScreenNotPassedRight = std::move(notPassedRight);
  ListLog.Add(ORVLogItem(LogItemName::ORVResults, ORVValue(results->ToLog())));
  // Later calls can return this object, which also avoids a second results entry in the log.
  CachedORVResults = results;
  return results;
}

// Cells are five characters wide to match the frequency headings: a two-character mark padded to
// four, plus a space. A pair that is undecided or not planned stays blank.
std::string ORVAudioToneListScreening::ScreeningTable() const {
  const std::string& nl = ORVConst::newline;
  const auto states = States();
  std::string text =
      Replaced(Msg::GetString("ScreeningTitle"), "{0}", std::to_string(ScreeningLevelDB)) + nl;
  const bool low =
      std::any_of(FreqList.begin(), FreqList.end(), [](int f) { return f <= LowFrequencyLimitHz; });
  // The second title appears only if a low frequency is listed and really plays at a different
  // level.
  if (low && LevelFor(LowFrequencyLimitHz) != ScreeningLevelDB) {
    text += Replaced(Msg::GetString("ScreeningLowTitle"), "{0}",
                     std::to_string(LevelFor(LowFrequencyLimitHz))) +
            nl;
  }
  std::string head = "    ";
  for (int freq : FreqList) head += StringExt::PadLeft(ORVStrings::HzToString(freq), 5);
  text += head + nl;
  for (EarSide ear : {EarSide::Left, EarSide::Right}) {
    std::string row = StringExt::PadLeft(to_string(ear), 5);
    for (int freq : FreqList) {
      std::string mark = "  ";
      for (std::size_t i = 0; i < items_.size(); ++i) {
        if (items_[i].ear != ear || items_[i].freqHz != freq) continue;
        if (states[i].outcome == ScreenOutcome::passed) mark = "P ";
        if (states[i].outcome == ScreenOutcome::notPassed) mark = "F ";
      }
      row += StringExt::PadLeft(mark, 4) + " ";
    }
    text += row + nl;
  }
  return text;
}

std::string ORVAudioToneListScreening::OutcomeText() const {
  const auto states = States();
  // With no items any_of is false, so without the first test an empty plan would be reported as
  // passed.
  if (items_.empty() || std::any_of(states.begin(), states.end(), [](const ItemState& s) {
        return s.outcome == ScreenOutcome::undecided;
      })) {
    return Wrapped(Msg::GetString("ScreeningUnfinishedMsg"));
  }
  std::string missed;
  bool searched = false;
  for (EarSide ear : {EarSide::Left, EarSide::Right}) {
    std::string freqs;
    for (std::size_t i = 0; i < items_.size(); ++i) {
      if (items_[i].ear != ear || states[i].outcome != ScreenOutcome::notPassed) continue;
      // Frequencies 1000 and 4000 missed in one ear become "1000, 4000 Hz" after that ear's name;
      // a semicolon separates the two ears.
      freqs += (freqs.empty() ? "" : ", ") + std::to_string(items_[i].freqHz);
      searched = searched || !states[i].searchTones.empty();
    }
    if (freqs.empty()) continue;
    const std::string name = ear == EarSide::Left ? Msg::Left() : Msg::Right();
    missed += (missed.empty() ? "" : "; ") + name + " " + freqs + " Hz";
  }
  if (missed.empty()) return Wrapped(Msg::GetString("ScreeningPassMsg"));
  std::string text = Wrapped(Replaced(Msg::GetString("ScreeningReferMsg"), "{0}", missed));
  if (searched) text += Wrapped(Msg::GetString("ScreeningThresholdsMsg"));
  return text;
}

// Has a side effect: once the pairs are decided, GetResults fills the cache and may add the
// results entry to ListLog, even for an unfinished session whose results are not shown.
std::string ORVAudioToneListScreening::SummarizeSessionScoreString(bool fullReport) {
  const std::string& nl = ORVConst::newline;
  std::string text = ORVHearingHelpers::ORVAudiogram::ReportHeader(SessionID, Age, Gender, 5);
  if (IsUnfinished()) {
    // A stopped screening passed nothing it did not finish: only what it is.
    // Its log still gets the results entry, which carries the metadata.
    if (ResultsAvailable()) (void)GetResults();
    return text + UnfinishedText() + nl;
  }
  text +=
      ORVHearingHelpers::UnreliableTestNote(ORVHearingHelpers::TouchReliabilityOf(ListLog, Age));
  text += ScreeningTable();
  text += OutcomeText();
  if (ResultsAvailable()) {
    text += ORVHearingHelpers::ORVAudiogram(GetResults()).Report(fullReport);
  } else {
    text += Wrapped(ORVStrings::insufficientData);
  }
  return text + nl;
}

std::string ORVAudioToneListScreening::SessionLog() {
  // Kept as a statement of its own because it may add to ListLog, which has to happen before the
  // base class produces the log; within one expression the order would be open.
  std::string text = SummarizeSessionScoreString(false);
  return text + ORVAudioToneList::SessionLog();
}

}  // namespace ORVHearingHelpersScreening
