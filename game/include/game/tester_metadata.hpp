// What the screener types into the ID and gender fields, made fit for the
// session log before it reaches the tone list.
#pragma once

#include <string>
#include <string_view>

namespace game {

/// At most this many characters (code points) of a field are kept.
inline constexpr std::size_t kMaxTesterMetadataLength = 64;

/// The text as the session log may carry it: ill-formed UTF-8 (a browser's
/// lone surrogate, an overlong form, a stray byte) replaced by U+FFFD, so
/// that the store never refuses the log; control characters dropped, and the
/// invisible ones that make one ID look like another (bidirectional
/// overrides, embeddings, isolates and marks; zero-width spaces and joiners;
/// the byte-order mark); then cut to kMaxTesterMetadataLength characters,
/// never inside one.
[[nodiscard]] std::string CleanTesterMetadata(std::string_view typed);

}  // namespace game
