// Save-file store costs with a results archive of a school year (one session
// log of about 350 KB per test; 720 MB is about 2,000 tests):
//
//   BM_OpenCountAdd       a store not yet opened: open, ResultsArchiveCount,
//                         ResultsArchiveAdd of one test -- the first save
//   BM_AddEntry           ResultsArchiveAdd into an open store, at each size
//   BM_OpenWithoutIndex   the start that finds no index file (lost, or made by
//                         an older store): the whole file is read once
//   BM_SmallSave          a setting's or the count's save beside a large archive
//   BM_LoadEntry          loading one archived entry whole, or streaming it
//   BM_StreamArchive      streaming every entry out, as an export does
//   BM_CompactArchive     the save that rewrites 720 MB of live archive
//
// Each size has its own archive file, written once (records in the store's
// format, with its index file) under build/.../bench/store-archives (or
// $HG_BENCH_STORE_DIR) and reused by later runs. A benchmark that adds to it
// cuts it back to its bytes and index file afterwards (between iterations
// where it says so), so every figure is of the size it names.
//
// Times are taken one by one (p50_ms, p99_ms, max_ms; the reported time is
// their mean), each save with its fsync, on the disk under build/. "cold"
// drops the archive file and its index file from the page cache before each
// iteration: fdatasync, then posix_fadvise(POSIX_FADV_DONTNEED); mincore
// checks it (resident_pct, the share of the file's pages still cached; the
// folder's own entries stay cached). rss_mb is the resident memory after
// the timed work, peak_rss_mb the peak during it (VmHWM, reset through
// /proc/self/clear_refs before).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <malloc.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <ostream>
#include <streambuf>
#include <string>
#include <vector>

#include "platform/store/store.hpp"
#include "platform/store/store_index.hpp"
#include "platform/store/store_record.hpp"
#include "results/archive_results.hpp"

namespace {

namespace fs = std::filesystem;
using ORVUtilities::DateTime;
using ORVUtilities::DateTimeKind;

constexpr const char* kArchive = "orvResultsArchive.txt";
constexpr const char* kIndex = ".orvResultsArchive.txt.index";
constexpr std::size_t kNewEntryBytes = 350'000;
constexpr int64_t kTicks = 637'000'000'000'000'000;

std::string ArchivePath(const std::string& tag) {
  return platform::StoreKey{kArchive, tag}.Path();
}

std::string EntryTag(int n) {
  char key[32];
  std::snprintf(key, sizeof key, "ORVArchiveEntry-%04d", n);
  return key;
}

// A session log's look: JSON text with quotes and line ends to escape.
std::string SessionLog(int n, std::size_t bytes) {
  std::string log = "Session " + std::to_string(n) + "\r\n";
  while (log.size() < bytes) {
    log +=
        "{\"Name\": \"TonePlay\", \"Value\": {\"Type\": \"ORVAudioTone\", \"Hz\": 1000, \"dB\": "
        "-20},\r\n";
  }
  return log;
}

fs::path BenchRoot() {
  if (const char* dir = std::getenv("HG_BENCH_STORE_DIR"); dir != nullptr && *dir != '\0') {
    return dir;
  }
  std::error_code error;
  const fs::path exe = fs::read_symlink("/proc/self/exe", error);
  return (error ? fs::current_path() : exe.parent_path()) / "store-archives";
}

double ProcStatusMb(const char* field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind(field, 0) == 0) return std::stod(line.substr(std::strlen(field))) / 1024.0;
  }
  return 0;
}

void ResetPeakRss() {
  std::ofstream("/proc/self/clear_refs") << "5";
}

void FsyncPath(const fs::path& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd >= 0) {
    ::fsync(fd);
    ::close(fd);
  }
}

// Drops a file from the page cache; returns the share of its pages still there.
double DropFromCache(const fs::path& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return 0;
  ::fdatasync(fd);
  ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
  struct stat info {};
  double resident = 0;
  if (::fstat(fd, &info) == 0 && info.st_size > 0) {
    const auto size = static_cast<std::size_t>(info.st_size);
    void* map = ::mmap(nullptr, size, PROT_READ, MAP_SHARED, fd, 0);
    if (map != MAP_FAILED) {
      const std::size_t page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
      std::vector<unsigned char> pages((size + page - 1) / page);
      if (::mincore(map, size, pages.data()) == 0) {
        const auto in =
            std::count_if(pages.begin(), pages.end(), [](unsigned char p) { return (p & 1) != 0; });
        resident = 100.0 * static_cast<double>(in) / static_cast<double>(pages.size());
      }
      ::munmap(map, size);
    }
  }
  ::close(fd);
  return resident;
}

