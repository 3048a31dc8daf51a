#include "platform/store/store_posix_medium.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <system_error>
#include <utility>

#include "platform/store/store.hpp"
#include "store_state.hpp"

namespace platform {

namespace {

namespace fs = std::filesystem;

constexpr const char* kLockName = ".lock";
constexpr mode_t kFolderMode = 0700;
constexpr mode_t kFileMode = 0600;

class Fd {
 public:
  Fd() = default;
  explicit Fd(int fd) : fd_(fd) {}
  Fd(Fd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  Fd& operator=(Fd&& other) noexcept {
    if (this != &other) {
      Reset();
      fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd() { Reset(); }

  [[nodiscard]] int Get() const { return fd_; }
  [[nodiscard]] bool IsOpen() const { return fd_ >= 0; }
  void Reset() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

 private:
  int fd_ = -1;
};

[[noreturn]] void ThrowIo(std::string_view what, const fs::path& path, int error) {
  throw StoreError("save-file store: cannot " + std::string(what) + " " + path.string() + ": " +
                   std::strerror(error));
}

[[noreturn]] void ThrowNotRegular(const fs::path& path, std::string_view what) {
  throw StoreError("save-file store: refused " + path.string() + ": it is " + std::string(what) +
                   ", not a regular file");
}

void SyncFd(int fd, const fs::path& path) {
  while (::fsync(fd) != 0) {
    if (errno != EINTR) ThrowIo("sync", path, errno);
  }
}

// Errors that say the folder or file may not be written, as opposed to a
// failure of the disk.
bool NotWritable(int error) {
  return error == EACCES || error == EPERM || error == EROFS;
}

[[noreturn]] void ThrowRefused(const fs::path& path, std::string_view why) {
  throw StoreFolderRefused("save-file store: refused " + path.string() + ": " + std::string(why));
}

std::string ModeText(mode_t mode) {
  char text[8];
  std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(mode & 07777));
  return text;
}

// Another local user must not be able to read, replace or change what the
// store keeps: a folder or file of another owner, or one that others may
// write, is not ours to trust. A browser's file system has no other users
// (its folders are made 0777 and owned by uid 0): nothing there is refused.
#if defined(__EMSCRIPTEN__)
constexpr bool kOtherUsers = false;
#else
constexpr bool kOtherUsers = true;
#endif

void RequireOwnOwner(const struct stat& info, const fs::path& path, std::string_view what) {
  if (kOtherUsers && info.st_uid != ::geteuid()) {
    ThrowRefused(path, std::string(what) + " belongs to another user (uid " +
                           std::to_string(info.st_uid) + "), not to this one (uid " +
                           std::to_string(::geteuid()) + ")");
  }
}

class PosixFile final : public StoreFile {
 public:
  PosixFile(Fd fd, fs::path path, bool writable)
      : fd_(std::move(fd)), path_(std::move(path)), writable_(writable) {}

  uint64_t Size() override {
    struct stat info {};
    if (::fstat(fd_.Get(), &info) != 0) ThrowIo("inspect", path_, errno);
    return static_cast<uint64_t>(info.st_size);
  }

  std::size_t ReadAt(uint64_t offset, char* buffer, std::size_t size) override {
    std::size_t done = 0;
    while (done < size) {
      const ssize_t got =
          ::pread(fd_.Get(), buffer + done, size - done, static_cast<off_t>(offset + done));
      if (got < 0) {
        if (errno == EINTR) continue;
        ThrowIo("read", path_, errno);
      }
      if (got == 0) break;
      done += static_cast<std::size_t>(got);
    }
    return done;
  }

  uint64_t Append(std::string_view bytes) override {
    if (!writable_) {
      throw StoreError("save-file store: cannot write " + path_.string() +
                       ": the file may only be read");
    }
    const std::size_t total = bytes.size();
    while (!bytes.empty()) {
      const ssize_t written = ::write(fd_.Get(), bytes.data(), bytes.size());
      if (written < 0) {
        if (errno == EINTR) continue;
        ThrowIo("write", path_, errno);
      }
      bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    // O_APPEND leaves the offset at the end of what it wrote.
    const off_t end = ::lseek(fd_.Get(), 0, SEEK_CUR);
    if (end < 0) ThrowIo("inspect", path_, errno);
    if (unsyncedFrom_ < 0) unsyncedFrom_ = end - static_cast<off_t>(total);
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
    // A long copy (a compaction) starts writing out as it goes, so that its
    // fsync does not find the whole file still to write.
    if (end - unsyncedFrom_ >= kWriteBackBytes) {
      (void)::sync_file_range(fd_.Get(), unsyncedFrom_, end - unsyncedFrom_, SYNC_FILE_RANGE_WRITE);
      unsyncedFrom_ = end;
    }
#endif
    return static_cast<uint64_t>(end);
  }

  void Sync() override {
    SyncFd(fd_.Get(), path_);
    unsyncedFrom_ = -1;
  }

  uint64_t Identity() override {
    struct stat info {};
    if (::fstat(fd_.Get(), &info) != 0) ThrowIo("inspect", path_, errno);
    return static_cast<uint64_t>(info.st_ino);
  }

 private:
  static constexpr off_t kWriteBackBytes = off_t{8} << 20;
  Fd fd_;
  fs::path path_;
  bool writable_;
  off_t unsyncedFrom_ = -1;  // where the appends not yet written back start
};

class PosixFolder final : public StoreFolder {
 public:
  PosixFolder(fs::path folder, StoreAccess access)
      : folder_(std::move(folder)), access_(access), owner_(::getpid()) {
    // A writer makes its folder and takes the lock before anything else, so
    // that two games started together on a folder not made yet cannot both write.
    (void)Dir(access_ == StoreAccess::ReadWrite);
  }

  PosixFolder(const PosixFolder&) = delete;
  PosixFolder& operator=(const PosixFolder&) = delete;

  ~PosixFolder() override {
    // A forked child's copy must not release its parent's lock file.
    if (lock_.IsOpen() && ::getpid() == owner_) ::unlinkat(dir_.Get(), kLockName, 0);
  }

  std::unique_ptr<StoreFile> Open(const std::string& name) override {
    const int dir = Dir(false);
    if (dir < 0) return nullptr;
    constexpr int kFlags = O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
    bool writable = access_ == StoreAccess::ReadWrite;
    Fd fd(::openat(dir, name.c_str(), (writable ? O_RDWR | O_APPEND : O_RDONLY) | kFlags));
    if (!fd.IsOpen() && writable && NotWritable(errno)) {
      // What was saved still loads; only saves to this file fail.
      writable = false;
      fd = Fd(::openat(dir, name.c_str(), O_RDONLY | kFlags));
    }
    if (!fd.IsOpen()) {
      if (errno == ENOENT) return nullptr;
      if (errno == ELOOP) ThrowNotRegular(folder_ / name, "a symbolic link");
      if (errno == EISDIR) ThrowNotRegular(folder_ / name, "a folder");
      ThrowIo("open", folder_ / name, errno);
    }
    return Checked(std::move(fd), name, writable);
  }

  std::unique_ptr<StoreFile> OpenOrCreate(const std::string& name) override {
    const int dir = Dir(true);
    Fd fd(::openat(dir, name.c_str(), O_RDWR | O_APPEND | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                   kFileMode));
    if (!fd.IsOpen()) {
      if (errno != EEXIST) ThrowIo("create", folder_ / name, errno);
      auto existing = Open(name);
      if (!existing) ThrowIo("open", folder_ / name, ENOENT);
      return existing;
    }
    OwnerOnly(fd.Get(), kFileMode, folder_ / name);
    SyncFd(dir, folder_);
    return Checked(std::move(fd), name, true);
  }

  std::unique_ptr<StoreFile> CreateFresh(const std::string& name) override {
    const int dir = Dir(true);
    // A stale file, or a planted link, is removed rather than written through;
    // a folder in the way is removed when empty, else moved aside, so that it
    // cannot block the store's own name for good.
    if (!RemoveName(dir, name.c_str())) {
      struct stat info {};
      if (::fstatat(dir, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISDIR(info.st_mode)) {
        ThrowIo("remove", folder_ / name, errno);
      }
      const std::string aside = name + ".in-the-way-" + std::to_string(info.st_ino);
      if (::renameat(dir, name.c_str(), dir, aside.c_str()) != 0) {
        ThrowIo("move aside the folder", folder_ / name, errno);
      }
      StoreWarn(folder_.string(),
                "a folder had the name of its temporary file " + name + "; moved to " + aside);
    }
    Fd fd(::openat(dir, name.c_str(), O_RDWR | O_APPEND | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                   kFileMode));
    if (!fd.IsOpen()) ThrowIo("create", folder_ / name, errno);
    OwnerOnly(fd.Get(), kFileMode, folder_ / name);
    return Checked(std::move(fd), name, true);
  }

  void Rename(const std::string& from, const std::string& to, bool durable) override {
    const int dir = Dir(true);
    if (::renameat(dir, from.c_str(), dir, to.c_str()) != 0)
      ThrowIo("replace", folder_ / to, errno);
    if (durable) SyncFd(dir, folder_);
  }

  bool Remove(const std::string& name) override {
    RequireWriter();
    const int dir = Dir(false);
    if (dir < 0) return false;
    if (::unlinkat(dir, name.c_str(), 0) != 0) {
      if (errno == ENOENT) return false;
      ThrowIo("delete", folder_ / name, errno);
    }
    SyncFd(dir, folder_);
    return true;
  }

 private:
  void RequireWriter() const {
    if (access_ != StoreAccess::ReadWrite) {
      throw StoreError("save-file store: " + folder_.string() + " is open read-only");
    }
  }

  // The folder's descriptor, opened (and locked, for a writer) on first need;
  // -1 when it does not exist and `create` is false.
  int Dir(bool create) {
    if (dir_.IsOpen()) return dir_.Get();
    bool created = false;
    if (create) {
      RequireWriter();
      if (folder_.has_parent_path()) CreateParents(folder_.parent_path());
      if (::mkdir(folder_.c_str(), kFolderMode) == 0) {
        created = true;
        // A umask that takes the owner's rights leaves a folder its creator
        // cannot open; the mode is checked again on the open folder below.
        (void)::chmod(folder_.c_str(), kFolderMode);
      } else if (errno != EEXIST) {
        if (NotWritable(errno)) {
          throw StoreFolderUnwritable("save-file store: cannot create the folder " +
                                      folder_.string() + ": " + std::strerror(errno));
        }
        ThrowIo("create the folder", folder_, errno);
      }
    }
    Fd dir = OpenFolderItself();
    if (!dir.IsOpen()) {
      if (!create && (errno == ENOENT || errno == ENOTDIR)) return -1;
      ThrowIo("open the folder", folder_, errno);
    }
    struct stat info {};
    if (::fstat(dir.Get(), &info) != 0) ThrowIo("inspect", folder_, errno);
    RequireOwnOwner(info, folder_, "the data folder");
    if ((info.st_mode & 077) != 0) {
      if (access_ == StoreAccess::ReadWrite) {
        // Our own folder, opened to others: closed to them, the owner's bits kept.
        if (::fchmod(dir.Get(), info.st_mode & 0700) != 0) {
          ThrowIo("set the permissions of", folder_, errno);
        }
        if (!created) {
          StoreWarn(folder_.string(), "its permissions were " + ModeText(info.st_mode) +
                                          ": other users are no longer let in (now " +
                                          ModeText(info.st_mode & 0700) + ")");
        }
      } else if (kOtherUsers && (info.st_mode & 022) != 0) {
        ThrowRefused(folder_, "other users may write to it (mode " + ModeText(info.st_mode) +
                                  "); the game closes it to them the next time it starts");
      }
    }
    if (created && folder_.has_parent_path()) {
      Fd parent(::open(folder_.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
      if (parent.IsOpen()) SyncFd(parent.Get(), folder_.parent_path());
    }
    if (access_ == StoreAccess::ReadWrite) Lock(dir.Get());
    dir_ = std::move(dir);
    return dir_.Get();
  }

  // The folder, not following a link there unless the link is this user's
  // own (a link planted by another user would hand it the data).
  Fd OpenFolderItself() const {
    Fd dir(::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (dir.IsOpen() || (errno != ELOOP && errno != ENOTDIR)) return dir;
    const int error = errno;
    struct stat link {};
    if (::lstat(folder_.c_str(), &link) != 0 || !S_ISLNK(link.st_mode)) {
      errno = error;
      return dir;
    }
    if (kOtherUsers && link.st_uid != ::geteuid()) {
      ThrowRefused(folder_,
                   "it is a link made by another user (uid " + std::to_string(link.st_uid) + ")");
    }
    return Fd(::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  }

  // Missing parents are made owner-only whatever the umask: they are the
  // user's own, and other users have no business in them.
  static void CreateParents(const fs::path& parent) {
    if (parent.empty()) return;
    struct stat info {};
    if (::stat(parent.c_str(), &info) == 0) return;
    if (errno != ENOENT) return;  // the folder's own creation says what is wrong
    if (parent.has_parent_path() && parent.parent_path() != parent) {
      CreateParents(parent.parent_path());
    }
    if (::mkdir(parent.c_str(), kFolderMode) == 0) (void)::chmod(parent.c_str(), kFolderMode);
  }

  void Lock(int dir) {
    const fs::path path = folder_ / kLockName;
    bool clearedPlanted = false;
    for (;;) {
      Fd fd(::openat(dir, kLockName, O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC,
                     kFileMode));
      const int error = fd.IsOpen() ? 0 : errno;
      struct stat held {};
      if (fd.IsOpen() && ::fstat(fd.Get(), &held) != 0) ThrowIo("inspect", path, errno);
      const bool ours = fd.IsOpen() && S_ISREG(held.st_mode) && held.st_uid == ::geteuid();
      if (!ours) {
        // Something else has the lock's name (a folder, a link, a special
        // file, another user's file): no lock of ours, so it goes.
        fd.Reset();
        struct stat named {};
        const bool exists = ::fstatat(dir, kLockName, &named, AT_SYMLINK_NOFOLLOW) == 0;
        if (exists && !clearedPlanted) {
          clearedPlanted = true;
          if (RemoveName(dir, kLockName)) {
            StoreWarn(folder_.string(), std::string("its lock file was not one of the store's (") +
                                            KindText(named) + "); it was removed");
            continue;
          }
          throw StoreFolderUnwritable("save-file store: the lock file " + path.string() +
                                      " is not one of the store's (" + KindText(named) +
                                      ") and cannot be removed: " + std::strerror(errno));
        }
        if (exists) ThrowNotRegular(path, KindText(named));
        if (NotWritable(error)) {
          throw StoreFolderUnwritable("save-file store: cannot open the lock file " +
                                      path.string() + ": " + std::strerror(error));
        }
        ThrowIo("open the lock file", path, error);
      }
      while (::flock(fd.Get(), LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR) continue;
        if (errno == EWOULDBLOCK) ThrowInUse(fd.Get());
        ThrowIo("lock", path, errno);
      }
      // The holder before us may have removed the file just before we locked
      // it: the lock counts only on the file that still has the name.
      struct stat named {};
      if (::fstatat(dir, kLockName, &named, AT_SYMLINK_NOFOLLOW) != 0 ||
          named.st_ino != held.st_ino || named.st_dev != held.st_dev) {
        continue;
      }
      const int flags = ::fcntl(fd.Get(), F_GETFL);
      if (flags >= 0) (void)::fcntl(fd.Get(), F_SETFL, flags & ~O_NONBLOCK);
      OwnerOnly(fd.Get(), kFileMode, path);
      const std::string pid = std::to_string(::getpid()) + "\n";
      if (::ftruncate(fd.Get(), 0) == 0) (void)!::pwrite(fd.Get(), pid.data(), pid.size(), 0);
      lock_ = std::move(fd);
      return;
    }
  }

  static const char* KindText(const struct stat& info) {
    if (S_ISDIR(info.st_mode)) return "a folder";
    if (S_ISLNK(info.st_mode)) return "a symbolic link";
    if (!S_ISREG(info.st_mode)) return "a special file";
    return info.st_uid != ::geteuid() ? "a file of another user" : "a file";
  }

  // Removes a name of the folder whatever it is (an empty folder too).
  static bool RemoveName(int dir, const char* name) {
    if (::unlinkat(dir, name, 0) == 0) return true;
    if (errno == EISDIR || errno == EPERM) return ::unlinkat(dir, name, AT_REMOVEDIR) == 0;
    return errno == ENOENT;
  }

  [[noreturn]] void ThrowInUse(int lockFd) const {
    char text[32] = {};
    const ssize_t got = ::pread(lockFd, text, sizeof text - 1, 0);
    std::string pid = got > 0 ? std::string(text, static_cast<std::size_t>(got)) : std::string();
    while (!pid.empty() && (pid.back() == '\n' || pid.back() == '\r')) pid.pop_back();
    const bool digits = !pid.empty() && pid.find_first_not_of("0123456789") == std::string::npos;
    throw StoreFolderInUse("save-file store: the folder " + folder_.string() +
                           " is in use by another program" +
                           (digits ? " (process " + pid + ")" : std::string()) +
                           "; only one program at a time may write to it");
  }

  static void OwnerOnly(int fd, mode_t mode, const fs::path& path) {
    struct stat info {};
    if (::fstat(fd, &info) != 0) ThrowIo("inspect", path, errno);
    if ((info.st_mode & 07777) != mode && ::fchmod(fd, mode) != 0) {
      ThrowIo("set the permissions of", path, errno);
    }
  }

  std::unique_ptr<StoreFile> Checked(Fd fd, const std::string& name, bool writable) const {
    struct stat info {};
    if (::fstat(fd.Get(), &info) != 0) ThrowIo("inspect", folder_ / name, errno);
    if (!S_ISREG(info.st_mode)) {
      ThrowNotRegular(folder_ / name, S_ISDIR(info.st_mode) ? "a folder" : "a special file");
    }
    RequireOwnOwner(info, folder_ / name, "the file");
    if (kOtherUsers && (info.st_mode & 022) != 0) {
      ThrowRefused(folder_ / name, "other users may write to it (mode " + ModeText(info.st_mode) +
                                       "); check what it holds, then make it the user's alone "
                                       "(chmod 600)");
    }
    if (writable && (info.st_mode & 077) != 0) (void)::fchmod(fd.Get(), info.st_mode & 0700);
    // Only the open had to avoid blocking (on a FIFO); reads and writes may.
    const int flags = ::fcntl(fd.Get(), F_GETFL);
    if (flags >= 0) (void)::fcntl(fd.Get(), F_SETFL, flags & ~O_NONBLOCK);
    return std::make_unique<PosixFile>(std::move(fd), folder_ / name, writable);
  }

  fs::path folder_;
  StoreAccess access_;
  pid_t owner_;
  Fd dir_;
  Fd lock_;
};

class PosixMedium final : public StoreMedium {
 public:
  fs::path DataFolder(std::string_view appFolderName) override {
    return UserDataFolder(appFolderName);
  }
  std::unique_ptr<StoreFolder> OpenFolder(const fs::path& folder, StoreAccess access) override {
    return std::make_unique<PosixFolder>(folder, access);
  }
};

}  // namespace

StoreMedium& PosixStoreMedium() {
  // It holds no state: the file system is its state.
  static PosixMedium medium;
  return medium;
}

}  // namespace platform
