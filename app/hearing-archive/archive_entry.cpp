#include "archive_entry.hpp"

#include <algorithm>
#include <cstdio>
#include <limits>

#include "audiometry/results.hpp"
#include "audiometry/session_info.hpp"
#include "audiometry/session_replay.hpp"
#include "base/clock.hpp"
#include "base/date_time_format.hpp"
#include "results/archive_results.hpp"

namespace hearing_archive {

namespace {

using results::ArchiveResults;

std::string Number(int number) {
  char text[16];
  std::snprintf(text, sizeof text, "%04d", number);
  return text;
}

/// "yyyy-MM-dd HH:mm:ss" of the stamp's own wall time.
std::string WallTime(const ORVUtilities::DateTime& stamp) {
  std::string text = ORVUtilities::FormatRoundTripDateTime(stamp).substr(0, 19);
  if (text.size() > 10) text[10] = ' ';
  return text;
}

}  // namespace

ArchiveEntry ReadArchiveEntry(const platform::SaveStore& store, int number) {
  ArchiveEntry entry;
  entry.number = number;
  const platform::StoreKey path = ArchiveResults::Key(ArchiveResults::mkLogKey(number));
  if (!store.Exists(path)) {
    entry.problem = "missing: its record is damaged or was never written";
    return entry;
  }
  std::string text;
  try {
    text = store.Load<std::string>(path);
  } catch (const platform::StoreError& e) {
    entry.problem = std::string("unreadable: ") + e.what();
    return entry;
  }
  try {
    entry.session = ORVHearingHelpers::ReplaySessionLog(text);
    entry.notes = ORVHearingHelpers::SessionLogNotes(text);
  } catch (const std::exception& e) {
    entry.problem = std::string("not a readable session log: ") + e.what();
  }
  ORVUtilities::Clock::Reset();
  return entry;
}

std::string AudioOutputLine(const std::vector<std::string>& notes) {
  long underruns = 0;
  long again = 0;
  double silenceMs = 0;
  int rounds = 0;
  std::vector<double> delays;
  int unknownDelays = 0;
  for (const std::string& note : notes) {
    long u = 0;
    long a = 0;
    double ms = 0;
    int round = 0;
    if (std::sscanf(note.c_str(),
                    "Audio output in round %d: underruns %ld (%lf ms of silence), tones presented "
                    "again %ld",
                    &round, &u, &ms, &a) == 4) {
      ++rounds;
      underruns += u;
      silenceMs += ms;
      again += a;
      continue;
    }
    if (note.rfind("Output delay of tone ", 0) != 0) continue;
    const std::size_t colon = note.find(": ");
    double delay = 0;
    if (colon != std::string::npos && std::sscanf(note.c_str() + colon + 2, "%lf ms", &delay) == 1)
      delays.push_back(delay);
    else
      ++unknownDelays;
  }
  if (rounds == 0 && delays.empty() && unknownDelays == 0)
    return "Audio output: not recorded (the test is older than these notes).";
  char text[256];
  std::snprintf(
      text, sizeof text,
      "Audio output: %ld underruns (%.1f ms of silence) in %d rounds, %ld %s presented again",
      underruns, silenceMs, rounds, again, again == 1 ? "tone" : "tones");
  std::string line = text;
  if (!delays.empty()) {
    std::sort(delays.begin(), delays.end());
    std::snprintf(text, sizeof text, "; output delay %.1f to %.1f ms (median %.1f) over %zu tones",
                  delays.front(), delays.back(), delays[delays.size() / 2], delays.size());
    line += text;
  }
  if (unknownDelays > 0)
    line += "; " + std::to_string(unknownDelays) + " tones without a known delay";
  return line + ".";
}

namespace {

std::string Method(ORVHearingHelpers::ORVAudioToneList::ToneListType type,
                   const std::vector<int>& freqs) {
  using Type = ORVHearingHelpers::ORVAudioToneList::ToneListType;
  if (type == Type::StaticRandomList) return "classic";
  if (type == Type::ScreeningList) return "screening";
  return freqs == std::vector<int>{2000, 4000} ? "functional" : "quick";
}

std::string Line(int number, const ORVUtilities::DateTime& created, const std::string& id,
                 int ageValue, const std::string& method, const std::string& category) {
  const std::string age = ORVHearingHelpers::AgeEntered(ageValue)
                              ? "age " + std::to_string(ageValue)
                              : "age not entered";
  const std::string sessionID = id.empty() ? "(no session ID)" : id;
  return Number(number) + "  " + WallTime(created) + "  " + sessionID + "  " + age + "  " + method +
         "  " + category;
}

std::string Unfinished(int passed, int rounds) {
  return "unfinished (" + std::to_string(passed) + " of " + std::to_string(rounds) + " rounds)";
}

}  // namespace

std::string MethodName(const ORVHearingHelpers::ORVAudioToneList& session) {
  return Method(session.MyToneListType, session.FreqList);
}

std::string ListLine(const ArchiveEntry& entry) {
  if (!entry.session) return Number(entry.number) + "  damaged entry, " + entry.problem;
  auto& session = *entry.session;
  std::string category = "no results";
  if (session.IsUnfinished()) {
    category = Unfinished(session.NumRoundsPassed(), session.NumRounds);
  } else if (session.ResultsAvailable()) {
    if (const auto results = session.GetResults()) {
      category = to_string(results->HLCategoryOverall);
      if (!results->Touches.Reliable()) category += "  not reliable";
    }
  }
  ORVUtilities::Clock::Reset();
  return Line(entry.number, session.CreationDateTimeStamp, session.SessionID, session.Age,
              MethodName(session), category);
}

std::string ListLine(int number, const results::ArchiveEntrySummary& summary) {
  std::string category = summary.unfinished ? Unfinished(summary.roundsPassed, summary.rounds)
                         : summary.category.empty() ? "no results"
                                                    : summary.category;
  if (!summary.unfinished && !summary.category.empty() && !summary.reliable)
    category += "  not reliable";
  return Line(number, summary.created, summary.sessionID, summary.age,
              Method(summary.type, summary.freqs), category);
}

}  // namespace hearing_archive
