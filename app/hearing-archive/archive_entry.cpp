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

std::string MethodName(const ORVHearingHelpers::ORVAudioToneList& session) {
  using Type = ORVHearingHelpers::ORVAudioToneList::ToneListType;
  if (session.MyToneListType == Type::StaticRandomList) return "classic";
  return session.FreqList == std::vector<int>{2000, 4000} ? "functional" : "quick";
}

std::string ListLine(const ArchiveEntry& entry) {
  if (!entry.session) return Number(entry.number) + "  damaged entry, " + entry.problem;
  auto& session = *entry.session;
  const std::string age = ORVHearingHelpers::AgeEntered(session.Age)
                              ? "age " + std::to_string(session.Age)
                              : "age not entered";
  const std::string sessionID = session.SessionID.empty() ? "(no session ID)" : session.SessionID;
  std::string category = "no results";
  if (session.ResultsAvailable()) {
    if (const auto results = session.GetResults()) category = to_string(results->HLCategoryOverall);
  }
  ORVUtilities::Clock::Reset();
  return Number(entry.number) + "  " + WallTime(session.CreationDateTimeStamp) + "  " + sessionID +
         "  " + age + "  " + MethodName(session) + "  " + category;
}

}  // namespace hearing_archive
