// Two commands that join archives: push sends the archive to a screening
// server the way the game sends each test (the device's queue, idempotent
// by session GUID), merge joins another archive into this one without
// duplicates.
#pragma once

#include <filesystem>
#include <iosfwd>
#include <string>

#include "archive_commands.hpp"
#include "platform/store/store.hpp"

namespace hearing_archive {

struct PushOptions {
  std::string serverUrl;
  /// An enrolment code from the dashboard; empty: the device's enrolment.
  std::string code;
  std::string deviceName = "hearing-archive";
  /// Certificate authorities (PEM) for a server whose certificate the
  /// system does not know (a school's own).
  std::filesystem::path caFile;
  /// Give up after this many seconds without the queue emptying.
  double patienceSeconds = 120;
};

/// Queues every archived test and sends the queue; returns how many items
/// still wait (0 when everything reached the server). Throws CommandError
/// when the device is not enrolled with that server and no code is given,
/// or when the code is refused.
int PushCommand(platform::SaveStore& store, const PushOptions& options, std::ostream& out);

/// Adds the tests of `other` (a data folder with an archive, or an export
/// text file) that this archive lacks (by session GUID); a longer log of a
/// session it has replaces its entry. Returns the number of tests added.
int MergeCommand(platform::SaveStore& store, const std::filesystem::path& other, std::ostream& out);

}  // namespace hearing_archive
