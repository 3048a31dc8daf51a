// The medium under the save-file store: where its folder is and how its files
// are opened, appended to, replaced and removed. A backend supplies one (the
// desktop and headless backends use POSIX files, store_posix_medium.hpp); the
// store's format, index and compaction sit above it and are the same on
// every medium.
//
// Names given to a folder are bare file names the store has checked (no
// separators, no leading '.' except the store's own hidden files). Every
// operation throws StoreError with the path and the reason when it fails.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "platform/store/store_value.hpp"

namespace platform {

/// How a store uses its folder.
enum class StoreAccess {
  /// The only writer: holds the folder's lock for its lifetime.
  ReadWrite,
  /// Reads only, without the lock, so it works while a writer runs; it sees
  /// each file as it was when first read, and never writes anything.
  ReadOnly,
};

/// A writer's folder that cannot be written: its lock file cannot be created
/// (a read-only folder or file system). The files may still be readable.
class StoreFolderUnwritable : public StoreError {
 public:
  using StoreError::StoreError;
};

/// A folder or file that another local user could have made or changed: it
/// belongs to another user, or others may write to it, or the folder is a
/// link of another user. The message names the path and the reason.
class StoreFolderRefused : public StoreError {
 public:
  using StoreError::StoreError;
};

/// A writer's folder whose lock another program holds.
class StoreFolderInUse : public StoreError {
 public:
  using StoreError::StoreError;
};

/// One open file of the store's folder. It stays readable after it has been
/// replaced or removed, so a snapshot can still read the file it was taken of.
class StoreFile {
 public:
  virtual ~StoreFile() = default;
  /// Its bytes now.
  [[nodiscard]] virtual uint64_t Size() = 0;
  /// Reads up to `size` bytes at `offset`; fewer only at the end of the file.
  [[nodiscard]] virtual std::size_t ReadAt(uint64_t offset, char* buffer, std::size_t size) = 0;
  /// Appends and returns the file's size after the bytes (a file of a
  /// writable folder only). Some bytes may be written when it throws.
  virtual uint64_t Append(std::string_view bytes) = 0;
  /// Returns once everything appended is on the disk.
  virtual void Sync() = 0;
  /// Changes when another file takes the name (a number, 0 when unknown).
  [[nodiscard]] virtual uint64_t Identity() = 0;
};

/// The store's folder on a medium.
class StoreFolder {
 public:
  virtual ~StoreFolder() = default;
  /// The file, or nullptr when there is none (or no folder). Refuses a name
  /// that is a link or not a regular file. A writer gets a file it may not
  /// write as a read-only one: it reads, and its Append throws.
  [[nodiscard]] virtual std::unique_ptr<StoreFile> Open(const std::string& name) = 0;
  /// The file, created empty (owner-only) when there is none; creates the
  /// folder (owner-only) first when needed. The new name is durable.
  [[nodiscard]] virtual std::unique_ptr<StoreFile> OpenOrCreate(const std::string& name) = 0;
  /// A new empty file under `name`, whatever had that name removed first.
  [[nodiscard]] virtual std::unique_ptr<StoreFile> CreateFresh(const std::string& name) = 0;
  /// Gives the file `from` the name `to`, replacing it; `durable`: the
  /// change survives a power loss once this returns.
  virtual void Rename(const std::string& from, const std::string& to, bool durable) = 0;
  /// Removes the file durably; false when there was none.
  virtual bool Remove(const std::string& name) = 0;
};

class StoreMedium {
 public:
  virtual ~StoreMedium() = default;
  /// The folder of an application's data (a name the caller has checked).
  [[nodiscard]] virtual std::filesystem::path DataFolder(std::string_view appFolderName) = 0;
  /// Opens a folder. A writer creates it when missing and takes its lock at
  /// once, and throws StoreFolderInUse when another writer holds it,
  /// StoreFolderUnwritable when it cannot create the folder or the lock
  /// because they may not be written. StoreFolderRefused for a folder or
  /// file another user could have made or changed.
  [[nodiscard]] virtual std::unique_ptr<StoreFolder> OpenFolder(const std::filesystem::path& folder,
                                                                StoreAccess access) = 0;
};

}  // namespace platform
