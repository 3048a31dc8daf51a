#include "platform/store.hpp"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include "platform/console.hpp"
#include "platform/store_record.hpp"

namespace platform {

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kTagSeparator = "?tag=";
constexpr std::size_t kMaxFileNameBytes = 200;
constexpr std::size_t kCompactionChunkBytes = std::size_t{1} << 20;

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
  /// Closes and reports whether the close succeeded (it can report a late write error).
  bool Close() {
    const int fd = std::exchange(fd_, -1);
    return fd < 0 || ::close(fd) == 0;
  }

 private:
  int fd_ = -1;
};

// Untrusted names go into messages escaped and shortened.
std::string Printable(std::string_view text) {
  std::string out = "\"";
  for (const char c : text.substr(0, 80)) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7F || c == '"' || c == '\\') {
      char hex[5];
      std::snprintf(hex, sizeof hex, "\\x%02x", u);
      out += hex;
    } else {
      out += c;
    }
  }
  if (text.size() > 80) out += "...";
  return out + "\"";
}

std::string ErrnoText(int error) {
  return std::strerror(error);
}

[[noreturn]] void ThrowIo(std::string_view what, const fs::path& path, int error) {
  throw StoreError("save-file store: cannot " + std::string(what) + " " + path.string() + ": " +
                   ErrnoText(error));
}

void Warn(std::string_view fileName, std::string_view text) {
  Console::LogWarning("save-file store: " + std::string(fileName) + ": " + std::string(text));
}

void CheckName(std::string_view name, std::string_view what) {
  const auto refuse = [&](std::string_view why) {
    throw StoreError("save-file store: refused " + std::string(what) + " " + Printable(name) +
                     ": " + std::string(why));
  };
  if (name.empty()) refuse("it is empty");
  if (name.size() > kMaxFileNameBytes) refuse("it is longer than 200 bytes");
  if (name.front() == '.') refuse("it starts with '.'");
  for (const char c : name) {
    if (c == '/' || c == '\\') refuse("it contains a path separator");
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
      refuse("it contains a control character");
  }
}

struct StorePath {
  std::string fileName;
  std::optional<std::string> tag;
};

StorePath ParsePath(std::string_view path) {
  StorePath parsed;
  const std::size_t separator = path.find(kTagSeparator);
  parsed.fileName = std::string(path.substr(0, separator));
  CheckName(parsed.fileName, "file name");
  if (separator != std::string_view::npos) {
    parsed.tag = std::string(path.substr(separator + kTagSeparator.size()));
    if (parsed.tag->empty()) {
      throw StoreError("save-file store: the path " + Printable(path) + " has an empty tag");
    }
  }
  return parsed;
}

const std::string& RequireTag(const StorePath& parsed, std::string_view path) {
  if (!parsed.tag) {
    throw StoreError("save-file store: the path " + Printable(path) + " names no tag (\"?tag=\")");
  }
  return *parsed.tag;
}

[[noreturn]] void ThrowMissingTag(std::string_view fileName, std::string_view tag) {
  throw StoreError("save-file store: no tag " + Printable(tag) + " in " + std::string(fileName));
}

template <StoreValueType T>
T Unwrap(const std::shared_ptr<const StoreValue>& value, std::string_view fileName,
         std::string_view tag) {
  if (!value) ThrowMissingTag(fileName, tag);
  if (const T* typed = std::get_if<T>(value.get())) return *typed;
  const std::string message = "tag " + Printable(tag) + " holds a " +
                              std::string(StoreTypeName(*value)) + ", not a " +
                              std::string(StoreTypeName<T>());
  // Also on the console: the game lets errors of its handlers pass unseen.
  Warn(fileName, message);
  throw StoreError("save-file store: " + std::string(fileName) + ": " + message);
}

void WriteAll(int fd, std::string_view bytes, const fs::path& path) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      ThrowIo("write", path, errno);
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
}

void Sync(int fd, const fs::path& path) {
  while (::fsync(fd) != 0) {
    if (errno != EINTR) ThrowIo("sync", path, errno);
  }
}

