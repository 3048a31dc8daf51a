// Screening in a noisy room, by the simulator: the clinical specificity of
// the classic test in the corridor (the game holding its tones while the
// room is too loud) against the quiet room's, and without the hold. The goal
// is the corridor within 2 points of the quiet room ("points_below_quiet").
// 4000 children of the README's population each time, age not entered.
#include <benchmark/benchmark.h>

#include "simulation/room.hpp"
#include "simulation/study.hpp"

namespace {

simulation::StudyReport Study(const std::string& room) {
  simulation::StudyOptions options;
  options.settings = simulation::DefaultSettings(simulation::Method::Classic);
  options.population = simulation::ParsePopulation(
      "normal=0.9,mild=0.03,moderate=0.02,one-sided=0.02,high-frequency=0.03");
  options.sessions = 4000;
  options.seed = 29;
  options.room = simulation::ParseRoom(room);
  return simulation::RunStudy(options);
}

void BM_CorridorSpecificity(benchmark::State& state) {
  simulation::StudyReport quiet, corridor;
  for (auto _ : state) {
    quiet = Study("quiet");
    corridor = Study("corridor");
  }
  const double q = 100 * quiet.clinical.Specificity();
  const double c = 100 * corridor.clinical.Specificity();
  state.counters["quiet_pct"] = q;
  state.counters["corridor_pct"] = c;
  state.counters["corridor_no_hold_pct"] = 100 * corridor.clinicalWithoutHold.Specificity();
  state.counters["points_below_quiet"] = q - c;
  state.counters["held_tone_pct"] =
      100.0 * static_cast<double>(corridor.tonesHeld) / (corridor.meanTones * corridor.sessions);
  state.counters["given_up"] = corridor.abandoned;
}
BENCHMARK(BM_CorridorSpecificity)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
