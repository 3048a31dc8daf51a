// The results archive: the session log of every finished test in the file
// "orvResultsArchive.txt" of the save-file store, with the archive's own
// identifier, and its export text. The adding, counting, identifier and
// export operations are static and take the program's one store; the
// archive screen's operations take the services they use.
//
// Archive file tags: "Guid" (text), "NextIndex" (int32, the next entry's
// number = the number of entries), "LastTimeStamp" (date-time of the session
// archived last), "ORVArchiveEntry-0000", "-0001", ... (text, one session log
// each, numbered from 0 without gaps), and beside each entry its session's
// GUID, "SessionGUID-0000", ... (text; archives written before it have none,
// and then the entry's log names the session), and its summary for a
// listing, "EntrySummary-0000", ... (text, a small JSON object; older
// archives have none, and a listing then reads the log).
//
// Limitations: the archive is one file, read whole when it opens; with the
// summaries a list of 3,000 tests reads in about a third of a second, and the
// time grows with the file.
#pragma once

#include <cstddef>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "audiometry/tone_list.hpp"
#include "base/guid.hpp"
#include "platform/scene/component.hpp"
#include "platform/store/store.hpp"

namespace platform {
class Clipboard;
class Localization;
class Text;
}  // namespace platform

namespace game {
class GameflowState;
}

namespace results {

/// What a listing shows of one archived test, kept beside its entry so that
/// a listing reads a few hundred bytes per test instead of its whole log.
struct ArchiveEntrySummary {
  std::string sessionGuid;
  ORVUtilities::DateTime created;  ///< the tone list's CreationDateTimeStamp
  std::string sessionID;
  int age = 0;
  ORVHearingHelpers::ORVAudioToneList::ToneListType type =
      ORVHearingHelpers::ORVAudioToneList::ToneListType::StaticRandomList;
  std::vector<int> freqs;
  int roundsPassed = 0;
  int rounds = 0;
  /// Stopped before its last round (ORVAudioToneList::IsUnfinished).
  bool unfinished = false;
  /// The overall category's name; empty when there are no results.
  std::string category;
  /// False when its false touches mark the test not reliable (summaries
  /// written before the mark have none: reliable).
  bool reliable = true;
};

class ArchiveResults : public platform::Component {
 public:
  inline static const std::string ArchiveFileName = "orvResultsArchive.txt";
  inline static const std::string ArchivekeyNextIndex = "NextIndex";
  inline static const std::string ArchivekeyLastTimeStamp = "LastTimeStamp";
  inline static const std::string ArchivekeyArchiveBase = "ORVArchiveEntry-";
  inline static const std::string ArchivekeyGuid = "Guid";
  inline static const std::string ArchivekeySessionGuidBase = "SessionGUID-";
  inline static const std::string ArchivekeySummaryBase = "EntrySummary-";
  /// 27 equals signs.
  inline static const std::string dashes = "===========================";
  /// From this many tests on, the archive screen warns.
  static constexpr int ArchiveSizeWarning = 25;

  /// FN + "?tag=" + tag.
  [[nodiscard]] static std::string mkStorePath(const std::string& FN, const std::string& tag);
  /// The archive file's key of `tag`.
  [[nodiscard]] static platform::StoreKey Key(const std::string& tag);
  /// "ORVArchiveEntry-" + cnt with at least four digits (0037, 12345).
  [[nodiscard]] static std::string mkLogKey(int cnt);
  /// "SessionGUID-" + cnt with at least four digits: entry cnt's session.
  [[nodiscard]] static std::string mkSessionGuidKey(int cnt);
  /// "EntrySummary-" + cnt with at least four digits: entry cnt's summary.
  [[nodiscard]] static std::string mkSummaryKey(int cnt);
  /// The summary of `TL` as it is now.
  [[nodiscard]] static ArchiveEntrySummary SummaryOf(ORVHearingHelpers::ORVAudioToneList& TL);
  [[nodiscard]] static std::string EncodeSummary(const ArchiveEntrySummary& summary);
  /// Nothing for a text that is no summary.
  [[nodiscard]] static std::optional<ArchiveEntrySummary> DecodeSummary(std::string_view text);
  /// Entry `cnt`'s summary when it has one that belongs to it (it names the
  /// entry's session); nothing otherwise (an older archive, a damaged tag).
  [[nodiscard]] static std::optional<ArchiveEntrySummary> EntrySummary(
      const platform::SaveStore& store, int cnt);
  /// One past the highest entry number the file holds (0 without entries),
  /// and one more for each damaged line (which may be an entry's).
  [[nodiscard]] static int EntriesBound(const platform::SaveStore& store);
  /// "NextIndex" as stored (0 without one, or of another type), not bounded.
  [[nodiscard]] static int StoredNextIndex(const platform::SaveStore& store);

  /// The session GUID of entry `cnt`: its own tag, or for an entry of an
  /// older archive the one its log names; nothing when neither can be read.
  [[nodiscard]] static std::optional<std::string> EntrySessionGuid(const platform::SaveStore& store,
                                                                   int cnt);

  /// Archives the session log of `TL`. The same session archived again
  /// (same creation time as the last one, and the last entry names no other
  /// session GUID) replaces its own entry; an entry of another session is
  /// never written over, even when "NextIndex" is behind the entries present. Returns false, with
  /// the reason on the console, when the entry could not be stored; what was not stored is not
  /// counted, and the next add takes the same number (the same session's next add also when its
  /// entry was stored and a later step failed; another session's add keeps that entry and counts
  /// it).
  [[nodiscard]] static bool ResultsArchiveAdd(platform::SaveStore& store,
                                              ORVHearingHelpers::ORVAudioToneList& TL);
  /// The same with the session log already made of `TL` (it is made once per save).
  [[nodiscard]] static bool ResultsArchiveAdd(platform::SaveStore& store,
                                              ORVHearingHelpers::ORVAudioToneList& TL,
                                              const std::string& sessionLog);
  /// "NextIndex", or 0 without one (or a negative one), bounded by the
  /// entries the file holds: a NextIndex past them is damage, not tests.
  [[nodiscard]] static int ResultsArchiveCount(const platform::SaveStore& store);
  /// The stored identifier, or the all-zero one.
  [[nodiscard]] static ORVUtilities::Guid GetArchiveGuid(const platform::SaveStore& store);

  /// The export: empty without entries, otherwise the header lines, each
  /// entry between its begin and end lines (CR LF line ends), and the
  /// end-archive line. Sized once to its real length. An entry that cannot
  /// be read is left out with a console warning.
  [[nodiscard]] static std::string ResultsArchiveToJson(const platform::SaveStore& store);
  /// The same text written to `out` entry by entry, never whole in memory.
  /// Returns the number of entries written.
  static int ResultsArchiveWrite(const platform::SaveStore& store, std::ostream& out);
  /// The same text handed piece by piece to `sink`; returns the entries written.
  static int ForEachExportPiece(const platform::SaveStore& store,
                                const std::function<void(std::string_view)>& sink);

  /// The archive screen's text for `count` tests: the terms
  /// "ArchiveDataTextPrefix", the count, "ArchiveDataTextSuffix", and from
  /// ArchiveSizeWarning on "\n\r" and "ArchiveDataTextWarning".
  [[nodiscard]] static std::string ArchiveDataTextFor(int count,
                                                      const platform::Localization& localization);

  /// The archive screen's text control.
  platform::Text* ArchiveDataText = nullptr;
  game::GameflowState* gameflow = nullptr;

  // The screen's operations on the app's store, clipboard and localization.
  void ResultsArchiveLoad();
  void ResultsArchiveDelete();
  void SetArchiveDataText();
  /// SetArchiveDataText.
  void Start() override;
  /// Finds the flow ("GameFlow"), then SetArchiveDataText.
  void OnEnable() override;

  // The same on given services.
  /// Copies the export to the clipboard.
  void ResultsArchiveLoad(const platform::SaveStore& store, platform::Clipboard& clipboard) const;
  /// Deletes the archive file, then refreshes the screen's text.
  void ResultsArchiveDelete(platform::SaveStore& store, const platform::Localization& localization);
  void SetArchiveDataText(const platform::SaveStore& store,
                          const platform::Localization& localization);

  void RemapReferences(const platform::CloneMap& map) override;
};

}  // namespace results
