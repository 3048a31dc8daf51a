// A key of the save-file store: a file and one of its tags. Stored paths
// join the two as "orvSettings.txt?tag=musicVol"; this is the one place
// that joins them.
#pragma once

#include <string>
#include <string_view>

namespace platform {

/// Between a file name and a tag in a store path.
inline constexpr std::string_view kStoreTagSeparator = "?tag=";

struct StoreKey {
  std::string file;
  std::string tag;

  /// file + "?tag=" + tag.
  [[nodiscard]] std::string Path() const {
    std::string path;
    path.reserve(file.size() + kStoreTagSeparator.size() + tag.size());
    return path.append(file).append(kStoreTagSeparator).append(tag);
  }
  friend bool operator==(const StoreKey&, const StoreKey&) = default;
};

}  // namespace platform
