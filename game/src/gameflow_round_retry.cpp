#include "game/gameflow_round_retry.hpp"

#include <algorithm>
#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

#include "audiometry/audio_tone.hpp"
#include "audiometry/log_item.hpp"
#include "audiometry/orv_value.hpp"
#include "platform/core/console.hpp"

namespace game {

namespace {

using ORVHearingHelpers::LogItemName;
using ORVHearingHelpers::ORVAudioTone;
using ORVHearingHelpers::ORVAudioToneList;

// A release without a tone says nothing of what the child hears.
bool Touched(const std::shared_ptr<ORVAudioTone>& tone) {
  return tone && !tone->CatchRelease && !tone->ListOfTouches.empty();
}

// An adaptive list comes down from loud tones: where the child's earlier tones
// at the missed tone's frequency tell nothing, its ear's tones up to this much
// louder do.
constexpr int kNearbyLevelDb = 10;

// Whether the child touched most tones (two at least) as loud as `missed` or
// softer among the first `before` tones: at its ear and frequency, or at its
// ear (up to kNearbyLevelDb louder) where that frequency has too few. A few touches by chance on
// tones it cannot hear are no sign of hearing them.
bool HeardBefore(const std::vector<std::shared_ptr<ORVAudioTone>>& tones, int before,
                 const ORVAudioTone& missed) {
  auto share = [&](bool sameFrequency, int& played, int& touched) {
    played = touched = 0;
    const int louder = sameFrequency ? 0 : kNearbyLevelDb;
    for (int i = 0; i < before; ++i) {
      const auto& t = tones[static_cast<std::size_t>(i)];
      if (!t || t->CatchRelease || t->Ear != missed.Ear || t->LevelDB > missed.LevelDB + louder)
        continue;
      if (sameFrequency && t->FreqHz != missed.FreqHz) continue;
      ++played;
      touched += Touched(t) ? 1 : 0;
    }
  };
  int played = 0, touched = 0;
  share(true, played, touched);
  if (played < 2) share(false, played, touched);
  return touched >= 2 && 2 * touched >= played;
}

// Why the round fails: the child stopped playing (offer it again), or the
// child cannot hear its soft tones (keep it). Empty: offer it again.
std::string WhyKeep(const ORVAudioToneList& list, int round, FailedRoundMemory& memory) {
  if (memory.failures >= kMaxTriesOfARound) return "its third try";
  const auto& tones = list.ListOfTones;
  const auto [first, end] = list.TonesOfRound(round);
  const int lastChecked = std::max(first, end - ORVAudioToneList::KidGotUpAndWentAwayCount);
  const bool anyTouched = std::any_of(tones.begin(), tones.end(), Touched);
  // The earlier rounds tell what the child hears; in the first, its start.
  const int evidenceEnd = first > 0 ? first : lastChecked;
  if (!anyTouched) {
    if (memory.untouchedRetryGiven) return "no tone touched in the test";
    memory.untouchedRetryGiven = true;
    return "";
  }
  for (int i = lastChecked; i < end; ++i) {
    const auto& missed = tones[static_cast<std::size_t>(i)];
    if (missed && !missed->CatchRelease && HeardBefore(tones, evidenceEnd, *missed)) return "";
  }
  return "its untouched tones too soft for the child";
}

}  // namespace

std::string KeptRoundNote(int round, const std::string& why) {
  return "Round " + std::to_string(round + 1) + " failed its check (" + why +
         ") and is kept with what it logged; the test goes on.";
}

bool FailedRoundMemory::Of(const std::shared_ptr<ORVAudioToneList>& other,
                           const std::optional<int>& otherTest) const {
  if (otherTest) return test == otherTest;
  return !list.expired() && !list.owner_before(other) && !other.owner_before(list) &&
         session == other->CreationDateTimeStamp;
}

bool KeepFailedRound(FailedRoundMemory& memory, const std::shared_ptr<ORVAudioToneList>& list,
                     int round, std::optional<int> test) {
  if (!list) return false;
  if (!memory.Of(list, test)) memory = {list, list->CreationDateTimeStamp, test, round, 0, false};
  if (memory.round != round) {
    memory.round = round;
    memory.failures = 0;
  }
  ++memory.failures;
  const std::string why = WhyKeep(*list, round, memory);
  if (why.empty()) {
    platform::Console::Log("Round " + std::to_string(round + 1) +
                           " failed its check: the child may have stopped playing; it is offered "
                           "again.");
    return false;
  }
  const std::string note = KeptRoundNote(round, why);
  list->ListLog.Add(
      ORVHearingHelpers::ORVLogItem(LogItemName::Information, ORVHearingHelpers::ORVValue(note)));
  platform::Console::LogWarning(note);
  memory.failures = 0;
  return true;
}

}  // namespace game
