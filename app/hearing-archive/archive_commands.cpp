#include "archive_commands.hpp"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <ostream>
#include <string>

#include "archive_entry.hpp"
#include "audiometry/clock.hpp"
#include "results/archive_results.hpp"

namespace hearing_archive {

namespace {

using results::ArchiveResults;

std::string ArchivePath(const platform::SaveStore& store) {
  return (store.Folder() / ArchiveResults::ArchiveFileName).string();
}

[[noreturn]] void Fail(const std::string& file, const std::string& reason) {
  throw CommandError(file + ": " + reason);
}

/// The count, or a CommandError naming the archive file.
int Count(const platform::SaveStore& store) {
  try {
    return ArchiveResults::ResultsArchiveCount(store);
  } catch (const platform::StoreError& e) {
    Fail(ArchivePath(store), std::string("the number of tests cannot be read: ") + e.what());
  }
}

bool EntryExists(const platform::SaveStore& store, int number) {
  return store.Exists(ArchiveResults::mkStorePath(ArchiveResults::ArchiveFileName,
                                                  ArchiveResults::mkLogKey(number)));
}

}  // namespace

void CountCommand(const platform::SaveStore& store, std::ostream& out) {
  out << Count(store) << "\n";
}

void ExportCommand(const platform::SaveStore& store,
                   const std::optional<std::filesystem::path>& file, std::ostream& out) {
  const int count = Count(store);
  try {
    if (!file) {
      ArchiveResults::ResultsArchiveWrite(store, out);
      out.flush();
      if (!out) Fail("standard output", "cannot be written");
      return;
    }
    std::ofstream target(*file, std::ios::binary | std::ios::trunc);
    if (!target) Fail(file->string(), std::strerror(errno));
    const int written = ArchiveResults::ResultsArchiveWrite(store, target);
    target.close();
    if (!target) Fail(file->string(), std::string("cannot be written: ") + std::strerror(errno));
    out << written << " of " << count << " tests exported to " << file->string() << "\n";
  } catch (const platform::StoreError& e) {
    Fail(ArchivePath(store), e.what());
  }
}

int ListCommand(const platform::SaveStore& store, std::ostream& out) {
  const int count = Count(store);
  int damaged = 0;
  int number = 0;
  // Entries past the count are listed too: they are tests the count lost.
  for (; number < count || EntryExists(store, number); ++number) {
    const ArchiveEntry entry = ReadArchiveEntry(store, number);
    if (!entry.session) ++damaged;
    out << ListLine(entry);
    if (number >= count) out << "  (past NextIndex " << count << ", not counted)";
    out << "\n";
  }
  if (number == 0) out << "no tests archived yet\n";
  return damaged;
}

void ShowCommand(const platform::SaveStore& store, int number, std::ostream& out) {
  const int count = Count(store);
  if (number < 0 || (number >= count && !EntryExists(store, number))) {
    Fail(ArchivePath(store), "there is no test " + std::to_string(number) + " (the archive holds " +
                                 std::to_string(count) + (count == 1 ? " test)" : " tests)"));
  }
  const ArchiveEntry entry = ReadArchiveEntry(store, number);
  if (!entry.session)
    Fail(ArchivePath(store), "test " + std::to_string(number) + " is " + entry.problem);
  const std::string report = entry.session->SummarizeSessionScoreString(true);
  out << report;
  if (report.empty() || report.back() != '\n') out << "\n";
  ORVUtilities::Clock::Reset();
}

void DeleteCommand(platform::SaveStore& store, bool confirmed, std::ostream& out) {
  const int count = Count(store);
  if (!confirmed) {
    Fail(ArchivePath(store), "not deleted: " + std::to_string(count) +
                                 " tests would be lost; run again with --yes to delete them");
  }
  if (!store.Exists(ArchiveResults::ArchiveFileName)) {
    out << "no archive to delete\n";
    return;
  }
  try {
    store.Delete(ArchiveResults::ArchiveFileName);
  } catch (const platform::StoreError& e) {
    Fail(ArchivePath(store), std::string("cannot be deleted: ") + e.what());
  }
  out << "archive deleted (" << count << (count == 1 ? " test)\n" : " tests)\n");
}

}  // namespace hearing_archive
