// UTF-8 as RFC 3629 defines it: no overlong forms, no surrogates (CESU-8, or
// a lone surrogate of a UTF-16 string), nothing above U+10FFFF.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace ORVUtilities {

/// What a lead byte promises: the sequence's length (0: it leads none) and
/// the range its second byte must be in (which rules out overlong forms,
/// surrogates and code points above U+10FFFF).
struct Utf8Lead {
  std::size_t length = 0;
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
};

[[nodiscard]] inline Utf8Lead Utf8LeadOf(unsigned char lead) {
  if (lead < 0x80) return {1, 0x80, 0xBF};
  if (lead >= 0xC2 && lead <= 0xDF) return {2, 0x80, 0xBF};
  if (lead == 0xE0) return {3, 0xA0, 0xBF};
  if (lead == 0xED) return {3, 0x80, 0x9F};
  if (lead >= 0xE1 && lead <= 0xEF) return {3, 0x80, 0xBF};
  if (lead == 0xF0) return {4, 0x90, 0xBF};
  if (lead == 0xF4) return {4, 0x80, 0x8F};
  if (lead >= 0xF1 && lead <= 0xF3) return {4, 0x80, 0xBF};
  return {};
}

/// How many bytes from text[i] on fit the sequence its lead starts (at
/// least 1): the whole sequence when it is valid, otherwise the maximal part
/// that one U+FFFD stands for.
[[nodiscard]] inline std::size_t Utf8ValidPart(std::string_view text, std::size_t i) {
  const Utf8Lead lead = Utf8LeadOf(static_cast<unsigned char>(text[i]));
  if (lead.length <= 1) return 1;
  std::size_t part = 1;
  while (part < lead.length && i + part < text.size()) {
    const auto next = static_cast<unsigned char>(text[i + part]);
    if (next < (part == 1 ? lead.low : 0x80) || next > (part == 1 ? lead.high : 0xBF)) break;
    ++part;
  }
  return part;
}

/// Length of the valid sequence at text[i] (1 to 4), or 0 when none starts
/// there.
[[nodiscard]] inline std::size_t Utf8SequenceLength(std::string_view text, std::size_t i) {
  const std::size_t length = Utf8LeadOf(static_cast<unsigned char>(text[i])).length;
  return length != 0 && Utf8ValidPart(text, i) == length ? length : 0;
}

/// The code point of the valid sequence at text[i] of length `length`.
[[nodiscard]] uint32_t Utf8CodePoint(std::string_view text, std::size_t i, std::size_t length);

/// The text with every ill-formed part replaced by U+FFFD, one for each
/// maximal part of a sequence that cannot be completed (so "\xED\xA0\x80",
/// a lone surrogate, gives three and "\xE2\x82" at the end one), as
/// browsers decode it.
[[nodiscard]] std::string ValidUtf8(std::string_view text);

}  // namespace ORVUtilities
