// The save-file store's memory of its folder (shared by the stores on one
// folder in a process), and reading one record back from a file.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/store/store.hpp"

namespace platform {

struct FileState {
  std::shared_ptr<StoreFile> file;  // nullptr: there is no file
  std::map<std::string, StoreTagEntry, std::less<>> tags;
  uint64_t fileBytes = 0;
  uint64_t liveBytes = 0;     // records of live tags, line ends included
  uint64_t indexedBytes = 0;  // what the index file on the disk covers (0: none)
  bool endsMidLine = false;   // the next record must start on a fresh line
  uint64_t damagedLines = 0;  // lines that are no record (kept until a compaction sets them aside)
};

/// A console warning about one of the store's files.
void StoreWarn(std::string_view fileName, std::string_view text);

/// An untrusted name for a message: quoted, escaped and shortened.
[[nodiscard]] std::string StorePrintable(std::string_view text);

/// The value of the record at `where`, read and checked (its checksum, tag
/// and type); nullopt when the file holds something else there.
[[nodiscard]] std::optional<StoreValue> ReadStoreRecord(StoreFile& file,
                                                        const StoreIndexEntry& where,
                                                        std::string_view tag);

/// Writes the text of the record at `where` to `out` in pieces; false, with
/// nothing written, when the file holds something else there.
[[nodiscard]] bool StreamStoreText(StoreFile& file, const StoreIndexEntry& where,
                                   std::string_view tag, std::ostream& out);

class SaveStore::State {
 public:
  State(std::filesystem::path folder, StoreOptions options);
  ~State();
  State(const State&) = delete;
  State& operator=(const State&) = delete;

  /// The file's state, read on first use.
  FileState& Loaded(const std::string& fileName);
  /// The tag's value, or nullptr when there is none.
  std::shared_ptr<const StoreValue> Value(const std::string& fileName, const std::string& tag);
  /// False when there is no such tag.
  bool StreamText(const std::string& fileName, const std::string& tag, std::ostream& out);
  void Save(const std::string& fileName, const std::string& tag, StoreValue value);
  void Delete(const std::string& fileName);
  /// False when the tag's record no longer reads back whole (then the file
  /// is read again, and its damage counted).
  bool IntactText(const std::string& fileName, const std::string& tag);
  StoreDamage Damage(const std::string& fileName);
  std::size_t SetDamageAside(const std::string& fileName);
  void RemoveTags(const std::string& fileName, const std::vector<std::string>& tags);
  std::vector<std::string>& Notices() { return notices_; }
  [[nodiscard]] const std::string& WhyReadOnly() const { return whyReadOnly_; }

  [[nodiscard]] pid_t Owner() const { return owner_; }
  [[nodiscard]] StoreAccess Access() const { return options_.access; }

 private:
  void RequireWriter() const;
  void Place(FileState& file, const std::string& tag, const StoreIndexEntry& where,
             std::shared_ptr<const StoreValue> value) const;
  void Scan(FileState& file, const std::string& fileName, uint64_t from);
  bool LoadIndexFile(FileState& file, const std::string& fileName);
  void WriteIndexFile(FileState& file, const std::string& fileName);
  void KeepIndexFileCurrent(FileState& file, const std::string& fileName, bool always);
  void ReadAgain(FileState& file, const std::string& fileName, std::string_view why);
  void MaybeCompact(FileState& file, const std::string& fileName);
  void Compact(FileState& file, const std::string& fileName,
               const std::vector<std::string>& drop = {});

  std::filesystem::path path_;
  StoreOptions options_;
  std::string whyReadOnly_;  // a writer's folder found unwritable: the reason
  pid_t owner_;
  std::unique_ptr<StoreFolder> folder_;
  std::map<std::string, FileState, std::less<>> files_;
  std::vector<std::string> notices_;
};

}  // namespace platform
