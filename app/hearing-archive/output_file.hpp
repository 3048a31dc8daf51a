// Where hearing-archive writes a file (an export, an SVG): never one of the
// game's own files. A regular file is written into a new temporary file
// beside it, created with the mode asked for (0600 unless --mode says
// otherwise, whatever the umask), and renamed over it only once complete and
// on the disk, so that a failure leaves the old file as it was. A special
// file (/dev/null, a pipe) is written to as it is. A link is followed: the
// file it names is replaced, the link stays.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>
#include <string>

namespace hearing_archive {

/// Files of the user alone, unless asked otherwise.
inline constexpr mode_t kDefaultOutputMode = 0600;

/// The mode of "--mode": an octal number of at most 0777 ("644", "0600");
/// nothing for anything else.
[[nodiscard]] std::optional<mode_t> ParseOutputMode(const std::string& text);

/// Throws CommandError when the open file `fd` (standard output) is one of
/// the files in the store's folder `storeFolder`: writing there would
/// change the game's data.
void RefuseStoreFileOutput(int fd, const std::filesystem::path& storeFolder);

class OutputFile {
 public:
  /// Throws CommandError, naming the file and the reason, when `target` is
  /// in the store's folder (or is one of its files, through any link) or
  /// cannot be created.
  OutputFile(const std::filesystem::path& target, const std::filesystem::path& storeFolder,
             mode_t mode);
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  [[nodiscard]] std::ostream& Stream();
  /// Writes out, syncs and puts the file in place; throws CommandError with
  /// the reason when any of it fails (then the target is left as it was).
  void Commit();

 private:
  class Buffer;
  std::filesystem::path target_;     // the file written (a link's target)
  std::filesystem::path temporary_;  // empty when writing to the target itself
  std::unique_ptr<Buffer> buffer_;
  std::unique_ptr<std::ostream> stream_;
  bool committed_ = false;
};

}  // namespace hearing_archive
