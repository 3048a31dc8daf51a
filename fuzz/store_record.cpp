// Fuzzes the save-file store's record parser and file replay. Any input must
// be refused or accepted without a crash, and whatever is accepted must write
// back to a record that reads back to the same tag and value.
//
// Each input is tried three ways: as a line, as the body of a line with a
// matching checksum (so the decoding behind the checksum is reached), and as
// a whole file.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/store_record.hpp"

namespace {

void Require(bool condition, const char* what) {
  if (!condition) {
    std::fprintf(stderr, "store record fuzz: %s\n", what);
    std::abort();
  }
}

void CheckRoundTrip(const std::string& tag, const platform::StoreValue& value) {
  const std::string line = platform::EncodeStoreRecord(tag, value);
  const auto again = platform::ParseStoreRecord(line);
  Require(again.record.has_value(), "an accepted record does not read back");
  Require(again.record->tag == tag, "the tag changed in a round trip");
  Require(platform::SameStoredValue(again.record->value, value),
          "the value changed in a round trip");
  Require(platform::EncodeStoreRecord(again.record->tag, again.record->value) == line,
          "a record does not write back to the same line");
}

void CheckLine(std::string_view line) {
  const auto parsed = platform::ParseStoreRecord(line);
  Require(parsed.record.has_value() != !parsed.error.empty(), "a parse has both or neither result");
  if (parsed.record) CheckRoundTrip(parsed.record->tag, parsed.record->value);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  CheckLine(input);

  char crc[9];
  std::snprintf(crc, sizeof crc, "%08x", static_cast<unsigned>(platform::StoreCrc32(input)));
  CheckLine("{\"crc\":\"" + std::string(crc) + "\",\"rec\":" + std::string(input) + "}");

  const auto replay = platform::ReplayStoreFile(input);
  std::size_t live = 0;
  for (const auto& [tag, entry] : replay.tags) {
    live += entry.lineBytes;
    CheckRoundTrip(tag, entry.value);
  }
  Require(live == replay.liveBytes && live <= size, "live bytes do not add up");
  return 0;
}