// Makes a created, renamed or removed name in the folder durable.
void SyncFolder(const fs::path& folder) {
  Fd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!dir.IsOpen()) ThrowIo("open the folder", folder, errno);
  Sync(dir.Get(), folder);
}

std::string ReadAll(int fd, const fs::path& path) {
  std::string contents;
  struct stat info {};
  if (::fstat(fd, &info) == 0 && info.st_size > 0) {
    contents.reserve(static_cast<std::size_t>(info.st_size));
  }
  char buffer[1 << 16];
  for (;;) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0) {
      if (errno == EINTR) continue;
      ThrowIo("read", path, errno);
    }
    if (got == 0) return contents;
    contents.append(buffer, static_cast<std::size_t>(got));
  }
}

struct Entry {
  std::shared_ptr<const StoreValue> value;
  std::size_t lineBytes = 0;
};

struct FileState {
  bool present = false;
  std::map<std::string, Entry, std::less<>> tags;
  std::size_t fileBytes = 0;
  std::size_t liveBytes = 0;
  bool endsMidLine = false;        // the next record must start on a fresh line
  bool folderSyncPending = false;  // created, but its name is not yet durable
  Fd appendFd;
};

}  // namespace

class SaveStore::State {
 public:
  State(fs::path folder, StoreOptions options) : folder_(std::move(folder)), options_(options) {}

  FileState& Loaded(const std::string& fileName);
  void Save(const std::string& fileName, const std::string& tag, StoreValue value);
  void Delete(const std::string& fileName);

 private:
  void OpenForAppend(FileState& file, const std::string& fileName);
  void MaybeCompact(FileState& file, const std::string& fileName);
  void Compact(FileState& file, const std::string& fileName);

  fs::path folder_;
  StoreOptions options_;
  std::map<std::string, FileState, std::less<>> files_;
};

FileState& SaveStore::State::Loaded(const std::string& fileName) {
  if (const auto found = files_.find(fileName); found != files_.end()) return found->second;

  const fs::path path = folder_ / fileName;
  FileState file;
  Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (!fd.IsOpen()) {
    if (errno != ENOENT && errno != ENOTDIR) ThrowIo("open", path, errno);
  } else {
    const std::string contents = ReadAll(fd.Get(), path);
    StoreReplay replay = ReplayStoreFile(contents);
    for (const auto& warning : replay.warnings) Warn(fileName, warning);
    file.present = true;
    file.fileBytes = contents.size();
    file.liveBytes = replay.liveBytes;
    file.endsMidLine = replay.endsMidLine;
    for (auto& [tag, entry] : replay.tags) {
      file.tags.emplace(
          tag, Entry{std::make_shared<const StoreValue>(std::move(entry.value)), entry.lineBytes});
    }
  }
  return files_.emplace(fileName, std::move(file)).first->second;
}

void SaveStore::State::OpenForAppend(FileState& file, const std::string& fileName) {
  std::error_code error;
  fs::create_directories(folder_, error);
  if (error) {
    throw StoreError("save-file store: cannot create the folder " + folder_.string() + ": " +
                     error.message());
  }
  const fs::path path = folder_ / fileName;
  file.appendFd = Fd(::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644));
  if (!file.appendFd.IsOpen()) ThrowIo("open", path, errno);
  if (!file.present) file.folderSyncPending = true;
}

