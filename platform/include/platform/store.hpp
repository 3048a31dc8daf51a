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
// value. A file is read once, on first use, and then answered from memory,
// so the store must be its files' only writer. Stores on the same folder in
// one process share that memory (the options of the first one apply) while
// any of them lives: keep one for the game's lifetime, or every new store
// reads the files again.
//
// Damaged records (torn, bad checksum, garbage) are skipped with a console
// warning and the rest of the file is kept. Loading a missing tag or a tag of
// another type throws StoreError.
//
// Compaction: a file is rewritten from memory (temporary file, fsync, rename,
// fsync of the folder) when its dead bytes, those of overwritten or damaged
// records, exceed both its live bytes and StoreOptions::compactMinDeadBytes.
// A rewrite follows at least as many dead bytes as it writes, so saves cost
// O(their record) amortised and a file stays under twice its live bytes plus
// that minimum; the one save that compacts pays for the whole rewrite.
//
// Threads: one thread at a time (the game's main thread); no locking.
#pragma once

#include <cstddef>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/store_value.hpp"

namespace platform {

struct StoreOptions {
  /// A file is never compacted while it has fewer dead bytes than this.
  std::size_t compactMinDeadBytes = 0;
};

/// The defaults: 64 KiB before a compaction.
[[nodiscard]] StoreOptions DefaultStoreOptions();

/// The desktop's folder for the game's data: $XDG_DATA_HOME (when absolute)
/// or ~/.local/share, followed by `appFolderName`. Throws StoreError when no
/// home folder is known or the name is refused (same rules as file names).
[[nodiscard]] std::filesystem::path UserDataFolder(std::string_view appFolderName);

/// The tags of one file as they were when the snapshot was taken.
class StoreSnapshot {
 public:
  StoreSnapshot() = default;

  [[nodiscard]] const std::string& FileName() const { return fileName_; }
  [[nodiscard]] bool TagExists(std::string_view tag) const;
  /// Throws StoreError when the tag is missing or holds another type.
  template <StoreValueType T>
  [[nodiscard]] T Load(std::string_view tag) const;

 private:
  friend class SaveStore;
  std::string fileName_;
  std::map<std::string, std::shared_ptr<const StoreValue>, std::less<>> tags_;
};

class SaveStore {
 public:
  /// The folder is created by the first save if it does not exist.
  explicit SaveStore(std::filesystem::path folder, StoreOptions options = DefaultStoreOptions());

  [[nodiscard]] const std::filesystem::path& Folder() const { return folder_; }

  /// A file path: the file exists. A tagged path: the file holds the tag.
  [[nodiscard]] bool Exists(std::string_view path) const;

  /// Saves under a tagged path, durably, before returning.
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

  /// Every tag of a file (empty when the file does not exist).
  [[nodiscard]] StoreSnapshot LoadSnapshot(std::string_view fileName) const;

  /// Removes the whole file; nothing happens when it does not exist.
  void Delete(std::string_view fileName);

  class State;

 private:
  void SaveValue(std::string_view path, StoreValue value);
  [[nodiscard]] std::shared_ptr<const StoreValue> Find(std::string_view path, std::string& fileName,
                                                       std::string& tag) const;

  std::filesystem::path folder_;
  std::shared_ptr<State> state_;
};

}  // namespace platform
