// Shared by the save-file store tests: a fresh folder per test, whole-file
// access behind the store's back, and a typed load chosen by a value's type.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <grp.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

#include "platform/core/console.hpp"
#include "platform/store/store.hpp"
#include "platform/store/store_record.hpp"

namespace store_testing {

class TempFolder {
 public:
  TempFolder() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern =
        std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/hg_store_XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "mkdtemp failed";
    path_ = pattern;
  }
  ~TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  [[nodiscard]] const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

/// A case's description as a test name: its letters and digits.
inline std::string TestName(const std::string& description) {
  std::string name;
  for (const char ch : description) {
    if (std::isalnum(static_cast<unsigned char>(ch)) != 0) name += ch;
  }
  return name;
}

/// The names in a folder, sorted.
inline std::vector<std::string> FolderEntries(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

inline std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteFile(const std::filesystem::path& path, const std::string& contents) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << contents;
}

/// Loads `path` as the type that `like` holds.
inline platform::StoreValue LoadLike(const platform::SaveStore& store, const std::string& path,
                                     const platform::StoreValue& like) {
  return std::visit(
      [&](const auto& typed) -> platform::StoreValue {
        using T = std::decay_t<decltype(typed)>;
        return store.Load<T>(path);
      },
      like);
}

inline platform::StoreValue LoadLike(const platform::StoreSnapshot& snapshot,
                                     const std::string& tag, const platform::StoreValue& like) {
  return std::visit(
      [&](const auto& typed) -> platform::StoreValue {
        using T = std::decay_t<decltype(typed)>;
        return snapshot.Load<T>(tag);
      },
      like);
}

/// A value as its record shows it, shortened, for failure messages.
inline std::string Describe(const platform::StoreValue& value) {
  std::string text = platform::EncodeStoreRecord("t", value);
  const std::size_t start = text.find("\"value\":");
  text = text.substr(start, text.size() - start - 2);
  return text.size() > 120 ? text.substr(0, 120) + "..." : text;
}

inline void SaveValue(platform::SaveStore& store, const std::string& path,
                      const platform::StoreValue& value) {
  std::visit([&](const auto& typed) { store.Save(path, typed); }, value);
}

/// A path's permission bits (of a link itself, not its target).
inline mode_t ModeOf(const std::filesystem::path& path) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0) ADD_FAILURE() << "no " << path;
  return info.st_mode & 07777;
}

/// Runs `child` in a forked process and returns what it wrote to its pipe
/// (or "threw: " and the message of what it threw).
inline std::string InChild(const std::function<std::string()>& child) {
  int fds[2];
  if (::pipe(fds) != 0) return "pipe failed";
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(fds[0]);
    (void)platform::Console::SetSink([](const platform::ConsoleLine&) {});
    std::string said;
    try {
      said = child();
    } catch (const std::exception& error) {
      said = std::string("threw: ") + error.what();
    }
    (void)!::write(fds[1], said.data(), said.size());
    ::_exit(0);
  }
  ::close(fds[1]);
  std::string said;
  char buffer[512];
  ssize_t got = 0;
  while ((got = ::read(fds[0], buffer, sizeof buffer)) > 0) {
    said.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(fds[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  return said;
}

/// The user that plays "another local user" when the tests run as the
/// superuser (who would pass every permission check).
inline constexpr uid_t kNobody = 65534;

/// In a child: becomes nobody when running as the superuser; false when it
/// cannot (then the caller skips what needs another user).
inline bool BecomeNobody() {
  return ::geteuid() == 0 && ::setgroups(0, nullptr) == 0 && ::setgid(kNobody) == 0 &&
         ::setuid(kNobody) == 0;
}

}  // namespace store_testing
