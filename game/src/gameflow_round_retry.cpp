#include "game/gameflow_round_retry.hpp"

#include <cstddef>
#include <memory>

#include "audiometry/log_item.hpp"
#include "audiometry/orv_value.hpp"
#include "platform/console.hpp"

namespace game {

namespace {

using ORVHearingHelpers::LogItemName;
using ORVHearingHelpers::ORVAudioToneList;

// Touches logged since the round's try began: a child who still plays swipes
// at the bugs even when no tone is heard.
int TouchesThisTry(const ORVAudioToneList& list) {
  const auto& items = list.ListLog.Items();
  int touches = 0;
  for (std::size_t i = items.size(); i-- > 0;) {
    if (items[i]->Name() == LogItemName::InitTonesForRound) break;
    if (items[i]->Name() == LogItemName::LogTouch) ++touches;
  }
  return touches;
}

// The round's failures in a row on this tone list. One tone list serves the
// whole program, as does this memory: a new list or another round starts it
// again.
struct FailureMemory {
  std::weak_ptr<ORVAudioToneList> list;
  int round = -1;
  int failures = 0;

  [[nodiscard]] bool Of(const std::shared_ptr<ORVAudioToneList>& other, int otherRound) const {
    return !list.expired() && !list.owner_before(other) && !other.owner_before(list) &&
           round == otherRound;
  }
};

}  // namespace

std::string KeptRoundNote(int round) {
  return "Round " + std::to_string(round + 1) +
         " failed its check twice and is kept with what it logged; the test goes on.";
}

bool KeepFailedRound(const std::shared_ptr<ORVAudioToneList>& list, int round) {
  static FailureMemory memory;
  if (!list) return false;
  if (!memory.Of(list, round)) memory = {list, round, 0};
  ++memory.failures;
  const int touches = TouchesThisTry(*list);
  if (memory.failures < 2 || touches == 0) {
    platform::Console::Log("Round " + std::to_string(round + 1) + " failed its check (" +
                           std::to_string(touches) + " touches this try); it is offered again.");
    return false;
  }
  const std::string note = KeptRoundNote(round);
  list->ListLog.Add(
      ORVHearingHelpers::ORVLogItem(LogItemName::Information, ORVHearingHelpers::ORVValue(note)));
  platform::Console::LogWarning(note);
  memory = {};
  return true;
}

}  // namespace game
