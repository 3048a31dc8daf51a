// What one archive entry says about its test, read back from its session log.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "audiometry/tone_list.hpp"
#include "platform/store/store.hpp"
#include "results/archive_results.hpp"

namespace hearing_archive {

struct ArchiveEntry {
  int number = 0;
  /// Empty when the entry could be read and replayed; otherwise what is wrong.
  std::string problem;
  /// The replayed session, when there is no problem.
  std::shared_ptr<ORVHearingHelpers::ORVAudioToneList> session;
  /// The log's Information entries (the game's notes), in order.
  std::vector<std::string> notes;
};

/// What `show` says of the test's audio output, from the game's notes: the
/// underruns, the tones presented again and the output delays; "not
/// recorded" for a test from before the game noted them.
[[nodiscard]] std::string AudioOutputLine(const std::vector<std::string>& notes);

/// Reads entry `number` and plays its session log again.
[[nodiscard]] ArchiveEntry ReadArchiveEntry(const platform::SaveStore& store, int number);

/// "classic", "quick", "functional" or "screening": the functional test is
/// the adaptive one on 2000 and 4000 Hz only.
[[nodiscard]] std::string MethodName(const ORVHearingHelpers::ORVAudioToneList& session);

/// One line: number, creation time, session ID, age, method, overall
/// category ("unfinished (N of M rounds)" for a test stopped before its
/// last round; "not reliable" after the category where so); or the number and
/// the problem.
[[nodiscard]] std::string ListLine(const ArchiveEntry& entry);
/// The same line from the summary kept beside the entry.
[[nodiscard]] std::string ListLine(int number, const results::ArchiveEntrySummary& summary);

}  // namespace hearing_archive
