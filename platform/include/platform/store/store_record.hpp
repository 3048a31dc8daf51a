// The on-disk form of the save-file store: JSON Lines, one record per save.
//
//   {"crc":"5d3b1a0c","rec":{"tag":"musicVol","type":"float","value":-3.0}}
//
// The CRC-32 covers the exact bytes of the "rec" object, so a torn or damaged
// line is recognised without trusting any of its contents. A file is replayed
// from the top; the last good record of a tag wins. Value encodings:
//   text      JSON string (UTF-8)
//   bool      true / false
//   int32     JSON integer
//   float     shortest decimal that reads back to the same bits; a NaN or an
//             infinity as its bits in hex, "0x7fc00000"
//   bools     JSON array of true / false
//   datetime  {"ticks":637000000000000000,"kind":"Utc"}; a local value whose
//             wall ticks alone would name another instant (the other pass of
//             a repeated autumn hour) adds its offset from UTC,
//             "offsetSeconds":-28800, and reads back as that instant; without
//             one (every value of older files) the wall ticks read as a local
//             wall time alone does
// Limitations: a record is one line, so a file is only ever appended to or
// rewritten whole (the store does that); nothing here touches the disk.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/store/store_value.hpp"

namespace platform {

struct StoreRecord {
  std::string tag;
  StoreValue value;
};

/// One record line, without its line end. Throws StoreError when the tag is
/// empty or a text (tag or value) is not valid UTF-8.
[[nodiscard]] std::string EncodeStoreRecord(std::string_view tag, const StoreValue& value);

struct StoreRecordParse {
  std::optional<StoreRecord> record;  ///< Empty when the line is refused.
  std::string error;                  ///< Why it was refused.
};

/// Parses one line (without its line end). Never throws: anything that is not
/// a well-formed record with a matching checksum is refused with a reason.
[[nodiscard]] StoreRecordParse ParseStoreRecord(std::string_view line);

/// The tag of a text record line in the form EncodeStoreRecord writes, with
/// its checksum checked but its value not decoded: what a scan of a large
/// file needs. Nullopt for any other line (ParseStoreRecord then decides).
[[nodiscard]] std::optional<std::string> ParseStoreTextRecordTag(std::string_view line);

/// A line as the store reads it: a CR before its LF (a file converted to CR
/// LF line ends) is no part of it.
[[nodiscard]] inline std::string_view StoreLineWithoutCr(std::string_view line) {
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return line;
}

/// The live value of one tag after a replay, with the length of the line that
/// holds it (line end included), which tells how much of the file is live.
struct StoreReplayEntry {
  StoreValue value;
  std::size_t lineBytes = 0;
};

struct StoreReplay {
  std::map<std::string, StoreReplayEntry, std::less<>> tags;
  std::size_t liveBytes = 0;          ///< Sum of lineBytes over tags.
  bool endsMidLine = false;           ///< The last line has no line end (torn).
  std::vector<std::string> warnings;  ///< One per refused line, with its line number.
};

/// Replays a whole file's contents. Never throws; empty lines are ignored,
/// and CR LF line ends read as LF.
[[nodiscard]] StoreReplay ReplayStoreFile(std::string_view contents);

/// CRC-32 (the common polynomial, reflected, 0xEDB88320). `running`, the
/// CRC of the bytes before, continues a CRC over pieces.
[[nodiscard]] uint32_t StoreCrc32(std::string_view bytes, uint32_t running = 0);

/// A record line is {"crc":"xxxxxxxx","rec": (these bytes), the "rec" object
/// that the CRC covers, and "}".
inline constexpr std::size_t kStoreRecordPrefixBytes = 24;

/// The checksum a line states (not checked), or nullopt when it has none.
[[nodiscard]] std::optional<uint32_t> StoreRecordStatedCrc(std::string_view line);

/// Decodes the text of a record line in pieces, for texts too large to hold
/// whole. It reads only the form EncodeStoreRecord writes, and checks no
/// checksum: check the line first. Feed the line's bytes in order (without
/// the line end); each call appends the text it could decode to `out`.
class StoreTextDecoder {
 public:
  /// False once the bytes are not a text record of that form.
  bool Feed(std::string_view bytes, std::string& out);
  /// True when the whole record was fed and read.
  [[nodiscard]] bool Finish();

 private:
  enum class Stage { Prefix, Value, Suffix };
  bool Keep(std::size_t from, bool tooLong);
  bool Fail();

  Stage stage_ = Stage::Prefix;
  bool failed_ = false;
  std::string pending_;  // bytes not decoded yet (a cut sequence, the prefix)
};

}  // namespace platform
