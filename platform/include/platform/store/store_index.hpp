// Where each tag's live record is in a file of the save-file store: the
// store's memory of a file, and the index file that keeps it between runs.
//
// An index file (".<file>.index", beside its file) spares a start from
// reading a large file whole. It is only a cache: the store checks it
// against the file (identity, size, fingerprints of the first and last bytes
// it covers), reads only the records after it, and rebuilds it from the file
// when it does not fit. Every record is checked against its checksum when it
// is read, so a file changed under an index is noticed then.
//
// Encoding (little-endian): "hg-store-index 2\n", u64 file identity, u64
// covered bytes, u32 head and tail fingerprints, u8 ends-mid-line, u64
// damaged lines, u64 tag count, then per tag u32 tag length, the tag, u64 offset, u64 record bytes,
// u32 record CRC, u8 type; last a u32 CRC-32 of all that comes before it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/store/store_value.hpp"

namespace platform {

/// One live record.
struct StoreIndexEntry {
  uint64_t offset = 0;       ///< Of the record's first byte.
  uint64_t recordBytes = 0;  ///< Without the line end.
  uint32_t crc = 0;          ///< The checksum the record states (and matches).
  uint8_t type = 0;          ///< The StoreValue alternative it holds.
};

/// A live record in the store's memory, with its value when it is small.
struct StoreTagEntry {
  StoreIndexEntry where;
  std::shared_ptr<const StoreValue> value;  ///< nullptr: read from the file when loaded.
};

struct StoreIndex {
  uint64_t fileIdentity = 0;
  uint64_t coveredBytes = 0;  ///< The file's first bytes, which the tags describe.
  uint32_t headCrc = 0;       ///< CRC of the first kStoreIndexFingerprintBytes covered.
  uint32_t tailCrc = 0;       ///< CRC of the last kStoreIndexFingerprintBytes covered.
  bool endsMidLine = false;   ///< The covered bytes end inside a line.
  uint64_t damagedLines = 0;  ///< Lines of the covered bytes that are no record.
  std::map<std::string, StoreIndexEntry, std::less<>> tags;
};

inline constexpr std::size_t kStoreIndexFingerprintBytes = 4096;

[[nodiscard]] std::string EncodeStoreIndex(const StoreIndex& index);

/// Nullopt for anything but an intact index (torn, damaged, another version:
/// an index of version 1 knows no damaged lines, and is made again).
[[nodiscard]] std::optional<StoreIndex> DecodeStoreIndex(std::string_view bytes);

}  // namespace platform
