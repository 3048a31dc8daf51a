#include "server/embedded_files.hpp"

#include <string>

namespace server {

std::optional<EmbeddedFile> FindEmbeddedFile(std::string_view name) {
  std::size_t count = 0;
  const EmbeddedFile* files = EmbeddedFiles(count);
  for (std::size_t i = 0; i < count; ++i) {
    if (name == files[i].name) return files[i];
  }
  return std::nullopt;
}

std::vector<EmbeddedFile> EmbeddedFolder(std::string_view folder) {
  const std::string prefix = std::string(folder) + "/";
  std::size_t count = 0;
  const EmbeddedFile* files = EmbeddedFiles(count);
  std::vector<EmbeddedFile> found;
  for (std::size_t i = 0; i < count; ++i) {
    if (std::string_view(files[i].name).substr(0, prefix.size()) == prefix)
      found.push_back(files[i]);
  }
  return found;
}

}  // namespace server
