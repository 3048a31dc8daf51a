// Simulated sessions per second: how long a study of many children takes
// (the named profiles answer as children do; "ideal" never lapses or strays).
#include <benchmark/benchmark.h>

#include "simulation/simulated_session.hpp"

namespace {

using namespace simulation;

void BM_SimulatedSession(benchmark::State& state, Method method, const char* profile) {
  const MethodSettings settings = DefaultSettings(method);
  const ListenerProfile listenerProfile = *ProfileByName(profile);
  uint64_t seed = 1;
  for (auto _ : state) {
    Listener listener(listenerProfile, seed);
    SessionOptions options;
    options.seed = seed++;
    SessionOutcome outcome = RunSession(settings, listener, options);
    benchmark::DoNotOptimize(outcome.results);
  }
  state.SetItemsProcessed(state.iterations());
}

BENCHMARK_CAPTURE(BM_SimulatedSession, classic_normal, Method::Classic, "normal")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_SimulatedSession, classic_ideal, Method::Classic, "ideal")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_SimulatedSession, classic_mild, Method::Classic, "mild")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_SimulatedSession, quick_normal, Method::Quick, "normal")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_SimulatedSession, functional_normal, Method::Functional, "normal")
    ->Unit(benchmark::kMicrosecond);

}  // namespace
