#include "archive_entry.hpp"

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
  } catch (const std::exception& e) {
    entry.problem = std::string("not a readable session log: ") + e.what();
  }
  ORVUtilities::Clock::Reset();
  return entry;
}

namespace {

std::string Method(ORVHearingHelpers::ORVAudioToneList::ToneListType type,
                   const std::vector<int>& freqs) {
  using Type = ORVHearingHelpers::ORVAudioToneList::ToneListType;
  if (type == Type::StaticRandomList) return "classic";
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
    if (const auto results = session.GetResults()) category = to_string(results->HLCategoryOverall);
  }
  ORVUtilities::Clock::Reset();
  return Line(entry.number, session.CreationDateTimeStamp, session.SessionID, session.Age,
              MethodName(session), category);
}

std::string ListLine(int number, const results::ArchiveEntrySummary& summary) {
  const std::string category = summary.unfinished ? Unfinished(summary.roundsPassed, summary.rounds)
                               : summary.category.empty() ? "no results"
                                                          : summary.category;
  return Line(number, summary.created, summary.sessionID, summary.age,
              Method(summary.type, summary.freqs), category);
}

}  // namespace hearing_archive