// Writes an archive in the store's format directly (records, then its index
// file), far faster than saving it record by record. `copies` > 1 writes
// every entry that many times, the older copies dead.
void WriteArchive(const fs::path& folder, uint64_t targetBytes, int copies) {
  fs::create_directories(folder);
  const fs::path file = folder / kArchive;
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  platform::StoreIndex index;
  uint64_t offset = 0;
  std::string head;
  std::string tail;
  const auto put = [&](const std::string& tag, const platform::StoreValue& value) {
    const std::string record = platform::EncodeStoreRecord(tag, value);
    index.tags[tag] =
        platform::StoreIndexEntry{offset, record.size(), *platform::StoreRecordStatedCrc(record),
                                  static_cast<uint8_t>(value.index())};
    out << record << '\n';
    offset += record.size() + 1;
    if (head.size() < platform::kStoreIndexFingerprintBytes) head += record + "\n";
    tail += record + "\n";
    if (tail.size() > 2 * platform::kStoreIndexFingerprintBytes) {
      tail.erase(0, tail.size() - platform::kStoreIndexFingerprintBytes);
    }
  };
  put("Guid", std::string("5f0c7a52-3c1e-4f4e-9a63-0e7d2b1f9c11"));
  int entries = 0;
  for (int copy = 0; copy < copies; ++copy) {
    for (int n = 0; copy == 0 ? offset * copies < targetBytes : n < entries; ++n) {
      put(EntryTag(n), SessionLog(n, 300'000));
      if (copy == 0) entries = n + 1;
    }
  }
  put("NextIndex", int32_t{entries});
  put("LastTimeStamp", DateTime::FromTicks(kTicks, DateTimeKind::Local));
  out.close();

  const std::size_t fingerprint =
      std::min<std::size_t>(platform::kStoreIndexFingerprintBytes, offset);
  index.coveredBytes = offset;
  index.headCrc = platform::StoreCrc32(std::string_view(head).substr(0, fingerprint));
  index.tailCrc = platform::StoreCrc32(std::string_view(tail).substr(tail.size() - fingerprint));
  struct stat info {};
  ::stat(file.c_str(), &info);
  index.fileIdentity = static_cast<uint64_t>(info.st_ino);
  std::ofstream(folder / kIndex, std::ios::binary | std::ios::trunc)
      << platform::EncodeStoreIndex(index);
  ::chmod(file.c_str(), 0600);
  ::chmod((folder / kIndex).c_str(), 0600);
  FsyncPath(file);
  FsyncPath(folder / kIndex);
  FsyncPath(folder);
  ::malloc_trim(0);
}

// The archive of a size, written on first need and reused by later runs.
struct Archive {
  fs::path folder;
  int entries = 0;
};

const Archive& ArchiveOf(int megabytes) {
  static std::map<int, Archive> archives;
  auto [it, added] = archives.try_emplace(megabytes);
  if (added) {
    it->second.folder = BenchRoot() / (std::to_string(megabytes) + "mb");
    const fs::path done = it->second.folder / "written";
    if (!fs::exists(done)) {
      fs::remove_all(it->second.folder);
      WriteArchive(it->second.folder, static_cast<uint64_t>(megabytes) * 1'000'000, 1);
      std::ofstream(done) << fs::file_size(it->second.folder / kArchive) << "\n";
    }
    const platform::SaveStore store(it->second.folder);
    it->second.entries = store.Load<int32_t>(ArchivePath("NextIndex"));
  }
  return it->second;
}

// Puts an archive back to its bytes and index file when it goes.
class Pristine {
 public:
  explicit Pristine(const fs::path& folder)
      : folder_(folder),
        bytes_(fs::file_size(folder / kArchive)),
        index_(ReadAll(folder / kIndex)) {}
  Pristine(const Pristine&) = delete;
  Pristine& operator=(const Pristine&) = delete;
  ~Pristine() { Restore(); }

  // The store must be closed.
  void Restore() const {
    if (fs::file_size(folder_ / kArchive) != bytes_) {
      fs::resize_file(folder_ / kArchive, bytes_);
      FsyncPath(folder_ / kArchive);
    }
    if (ReadAll(folder_ / kIndex) != index_) {
      std::ofstream(folder_ / kIndex, std::ios::binary | std::ios::trunc) << index_;
    }
  }

 private:
  static std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  fs::path folder_;
  uintmax_t bytes_;
  std::string index_;
};

class Times {
 public:
  template <typename Work>
  void Time(benchmark::State& state, Work&& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    const auto end = std::chrono::steady_clock::now();
    const double seconds = std::chrono::duration<double>(end - start).count();
    state.SetIterationTime(seconds);
    ms_.push_back(seconds * 1000);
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

// A finished test as the archive sees it: its log, creation time and session.
class ArchivedSession : public ORVHearingHelpers::ORVAudioToneList {
 public:
  explicit ArchivedSession(const std::string& log) : log_(log) {}
  std::string SessionLog() override { return log_; }

 private:
  const std::string& log_;
};

// Archiving test `n`, as the game does at the end of a test.
void AddEntry(platform::SaveStore& store, int n, const std::string& log) {
  ArchivedSession session(log);
  session.CreationDateTimeStamp = DateTime::FromTicks(kTicks + n, DateTimeKind::Local);
  session.SessionGuid = ORVUtilities::Guid::NewGuid();
  if (!results::ArchiveResults::ResultsArchiveAdd(store, session)) std::abort();
}

void BM_OpenCountAdd(benchmark::State& state) {
  const Archive& archive = ArchiveOf(static_cast<int>(state.range(0)));
  const bool cold = state.range(1) == 1;
  const Pristine pristine(archive.folder);
  const std::string log = SessionLog(archive.entries, kNewEntryBytes);
  Times times;
  double resident = 0;
  double rss = 0;
  double peak = 0;
  int n = 0;
  for (auto _ : state) {
    pristine.Restore();
    if (cold) {
      resident = std::max({resident, DropFromCache(archive.folder / kArchive),
                           DropFromCache(archive.folder / kIndex)});
    }
    ResetPeakRss();
    std::unique_ptr<platform::SaveStore> store;
    times.Time(state, [&] {
      store = std::make_unique<platform::SaveStore>(archive.folder);
      benchmark::DoNotOptimize(results::ArchiveResults::ResultsArchiveCount(*store));
      AddEntry(*store, ++n, log);
    });
    rss = std::max(rss, ProcStatusMb("VmRSS:"));
    peak = std::max(peak, ProcStatusMb("VmHWM:"));
    store.reset();
  }
  times.Report(state);
  state.counters["rss_mb"] = rss;
  state.counters["peak_rss_mb"] = peak;
  state.counters["entries"] = archive.entries;
  if (cold) state.counters["resident_pct"] = resident;
}
BENCHMARK(BM_OpenCountAdd)
    ->ArgsProduct({{1, 720}, {0, 1}})
    ->ArgNames({"archive_mb", "cold"})
    ->Iterations(30)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void BM_AddEntry(benchmark::State& state) {
  const Archive& archive = ArchiveOf(static_cast<int>(state.range(0)));
  const Pristine pristine(archive.folder);
  const std::string log = SessionLog(archive.entries, kNewEntryBytes);
  Times times;
  double rss = 0;
  int n = 0;
  for (auto _ : state) {
    // Each entry goes into the archive at its size, in a store already open.
    pristine.Restore();
    platform::SaveStore store(archive.folder);
    benchmark::DoNotOptimize(results::ArchiveResults::ResultsArchiveCount(store));
    times.Time(state, [&] { AddEntry(store, ++n, log); });
    rss = std::max(rss, ProcStatusMb("VmRSS:"));
  }
  times.Report(state);
  state.counters["rss_mb"] = rss;
}
BENCHMARK(BM_AddEntry)
    ->ArgsProduct({{1, 10, 100, 720}})
    ->ArgNames({"archive_mb"})
    ->Iterations(100)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// A read-only store, so that the index file it would write stays away.
void BM_OpenWithoutIndex(benchmark::State& state) {
  const Archive& archive = ArchiveOf(static_cast<int>(state.range(0)));
  const fs::path index = archive.folder / kIndex;
  const fs::path aside = archive.folder / "index-aside";
  platform::StoreOptions readOnly = platform::DefaultStoreOptions();
  readOnly.access = platform::StoreAccess::ReadOnly;
  Times times;
  double peak = 0;
  fs::rename(index, aside);
  for (auto _ : state) {
    ResetPeakRss();
    times.Time(state, [&] {
      const platform::SaveStore store(archive.folder, readOnly);
      benchmark::DoNotOptimize(store.Load<int32_t>(ArchivePath("NextIndex")));
    });
    peak = std::max(peak, ProcStatusMb("VmHWM:"));
  }
  fs::rename(aside, index);
  times.Report(state);
  state.counters["peak_rss_mb"] = peak;
}
BENCHMARK(BM_OpenWithoutIndex)
    ->Arg(720)
    ->ArgNames({"archive_mb"})
    ->Iterations(2)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void BM_SmallSave(benchmark::State& state) {
  const Archive& archive = ArchiveOf(static_cast<int>(state.range(0)));
  const Pristine pristine(archive.folder);
  Times times;
  {
    platform::SaveStore store(archive.folder);
    (void)store.Exists(ArchivePath("NextIndex"));
    (void)store.Exists("orvSettings.txt");
    int32_t n = 0;
    for (auto _ : state) {
      ++n;
      times.Time(state, [&] {
        switch (n % 3) {
          case 0:
            store.Save(ArchivePath("NextIndex"), archive.entries);
            break;
          case 1:
            store.Save(ArchivePath("LastTimeStamp"),
                       DateTime::FromTicks(kTicks + n, DateTimeKind::Local));
            break;
          default:
            store.Save("orvSettings.txt?tag=masterLevel", static_cast<float>(n % 80) - 80.0F);
            break;
        }
      });
    }
    store.Delete("orvSettings.txt");
  }
  times.Report(state);
}
BENCHMARK(BM_SmallSave)
    ->ArgsProduct({{1, 720}})
    ->ArgNames({"archive_mb"})
    ->Iterations(300)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// An output that keeps nothing.
class Discard : public std::streambuf {
 protected:
  std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
  int_type overflow(int_type c) override { return traits_type::not_eof(c); }
};

// range(1) = 1 streams the entry instead of loading it whole.
void BM_LoadEntry(benchmark::State& state) {
  const Archive& archive = ArchiveOf(static_cast<int>(state.range(0)));
  const bool stream = state.range(1) == 1;
  const platform::SaveStore store(archive.folder);
  Discard discard;
  std::ostream out(&discard);
  int n = 0;
  ResetPeakRss();
  for (auto _ : state) {
    const std::string path = ArchivePath(EntryTag(n++ % archive.entries));
    if (stream) {
      store.StreamText(path, out);
    } else {
      benchmark::DoNotOptimize(store.Load<std::string>(path));
    }
  }
  state.counters["peak_rss_mb"] = ProcStatusMb("VmHWM:");
}
BENCHMARK(BM_LoadEntry)
    ->ArgsProduct({{720}, {0, 1}})
    ->ArgNames({"archive_mb", "stream"})
    ->Unit(benchmark::kMillisecond);

void BM_StreamArchive(benchmark::State& state) {
  const Archive& archive = ArchiveOf(static_cast<int>(state.range(0)));
  const platform::SaveStore store(archive.folder);
  Discard discard;
  std::ostream out(&discard);
  ResetPeakRss();
  for (auto _ : state) {
    for (int n = 0; n < archive.entries; ++n) store.StreamText(ArchivePath(EntryTag(n)), out);
  }
  state.counters["peak_rss_mb"] = ProcStatusMb("VmHWM:");
  state.SetBytesProcessed(state.iterations() *
                          static_cast<int64_t>(fs::file_size(archive.folder / kArchive)));
}
BENCHMARK(BM_StreamArchive)
    ->Arg(720)
    ->ArgNames({"archive_mb"})
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

// An archive with 720 MB live and as much dead (every entry archived twice):
// one more replaced entry tips its dead bytes over its live ones, and that
// save rewrites the live 720 MB. Written afresh for each run (not timed).
void BM_CompactArchive(benchmark::State& state) {
  const auto megabytes = static_cast<uint64_t>(state.range(0));
  const fs::path folder = BenchRoot() / "compaction";
  Times times;
  double peak = 0;
  for (auto _ : state) {
    fs::remove_all(folder);
    WriteArchive(folder, 2 * megabytes * 1'000'000, 2);
    auto store = std::make_unique<platform::SaveStore>(folder);
    const std::string log = SessionLog(0, kNewEntryBytes);
    const uintmax_t before = fs::file_size(folder / kArchive);
    ResetPeakRss();
    times.Time(state, [&] { store->Save(ArchivePath(EntryTag(0)), log); });
    peak = std::max(peak, ProcStatusMb("VmHWM:"));
    state.counters["file_mb_before"] = static_cast<double>(before) / 1e6;
    state.counters["file_mb_after"] = static_cast<double>(fs::file_size(folder / kArchive)) / 1e6;
    store.reset();
  }
  fs::remove_all(folder);
  times.Report(state);
  state.counters["peak_rss_mb"] = peak;
}
BENCHMARK(BM_CompactArchive)
    ->Arg(720)
    ->ArgNames({"live_mb"})
    ->Iterations(2)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
