/*
 * Opens a command's output file, refuses a target that belongs to the store's folder, and replaces
 * a regular file in one step at the end. The constructor resolves the path, compares device and
 * inode numbers with those found in the store, then opens either a temporary file or the special
 * file itself. What the caller writes to Stream() collects in Buffer, which hands it to the
 * descriptor and remembers the first errno. The caller must finish with Commit(); without it the
 * destructor removes the temporary file.
 */
#include "output_file.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <streambuf>
#include <vector>

#include "archive_commands.hpp"

namespace hearing_archive {

namespace {

namespace fs = std::filesystem;

[[noreturn]] void Fail(const fs::path& file, const std::string& reason) {
  throw CommandError(file.string() + ": " + reason);
}

// Inode numbers repeat across file systems, so only the pair with the device tells one file from
// another.
struct Identity {
  dev_t device = 0;
  ino_t inode = 0;
  friend bool operator==(const Identity&, const Identity&) = default;
};

std::optional<Identity> IdentityOf(const fs::path& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return std::nullopt;
  return Identity{info.st_dev, info.st_ino};
}

// The folder and every name in it, as the files they are (a hard link
// elsewhere shares its file's identity).
std::vector<Identity> StoreFiles(const fs::path& folder) {
  std::vector<Identity> files;
  if (const auto self = IdentityOf(folder)) files.push_back(*self);
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return files;
  while (const dirent* entry = ::readdir(dir)) {
    struct stat info {};
    if (::fstatat(::dirfd(dir), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0) {
      files.push_back({info.st_dev, info.st_ino});
    }
  }
  ::closedir(dir);
  return files;
}

bool IsStoreFile(const Identity& file, const fs::path& storeFolder) {
  for (const Identity& own : StoreFiles(storeFolder)) {
    if (own == file) return true;
  }
  return false;
}

}  // namespace

// A stream buffer on a file descriptor that keeps the first error's errno.
class OutputFile::Buffer : public std::streambuf {
 public:
  explicit Buffer(int fd) : fd_(fd) { setp(data_, data_ + sizeof data_); }
  // Closes without draining: bytes still in data_ are dropped when the output was not committed.
  ~Buffer() override {
    if (fd_ >= 0) ::close(fd_);
  }
  Buffer(const Buffer&) = delete;
  Buffer& operator=(const Buffer&) = delete;

  [[nodiscard]] int Fd() const { return fd_; }
  [[nodiscard]] int Error() const { return error_; }
  /// Closes the file; false (with Error) when the close reports a failure.
  bool Close() {
    // Cleared before the close, so that the destructor does not close the same number again after
    // another open may have been given it.
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0 && error_ == 0) error_ = errno;
    return error_ == 0;
  }

 protected:
  int_type overflow(int_type c) override {
    // Room is made first, then c goes into the emptied buffer. An eof argument only asks for the
    // drain.
    if (!Drain()) return traits_type::eof();
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
      *pptr() = traits_type::to_char_type(c);
      pbump(1);
    }
    return traits_type::not_eof(c);
  }
  int sync() override { return Drain() ? 0 : -1; }

 private:
  bool Drain() {
    const char* at = pbase();
    // One write may take less than it is given: of 65536 pending bytes it may accept 40000, and
    // the next turn sends the other 25536. A call interrupted by a signal is simply repeated.
    while (at < pptr() && error_ == 0) {
      const ssize_t written = ::write(fd_, at, static_cast<std::size_t>(pptr() - at));
      if (written < 0) {
        if (errno == EINTR) continue;
        error_ = errno;
        break;
      }
      at += written;
    }
    // The buffer is emptied after a failure too. error_ stays set, so later drains write nothing
    // and return false.
    setp(data_, data_ + sizeof data_);
    return error_ == 0;
  }

  int fd_;
  int error_ = 0;
  char data_[1 << 16];
};

std::optional<mode_t> ParseOutputMode(const std::string& text) {
  // Signs, spaces and prefixes fail the digit test, and at most four digits means stoul cannot
  // overflow. "0644" gives 0644, while "1777" passes here and is refused by the limit below.
  if (text.empty() || text.size() > 4 || text.find_first_not_of("01234567") != std::string::npos) {
    return std::nullopt;
  }
  const auto mode = static_cast<mode_t>(std::stoul(text, nullptr, 8));
  if (mode > 0777) return std::nullopt;
  return mode;
}

