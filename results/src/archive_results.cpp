#include "results/archive_results.hpp"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <optional>
#include <ostream>
#include <string_view>

#include "audiometry/results.hpp"
#include "flow_state/find_gameflow.hpp"
#include "flow_state/gameflow_state.hpp"
#include "platform/core/app.hpp"
#include "platform/core/console.hpp"
#include "platform/core/services.hpp"
#include "platform/scene/game_object.hpp"
#include "platform/scene/scene.hpp"
#include "platform/text/localization.hpp"
#include "platform/ui/ui.hpp"

namespace results {

namespace {

using ORVUtilities::DateTime;
using ORVUtilities::Guid;

platform::StoreKey Path(const std::string& tag) {
  return ArchiveResults::Key(tag);
}

/// "NextIndex" as the add may trust it: a value of another type counts as
/// absent, so that the entries present decide.
int TrustedNextIndex(const platform::SaveStore& store) {
  const platform::StoreKey path = Path(ArchiveResults::ArchivekeyNextIndex);
  if (!store.Exists(path)) return 0;
  try {
    return std::max(0, store.Load<int32_t>(path));
  } catch (const platform::StoreError& e) {
    platform::Console::LogWarning("archive: " + ArchiveResults::ArchiveFileName +
                                  ": NextIndex cannot be read (" + e.what() +
                                  "); the entries present decide the next number");
    return 0;
  }
}

/// The session GUID that a session log names (in its session settings), or
/// nothing. Texts of the log are escaped, so only a key matches the quotes.
std::optional<std::string_view> SessionGuidInLog(std::string_view log) {
  constexpr std::string_view kKey = "\"SessionGUID\": {";
  constexpr std::string_view kValue = "\"Value\": \"";
  const std::size_t key = log.find(kKey);
  if (key == std::string_view::npos) return std::nullopt;
  const std::string_view object = log.substr(key, log.find('}', key) - key);
  const std::size_t value = object.find(kValue);
  if (value == std::string_view::npos) return std::nullopt;
  const std::string_view rest = object.substr(value + kValue.size());
  return rest.substr(0, rest.find('"'));
}

/// The session archived last as entry `n` is `TL` archived again: the same
/// creation time, and the entry names no other session. Repeated virtual
/// clocks give different sessions the same time.
bool SameSessionAsLast(const platform::SaveStore& store, int n,
                       ORVHearingHelpers::ORVAudioToneList& TL) {
  const platform::StoreKey path = Path(ArchiveResults::ArchivekeyLastTimeStamp);
  if (!store.Exists(path)) return false;
  try {
    if (store.Load<DateTime>(path) != TL.CreationDateTimeStamp) return false;
  } catch (const platform::StoreError&) {
    return false;
  }
  const auto named = ArchiveResults::EntrySessionGuid(store, n);
  return !named || *named == TL.SessionGuid.ToString();
}

/// Entry `n` names `TL`'s session.
bool NamesSession(const platform::SaveStore& store, int n,
                  ORVHearingHelpers::ORVAudioToneList& TL) {
  const auto named = ArchiveResults::EntrySessionGuid(store, n);
  return named && *named == TL.SessionGuid.ToString();
}

}  // namespace

std::string ArchiveResults::mkStorePath(const std::string& FN, const std::string& tag) {
  return platform::StoreKey{FN, tag}.Path();
}

platform::StoreKey ArchiveResults::Key(const std::string& tag) {
  return {ArchiveFileName, tag};
}

std::string ArchiveResults::mkLogKey(int cnt) {
  char digits[16];
  std::snprintf(digits, sizeof digits, "%04d", cnt);
  return ArchivekeyArchiveBase + digits;
}

std::string ArchiveResults::mkSessionGuidKey(int cnt) {
  char digits[16];
  std::snprintf(digits, sizeof digits, "%04d", cnt);
  return ArchivekeySessionGuidBase + digits;
}

std::optional<std::string> ArchiveResults::EntrySessionGuid(const platform::SaveStore& store,
                                                            int cnt) {
  try {
    const platform::StoreKey own = Key(mkSessionGuidKey(cnt));
    if (store.Exists(own)) return store.Load<std::string>(own);
    const std::string log = store.Load<std::string>(Key(mkLogKey(cnt)));
    if (const auto named = SessionGuidInLog(log)) return std::string(*named);
  } catch (const platform::StoreError&) {
  }
  return std::nullopt;
}

bool ArchiveResults::ResultsArchiveAdd(platform::SaveStore& store,
                                       ORVHearingHelpers::ORVAudioToneList& TL) {
  std::string sessionLog;
  try {
    sessionLog = TL.SessionLog();
  } catch (const std::exception& e) {
    platform::Console::LogError(
        "archive: the test of session " + TL.SessionID +
        " could not be archived: its session log could not be made: " + e.what());
    return false;
  }
  return ResultsArchiveAdd(store, TL, sessionLog);
}

bool ArchiveResults::ResultsArchiveAdd(platform::SaveStore& store,
                                       ORVHearingHelpers::ORVAudioToneList& TL,
                                       const std::string& sessionLog) {
  try {
    const platform::StoreKey guidPath = Path(ArchivekeyGuid);
    if (!store.Exists(guidPath)) store.Save(guidPath, Guid::NewGuid().ToString());

    // Past every entry present, so that a damaged or rolled-back NextIndex
    // never lets this add write over another session's entry; an uncounted
    // entry of this session (left by an add that failed after it) is its own.
    int n = TrustedNextIndex(store);
    // A NextIndex past the entries present (damaged, or planted) is bounded
    // by them: the next number is always one the file can reach, never past
    // the largest int.
    if (n > 0 && !store.Exists(Path(mkLogKey(n - 1)))) n = std::min(n, EntriesBound(store));
    bool own = false;
    while (store.Exists(Path(mkLogKey(n))) && !(own = NamesSession(store, n, TL))) ++n;
    // The session archived last, archived again: it replaces its own entry.
    // LastTimeStamp is saved after the entry, so a match means that entry is there.
    if (!own && n > 0 && SameSessionAsLast(store, n - 1, TL)) --n;

    store.Save(Path(mkLogKey(n)), sessionLog);
    store.Save(Path(mkSessionGuidKey(n)), TL.SessionGuid.ToString());
    // After the entry: a summary is only ever of an entry that is there.
    store.Save(Path(mkSummaryKey(n)), EncodeSummary(SummaryOf(TL)));
    store.Save(Path(ArchivekeyLastTimeStamp), TL.CreationDateTimeStamp);
    // Last: what is counted is already stored. Entries past this session's
    // own (found behind a rolled-back NextIndex) stay counted.
    int count = n + 1;
    while (store.Exists(Path(mkLogKey(count)))) ++count;
    store.Save(Path(ArchivekeyNextIndex), static_cast<int32_t>(count));
    return true;
  } catch (const std::exception& e) {
    platform::Console::LogError("archive: the test of session " + TL.SessionID +
                                " could not be archived in " + ArchiveFileName + ": " + e.what());
    return false;
  }
}

int ArchiveResults::ResultsArchiveCount(const platform::SaveStore& store) {
  const platform::StoreKey path = Path(ArchivekeyNextIndex);
  if (!store.Exists(path)) return 0;
  const int stored = std::max(0, store.Load<int32_t>(path));
  if (stored == 0 || store.Exists(Path(mkLogKey(stored - 1)))) return stored;
  return std::min(stored, EntriesBound(store));
}

int ArchiveResults::StoredNextIndex(const platform::SaveStore& store) {
  return TrustedNextIndex(store);
}

int ArchiveResults::EntriesBound(const platform::SaveStore& store) {
  // A damaged line may be an entry's: each one counts, so that a damaged
  // entry keeps its number (and is listed as damaged) rather than handing it on.
  const std::size_t damaged = store.Damage(ArchiveFileName).Total();
  int bound = 0;
  for (const std::string& tag : store.LoadSnapshot(ArchiveFileName).TagNames()) {
    if (tag.compare(0, ArchivekeyArchiveBase.size(), ArchivekeyArchiveBase) != 0) continue;
    const std::string_view digits = std::string_view(tag).substr(ArchivekeyArchiveBase.size());
    if (digits.size() < 4 || digits.size() > 10 ||
        digits.find_first_not_of("0123456789") != std::string_view::npos) {
      continue;
    }
    const long long number = std::stoll(std::string(digits));
    // mkLogKey's own form only: "ORVArchiveEntry-00012" is no entry's key.
    if (number >= INT32_MAX || tag != mkLogKey(static_cast<int>(number))) continue;
    bound = std::max(bound, static_cast<int>(number) + 1);
  }
  return static_cast<int>(std::min<std::size_t>(INT32_MAX - 1, bound + damaged));
}

std::string ArchiveResults::mkSummaryKey(int cnt) {
  char digits[16];
  std::snprintf(digits, sizeof digits, "%04d", cnt);
  return ArchivekeySummaryBase + digits;
}

ArchiveEntrySummary ArchiveResults::SummaryOf(ORVHearingHelpers::ORVAudioToneList& TL) {
  ArchiveEntrySummary summary;
  summary.sessionGuid = TL.SessionGuid.ToString();
  summary.created = TL.CreationDateTimeStamp;
  summary.sessionID = TL.SessionID;
  summary.age = TL.Age;
  summary.type = TL.MyToneListType;
  summary.freqs = TL.FreqList;
  summary.roundsPassed = TL.NumRoundsPassed();
  summary.rounds = TL.NumRounds;
  summary.unfinished = TL.IsUnfinished();
  try {
    if (!summary.unfinished && TL.ResultsAvailable()) {
      if (const auto results = TL.GetResults()) {
        summary.category = to_string(results->HLCategoryOverall);
        summary.reliable = results->Touches.Reliable();
      }
    }
  } catch (const std::exception&) {
    // No results to list: the entry's log still says what there is.
  }
  return summary;
}

std::string ArchiveResults::EncodeSummary(const ArchiveEntrySummary& summary) {
  nlohmann::json json = {
      {"v", 1},
      {"session", summary.sessionGuid},
      {"ticks", summary.created.Ticks()},
      {"kind", static_cast<int>(summary.created.Kind())},
      {"id", summary.sessionID},
      {"age", summary.age},
      {"type", static_cast<int>(summary.type)},
      {"freqs", summary.freqs},
      {"passed", summary.roundsPassed},
      {"rounds", summary.rounds},
      {"unfinished", summary.unfinished},
      {"category", summary.category},
      {"reliable", summary.reliable},
  };
  // Texts of the metadata are valid UTF-8 by now; anything else is replaced.
  return json.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::optional<ArchiveEntrySummary> ArchiveResults::DecodeSummary(std::string_view text) {
  const nlohmann::json json = nlohmann::json::parse(text, nullptr, false);
  if (!json.is_object() || json.value("v", 0) != 1) return std::nullopt;
  try {
    ArchiveEntrySummary summary;
    summary.sessionGuid = json.at("session").get<std::string>();
    const auto ticks = json.at("ticks").get<int64_t>();
    const int kind = json.at("kind").get<int>();
    if (ticks < 0 || ticks > DateTime::MaxTicks || kind < 0 || kind > 2) return std::nullopt;
    summary.created = DateTime::FromTicks(ticks, static_cast<ORVUtilities::DateTimeKind>(kind));
    summary.sessionID = json.at("id").get<std::string>();
    summary.age = json.at("age").get<int>();
    const int type = json.at("type").get<int>();
    using Type = ORVHearingHelpers::ORVAudioToneList::ToneListType;
    if (type != static_cast<int>(Type::StaticRandomList) &&
        type != static_cast<int>(Type::DynamicList) &&
        type != static_cast<int>(Type::ScreeningList))
      return std::nullopt;
    summary.type = static_cast<ORVHearingHelpers::ORVAudioToneList::ToneListType>(type);
    summary.freqs = json.at("freqs").get<std::vector<int>>();
    summary.roundsPassed = json.at("passed").get<int>();
    summary.rounds = json.at("rounds").get<int>();
    summary.unfinished = json.at("unfinished").get<bool>();
    summary.category = json.at("category").get<std::string>();
    if (json.contains("reliable")) summary.reliable = json.at("reliable").get<bool>();
    return summary;
  } catch (const nlohmann::json::exception&) {
    return std::nullopt;
  }
}

std::optional<ArchiveEntrySummary> ArchiveResults::EntrySummary(const platform::SaveStore& store,
                                                                int cnt) {
  try {
    const platform::StoreKey path = Key(mkSummaryKey(cnt));
    const platform::StoreKey guid = Key(mkSessionGuidKey(cnt));
    if (!store.Exists(path) || !store.Exists(guid)) return std::nullopt;
    auto summary = DecodeSummary(store.Load<std::string>(path));
    // Of this entry's session: a summary left by a crash between the saves
    // of another session's entry is not taken for it.
    if (!summary || summary->sessionGuid != store.Load<std::string>(guid)) return std::nullopt;
    return summary;
  } catch (const platform::StoreError&) {
    return std::nullopt;
  }
}

Guid ArchiveResults::GetArchiveGuid(const platform::SaveStore& store) {
  const platform::StoreKey path = Path(ArchivekeyGuid);
  if (!store.Exists(path)) return Guid::Empty();
  return Guid::Parse(store.Load<std::string>(path)).value_or(Guid::Empty());
}

int ArchiveResults::ForEachExportPiece(const platform::SaveStore& store,
                                       const std::function<void(std::string_view)>& sink) {
  const int count = ResultsArchiveCount(store);
  if (count <= 0) return 0;
  const platform::StoreKey guidPath = Path(ArchivekeyGuid);
  sink("ORVArchiveFile\r\n");
  sink("Version:0001\r\n");
  sink("Guid:");
  if (store.Exists(guidPath)) sink(store.Load<std::string>(guidPath));
  sink("\r\n");
  int written = 0;
  for (int i = 0; i < count; ++i) {
    const std::string key = mkLogKey(i);
    std::string entry;
    try {
      entry = store.Load<std::string>(Path(key));
    } catch (const platform::StoreError& e) {
      platform::Console::LogWarning("archive: " + ArchiveFileName + ": " + key +
                                    " is left out of the export: " + e.what());
      continue;
    }
    sink(dashes + "Begin-" + key + dashes + " \r\n");
    sink(entry);
    sink(dashes + "End-" + key + dashes + "\r\n");
    ++written;
  }
  sink(dashes + "End-Archive" + dashes);
  return written;
}

std::string ArchiveResults::ResultsArchiveToJson(const platform::SaveStore& store) {
  // Measured first, so the text is allocated once at its real size.
  std::size_t size = 0;
  ForEachExportPiece(store, [&](std::string_view piece) { size += piece.size(); });
  std::string text;
  text.reserve(size);
  ForEachExportPiece(store, [&](std::string_view piece) { text.append(piece); });
  return text;
}

int ArchiveResults::ResultsArchiveWrite(const platform::SaveStore& store, std::ostream& out) {
  return ForEachExportPiece(store, [&](std::string_view piece) {
    out.write(piece.data(), static_cast<std::streamsize>(piece.size()));
  });
}

std::string ArchiveResults::ArchiveDataTextFor(int count,
                                               const platform::Localization& localization) {
  // "1 test", not "1 tests": a table without the singular term keeps the plural.
  const bool one = count == 1 && localization.HasTerm("ArchiveDataTextSuffixOne");
  std::string text =
      localization.GetTranslation("ArchiveDataTextPrefix") + std::to_string(count) +
      localization.GetTranslation(one ? "ArchiveDataTextSuffixOne" : "ArchiveDataTextSuffix");
  if (count >= ArchiveSizeWarning) {
    text += "\n\r" + localization.GetTranslation("ArchiveDataTextWarning");
  }
  return text;
}

void ArchiveResults::ResultsArchiveLoad() {
  ResultsArchiveLoad(app().store(), app().clipboard());
}

void ArchiveResults::ResultsArchiveDelete() {
  ResultsArchiveDelete(app().store(), app().localization());
}

void ArchiveResults::SetArchiveDataText() {
  SetArchiveDataText(app().store(), app().localization());
}

void ArchiveResults::Start() {
  SetArchiveDataText();
}

void ArchiveResults::OnEnable() {
  if (gameflow == nullptr) gameflow = game::FindGameflow(scene());
  SetArchiveDataText();
}

void ArchiveResults::ResultsArchiveLoad(const platform::SaveStore& store,
                                        platform::Clipboard& clipboard) const {
  clipboard.SetText(ResultsArchiveToJson(store));
}

void ArchiveResults::ResultsArchiveDelete(platform::SaveStore& store,
                                          const platform::Localization& localization) {
  store.Delete(ArchiveFileName);
  SetArchiveDataText(store, localization);
}

void ArchiveResults::SetArchiveDataText(const platform::SaveStore& store,
                                        const platform::Localization& localization) {
  if (ArchiveDataText != nullptr) {
    ArchiveDataText->text = ArchiveDataTextFor(ResultsArchiveCount(store), localization);
  }
}

void ArchiveResults::RemapReferences(const platform::CloneMap& map) {
  ArchiveDataText = map(ArchiveDataText);
  gameflow = map(gameflow);
}

}  // namespace results
