/*
 * Checks and splits save-file paths, then passes the work to a state object that stores on the
 * same folder and access mode share within the process. Loads get a shared, immutable variant from
 * that state and copy out the requested type; a missing tag or another type throws StoreError. A
 * snapshot copies a file's tag table and keeps the file handle, so its reads go straight to the
 * records without asking the state again. Names are checked before the state sees them, so a bad
 * path fails without touching any file.
 */
#include "platform/store/store.hpp"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <mutex>
#include <optional>
#include <ostream>
#include <utility>

#include "platform/store/store_record.hpp"
#include "store_state.hpp"

namespace platform {

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kTagSeparator = kStoreTagSeparator;
// With a suffix such as ".damaged", a name of the full 200 bytes grows to 208, still under the
// 255-byte limit that is usual for file names.
constexpr std::size_t kMaxFileNameBytes = 200;

// Keeps a name to one plain entry inside the folder: without separators it cannot lead elsewhere,
// and the ban on a leading dot rules out "." and ".." as well as the medium's own ".lock".
void CheckName(std::string_view name, std::string_view what) {
  const auto refuse = [&](std::string_view why) {
    throw StoreError("save-file store: refused " + std::string(what) + " " + StorePrintable(name) +
                     ": " + std::string(why));
  };
  if (name.empty()) refuse("it is empty");
  if (name.size() > kMaxFileNameBytes) refuse("it is longer than 200 bytes");
  if (name.front() == '.') refuse("it starts with '.'");
  for (const char c : name) {
    if (c == '/' || c == '\\') refuse("it contains a path separator");
    // Where char is signed, bytes from 0x80 up are negative and would count as below 0x20; the
    // cast lets UTF-8 names through.
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
      refuse("it contains a control character");
  }
}

struct StorePath {
  std::string fileName;
  std::optional<std::string> tag;
};

// Splits at the first separator only, so "a?tag=b?tag=c" gives file "a" and tag "b?tag=c". Without
// a separator, find returns npos, substr takes the whole path as the file name, and tag stays
// unset. An empty tag is refused rather than treated as no tag.
StorePath ParsePath(std::string_view path) {
  StorePath parsed;
  const std::size_t separator = path.find(kTagSeparator);
  parsed.fileName = std::string(path.substr(0, separator));
  CheckName(parsed.fileName, "file name");
  if (separator != std::string_view::npos) {
    parsed.tag = std::string(path.substr(separator + kTagSeparator.size()));
    if (parsed.tag->empty()) {
      throw StoreError("save-file store: the path " + StorePrintable(path) + " has an empty tag");
    }
  }
  return parsed;
}

// The file name and tag of a tagged path.
std::pair<std::string, std::string> FileAndTag(std::string_view path) {
  StorePath parsed = ParsePath(path);
  if (!parsed.tag) {
    throw StoreError("save-file store: the path " + StorePrintable(path) +
                     " names no tag (\"?tag=\")");
  }
  return {std::move(parsed.fileName), std::move(*parsed.tag)};
}

[[noreturn]] void ThrowMissingTag(std::string_view fileName, std::string_view tag) {
  throw StoreError("save-file store: no tag " + StorePrintable(tag) + " in " +
                   std::string(fileName));
}

// A null value means the tag was not found. The result is a copy, because the variant is const and
// may be shared with other holders.
template <StoreValueType T>
T Unwrap(const std::shared_ptr<const StoreValue>& value, std::string_view fileName,
         std::string_view tag) {
  if (!value) ThrowMissingTag(fileName, tag);
  if (const T* typed = std::get_if<T>(value.get())) return *typed;
  const std::string message = "tag " + StorePrintable(tag) + " holds a " +
                              std::string(StoreTypeName(*value)) + ", not a " +
                              std::string(StoreTypeName<T>());
  // Also on the console: the game lets errors of its handlers pass unseen.
  StoreWarn(fileName, message);
  throw StoreError("save-file store: " + std::string(fileName) + ": " + message);
}

void WriteText(const std::string& text, std::string_view tag, std::ostream& out) {
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
  if (!out) {
    throw StoreError("save-file store: cannot write out the text of tag " + StorePrintable(tag));
  }
}

// Returns the live state for this folder and access mode, or makes one. The map holds weak
// pointers, so a state ends with its last store rather than with the process. When a live state is
// reused, only the access mode of the given options counts; the rest apply just to a newly made
// state.
std::shared_ptr<SaveStore::State> SharedState(const fs::path& folder, StoreOptions options) {
  // Process-wide by nature: the files and their locks belong to the process,
  // so every store on one folder in it must share one state (and one lock).
  static std::mutex mutex;
  static std::map<std::pair<fs::path, StoreAccess>, std::weak_ptr<SaveStore::State>> states;
  std::error_code error;
  fs::path absolute = fs::absolute(folder, error).lexically_normal();
  // A trailing slash leaves an empty last component: "/home/u/saves/" becomes "/home/u/saves", so
  // both spellings reach the same key.
  if (absolute.filename().empty() && absolute.has_parent_path()) absolute = absolute.parent_path();
  // The folder itself stays as named: whether a link there may be followed
  // is the medium's to decide (another user's is not).
  fs::path key = fs::weakly_canonical(absolute.parent_path(), error) / absolute.filename();
  // A root folder has no last component to append, and a parent that cannot be resolved gives no
  // usable path; both fall back to the absolute form.
  if (error || absolute.filename().empty()) key = absolute;

  // Held until the new state is in the map, so two threads opening one folder at once cannot each
  // build a state and compete for its lock.
  const std::lock_guard lock(mutex);
  for (auto it = states.begin(); it != states.end();) {
    it = it->second.expired() ? states.erase(it) : std::next(it);
  }
  // A new slot starts as an empty weak pointer. If building the state below throws, the slot stays
  // expired and the next call's sweep erases it.
  auto& slot = states[{key, options.access}];
  // A forked child has its parent's stores in memory, but not their lock.
  if (auto existing = slot.lock(); existing && existing->Owner() == ::getpid()) return existing;
  auto state = std::make_shared<SaveStore::State>(key, options);
  slot = state;
  return state;
}

}  // namespace

