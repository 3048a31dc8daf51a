// The archive's export at the size of a school year (range(0) entries of
// ~350 KB, 2,000 = 700 MB): as one text (ResultsArchiveToJson, what the game
// copies to the clipboard) and streamed entry by entry (what hearing-archive
// export writes), from a store that has already read the file ("warm") and
// from a fresh one ("open+"). peak_MB is the process's peak resident memory
// during the iteration; rss_MB what it held before.
#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <ostream>
#include <streambuf>

#include "archive_bench_support.hpp"

namespace {

using archive_bench::Folder;
using results::ArchiveResults;

const Folder& ArchiveOf(int entries) {
  static std::map<int, std::unique_ptr<Folder>> folders;
  auto& folder = folders[entries];
  if (!folder) {
    folder = std::make_unique<Folder>();
    archive_bench::WriteArchive(folder->Path(), entries);
  }
  return *folder;
}

/// Counts what is written and keeps nothing, like a file on a fast disk.
class CountingBuffer : public std::streambuf {
 public:
  std::size_t count = 0;

 protected:
  std::streamsize xsputn(const char*, std::streamsize n) override {
    count += static_cast<std::size_t>(n);
    return n;
  }
  int_type overflow(int_type c) override {
    ++count;
    return c;
  }
};

template <class Export>
void Measure(benchmark::State& state, bool warm, Export exportArchive) {
  const Folder& folder = ArchiveOf(static_cast<int>(state.range(0)));
  std::unique_ptr<platform::SaveStore> kept;
  if (warm) {
    kept = std::make_unique<platform::SaveStore>(folder.Path());
    benchmark::DoNotOptimize(ArchiveResults::ResultsArchiveCount(*kept));
  }
  double peak = 0, before = 0;
  std::size_t bytes = 0;
  for (auto _ : state) {
    archive_bench::ResetPeakMemory();
    before = archive_bench::PeakMemoryMB();
    if (warm) {
      bytes = exportArchive(*kept);
    } else {
      platform::SaveStore store(folder.Path());
      bytes = exportArchive(store);
    }
    peak = std::max(peak, archive_bench::PeakMemoryMB());
  }
  state.counters["MB"] = static_cast<double>(bytes) / 1e6;
  state.counters["rss_MB"] = before;
  state.counters["peak_MB"] = peak;
}

std::size_t AsText(const platform::SaveStore& store) {
  const std::string text = ArchiveResults::ResultsArchiveToJson(store);
  benchmark::DoNotOptimize(text.data());
  return text.size();
}

std::size_t Streamed(const platform::SaveStore& store) {
  CountingBuffer buffer;
  std::ostream out(&buffer);
  ArchiveResults::ResultsArchiveWrite(store, out);
  return buffer.count;
}

void BM_ResultsArchiveToJson_warm(benchmark::State& state) {
  Measure(state, true, AsText);
}
void BM_ResultsArchiveToJson_open(benchmark::State& state) {
  Measure(state, false, AsText);
}
void BM_ResultsArchiveWrite_warm(benchmark::State& state) {
  Measure(state, true, Streamed);
}
void BM_ResultsArchiveWrite_open(benchmark::State& state) {
  Measure(state, false, Streamed);
}

BENCHMARK(BM_ResultsArchiveToJson_warm)
    ->Arg(25)
    ->Arg(2000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK(BM_ResultsArchiveToJson_open)->Arg(2000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ResultsArchiveWrite_warm)
    ->Arg(25)
    ->Arg(2000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK(BM_ResultsArchiveWrite_open)->Arg(2000)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
