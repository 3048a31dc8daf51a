/*
 * Sends an archive's tests to a server, and joins another archive's tests into this one. Both
 * commands read the whole archive through Entries and identify a test by the session GUID that
 * GuidOf finds in its log; a log without one is reported and passed over. PushCommand makes sure
 * of the enrolment, fills the upload queue, then steps the sender until the queue is empty or the
 * time is up. MergeCommand collects the other side's logs from a folder or an export text, and
 * writes new or longer ones through StoreEntry.
 */
#include "push_merge.hpp"

#include <chrono>
#include <fstream>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <ostream>
#include <sstream>
#include <thread>
#include <vector>

#include "audiometry/session_replay.hpp"
#include "base/clock.hpp"
#include "class_list/session_outcome.hpp"
#include "platform/http/threaded_http_client.hpp"
#include "results/archive_results.hpp"
#include "results/server_sync.hpp"
#include "results/stored_class_list.hpp"
#include "results/upload_queue.hpp"

namespace hearing_archive {

namespace {

using results::ArchiveResults;

std::string EntryPath(int number) {
  return ArchiveResults::mkStorePath(ArchiveResults::ArchiveFileName,
                                     ArchiveResults::mkLogKey(number));
}

/// The session GUID a log names, or "" for a log that cannot be read.
std::string GuidOf(const std::string& log) {
  // A log that cannot be parsed and one that names no session look the same to the callers, which
  // test only for an empty string.
  try {
    return class_list::ReadSessionOutcome(log).sessionGuid;
  } catch (const std::exception&) {
    return {};
  }
}

std::string Tag(const std::string& tag) {
  return ArchiveResults::mkStorePath(ArchiveResults::ArchiveFileName, tag);
}

/// Stores `log` as entry `number` with its session's GUID and its summary
/// beside it, as the game archives a test; a log that replays to no tone
/// list keeps no summary, so that a listing reads the log itself.
void StoreEntry(platform::SaveStore& store, int number, const std::string& log,
                const std::string& guid) {
  // Stays null when the replay throws; the log is still stored, just without a summary.
  std::shared_ptr<ORVHearingHelpers::ORVAudioToneList> session;
  try {
    session = ORVHearingHelpers::ReplaySessionLog(log);
  } catch (const std::exception&) {
  }
  std::optional<std::string> summary;
  if (session) summary = ArchiveResults::EncodeSummary(ArchiveResults::SummaryOf(*session));
  // Reached whether the replay returned or threw, so no clock source set earlier remains in force
  // during the saves.
  ORVUtilities::Clock::Reset();
  store.Save(EntryPath(number), log);
  store.Save(Tag(ArchiveResults::mkSessionGuidKey(number)), guid);
  // After the entry: a summary is only ever of an entry that is there (a
  // replaced entry's old summary would describe the shorter log).
  if (summary) {
    store.Save(Tag(ArchiveResults::mkSummaryKey(number)), *summary);
  } else if (store.Exists(Tag(ArchiveResults::mkSummaryKey(number)))) {
    store.RemoveTags(ArchiveResults::ArchiveFileName, {ArchiveResults::mkSummaryKey(number)});
  }
}

/// The archived logs, by entry number; unreadable entries are left out.
std::map<int, std::string> Entries(const platform::SaveStore& store) {
  // The logs are copied out before the callers change anything, so a merge may write entries while
  // it works from this map. Numbers can have gaps: with entries 0 to 3 and 1 unreadable, the keys
  // are 0, 2 and 3.
  std::map<int, std::string> entries;
  const int count = ArchiveResults::ResultsArchiveCount(store);
  for (int i = 0; i < count; ++i) {
    try {
      entries[i] = store.Load<std::string>(EntryPath(i));
    } catch (const platform::StoreError&) {
    }
  }
  return entries;
}

/// The entries of an export text (the game's "ORVArchiveFile").
std::vector<std::string> ExportEntries(const std::string& text) {
  const std::string& dashes = ArchiveResults::dashes;
  // rfind with position 0 only tests the start of the text and does not search the rest.
  if (text.rfind("ORVArchiveFile", 0) != 0)
    throw CommandError("this is neither a data folder nor an archive's export text");
  std::vector<std::string> logs;
  std::size_t at = 0;
  const std::string begin = dashes + "Begin-" + ArchiveResults::ArchivekeyArchiveBase;
  while ((at = text.find(begin, at)) != std::string::npos) {
    const std::size_t lineEnd = text.find("\r\n", at);
    if (lineEnd == std::string::npos) break;
    // The 6 is the length of "Begin-". The key runs from there to the next dashes, so it includes
    // the base name and whatever follows it, such as the entry's number.
    const std::string key = text.substr(
        at + dashes.size() + 6, text.find(dashes, at + dashes.size()) - (at + dashes.size() + 6));
    // The end line must carry the same key, so the end line of another entry inside a log does not
    // cut it short.
    const std::string end = dashes + "End-" + key + dashes + "\r\n";
    const std::size_t stop = text.find(end, lineEnd + 2);
    if (stop == std::string::npos) throw CommandError("the entry " + key + " has no end line");
    // lineEnd + 2 skips the "\r\n" of the begin line. Everything up to the end line is kept
    // unchanged, including a final line break, because merging compares logs by size.
    logs.push_back(text.substr(lineEnd + 2, stop - lineEnd - 2));
    // The search goes on after the end line, so a begin marker inside a log is not taken for a new
    // entry.
    at = stop + end.size();
  }
  return logs;
}

/// The class the device's class list noted for a session, or "".
std::string ClassOf(platform::SaveStore& store, const std::string& guid) {
  const std::string path = results::StoredClassList::FileName + "?tag=Outcomes";
  if (!store.Exists(path)) return {};
  // Parsing without exceptions gives a discarded value for bad text. That is no object, so the
  // test then goes out without a class.
  const auto all = nlohmann::json::parse(store.Load<std::string>(path), nullptr, false);
  if (!all.is_object()) return {};
  for (const auto& [key, sessions] : all.items()) {
    // A key may hold more after a line break: "3B\nautumn" gives "3B". Without a break, find
    // returns npos and the whole key is returned. The first class that contains the session wins.
    if (sessions.is_object() && sessions.contains(guid)) return key.substr(0, key.find('\n'));
  }
  return {};
}

}  // namespace

int PushCommand(platform::SaveStore& store, const PushOptions& options, std::ostream& out) {
  const std::string url = results::ServerAddress(options.serverUrl);
  if (url.empty())
    throw CommandError("\"" + options.serverUrl + "\" is not an http or https address");
  platform::ThreadedHttpOptions httpOptions;
  httpOptions.caFile = options.caFile;
  platform::ThreadedHttpClient http(httpOptions);
  results::UploadQueue queue(store);

  if (!options.code.empty()) {
    results::Enrolment enrolment;
    enrolment.Start(url, options.code, options.deviceName, http);
    // Start only begins the exchange; each Step moves it on and is given the queue. The short
    // sleep keeps the wait from using a full processor core.
    while (enrolment.state() == results::Enrolment::State::sending) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      enrolment.Step(queue, http);
    }
    if (enrolment.state() != results::Enrolment::State::enrolled)
      throw CommandError("the server did not enrol this device: " + enrolment.problem());
    out << "enrolled with " << url << "\n";
  }
  // Checked after a fresh enrolment as well as for an old one. The comparison uses the address as
  // ServerAddress returned it, not as the user typed it.
  const auto link = queue.Link();
  if (!link || link->url != url)
    throw CommandError("this device is not enrolled with " + url +
                       ": give an enrolment code from the dashboard with --code");

