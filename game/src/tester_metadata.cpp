#include "game/tester_metadata.hpp"

#include <cstdint>

#include "base/utf8.hpp"

namespace game {

namespace {

bool Dropped(uint32_t c) {
  if (c < 0x20 || c == 0x7F || (c >= 0x80 && c <= 0x9F)) return true;  // C0, DEL, C1
  if (c == 0x061C || c == 0x180E || c == 0xFEFF)
    return true;                                // Arabic mark, Mongolian separator, BOM
  if (c >= 0x200B && c <= 0x200F) return true;  // zero-width space, joiners, LRM, RLM
  if (c >= 0x202A && c <= 0x202E) return true;  // embeddings and overrides
  if (c >= 0x2060 && c <= 0x2064) return true;  // word joiner, invisible operators
  return c >= 0x2066 && c <= 0x2069;            // isolates
}

}  // namespace

std::string CleanTesterMetadata(std::string_view typed) {
  const std::string valid = ORVUtilities::ValidUtf8(typed);
  std::string out;
  std::size_t characters = 0;
  for (std::size_t i = 0; i < valid.size() && characters < kMaxTesterMetadataLength;) {
    const std::size_t length = ORVUtilities::Utf8SequenceLength(valid, i);
    if (!Dropped(ORVUtilities::Utf8CodePoint(valid, i, length))) {
      out.append(valid, i, length);
      ++characters;
    }
    i += length;
  }
  return out;
}

}  // namespace game
