// Children with a real loss through the real game: per method and listener
// profile, how often a round fails its check, how long a test takes and how
// it ends (goal: every test within 10 minutes of game time, never a round
// played over and over). HG_PROFILE_TESTS children per case (default 10).
//   build/release/bin/bench_game_profiles --benchmark_counters_tabular=true
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "audiometry/log_item.hpp"
#include "audiometry/results.hpp"
#include "game_sim/game_session.hpp"
#include "platform/core/console.hpp"
#include "simulation/listener_profile.hpp"
#include "simulation/study.hpp"

namespace {

using ORVHearingHelpers::LogItemName;
using ORVHearingHelpers::ORVResults;

int TestsPerCase() {
  const char* text = std::getenv("HG_PROFILE_TESTS");
  const int n = text ? std::atoi(text) : 10;
  return std::max(n, 1);
}

int Count(const ORVHearingHelpers::ORVAudioToneList& list, LogItemName name) {
  int n = 0;
  for (const auto& item : list.ListLog.Items()) n += item->Name() == name ? 1 : 0;
  return n;
}

void BM_Profile(benchmark::State& state, simulation::Method method, const std::string& name) {
  platform::Console::SetSink([](const platform::ConsoleLine&) {});
  const simulation::MethodSettings settings = simulation::DefaultSettings(method);
  const int tests = TestsPerCase();
  double minutes = 0, maxMinutes = 0, playedAgain = 0, kept = 0, tones = 0;
  int referred = 0, withoutResults = 0, over10 = 0;
  for (auto _ : state) {
    for (int k = 0; k < tests; ++k) {
      ORVUtilities::Random draw(static_cast<uint64_t>(k) + 1);
      simulation::Listener listener(
          simulation::IndividualChild(*simulation::ProfileByName(name),
                                      simulation::kThresholdSpreadDb, draw),
          static_cast<uint64_t>(k) + 1);
      simulation::SessionOptions options;
      options.seed = static_cast<uint64_t>(k) + 1;
      const simulation::SessionOutcome outcome =
          game_sim::PlaySessionThroughGame(settings, listener, options);
      const int keptHere = Count(*outcome.list, LogItemName::Information);
      playedAgain += outcome.roundsFailed;
      kept += keptHere;
      tones += outcome.tonesPlayed;
      minutes += outcome.minutes;
      maxMinutes = std::max(maxMinutes, outcome.minutes);
      over10 += outcome.minutes > 10.0 ? 1 : 0;
      const bool passes =
          outcome.results &&
          (outcome.results->HLCategoryOverall == ORVResults::ORVHearingLossCategory::normal ||
           outcome.results->HLCategoryOverall ==
               ORVResults::ORVHearingLossCategory::normal_age_adjusted);
      referred += passes ? 0 : 1;
      withoutResults += outcome.results ? 0 : 1;
    }
  }
  state.counters["tests"] = tests;
  state.counters["failedChecks"] = (playedAgain + kept) / tests;
  state.counters["playedAgain"] = playedAgain / tests;
  state.counters["kept"] = kept / tests;
  state.counters["tones"] = tones / tests;
  state.counters["minutes"] = minutes / tests;
  state.counters["maxMinutes"] = maxMinutes;
  state.counters["over10min"] = over10;
  state.counters["referred%"] = 100.0 * referred / tests;
  state.counters["noResults"] = withoutResults;
}

const char* const kProfiles[] = {"normal",    "mild",           "moderate", "severe",
                                 "one-sided", "high-frequency", "noisy",    "gives-up"};

const bool registered = [] {
  for (auto method :
       {simulation::Method::Classic, simulation::Method::Quick, simulation::Method::Functional}) {
    for (const char* profile : kProfiles) {
      benchmark::RegisterBenchmark(
          (std::string("BM_Profile/") + simulation::to_string(method) + "/" + profile).c_str(),
          BM_Profile, method, std::string(profile))
          ->Iterations(1)
          ->Unit(benchmark::kSecond);
    }
  }
  return true;
}();

}  // namespace