StoreOptions DefaultStoreOptions() {
  StoreOptions options;
  // 64 << 10 is 65536 bytes, or 64 KiB.
  options.compactMinDeadBytes = std::size_t{64} << 10;
  return options;
}

// Prefers XDG_DATA_HOME, then HOME, then the password database. A relative or empty XDG_DATA_HOME
// is ignored. With only HOME=/home/u set, the name "saves" gives /home/u/.local/share/saves. The
// name check matters for the joins too: an absolute right-hand side would replace the whole path.
fs::path UserDataFolder(std::string_view appFolderName) {
  CheckName(appFolderName, "folder name");
  const char* dataHome = std::getenv("XDG_DATA_HOME");
  if (dataHome != nullptr && fs::path(dataHome).is_absolute()) {
    return fs::path(dataHome) / appFolderName;
  }
  const char* home = std::getenv("HOME");
  if (home == nullptr || *home == '\0') {
    // pw_dir points to storage that a later getpwuid call may overwrite, so it is copied into a
    // path before this function returns.
    const passwd* user = ::getpwuid(::getuid());
    home = user != nullptr ? user->pw_dir : nullptr;
  }
  if (home == nullptr || *home == '\0') {
    throw StoreError("save-file store: no home folder is known for the user's data");
  }
  return fs::path(home) / ".local" / "share" / appFolderName;
}

std::string StoreSetAsideFileName(std::string_view fileName) {
  return std::string(fileName) + ".damaged";
}

std::vector<std::string> StoreSnapshot::TagNames() const {
  std::vector<std::string> names;
  names.reserve(tags_.size());
  for (const auto& [tag, entry] : tags_) names.push_back(tag);
  return names;
}

bool StoreSnapshot::TagExists(std::string_view tag) const {
  return tags_.find(tag) != tags_.end();
}

