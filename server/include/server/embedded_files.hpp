// The files built into the server: its schema migrations ("migrations/...")
// and its dashboard pages ("dashboard/...").
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

namespace server {

struct EmbeddedFile {
  const char* name;
  const unsigned char* data;
  std::size_t size;

  [[nodiscard]] std::string_view Text() const {
    return {reinterpret_cast<const char*>(data), size};
  }
};

/// Every built-in file, in name order.
[[nodiscard]] const EmbeddedFile* EmbeddedFiles(std::size_t& count);
/// The file of that name, or nothing.
[[nodiscard]] std::optional<EmbeddedFile> FindEmbeddedFile(std::string_view name);
/// The files whose names begin with `folder` + "/", in name order.
[[nodiscard]] std::vector<EmbeddedFile> EmbeddedFolder(std::string_view folder);

}  // namespace server
