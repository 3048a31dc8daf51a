// hearing-archive list, the built program, on an archive of range(0) real
// classic tests (3,000 of them are 683 MB, a school's year), each with its
// session GUID and its summary beside it as the game writes them; range(1)
// 1: with the index file the game keeps beside it, 0: without (an archive
// the game has not opened since it was copied in). Runs the program as a
// screener does, from a fresh process, and reports its wall time (the
// benchmark's time), its peak resident memory (peak_MB, from wait4) and the
// archive's size (MB). The file is in the page cache after the first run.
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "archive_bench_support.hpp"

namespace {

namespace fs = std::filesystem;
using archive_bench::Folder;

fs::path ArchiveProgram() {
  // build/<preset>/bench/bench_archive_list -> build/<preset>/app/hearing-archive/hearing-archive
  const auto self = fs::read_symlink("/proc/self/exe");
  return self.parent_path().parent_path() / "app" / "hearing-archive" / "hearing-archive";
}

const Folder& HomeWith(int entries, bool indexed) {
  static std::map<std::pair<int, bool>, std::unique_ptr<Folder>> homes;
  auto& home = homes[{entries, indexed}];
  if (!home) {
    home = std::make_unique<Folder>();
    fs::create_directories(home->Path() / "hearing-game");
    fs::permissions(home->Path() / "hearing-game", fs::perms::owner_all, fs::perm_options::replace);
    archive_bench::WriteListedArchive(home->Path() / "hearing-game", entries, indexed);
  }
  return *home;
}

void BM_HearingArchiveList(benchmark::State& state) {
  const Folder& home = HomeWith(static_cast<int>(state.range(0)), state.range(1) != 0);
  const fs::path program = ArchiveProgram();
  if (!fs::exists(program)) {
    state.SkipWithError("hearing-archive is not built");
    return;
  }
  const std::string data = "XDG_DATA_HOME=" + home.Path().string();
  long peakKB = 0;
  int status = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = ::fork();
    if (child == 0) {
      ::putenv(const_cast<char*>(data.c_str()));
      if (::freopen("/dev/null", "w", stdout) == nullptr) ::_exit(127);
      ::execl(program.c_str(), program.c_str(), "list", static_cast<char*>(nullptr));
      ::_exit(127);
    }
    rusage usage{};
    ::wait4(child, &status, 0, &usage);
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    state.SetIterationTime(took.count());
    peakKB = std::max(peakKB, usage.ru_maxrss);
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) state.SkipWithError("list did not exit 0");
  state.counters["peak_MB"] = static_cast<double>(peakKB) / 1024.0;
  state.counters["MB"] =
      static_cast<double>(
          fs::file_size(home.Path() / "hearing-game" / results::ArchiveResults::ArchiveFileName)) /
      1e6;
}

BENCHMARK(BM_HearingArchiveList)
    ->Args({3000, 1})
    ->Args({3000, 0})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace
