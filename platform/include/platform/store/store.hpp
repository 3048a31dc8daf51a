// The save-file store: typed values under tags, in files of one folder.
//
// A path is a file name, "?tag=" and a tag ("orvSettings.txt?tag=musicVol");
// a path without "?tag=" names the whole file. File names are refused when
// they could leave the folder or hide in it: empty, a '/', a '\', a NUL or
// another control character, a leading '.' (also covers "." and ".."), or
// longer than 200 bytes.
//
// Promise: a Save returns only after its record is on the disk (written and
// fsync'ed); a crash at any moment leaves every tag at its old or its new
// value.
//
// Cost: a file is not held in memory. On first use the store reads its index
// file (store_index.hpp) and the records written after it, or the whole file
// once when there is no fitting index; it then keeps where each tag's record
// is, and the values of small records (StoreOptions::cacheRecordBytes). A
// larger value is read from the file, checksum checked, each time it is
// loaded; StreamText writes one out in pieces. Once a file has its index
// file, opening, a small load and a save cost the same with 1 MB or 1 GB.
// Beside the files, the folder holds the store's own hidden ones: ".lock",
// ".<file>.index" and, for a moment, ".<file>.tmp" and ".<file>.index.tmp".
//
// One writer: a store that writes (StoreAccess::ReadWrite, the default) holds
// the folder's lock from its first sight of the folder until the last store
// on that folder in the process goes; a writer in another process is refused
// with StoreFolderInUse ("... is in use by another program ..."). A read-only store
// takes no lock, so a reading command works while the game runs: it sees each
// file as it was when first read (a record the writer was writing just then
// is skipped as torn) and never writes anything. A writer on a folder it may
// not write (read-only folder or disk) throws StoreError, or, with
// StoreOptions::readOnlyWhenUnwritable, warns on the console and reads it as
// a read-only store does. Stores on the same folder with the same access
// share their state in one process (the options of the first one apply).
//
// Damaged records (torn, bad checksum, garbage) are skipped with a console
// warning and counted (Damage), and the rest of the file is kept; a record
// found changed when it is read makes the store read the file again. A
// damaged line is never dropped: it stays in the file until a compaction
// moves it byte for byte into "<file>.damaged" beside it. Lines ending in CR
// LF read as lines ending in LF. Loading a missing tag or a tag
// of another type throws StoreError.
//
// Safety: the folder (and its missing parents) is created 0700 and files
// 0600 whatever the umask; a folder or file of another user, or one others
// may write to, is refused (StoreFolderRefused; a writer closes its own folder
// to others instead); data files are opened without following links and
// refused when they are not regular files; a compaction's temporary file is
// created afresh.
//
// Compaction: a file is rewritten (record by record into a temporary file,
// its damaged lines appended to "<file>.damaged" and synced first, fsync,
// rename, fsync of the folder) when its dead bytes, those of
// overwritten or damaged records, exceed both its live bytes and
// StoreOptions::compactMinDeadBytes. A rewrite follows at least as many dead
// bytes as it writes, so saves cost O(their record) amortised and a file
// stays under twice its live bytes plus that minimum; the one save that
// compacts pays for the whole rewrite.
//
// Threads: one thread at a time (the game's main thread); no locking.
#pragma once

#include <cstddef>
#include <filesystem>
#include <iosfwd>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/store/store_index.hpp"
#include "platform/store/store_key.hpp"
#include "platform/store/store_medium.hpp"
#include "platform/store/store_value.hpp"

namespace platform {

struct StoreOptions {
  /// A file is never compacted while it has fewer dead bytes than this.
  std::size_t compactMinDeadBytes = 0;
  /// Values whose records are at most this long stay in memory once read.
  std::size_t cacheRecordBytes = 4096;
  /// Files of at least this many bytes keep an index file beside them.
  std::size_t indexFileMinBytes = std::size_t{1} << 20;
  StoreAccess access = StoreAccess::ReadWrite;
  /// A writer whose folder cannot be written opens it read-only instead of
  /// throwing: what was saved still loads, every save throws StoreError.
  bool readOnlyWhenUnwritable = false;
  /// Where the files are; nullptr: POSIX files (store_posix_medium.hpp).
  /// A medium must outlive the stores on it.
  StoreMedium* medium = nullptr;
};

/// The defaults: 64 KiB before a compaction, 4 KiB records cached, an index
/// file from 1 MiB, a writer on POSIX files.
[[nodiscard]] StoreOptions DefaultStoreOptions();

/// The desktop's folder for the game's data: $XDG_DATA_HOME (when absolute)
/// or ~/.local/share, followed by `appFolderName`. Throws StoreError when no
/// home folder is known or the name is refused (same rules as file names).
[[nodiscard]] std::filesystem::path UserDataFolder(std::string_view appFolderName);

/// What a file holds that the store could not read.
struct StoreDamage {
  /// Lines of the file that are no record (torn, changed, garbage): kept in
  /// the file until a compaction moves them, byte for byte, aside.
  std::size_t damagedLines = 0;
  /// Lines already moved aside into `setAsideFile` (beside the file).
  std::size_t setAsideLines = 0;
  std::filesystem::path setAsideFile;
  [[nodiscard]] std::size_t Total() const { return damagedLines + setAsideLines; }
};

/// The file beside `fileName` that damaged lines are moved into:
/// "<fileName>.damaged".
[[nodiscard]] std::string StoreSetAsideFileName(std::string_view fileName);

/// The tags of one file as they were when the snapshot was taken.
class StoreSnapshot {
 public:
  StoreSnapshot() = default;

  [[nodiscard]] const std::string& FileName() const { return fileName_; }
  [[nodiscard]] bool TagExists(std::string_view tag) const;
  /// Throws StoreError when the tag is missing or holds another type.
  template <StoreValueType T>
  [[nodiscard]] T Load(std::string_view tag) const;
  /// Writes a text tag to `out` in pieces (see SaveStore::StreamText).
  void StreamText(std::string_view tag, std::ostream& out) const;
  /// The names of every tag, in order.
  [[nodiscard]] std::vector<std::string> TagNames() const;

 private:
  friend class SaveStore;
  std::string fileName_;
  std::shared_ptr<StoreFile> file_;  // the file as it was, even once replaced
  std::map<std::string, StoreTagEntry, std::less<>> tags_;
};

class SaveStore {
 public:
  /// A writer creates the folder when it does not exist and takes its lock
  /// at once. Throws StoreFolderInUse when another program writes to the
  /// folder (a writer only), StoreFolderRefused when another user could have
  /// made or changed it.
  explicit SaveStore(std::filesystem::path folder, StoreOptions options = DefaultStoreOptions());

  [[nodiscard]] const std::filesystem::path& Folder() const { return folder_; }
  /// ReadOnly also for a writer that found its folder unwritable.
  [[nodiscard]] StoreAccess Access() const;

  /// A file path: the file exists. A tagged path: the file holds the tag.
  [[nodiscard]] bool Exists(std::string_view path) const;

  /// Saves under a tagged path, durably, before returning. Throws StoreError
  /// in a read-only store.
  template <StoreValueType T>
  void Save(std::string_view path, const T& value) {
    SaveValue(path, StoreValue(std::in_place_type<T>, value));
  }
  /// A text (without this, a literal would be saved as a bool).
  void Save(std::string_view path, const char* text) { Save(path, std::string(text)); }
  void Save(std::string_view path, std::string_view text) { Save(path, std::string(text)); }

  /// Throws StoreError when the tag is missing or holds another type.
  template <StoreValueType T>
  [[nodiscard]] T Load(std::string_view path) const;

  // The same, by key.
  [[nodiscard]] bool Exists(const StoreKey& key) const { return Exists(key.Path()); }
  template <StoreValueType T>
  void Save(const StoreKey& key, const T& value) {
    Save(key.Path(), value);
  }
  void Save(const StoreKey& key, const char* text) { Save(key.Path(), std::string(text)); }
  template <StoreValueType T>
  [[nodiscard]] T Load(const StoreKey& key) const {
    return Load<T>(key.Path());
  }

  /// Writes the text under a tagged path to `out`, read from the file in
  /// pieces, so that a text of any size costs no more memory than a piece.
  /// Throws StoreError as Load does, and when `out` fails; nothing is
  /// written when the record is found damaged before it starts.
  void StreamText(std::string_view path, std::ostream& out) const;
  void StreamText(const StoreKey& key, std::ostream& out) const { StreamText(key.Path(), out); }

  /// Every tag of a file (empty when the file does not exist).
  [[nodiscard]] StoreSnapshot LoadSnapshot(std::string_view fileName) const;

  /// Removes the whole file, and the damaged lines set aside from it;
  /// nothing happens when it does not exist. Throws StoreError in a
  /// read-only store.
  void Delete(std::string_view fileName);

  /// Rewrites the file without these tags, so that no earlier value of them
  /// is left in it either. Throws StoreError in a read-only store.
  void RemoveTags(std::string_view fileName, const std::vector<std::string>& tags);

  /// True when a tagged path holds a text whose record still reads back
  /// whole (its checksum), read in pieces without decoding it; false when it
  /// is missing or of another type, and when it does not read back (then
  /// with the file read again and its damage counted).
  [[nodiscard]] bool IntactText(std::string_view path) const;
  /// The damaged lines of a file and those set aside from it.
  [[nodiscard]] StoreDamage Damage(std::string_view fileName) const;
  /// Moves the file's damaged lines now, byte for byte, into its set-aside
  /// file (a compaction); returns how many. A writer only.
  std::size_t SetDamageAside(std::string_view fileName);

  /// What a person should be told about the store (its folder cannot be
  /// written; a file could not be read whole), in the order it happened.
  [[nodiscard]] std::vector<std::string> Notices() const;
  void AddNotice(std::string text);

  class State;

 private:
  void SaveValue(std::string_view path, StoreValue value);

  std::filesystem::path folder_;
  std::shared_ptr<State> state_;
};

}  // namespace platform