void RefuseStoreFileOutput(int fd, const fs::path& storeFolder) {
  struct stat info {};
  // A terminal or a pipe is let through, since only a regular file can be one of the store's data
  // files.
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) return;
  if (IsStoreFile({info.st_dev, info.st_ino}, storeFolder)) {
    throw CommandError("the standard output is one of the game's files in " + storeFolder.string() +
                       "; nothing was written to it");
  }
}

OutputFile::OutputFile(const fs::path& target, const fs::path& storeFolder, mode_t mode) {
  std::error_code error;
  // Through any links: the file that would change is the one that counts.
  target_ = fs::weakly_canonical(fs::absolute(target, error), error);
  if (error || target_.empty()) target_ = fs::absolute(target, error);
  const auto refuse = [&] {
    Fail(target, "is in the game's data folder " + storeFolder.string() +
                     "; write it elsewhere (nothing was written)");
  };
  // Comparing identities catches the folder under any spelling of its path. This also refuses a
  // new name there, which the file check below cannot see because nothing exists yet.
  const auto folderOfTarget = IdentityOf(target_.parent_path());
  const auto storeFolderItself = IdentityOf(storeFolder);
  if (folderOfTarget && storeFolderItself && *folderOfTarget == *storeFolderItself) refuse();

  struct stat info {};
  if (::stat(target_.c_str(), &info) == 0) {
    if (IsStoreFile({info.st_dev, info.st_ino}, storeFolder)) refuse();
    if (S_ISDIR(info.st_mode)) Fail(target, "is a folder");
    if (!S_ISREG(info.st_mode)) {
      // A device or a pipe is written to as it is; it cannot be replaced.
      const int fd = ::open(target_.c_str(), O_WRONLY | O_CLOEXEC);
      if (fd < 0) Fail(target, std::strerror(errno));
      buffer_ = std::make_unique<Buffer>(fd);
      stream_ = std::make_unique<std::ostream>(buffer_.get());
      return;
    }
  } else if (errno != ENOENT) {
    Fail(target, std::strerror(errno));
  }

  // The temporary file sits in the target's own folder because rename cannot cross file systems.
  // For "out.svg" the pattern is ".out.svg.XXXXXX", and mkostemp fills in the last six letters in
  // place.
  std::string pattern =
      (target_.parent_path() / ("." + target_.filename().string() + ".XXXXXX")).string();
  const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
  if (fd < 0) Fail(target, std::strerror(errno));
  temporary_ = pattern;
  buffer_ = std::make_unique<Buffer>(fd);
  stream_ = std::make_unique<std::ostream>(buffer_.get());
  // fchmod ignores the umask: 0644 stays 0644 even under a umask of 077.
  if (::fchmod(fd, mode) != 0) {
    Fail(target, std::string("cannot set its permissions: ") + std::strerror(errno));
  }
}

OutputFile::~OutputFile() {
  // The stream points at the buffer, so it has to go first.
  stream_.reset();
  buffer_.reset();
  if (!committed_ && !temporary_.empty()) ::unlink(temporary_.c_str());
}

std::ostream& OutputFile::Stream() {
  return *stream_;
}

void OutputFile::Commit() {
  stream_->flush();
  const auto failed = [&](const char* what, int error) {
    Fail(target_, std::string(what) + std::strerror(error) +
                      (temporary_.empty() ? "" : " (the file was left as it was)"));
  };
  if (buffer_->Error() != 0 || !*stream_) failed("cannot be written: ", buffer_->Error());
  // The data must reach the disk before the rename, or a crash could leave the new name on an
  // incomplete file. Special files skip this, as fsync fails on a pipe.
  if (!temporary_.empty() && ::fsync(buffer_->Fd()) != 0) failed("cannot be written: ", errno);
  if (!buffer_->Close()) failed("cannot be written: ", buffer_->Error());
  if (!temporary_.empty() && ::rename(temporary_.c_str(), target_.c_str()) != 0) {
    failed("cannot be put in place: ", errno);
  }
  // Set last, so that a failure in any step above leaves the destructor to remove the temporary
  // file.
  committed_ = true;
}

}  // namespace hearing_archive
