#include "archive_commands.hpp"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <memory>
#include <ostream>
#include <string>

#include "archive_entry.hpp"
#include "archive_export.hpp"
#include "base/clock.hpp"
#include "results/archive_results.hpp"
#include "results/audiogram_svg.hpp"
#include "results/plain_words.hpp"
#include "settings/menus.hpp"
#include "show_text.hpp"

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
  return store.Exists(ArchiveResults::Key(ArchiveResults::mkLogKey(number)));
}

/// The entry, or a CommandError when it is not there or cannot be replayed.
ArchiveEntry ShownEntry(const platform::SaveStore& store, int number) {
  const int count = Count(store);
  if (number < 0 || (number >= count && !EntryExists(store, number))) {
    Fail(ArchivePath(store), "there is no test " + std::to_string(number) + " (the archive holds " +
                                 std::to_string(count) + (count == 1 ? " test)" : " tests)"));
  }
  ArchiveEntry entry = ReadArchiveEntry(store, number);
  if (!entry.session)
    Fail(ArchivePath(store), "test " + std::to_string(number) + " is " + entry.problem);
  return entry;
}

/// The entry's results; nullptr when it has none (a test not finished).
std::shared_ptr<ORVHearingHelpers::ORVResults> ResultsOf(const platform::SaveStore& store,
                                                         const ArchiveEntry& entry) {
  std::shared_ptr<ORVHearingHelpers::ORVResults> results;
  try {
    if (entry.session->ResultsAvailable()) results = entry.session->GetResults();
  } catch (const std::exception& e) {
    ORVUtilities::Clock::Reset();
    Fail(ArchivePath(store), "the results of test " + std::to_string(entry.number) +
                                 " cannot be worked out: " + e.what());
  }
  ORVUtilities::Clock::Reset();
  return results;
}

std::shared_ptr<ORVHearingHelpers::ORVResults> FinishedResults(const platform::SaveStore& store,
                                                               int number,
                                                               const std::string& consequence) {
  const ArchiveEntry entry = ShownEntry(store, number);
  auto results = ResultsOf(store, entry);
  if (!results || !results::IsFinishedScreening(*results)) {
    Fail(ArchivePath(store),
         "test " + std::to_string(number) + " was not finished: " + consequence);
  }
  return results;
}

}  // namespace

void CountCommand(const platform::SaveStore& store, std::ostream& out) {
  out << Count(store) << "\n";
}

int ExportCommand(const platform::SaveStore& store,
                  const std::optional<std::filesystem::path>& file, std::ostream& out) {
  const int count = Count(store);
  try {
    if (!file) {
      const int written = StreamArchiveExport(store, out);
      out.flush();
      if (!out) Fail("standard output", "cannot be written");
      return count - written;
    }
    std::ofstream target(*file, std::ios::binary | std::ios::trunc);
    if (!target) Fail(file->string(), std::strerror(errno));
    int written = 0;
    try {
      written = StreamArchiveExport(store, target);
    } catch (const platform::StoreError&) {
      if (!target) Fail(file->string(), std::string("cannot be written: ") + std::strerror(errno));
      throw;
    }
    target.close();
    if (!target) Fail(file->string(), std::string("cannot be written: ") + std::strerror(errno));
    out << written << " of " << count << " tests exported to " << file->string() << "\n";
    return count - written;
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
  const ArchiveEntry entry = ShownEntry(store, number);
  out << ShowSummary(ResultsOf(store, entry));
  const std::string report = entry.session->SummarizeSessionScoreString(true);
  ORVUtilities::Clock::Reset();
  out << report;
  if (report.empty() || report.back() != '\n') out << "\n";
}

void ShowSvgCommand(const platform::SaveStore& store, int number, const std::filesystem::path& file,
                    std::ostream& out) {
  const auto results = FinishedResults(store, number, "no audiogram to draw");
  std::ofstream target(file, std::ios::binary | std::ios::trunc);
  if (!target) Fail(file.string(), std::strerror(errno));
  target << results::AudiogramSvg(*results);
  target.close();
  if (!target) Fail(file.string(), std::string("cannot be written: ") + std::strerror(errno));
  out << "the audiogram of test " << number << " is in " << file.string() << "\n";
}

void ShowUrlCommand(const platform::SaveStore& store, int number, std::ostream& out) {
  const auto results = FinishedResults(store, number, "no report to link to");
  // The settings file may name another report page.
  out << settings::Menus::MkURL(settings::Menus::LoadDetailedReportBaseURL(store), *results)
      << "\n";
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