void SaveStore::State::Save(const std::string& fileName, const std::string& tag, StoreValue value) {
  // Encoding refuses bad text before anything touches the file.
  std::string line = EncodeStoreRecord(tag, value);
  line += '\n';

  FileState& file = Loaded(fileName);
  if (!file.appendFd.IsOpen()) OpenForAppend(file, fileName);
  const fs::path path = folder_ / fileName;
  try {
    if (file.endsMidLine) {
      WriteAll(file.appendFd.Get(), "\n", path);
      file.fileBytes += 1;
      file.endsMidLine = false;
    }
    WriteAll(file.appendFd.Get(), line, path);
  } catch (const StoreError&) {
    // Part of the line may be on the disk: start the next record afresh.
    struct stat info {};
    if (::fstat(file.appendFd.Get(), &info) == 0)
      file.fileBytes = static_cast<std::size_t>(info.st_size);
    file.endsMidLine = true;
    throw;
  }
  file.fileBytes += line.size();
  file.present = true;
  Sync(file.appendFd.Get(), path);
  if (file.folderSyncPending) {
    SyncFolder(folder_);
    file.folderSyncPending = false;
  }

  auto found = file.tags.find(tag);
  if (found != file.tags.end()) {
    file.liveBytes -= found->second.lineBytes;
    found->second = Entry{std::make_shared<const StoreValue>(std::move(value)), line.size()};
  } else {
    file.tags.emplace(tag,
                      Entry{std::make_shared<const StoreValue>(std::move(value)), line.size()});
  }
  file.liveBytes += line.size();
  MaybeCompact(file, fileName);
}

void SaveStore::State::MaybeCompact(FileState& file, const std::string& fileName) {
  const std::size_t dead = file.fileBytes - file.liveBytes;
  if (dead <= options_.compactMinDeadBytes || dead <= file.liveBytes) return;
  try {
    Compact(file, fileName);
  } catch (const std::exception& error) {
    // The save itself is durable; the file just stays longer than it needs to be.
    Warn(fileName, std::string("compaction failed, the file is kept as it is: ") + error.what());
  }
}

