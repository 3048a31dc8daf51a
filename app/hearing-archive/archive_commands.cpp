#include "archive_commands.hpp"

#include <cerrno>
#include <cstring>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "archive_entry.hpp"
#include "archive_export.hpp"
#include "base/clock.hpp"
#include "output_file.hpp"
#include "results/archive_results.hpp"
#include "results/audiogram_svg.hpp"
#include "results/plain_words.hpp"
#include "settings/menus.hpp"
#include "settings/settings_store.hpp"
#include "settings/stored_settings.hpp"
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

/// The rule the game's settings choose for the first line of a result.
results::VerdictRule ShownRule(const platform::SaveStore& store) {
  const platform::StoreKey tag{settings::SettingsStore::storeFilename,
                               settings::StoredTags::plainWordsByMethodRule};
  try {
    if (store.Exists(tag) && store.Load<bool>(tag)) return results::VerdictRule::method;
  } catch (const platform::StoreError&) {
    // Not a boolean: the guideline's verdict, as the game would say.
  }
  return results::VerdictRule::guideline;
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

/// The entry's results; nullptr when it has none (a test not finished,
/// also one stopped before its last round whatever its samples allow).
std::shared_ptr<ORVHearingHelpers::ORVResults> ResultsOf(const platform::SaveStore& store,
                                                         const ArchiveEntry& entry) {
  std::shared_ptr<ORVHearingHelpers::ORVResults> results;
  try {
    if (!entry.session->IsUnfinished() && entry.session->ResultsAvailable()) {
      results = entry.session->GetResults();
    }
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

int ParseTestNumber(const std::string& text) {
  if (text.empty() || text.size() > 9 ||
      text.find_first_not_of("0123456789") != std::string::npos) {
    throw CommandError("the test's number must be a whole decimal number as list shows it, not \"" +
                       text.substr(0, 40) + "\"");
  }
  return std::stoi(text);
}

int ReportArchiveDamage(const platform::SaveStore& store, std::ostream& err) {
  int found = 0;
  const platform::StoreDamage damage = store.Damage(ArchiveResults::ArchiveFileName);
  if (damage.damagedLines > 0) {
    err << "hearing-archive: " << ArchivePath(store) << ": " << damage.damagedLines
        << (damage.damagedLines == 1 ? " line is" : " lines are")
        << " damaged and cannot be read (kept in the file, byte for byte)\n";
  }
  if (damage.setAsideLines > 0) {
    err << "hearing-archive: " << damage.setAsideFile.string() << ": " << damage.setAsideLines
        << (damage.setAsideLines == 1 ? " damaged line was" : " damaged lines were")
        << " set aside from the archive, byte for byte\n";
  }
  found += static_cast<int>(damage.Total());
  try {
    const int stored = ArchiveResults::StoredNextIndex(store);
    const int counted = ArchiveResults::ResultsArchiveCount(store);
    if (stored > counted) {
      err << "hearing-archive: " << ArchivePath(store) << ": NextIndex says " << stored
          << " tests, but the file holds entries only up to number " << counted
          << "; the rest is refused as damage\n";
      ++found;
    }
  } catch (const platform::StoreError& e) {
    err << "hearing-archive: " << ArchivePath(store) << ": " << e.what() << "\n";
    ++found;
  }
  return found;
}

void CountCommand(const platform::SaveStore& store, std::ostream& out) {
  out << Count(store) << "\n";
}

int ExportCommand(const platform::SaveStore& store,
                  const std::optional<std::filesystem::path>& file, std::ostream& out,
                  mode_t mode) {
  const int count = Count(store);
  try {
    if (!file) {
      int written = 0;
      try {
        written = StreamArchiveExport(store, out);
        out.flush();
      } catch (const platform::StoreError&) {
        if (out) throw;
      }
      if (!out) Fail("standard output", std::string("cannot be written: ") + std::strerror(errno));
      return count - written;
    }
    OutputFile target(*file, store.Folder(), mode);
    int written = 0;
    try {
      written = StreamArchiveExport(store, target.Stream());
    } catch (const platform::StoreError&) {
      if (!target.Stream()) target.Commit();  // throws with the reason the file failed
      throw;
    }
    target.Commit();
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
    const platform::StoreKey key = ArchiveResults::Key(ArchiveResults::mkLogKey(number));
    std::string line;
    if (!store.IntactText(key.Path())) {
      // Missing, damaged or of another type: the log says which.
      const ArchiveEntry entry = ReadArchiveEntry(store, number);
      if (!entry.session) ++damaged;
      line = ListLine(entry);
    } else if (const auto summary = ArchiveResults::EntrySummary(store, number)) {
      line = ListLine(number, *summary);
    } else {
      const ArchiveEntry entry = ReadArchiveEntry(store, number);
      if (!entry.session) ++damaged;
      line = ListLine(entry);
    }
    out << line;
    if (number >= count) out << "  (past NextIndex " << count << ", not counted)";
    out << "\n";
  }
  if (number == 0) out << "no tests archived yet\n";
  return damaged;
}

void ShowCommand(const platform::SaveStore& store, int number, std::ostream& out) {
  const ArchiveEntry entry = ShownEntry(store, number);
  out << ShowSummary(ResultsOf(store, entry), ShownRule(store));
  out << AudioOutputLine(entry.notes) << "\n\n";
  const std::string report = entry.session->SummarizeSessionScoreString(true);
  ORVUtilities::Clock::Reset();
  out << report;
  if (report.empty() || report.back() != '\n') out << "\n";
}

void ShowSvgCommand(const platform::SaveStore& store, int number, const std::filesystem::path& file,
                    std::ostream& out, mode_t mode) {
  const auto results = FinishedResults(store, number, "no audiogram to draw");
  OutputFile target(file, store.Folder(), mode);
  target.Stream() << results::AudiogramSvg(*results);
  target.Commit();
  out << "the audiogram of test " << number << " is in " << file.string() << "\n";
}

void ShowUrlCommand(const platform::SaveStore& store, int number, std::ostream& out) {
  const auto results = FinishedResults(store, number, "no report to link to");
  // The settings file may name another report page.
  out << settings::Menus::MkURL(settings::Menus::LoadDetailedReportBaseURL(store), *results,
                                ShownRule(store) == results::VerdictRule::method)
      << "\n";
}

void DeleteCommand(platform::SaveStore& store, bool confirmed, std::ostream& out) {
  const int count = Count(store);
  if (!confirmed) {
    Fail(ArchivePath(store), "not deleted: " + std::to_string(count) +
                                 " tests would be lost; run again with --yes to delete them");
  }
  const platform::StoreDamage damage = store.Damage(ArchiveResults::ArchiveFileName);
  const std::string& settingsFile = settings::SettingsStore::storeFilename;
  // The last test's summary and log, which the results history shows.
  const std::vector<std::string> lastTest = {"resultsHistory", "sessionLog"};
  bool lastTestKept = false;
  for (const std::string& tag : lastTest) {
    lastTestKept = lastTestKept || store.Exists(settings::SettingsStore::Key(tag));
  }
  if (!store.Exists(ArchiveResults::ArchiveFileName) && damage.setAsideLines == 0 &&
      !lastTestKept) {
    out << "no archive to delete\n";
    return;
  }
  try {
    store.Delete(ArchiveResults::ArchiveFileName);
  } catch (const platform::StoreError& e) {
    Fail(ArchivePath(store), std::string("cannot be deleted: ") + e.what());
  }
  out << "deleted " << ArchivePath(store) << " (" << count
      << (count == 1 ? " test)\n" : " tests)\n");
  if (damage.setAsideLines > 0) {
    out << "deleted " << damage.setAsideFile.string() << " (" << damage.setAsideLines
        << (damage.setAsideLines == 1 ? " damaged line" : " damaged lines")
        << " set aside from the archive)\n";
  }
  if (lastTestKept) {
    const std::string path = (store.Folder() / settingsFile).string();
    try {
      store.RemoveTags(settingsFile, lastTest);
    } catch (const platform::StoreError& e) {
      Fail(path,
           std::string("the last test's summary and session log cannot be deleted: ") + e.what());
    }
    out << "deleted the last test's summary and session log from " << path << "\n";
  }
}

}  // namespace hearing_archive
