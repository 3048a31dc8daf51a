// Shared by the settings and archive benchmarks: a temporary folder, a real
// session log padded to the size of a long classic test, an archive file of
// any number of entries written straight in the store's record form, and the
// process's peak resident memory.
#pragma once

#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "base/date_time.hpp"
#include "platform/store/store_record.hpp"
#include "results/archive_results.hpp"
#include "simulation/listener_profile.hpp"
#include "simulation/simulated_session.hpp"

namespace archive_bench {

namespace fs = std::filesystem;

/// A session log is about 350 KB.
constexpr std::size_t kEntryBytes = 350'000;

class Folder {
 public:
  Folder() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern =
        std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/hg_bench_archive_XXXXXX";
    if (::mkdtemp(pattern.data()) != nullptr) path_ = pattern;
  }
  ~Folder() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  Folder(const Folder&) = delete;
  Folder& operator=(const Folder&) = delete;
  [[nodiscard]] const fs::path& Path() const { return path_; }

 private:
  fs::path path_;
};

/// A simulated child's classic test, its log repeated to kEntryBytes.
inline const std::string& SessionLogText() {
  static const std::string text = [] {
    const auto settings = simulation::DefaultSettings(simulation::Method::Classic);
    simulation::Listener listener(*simulation::ProfileByName("mild"), 7);
    const std::string log = simulation::RunSession(settings, listener, {}).list->SessionLog();
    std::string padded = log;
    while (padded.size() < kEntryBytes) padded += log.substr(0, kEntryBytes - padded.size());
    return padded;
  }();
  return text;
}

/// Writes "orvResultsArchive.txt" with `entries` entries into `folder`.
inline void WriteArchive(const fs::path& folder, int entries) {
  using results::ArchiveResults;
  std::ofstream out(folder / ArchiveResults::ArchiveFileName, std::ios::binary | std::ios::trunc);
  const auto record = [&](const std::string& tag, const platform::StoreValue& value) {
    out << platform::EncodeStoreRecord(tag, value) << '\n';
  };
  record(ArchiveResults::ArchivekeyGuid, std::string("6f9619ff-8b86-d011-b42d-00c04fc964ff"));
  for (int i = 0; i < entries; ++i) record(ArchiveResults::mkLogKey(i), SessionLogText());
  record(ArchiveResults::ArchivekeyLastTimeStamp,
         ORVUtilities::DateTime::FromParts(2019, 10, 8, 9, 0, 0));
  record(ArchiveResults::ArchivekeyNextIndex, int32_t{entries});
}

/// A classic test of a child with a mild loss as the game logs it (about
/// 230 KB), played once, with its summary for a listing.
struct ListedTest {
  std::string log;
  results::ArchiveEntrySummary summary;
};

inline const ListedTest& ClassicTest() {
  static const ListedTest test = [] {
    const auto settings = simulation::DefaultSettings(simulation::Method::Classic);
    simulation::Listener listener(*simulation::ProfileByName("mild"), 7);
    const auto list = simulation::RunSession(settings, listener, {}).list;
    ListedTest played{list->SessionLog(), {}};
    played.summary = results::ArchiveResults::SummaryOf(*list);
    return played;
  }();
  return test;
}

/// Writes "orvResultsArchive.txt" with `entries` copies of the classic test
/// into `folder`, each with the tags the game writes beside an entry (its
/// session's GUID and its summary); `indexed`: then opened once by a writer,
/// which leaves the index file the game keeps beside a large file.
inline void WriteListedArchive(const fs::path& folder, int entries, bool indexed) {
  using results::ArchiveResults;
  {
    std::ofstream out(folder / ArchiveResults::ArchiveFileName, std::ios::binary | std::ios::trunc);
    const auto record = [&](const std::string& tag, const platform::StoreValue& value) {
      out << platform::EncodeStoreRecord(tag, value) << '\n';
    };
    record(ArchiveResults::ArchivekeyGuid, std::string("6f9619ff-8b86-d011-b42d-00c04fc964ff"));
    results::ArchiveEntrySummary summary = ClassicTest().summary;
    for (int i = 0; i < entries; ++i) {
      record(ArchiveResults::mkLogKey(i), ClassicTest().log);
      char guid[40];
      std::snprintf(guid, sizeof guid, "00000000-0000-0000-0000-%012d", i);
      record(ArchiveResults::mkSessionGuidKey(i), std::string(guid));
      summary.sessionGuid = guid;
      record(ArchiveResults::mkSummaryKey(i), ArchiveResults::EncodeSummary(summary));
    }
    record(ArchiveResults::ArchivekeyLastTimeStamp,
           ORVUtilities::DateTime::FromParts(2019, 10, 8, 9, 0, 0));
    record(ArchiveResults::ArchivekeyNextIndex, int32_t{entries});
  }
  if (indexed) {
    platform::SaveStore writer(folder);
    (void)writer.Exists(ArchiveResults::ArchiveFileName);
  }
}

/// Restarts the peak-memory count (Linux); false where that is not possible.
inline bool ResetPeakMemory() {
  std::ofstream clear("/proc/self/clear_refs");
  clear << "5";
  clear.flush();
  return static_cast<bool>(clear);
}

/// The peak resident memory since the last reset, in MB (VmHWM).
inline double PeakMemoryMB() {
  std::ifstream status("/proc/self/status");
  std::string key;
  while (status >> key) {
    if (key == "VmHWM:") {
      double kilobytes = 0;
      status >> kilobytes;
      return kilobytes / 1024.0;
    }
    std::getline(status, key);
  }
  return 0;
}

}  // namespace archive_bench
