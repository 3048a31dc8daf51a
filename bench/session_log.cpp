// SessionLog() of a full default session: 210 tones in 6 rounds, each tone
// handed out, played and touched twice, every round checked (about 850 log
// entries). The text is produced whenever the game stores or archives results.
// The second case plays the session across the autumn daylight-saving change
// of America/Los_Angeles (the zone is set for it and restored afterwards).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <ctime>
#include <optional>

#include <memory>
#include <string>

#include "audiometry/audio_tone.hpp"
#include "audiometry/tone_list.hpp"
#include "base/clock.hpp"
#include "base/date_time.hpp"

namespace {

using ORVHearingHelpers::ORVAudioTone;
using ORVHearingHelpers::ORVAudioToneList;
using ORVUtilities::Clock;
using ORVUtilities::DateTime;
using ORVUtilities::DateTimeKind;

std::unique_ptr<ORVAudioToneList> FullSession(DateTime start) {
  // A clock that moves 137.1 ms per read gives every entry its own time
  // with a fraction, as a real session would.
  auto now = std::make_shared<DateTime>(start);
  Clock::Set([now] {
    *now = now->AddTicks(1'371'000);
    return *now;
  });

  auto list = std::make_unique<ORVAudioToneList>();
  list->SetMetaData("S-0042", 8, "F", ORVUtilities::Guid::NewGuid(), "bench device", "GenericPhone",
                    "GenericHeadphones");
  for (int f : list->FreqList) {
    for (int level : list->SoundLevelList) {
      for (int rep = 0; rep < list->NumTimesForEachFreqLevelPair; ++rep) {
        for (auto ear : list->EarList)
          list->ListOfTones.push_back(std::make_shared<ORVAudioTone>(ear, f, level, 734, 2456));
      }
    }
  }
  list->InitSession();
  for (int round = 0; round < list->NumRounds; ++round) {
    list->InitTonesForRound(round);
    for (int i = list->FirstToneOfCurrentRound; i < list->FirstToneOfNextRound; ++i) {
      const auto tone = list->GetNextToneForRound(list->ListOfTones[static_cast<std::size_t>(i)]);
      list->LogTonePlay(tone, DateTime::Now());
      for (int touch = 0; touch < 2; ++touch) {
        const DateTime at = DateTime::Now();
        list->LogTouch(at);
        tone->LogTouch(at);
      }
    }
    std::string msg;
    list->ValidateRound(round, msg);
  }
  Clock::Reset();
  return list;
}

void MeasureSessionLog(benchmark::State& state, ORVAudioToneList& list) {
  std::size_t bytes = 0;
  for (auto _ : state) {
    std::string text = list.SessionLog();
    bytes = text.size();
    benchmark::DoNotOptimize(text);
  }
  state.counters["entries"] = static_cast<double>(list.ListLog.Count());
  state.counters["bytes"] = static_cast<double>(bytes);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes));
}

void BM_SessionLogFullSession(benchmark::State& state) {
  const auto list = FullSession(DateTime::FromParts(2019, 10, 8, 21, 23, 5, 0, DateTimeKind::Utc));
  MeasureSessionLog(state, *list);
}
BENCHMARK(BM_SessionLogFullSession)->Unit(benchmark::kMillisecond);

void BM_SessionLogAcrossDaylightSavingChange(benchmark::State& state) {
  std::optional<std::string> previous;
  if (const char* tz = std::getenv("TZ")) previous = tz;
  ::setenv("TZ", "America/Los_Angeles", 1);
  ::tzset();
  {
    // 01:58:30 PDT; the clocks go back to 01:00 PST at 09:00Z, mid-session.
    const auto list =
        FullSession(DateTime::FromParts(2019, 11, 3, 8, 58, 30, 0, DateTimeKind::Utc));
    MeasureSessionLog(state, *list);
  }
  if (previous) {
    ::setenv("TZ", previous->c_str(), 1);
  } else {
    ::unsetenv("TZ");
  }
  ::tzset();
}
BENCHMARK(BM_SessionLogAcrossDaylightSavingChange)->Unit(benchmark::kMillisecond);

}  // namespace
