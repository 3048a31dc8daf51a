// Save-file store costs with a large results archive (one ~300 KB session
// log per finished test): a save into the archive's store, whose goal is a
// p99 under 5 ms that does not grow with the archive; a new archive entry;
// the worst save, the one that compacts; and loading the archive at start.
//
// Saves are timed one by one (p50_ms, p99_ms, max_ms counters), each with its
// fsync, on the disk that holds $TMPDIR (or /tmp). Loads read from a warm page
// cache. range(0) is the archive's size in MB.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/store.hpp"

namespace {

namespace fs = std::filesystem;
using ORVUtilities::DateTime;

constexpr const char* kArchive = "orvResultsArchive.txt";
constexpr std::size_t kEntryBytes = 300'000;

std::string ArchivePath(const std::string& tag) {
  return std::string(kArchive) + "?tag=" + tag;
}

std::string EntryTag(int n) {
  char key[32];
  std::snprintf(key, sizeof key, "ORVArchiveEntry-%04d", n);
  return key;
}

// A session log's look: JSON text with quotes and line ends to escape.
std::string SessionLog(int n) {
  std::string log = "Session " + std::to_string(n) + "\r\n";
  while (log.size() < kEntryBytes) {
    log +=
        "{\"Name\": \"TonePlay\", \"Value\": {\"Type\": \"ORVAudioTone\", \"Hz\": 1000, \"dB\": "
        "-20},\r\n";
  }
  return log;
}

class Folder {
 public:
  Folder() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern =
        std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/hg_bench_store_XXXXXX";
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

int EntryCount(int megabytes) {
  return static_cast<int>(static_cast<std::size_t>(megabytes) * 1'000'000 / kEntryBytes);
}

// One archive of each size, written once and reused by every benchmark.
const fs::path& ArchiveFolder(int megabytes) {
  static std::map<int, Folder> folders;
  auto [it, added] = folders.try_emplace(megabytes);
  if (added) {
    platform::SaveStore store(it->second.Path());
    store.Save(ArchivePath("Guid"), "5f0c7a52-3c1e-4f4e-9a63-0e7d2b1f9c11");
    const int entries = EntryCount(megabytes);
    for (int n = 0; n < entries; ++n) store.Save(ArchivePath(EntryTag(n)), SessionLog(n));
    store.Save(ArchivePath("NextIndex"), entries);
    store.Save(ArchivePath("LastTimeStamp"),
               DateTime::FromTicks(637'000'000'000'000'000, ORVUtilities::DateTimeKind::Local));
  }
  return it->second.Path();
}

// A copy made durable before timing: otherwise the first timed fsync would
// write out the whole copied archive.
void CopyToDisk(const fs::path& from, const fs::path& to) {
  fs::copy(from, to, fs::copy_options::recursive);
  for (const auto& entry : fs::directory_iterator(to)) {
    const int fd = ::open(entry.path().c_str(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
      ::fsync(fd);
      ::close(fd);
    }
  }
}

class SaveTimes {
 public:
  template <typename Save>
  void Time(Save&& save) {
    const auto start = std::chrono::steady_clock::now();
    save();
    const auto end = std::chrono::steady_clock::now();
    ms_.push_back(std::chrono::duration<double, std::milli>(end - start).count());
  }
  void Report(benchmark::State& state) {
    if (ms_.empty()) return;
    std::sort(ms_.begin(), ms_.end());
    const auto at = [&](double q) {
      const auto rank = static_cast<std::size_t>(std::ceil(q * static_cast<double>(ms_.size())));
      return ms_[std::clamp<std::size_t>(rank, 1, ms_.size()) - 1];
    };
    state.counters["p50_ms"] = at(0.50);
    state.counters["p99_ms"] = at(0.99);
    state.counters["max_ms"] = ms_.back();
  }

 private:
  std::vector<double> ms_;
};

// The small saves of every finished test and every settings change, into a
// store whose archive file is already large.
void BM_SaveIntoArchiveStore(benchmark::State& state) {
  const int megabytes = static_cast<int>(state.range(0));
  platform::SaveStore store(ArchiveFolder(megabytes));
  (void)store.Exists(ArchivePath("NextIndex"));  // the one read, outside the timing
  (void)store.Exists("orvSettings.txt");
  SaveTimes times;
  int32_t n = 0;
  for (auto _ : state) {
    ++n;
    times.Time([&] {
      switch (n % 3) {
        case 0:
          store.Save(ArchivePath("NextIndex"), EntryCount(megabytes));
          break;
        case 1:
          store.Save(
              ArchivePath("LastTimeStamp"),
              DateTime::FromTicks(637'000'000'000'000'000 + n, ORVUtilities::DateTimeKind::Local));
          break;
        default:
          store.Save("orvSettings.txt?tag=masterLevel", static_cast<float>(n % 80) - 80.0F);
          break;
      }
    });
  }
  times.Report(state);
}
BENCHMARK(BM_SaveIntoArchiveStore)
    ->Arg(1)
    ->Arg(10)
    ->Arg(30)
    ->ArgNames({"archive_mb"})
    ->Unit(benchmark::kMillisecond);

// Archiving one more test: a 300 KB entry appended to the large archive.
void BM_AddArchiveEntry(benchmark::State& state) {
  const int megabytes = static_cast<int>(state.range(0));
  const Folder copy;
  CopyToDisk(ArchiveFolder(megabytes), copy.Path());
  platform::SaveStore store(copy.Path());
  (void)store.Exists(ArchivePath("NextIndex"));  // the one read, outside the timing
  int n = EntryCount(megabytes);
  SaveTimes times;
  for (auto _ : state) {
    state.PauseTiming();
    const std::string log = SessionLog(n);
    state.ResumeTiming();
    times.Time([&] { store.Save(ArchivePath(EntryTag(n)), log); });
    ++n;
  }
  times.Report(state);
}
// A growing archive: each run adds its entries, so the small archive gets few.
BENCHMARK(BM_AddArchiveEntry)
    ->Arg(1)
    ->ArgNames({"archive_mb"})
    ->Iterations(20)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AddArchiveEntry)
    ->Arg(30)
    ->ArgNames({"archive_mb"})
    ->Iterations(100)
    ->Unit(benchmark::kMillisecond);

// The same test archived again and again replaces its entry: dead bytes pile
// up and every ~archive-size of them a save rewrites the file. max_ms is that
// save; the mean is the amortised cost.
void BM_ReplaceArchiveEntry(benchmark::State& state) {
  const int megabytes = static_cast<int>(state.range(0));
  const Folder copy;
  CopyToDisk(ArchiveFolder(megabytes), copy.Path());
  platform::SaveStore store(copy.Path());
  (void)store.Exists(ArchivePath("NextIndex"));
  const int last = EntryCount(megabytes) - 1;
  const std::string log = SessionLog(last);
  SaveTimes times;
  for (auto _ : state) times.Time([&] { store.Save(ArchivePath(EntryTag(last)), log); });
  times.Report(state);
}
BENCHMARK(BM_ReplaceArchiveEntry)
    ->Arg(30)
    ->ArgNames({"archive_mb"})
    ->Iterations(300)
    ->Unit(benchmark::kMillisecond);

// The first use of the archive in a process: one read and replay of the file.
// range(1) = 1 drops the file from the page cache first (a cold start).
void BM_LoadArchiveStore(benchmark::State& state) {
  const fs::path& folder = ArchiveFolder(static_cast<int>(state.range(0)));
  const bool cold = state.range(1) == 1;
  for (auto _ : state) {
    if (cold) {
      state.PauseTiming();
      const int fd = ::open((folder / kArchive).c_str(), O_RDONLY | O_CLOEXEC);
      if (fd >= 0) {
        ::fdatasync(fd);
        ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
        ::close(fd);
      }
      state.ResumeTiming();
    }
    const platform::SaveStore store(folder);
    benchmark::DoNotOptimize(store.Exists(ArchivePath("NextIndex")));
  }
  state.SetBytesProcessed(state.iterations() *
                          static_cast<int64_t>(fs::file_size(folder / kArchive)));
}
BENCHMARK(BM_LoadArchiveStore)
    ->ArgsProduct({{1, 10, 30}, {0}})
    ->Args({30, 1})
    ->ArgNames({"archive_mb", "cold"})
    ->Unit(benchmark::kMillisecond);

}  // namespace
