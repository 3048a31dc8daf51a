/*
 * Turns a store index into a compact byte string and back. The layout is a magic line, fixed-width
 * header fields, a tag count, one entry per tag and a closing CRC over everything before it.
 * Decoding checks magic and CRC first, then each entry's bounds, and gives nullopt on any mismatch
 * instead of a partial index. Both directions must keep the same field order and widths.
 */
#include "platform/store/store_index.hpp"

#include <variant>

#include "platform/store/store_record.hpp"
#include "platform/store/store_value.hpp"

namespace platform {

namespace {

// Change this whenever the layout changes: an older index would still pass its CRC and be misread.
constexpr std::string_view kMagic = "hg-store-index 2\n";

// Writes the low byte first whatever the machine's byte order: a uint32_t 0x01020304 becomes 04 03
// 02 01. The argument's type sets the width on disk.
template <typename T>
void Put(std::string& out, T value) {
  for (std::size_t i = 0; i < sizeof(T); ++i) {
    out += static_cast<char>(static_cast<uint64_t>(value) >> (8 * i) & 0xFFU);
  }
}

class Reader {
 public:
  explicit Reader(std::string_view bytes) : bytes_(bytes) {}

  template <typename T>
  bool Get(T& value) {
    // pos_ never passes the end, so this subtraction cannot wrap, whereas adding a huge size to
    // pos_ could.
    if (bytes_.size() - pos_ < sizeof(T)) return false;
    uint64_t v = 0;
    for (std::size_t i = 0; i < sizeof(T); ++i) {
      v |= static_cast<uint64_t>(static_cast<unsigned char>(bytes_[pos_ + i])) << (8 * i);
    }
    pos_ += sizeof(T);
    value = static_cast<T>(v);
    return true;
  }
  bool Get(std::string& text, std::size_t size) {
    if (bytes_.size() - pos_ < size) return false;
    text.assign(bytes_.substr(pos_, size));
    pos_ += size;
    return true;
  }
  [[nodiscard]] bool AtEnd() const { return pos_ == bytes_.size(); }

 private:
  std::string_view bytes_;
  std::size_t pos_ = 0;
};

}  // namespace

std::string EncodeStoreIndex(const StoreIndex& index) {
  std::string out(kMagic);
  Put(out, index.fileIdentity);
  Put(out, index.coveredBytes);
  Put(out, index.headCrc);
  Put(out, index.tailCrc);
  Put(out, static_cast<uint8_t>(index.endsMidLine ? 1 : 0));
  Put(out, index.damagedLines);
  Put(out, static_cast<uint64_t>(index.tags.size()));
  for (const auto& [tag, entry] : index.tags) {
    Put(out, static_cast<uint32_t>(tag.size()));
    out += tag;
    Put(out, entry.offset);
    Put(out, entry.recordBytes);
    Put(out, entry.crc);
    Put(out, entry.type);
  }
  // The CRC is computed before Put appends, so it covers the magic line but not itself.
  Put(out, StoreCrc32(out));
  return out;
}

std::optional<StoreIndex> DecodeStoreIndex(std::string_view bytes) {
  if (bytes.size() < kMagic.size() + 4 || bytes.substr(0, kMagic.size()) != kMagic) {
    return std::nullopt;
  }
  const std::string_view body = bytes.substr(0, bytes.size() - 4);
  uint32_t crc = 0;
  Reader trailer(bytes.substr(body.size()));
  if (!trailer.Get(crc) || crc != StoreCrc32(body)) return std::nullopt;

  Reader in(body.substr(kMagic.size()));
  StoreIndex index;
  uint8_t endsMidLine = 0;
  uint64_t count = 0;
  if (!in.Get(index.fileIdentity) || !in.Get(index.coveredBytes) || !in.Get(index.headCrc) ||
      !in.Get(index.tailCrc) || !in.Get(endsMidLine) || !in.Get(index.damagedLines) ||
      !in.Get(count) || endsMidLine > 1) {
    return std::nullopt;
  }
  index.endsMidLine = endsMidLine == 1;
  // Nothing is reserved from count, so an overlarge one simply ends at the first failed read.
  for (uint64_t i = 0; i < count; ++i) {
    uint32_t tagBytes = 0;
    std::string tag;
    StoreIndexEntry entry;
    if (!in.Get(tagBytes) || tagBytes == 0 || !in.Get(tag, tagBytes) || !in.Get(entry.offset) ||
        !in.Get(entry.recordBytes) || !in.Get(entry.crc) || !in.Get(entry.type)) {
      return std::nullopt;
    }
    // Subtracting after the offset check avoids overflow: with 100 bytes covered and offset 90, a
    // record of 11 is refused. A repeated tag makes emplace fail.
    if (entry.type >= std::variant_size_v<StoreValue> ||
        entry.recordBytes <= kStoreRecordPrefixBytes || entry.offset > index.coveredBytes ||
        entry.recordBytes > index.coveredBytes - entry.offset ||
        !index.tags.emplace(std::move(tag), entry).second) {
      return std::nullopt;
    }
  }
  if (!in.AtEnd()) return std::nullopt;
  return index;
}

}  // namespace platform
