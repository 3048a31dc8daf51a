// Whole tests through the game, one after another in one process, as on a
// school's tablet all year: resident memory and frame time per test (flat
// after warm-up: within 10 %), the archive holding every test, its export
// giving every session log exactly, and the start-up time of the game with
// that archive in its folder. tools/soak runs it with 1,000 tests.
//   HG_SOAK_TESTS   tests (default 100)
//   HG_SOAK_METHOD  classic, quick or functional (default quick)
//   HG_SOAK_FOLDER  the data folder (default: a new one under the temporary folder)
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "flow_state/find_gameflow.hpp"
#include "game/minimal_scene.hpp"
#include "game_sim/headless_play.hpp"
#include "platform/core/app.hpp"
#include "platform/core/console.hpp"
#include "platform/headless/headless_backend.hpp"
#include "platform/scene/scene.hpp"
#include "platform/store/store.hpp"
#include "results/archive_results.hpp"
#include "simulation/listener_profile.hpp"

namespace {

using Clock = std::chrono::steady_clock;

std::string Env(const char* name, const std::string& otherwise) {
  const char* value = std::getenv(name);
  return value && *value ? value : otherwise;
}

double ResidentMb() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / 1e6;
}

// What the heap holds (large blocks included), apart from what the allocator
// keeps but does not use.
double HeapInUseMb() {
  const struct mallinfo2 info = mallinfo2();
  return static_cast<double>(info.uordblks + info.hblkhd) / 1e6;
}

struct TestSample {
  double residentMb = 0;
  double heapMb = 0;
  std::size_t objects = 0;
  double meanFrameUs = 0;
  double maxFrameUs = 0;
  std::size_t logHash = 0;
};

platform::headless::HeadlessConfig Config(const std::filesystem::path& folder) {
  platform::headless::HeadlessConfig config = platform::headless::DefaultHeadlessConfig();
  config.fileRoot = folder;
  return config;
}

std::vector<TestSample> Soak(const std::filesystem::path& folder, simulation::Method method,
                             int tests) {
  platform::headless::HeadlessBackend backend(Config(folder));
  platform::App app(backend.Boundary());
  game_sim::ChildOptions options;
  options.method = method;
  options.profile = *simulation::ProfileByName("normal");
  options.sessions = tests;
  options.keepToneLists = false;
  const game::MinimalSceneClips clips = game_sim::SimulationClips();
  game_sim::SimulatedChild* child = nullptr;
  app.RegisterScene(0, "game", [&](platform::Scene& scene) {
    game::BuildMinimalGameScene(scene, clips);
    child = scene.CreateObject("SimulatedChild")->AddComponent<game_sim::SimulatedChild>(options);
  });
  app.LoadScene(0);

  std::vector<TestSample> samples;
  const auto began = Clock::now();
  double frameUs = 0, maxFrameUs = 0;
  long frames = 0;
  for (uint64_t frame = 1; !child->done() && child->problem().empty(); ++frame) {
    const auto start = Clock::now();
    if (!app.Frame()) break;
    const double us = std::chrono::duration<double, std::micro>(Clock::now() - start).count();
    frameUs += us;
    maxFrameUs = std::max(maxFrameUs, us);
    ++frames;
    if (frame % 600 == 0) game_sim::ForgetHeadlessRecords(app);
    if (child->tests().size() > samples.size()) {
      // The finished test's list is still the flow's until the next child.
      TestSample s;
      s.residentMb = ResidentMb();
      s.heapMb = HeapInUseMb();
      s.objects = app.scene().objectCount();
      s.meanFrameUs = frameUs / static_cast<double>(std::max(frames, 1L));
      s.maxFrameUs = maxFrameUs;
      s.logHash = std::hash<std::string>{}(game::FindGameflow(app.scene())->toneList->SessionLog());
      samples.push_back(s);
      const int done = static_cast<int>(samples.size());
      if (done == 1 || done % std::max(1, tests / 20) == 0 || done == tests) {
        std::fprintf(
            stderr,
            "soak: test %d of %d: %.2f MB resident, %.3f MB heap, %zu objects, frame mean %.0f us, "
            "worst %.0f us, %.0f s\n",
            done, tests, s.residentMb, s.heapMb, s.objects, s.meanFrameUs, s.maxFrameUs,
            std::chrono::duration<double>(Clock::now() - began).count());
      }
      frameUs = maxFrameUs = 0;
      frames = 0;
    }
  }
  if (!child->problem().empty()) std::fprintf(stderr, "soak: %s\n", child->problem().c_str());
  return samples;
}