  int queued = 0;
  for (const auto& [number, log] : Entries(store)) {
    const std::string guid = GuidOf(log);
    if (guid.empty()) {
      out << "test " << number << " is no readable session log: not sent\n";
      continue;
    }
    // The class is looked up for each test at this point, from what the device's class list holds
    // now.
    queue.AddTest(guid, ClassOf(store, guid), log);
    ++queued;
  }
  out << queued << " archived tests queued; " << queue.Waiting() << " items to send\n";

  results::UploadSender sender;
  // The patience runs from here, so time spent enrolling and queueing does not count. A steady
  // clock is not moved by changes to the system time.
  const auto start = std::chrono::steady_clock::now();
  const auto seconds = [&] {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  };
  uint64_t draws = 0;
  // A fixed sequence in place of real chance: 0, 0.919, 0.838 and so on, at least 0 and below 1.
  // 7919 shares no factor with 1000, so a value returns only after 1000 draws.
  const auto random = [&draws] { return static_cast<double>((draws++ * 7919) % 1000) / 1000.0; };
  while (queue.Waiting() > 0 && seconds() < options.patienceSeconds) {
    sender.Step(seconds(), queue, http, random);
    // More attempts with a refused token would not help, so this ends the command instead of
    // waiting out the patience.
    if (sender.state() == results::UploadSender::State::revoked)
      throw CommandError("the server refused this device's token (" + sender.lastProblem() +
                         "): enrol it again with --code");
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  // Read once, so that the message and the returned number agree.
  const int waiting = queue.Waiting();
  if (waiting > 0) {
    out << waiting << " items still wait (" << sender.lastProblem()
        << "); the next push or the game sends them\n";
  } else {
    out << "everything is on the server";
    if (queue.Refused() > 0) out << " (" << queue.Refused() << " items refused as unfit)";
    out << "\n";
  }
  return waiting;
}

int MergeCommand(platform::SaveStore& store, const std::filesystem::path& other,
                 std::ostream& out) {
  std::vector<std::string> theirs;
  if (std::filesystem::is_directory(other)) {
    platform::StoreOptions options = platform::DefaultStoreOptions();
    // The other archive is only a source, so its store is opened without the right to write.
    options.access = platform::StoreAccess::ReadOnly;
    const platform::SaveStore source(other, options);
    for (auto& [number, log] : Entries(source)) theirs.push_back(std::move(log));
  } else {
    std::ifstream file(other, std::ios::binary);
    if (!file) throw CommandError(other.string() + ": cannot be read");
    std::ostringstream text;
    text << file.rdbuf();
    // ExportEntries sees only text, so the file's name is put in front of its message here.
    try {
      theirs = ExportEntries(text.str());
    } catch (const CommandError& e) {
      throw CommandError(other.string() + ": " + e.what());
    }
  }

  // Maps a session to its entry number. Entries come in rising order, so if two share a GUID the
  // later one is kept here.
  std::map<std::string, int> ours;
  for (const auto& [number, log] : Entries(store)) {
    const std::string guid = GuidOf(log);
    if (!guid.empty()) ours[guid] = number;
  }
  const std::string guidPath =
      ArchiveResults::mkStorePath(ArchiveResults::ArchiveFileName, ArchiveResults::ArchivekeyGuid);
  const std::string nextPath = ArchiveResults::mkStorePath(ArchiveResults::ArchiveFileName,
                                                           ArchiveResults::ArchivekeyNextIndex);
  if (!store.Exists(guidPath)) store.Save(guidPath, ORVUtilities::Guid::NewGuid().ToString());
  // With a count of 5 and an entry 5 already present, the first new test becomes entry 6 and the
  // count saved after it is 7.
  int next = ArchiveResults::ResultsArchiveCount(store);
  // Past any entry present but not counted, so that none is written over.
  while (store.Exists(EntryPath(next))) ++next;
  int added = 0;
  int replaced = 0;
  int skipped = 0;
  for (const std::string& log : theirs) {
    const std::string guid = GuidOf(log);
    if (guid.empty()) {
      ++skipped;
      continue;
    }
    if (const auto it = ours.find(guid); it != ours.end()) {
      // Only a strictly longer log replaces ours: against 4000 bytes, 4000 changes nothing and
      // 5200 replaces. Merging the same archive twice therefore adds nothing the second time. The
      // entry keeps its number, so the count stays as it is.
      if (store.Load<std::string>(EntryPath(it->second)).size() < log.size()) {
        StoreEntry(store, it->second, log, guid);
        ++replaced;
      }
      continue;
    }
    StoreEntry(store, next, log, guid);
    // Counted once stored, as the game counts.
    store.Save(nextPath, static_cast<int32_t>(next + 1));
    // Noted at once, so that a second log of the same session later in theirs is compared with
    // this entry and not added again.
    ours[guid] = next++;
    ++added;
  }
  out << added << " tests added, " << replaced << " replaced by a longer log of the same session, "
      << skipped << " unreadable left out; the archive holds "
      << ArchiveResults::ResultsArchiveCount(store) << " tests\n";
  return added;
}

}  // namespace hearing_archive