void SaveStore::State::Compact(FileState& file, const std::string& fileName) {
  const fs::path target = folder_ / fileName;
  const fs::path temporary = folder_ / ("." + fileName + ".tmp");
  std::vector<std::size_t> lineBytes;
  lineBytes.reserve(file.tags.size());
  std::size_t total = 0;
  {
    Fd fd(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
    if (!fd.IsOpen()) ThrowIo("create", temporary, errno);
    try {
      std::string chunk;
      for (const auto& [tag, entry] : file.tags) {
        const std::size_t before = chunk.size();
        chunk += EncodeStoreRecord(tag, *entry.value);
        chunk += '\n';
        lineBytes.push_back(chunk.size() - before);
        if (chunk.size() >= kCompactionChunkBytes) {
          WriteAll(fd.Get(), chunk, temporary);
          total += chunk.size();
          chunk.clear();
        }
      }
      WriteAll(fd.Get(), chunk, temporary);
      total += chunk.size();
      Sync(fd.Get(), temporary);
      if (!fd.Close()) ThrowIo("close", temporary, errno);
      if (::rename(temporary.c_str(), target.c_str()) != 0) ThrowIo("replace", target, errno);
    } catch (...) {
      ::unlink(temporary.c_str());
      throw;
    }
  }
  // From here the new file is in place; the old descriptor points at the old one.
  file.appendFd.Reset();
  file.fileBytes = total;
  file.liveBytes = total;
  file.endsMidLine = false;
  std::size_t i = 0;
  for (auto& [tag, entry] : file.tags) entry.lineBytes = lineBytes[i++];
  SyncFolder(folder_);
}

void SaveStore::State::Delete(const std::string& fileName) {
  if (auto found = files_.find(fileName); found != files_.end()) found->second.appendFd.Reset();
  const fs::path target = folder_ / fileName;
  const bool removed = ::unlink(target.c_str()) == 0;
  if (!removed && errno != ENOENT && errno != ENOTDIR) ThrowIo("delete", target, errno);
  const fs::path temporary = folder_ / ("." + fileName + ".tmp");
  ::unlink(temporary.c_str());  // a leftover of an interrupted compaction, if any
  files_.insert_or_assign(fileName, FileState{});
  if (removed) SyncFolder(folder_);
}

namespace {

std::shared_ptr<SaveStore::State> SharedState(const fs::path& folder, StoreOptions options) {
  static std::mutex mutex;
  static std::map<fs::path, std::weak_ptr<SaveStore::State>> states;
  std::error_code error;
  fs::path key = fs::weakly_canonical(fs::absolute(folder, error), error);
  if (error) key = fs::absolute(folder, error).lexically_normal();

  const std::lock_guard lock(mutex);
  for (auto it = states.begin(); it != states.end();) {
    it = it->second.expired() ? states.erase(it) : std::next(it);
  }
  if (auto existing = states[key].lock()) return existing;
  auto state = std::make_shared<SaveStore::State>(key, options);
  states[key] = state;
  return state;
}

}  // namespace

StoreOptions DefaultStoreOptions() {
  StoreOptions options;
  options.compactMinDeadBytes = std::size_t{64} << 10;
  return options;
}

fs::path UserDataFolder(std::string_view appFolderName) {
  CheckName(appFolderName, "folder name");
  const char* dataHome = std::getenv("XDG_DATA_HOME");
  if (dataHome != nullptr && fs::path(dataHome).is_absolute()) {
    return fs::path(dataHome) / appFolderName;
  }
  const char* home = std::getenv("HOME");
  if (home == nullptr || *home == '\0') {
    const passwd* user = ::getpwuid(::getuid());
    home = user != nullptr ? user->pw_dir : nullptr;
  }
  if (home == nullptr || *home == '\0') {
    throw StoreError("save-file store: no home folder is known for the user's data");
  }
  return fs::path(home) / ".local" / "share" / appFolderName;
}

bool StoreSnapshot::TagExists(std::string_view tag) const {
  return tags_.find(tag) != tags_.end();
}

template <StoreValueType T>
T StoreSnapshot::Load(std::string_view tag) const {
  const auto found = tags_.find(tag);
  return Unwrap<T>(found == tags_.end() ? nullptr : found->second, fileName_, tag);
}

SaveStore::SaveStore(fs::path folder, StoreOptions options)
    : folder_(std::move(folder)), state_(SharedState(folder_, options)) {}

bool SaveStore::Exists(std::string_view path) const {
  const StorePath parsed = ParsePath(path);
  const FileState& file = state_->Loaded(parsed.fileName);
  if (!parsed.tag) return file.present;
  return file.tags.find(*parsed.tag) != file.tags.end();
}

void SaveStore::SaveValue(std::string_view path, StoreValue value) {
  const StorePath parsed = ParsePath(path);
  state_->Save(parsed.fileName, RequireTag(parsed, path), std::move(value));
}

std::shared_ptr<const StoreValue> SaveStore::Find(std::string_view path, std::string& fileName,
                                                  std::string& tag) const {
  StorePath parsed = ParsePath(path);
  tag = RequireTag(parsed, path);
  fileName = std::move(parsed.fileName);
  const FileState& file = state_->Loaded(fileName);
  const auto found = file.tags.find(tag);
  return found == file.tags.end() ? nullptr : found->second.value;
}

template <StoreValueType T>
T SaveStore::Load(std::string_view path) const {
  std::string fileName;
  std::string tag;
  const auto value = Find(path, fileName, tag);
  return Unwrap<T>(value, fileName, tag);
}

StoreSnapshot SaveStore::LoadSnapshot(std::string_view fileName) const {
  CheckName(fileName, "file name");
  StoreSnapshot snapshot;
  snapshot.fileName_ = std::string(fileName);
  for (const auto& [tag, entry] : state_->Loaded(snapshot.fileName_).tags) {
    snapshot.tags_.emplace(tag, entry.value);
  }
  return snapshot;
}

void SaveStore::Delete(std::string_view fileName) {
  CheckName(fileName, "file name");
  state_->Delete(std::string(fileName));
}

#define HG_STORE_INSTANTIATE(T)                               \
  template T SaveStore::Load<T>(std::string_view path) const; \
  template T StoreSnapshot::Load<T>(std::string_view tag) const;
HG_STORE_INSTANTIATE(std::string)
HG_STORE_INSTANTIATE(bool)
HG_STORE_INSTANTIATE(int32_t)
HG_STORE_INSTANTIATE(float)
HG_STORE_INSTANTIATE(std::vector<bool>)
HG_STORE_INSTANTIATE(ORVUtilities::DateTime)
#undef HG_STORE_INSTANTIATE

}  // namespace platform