// The export, entry by entry, through the pieces hearing-archive writes.
std::vector<std::size_t> ExportedLogHashes(const platform::SaveStore& store) {
  std::vector<std::size_t> hashes;
  std::string entry;
  bool inside = false;
  results::ArchiveResults::ForEachExportPiece(store, [&](std::string_view piece) {
    if (piece.find("Begin-ORVArchiveEntry-") != std::string_view::npos) {
      inside = true;
      entry.clear();
    } else if (piece.find("End-ORVArchiveEntry-") != std::string_view::npos) {
      hashes.push_back(std::hash<std::string>{}(entry));
      inside = false;
    } else if (inside) {
      entry.append(piece);
    }
  });
  return hashes;
}

void BM_Soak(benchmark::State& state) {
  platform::Console::SetSink([](const platform::ConsoleLine& line) {
    if (line.level == platform::LogLevel::Error) std::fprintf(stderr, "%s\n", line.text.c_str());
  });
  const int tests = std::max(1, std::atoi(Env("HG_SOAK_TESTS", "100").c_str()));
  const auto method = simulation::ParseMethod(Env("HG_SOAK_METHOD", "quick"));
  if (!method) {
    state.SkipWithError("HG_SOAK_METHOD is not classic, quick or functional");
    return;
  }
  const std::filesystem::path folder =
      Env("HG_SOAK_FOLDER",
          (std::filesystem::temp_directory_path() / ("hg-soak-" + std::to_string(::getpid())))
              .string());
  std::filesystem::create_directories(folder);
  std::vector<TestSample> samples;
  for (auto _ : state) samples = Soak(folder, *method, tests);
  if (static_cast<int>(samples.size()) != tests) {
    state.SkipWithError("not every test finished");
    return;
  }

  auto at = [&](int k) { return samples[static_cast<std::size_t>(std::min(k, tests) - 1)]; };
  const int warm = std::max(1, tests / 10);
  for (int k : {1, warm, tests}) {
    state.counters["rssMB@" + std::to_string(k)] = at(k).residentMb;
    state.counters["heapMB@" + std::to_string(k)] = at(k).heapMb;
    state.counters["frameUs@" + std::to_string(k)] = at(k).meanFrameUs;
  }
  // The worst frame, and whether it is one stall or the usual end of a test.
  std::vector<double> worstPerTest;
  for (const auto& s : samples) worstPerTest.push_back(s.maxFrameUs);
  const auto worst = std::max_element(worstPerTest.begin(), worstPerTest.end());
  std::vector<double> sorted = worstPerTest;
  std::sort(sorted.begin(), sorted.end());
  const double median = sorted[sorted.size() / 2];
  std::fprintf(
      stderr,
      "soak: worst frame %.1f ms in test %d; a test's worst frame is %.1f ms at the median\n",
      *worst / 1000, static_cast<int>(worst - worstPerTest.begin()) + 1, median / 1000);
  state.counters["maxFrameUs"] = *worst;
  state.counters["medianWorstFrameUs"] = median;
  state.counters["rssGrowth%"] = 100.0 * (at(tests).residentMb / at(warm).residentMb - 1.0);

  // The archive: every test counted, the export giving each one's log exactly.
  platform::SaveStore store(folder);
  const int count = results::ArchiveResults::ResultsArchiveCount(store);
  const std::vector<std::size_t> exported = ExportedLogHashes(store);
  int exact = 0;
  for (std::size_t k = 0; k < samples.size() && k < exported.size(); ++k) {
    exact += exported[k] == samples[k].logHash ? 1 : 0;
  }
  state.counters["archived"] = count;
  state.counters["exportedExactly"] = exact;
  if (count < tests || exact != tests) state.SkipWithError("the archive lost or changed tests");

  // Start-up with that archive in the folder: the app, the scene, the first frame
  // (the clips are made before, as they do not depend on the folder).
  const game::MinimalSceneClips clips = game_sim::SimulationClips();
  const auto start = Clock::now();
  {
    platform::headless::HeadlessBackend backend(Config(folder));
    platform::App app(backend.Boundary());
    app.RegisterScene(0, "game",
                      [&](platform::Scene& scene) { game::BuildMinimalGameScene(scene, clips); });
    app.LoadScene(0);
    app.Frame();
  }
  state.counters["startupMs"] =
      std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  std::fprintf(stderr, "soak: %d tests, data folder %s\n", tests, folder.string().c_str());
}

BENCHMARK(BM_Soak)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