template <StoreValueType T>
T StoreSnapshot::Load(std::string_view tag) const {
  const auto found = tags_.find(tag);
  if (found == tags_.end()) ThrowMissingTag(fileName_, tag);
  // An entry either carries its value in memory or only says where its record lies in file_; just
  // the second kind needs a read.
  if (found->second.value) return Unwrap<T>(found->second.value, fileName_, tag);
  auto value = ReadStoreRecord(*file_, found->second.where, tag);
  // The tag was in the copied table, so an unreadable record is reported as a change since the
  // snapshot, not as a missing tag.
  if (!value) {
    throw StoreError("save-file store: " + fileName_ + ": the record of tag " +
                     StorePrintable(tag) + " has changed since the snapshot was taken");
  }
  return Unwrap<T>(std::make_shared<const StoreValue>(std::move(*value)), fileName_, tag);
}

// Tries to copy the text straight from the file. In the other cases it falls back to Load, which
// also raises the error for a missing tag or a value that is not text.
void StoreSnapshot::StreamText(std::string_view tag, std::ostream& out) const {
  const auto found = tags_.find(tag);
  if (found != tags_.end() && !found->second.value && file_ &&
      StreamStoreText(*file_, found->second.where, tag, out)) {
    return;
  }
  WriteText(Load<std::string>(tag), tag, out);
}

// state_ is built from folder_ after the argument has been moved from, so folder_ must stay
// declared before state_ in the class.
SaveStore::SaveStore(fs::path folder, StoreOptions options)
    : folder_(std::move(folder)), state_(SharedState(folder_, options)) {}

StoreAccess SaveStore::Access() const {
  return state_->Access();
}

// A path without a tag asks whether the file exists; one with a tag asks whether the file holds
// that tag.
bool SaveStore::Exists(std::string_view path) const {
  const StorePath parsed = ParsePath(path);
  const FileState& file = state_->Loaded(parsed.fileName);
  if (!parsed.tag) return file.file != nullptr;
  return file.tags.find(*parsed.tag) != file.tags.end();
}

void SaveStore::SaveValue(std::string_view path, StoreValue value) {
  const auto [fileName, tag] = FileAndTag(path);
  state_->Save(fileName, tag, std::move(value));
}

template <StoreValueType T>
T SaveStore::Load(std::string_view path) const {
  const auto [fileName, tag] = FileAndTag(path);
  return Unwrap<T>(state_->Value(fileName, tag), fileName, tag);
}

void SaveStore::StreamText(std::string_view path, std::ostream& out) const {
  const auto [fileName, tag] = FileAndTag(path);
  // False means nothing was streamed for this tag by the state, so the value is fetched and
  // written whole, with the usual errors.
  if (state_->StreamText(fileName, tag, out)) return;
  WriteText(Unwrap<std::string>(state_->Value(fileName, tag), fileName, tag), tag, out);
}

StoreSnapshot SaveStore::LoadSnapshot(std::string_view fileName) const {
  CheckName(fileName, "file name");
  StoreSnapshot snapshot;
  snapshot.fileName_ = std::string(fileName);
  const FileState& file = state_->Loaded(snapshot.fileName_);
  snapshot.file_ = file.file;
  // This copies the table, so later saves through the state do not change which tags the snapshot
  // lists.
  snapshot.tags_ = file.tags;
  return snapshot;
}

void SaveStore::Delete(std::string_view fileName) {
  CheckName(fileName, "file name");
  state_->Delete(std::string(fileName));
}

void SaveStore::RemoveTags(std::string_view fileName, const std::vector<std::string>& tags) {
  CheckName(fileName, "file name");
  state_->RemoveTags(std::string(fileName), tags);
}

bool SaveStore::IntactText(std::string_view path) const {
  const auto [fileName, tag] = FileAndTag(path);
  return state_->IntactText(fileName, tag);
}

StoreDamage SaveStore::Damage(std::string_view fileName) const {
  CheckName(fileName, "file name");
  return state_->Damage(std::string(fileName));
}

std::size_t SaveStore::SetDamageAside(std::string_view fileName) {
  CheckName(fileName, "file name");
  return state_->SetDamageAside(std::string(fileName));
}

std::vector<std::string> SaveStore::Notices() const {
  return state_->Notices();
}

// The notice goes into the shared state, so other stores using that state see it as well.
void SaveStore::AddNotice(std::string text) {
  state_->Notices().push_back(std::move(text));
}

// The Load bodies live in this source file, so other files can link only against the types
// instantiated here. A new loadable type needs its own line below.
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
