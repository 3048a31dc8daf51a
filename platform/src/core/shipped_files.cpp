#include "platform/core/shipped_files.hpp"

#include <system_error>

#ifndef HG_SHIPPED_FILES_FROM_PROGRAM
#define HG_SHIPPED_FILES_FROM_PROGRAM "../share/hearing-game"
#endif

namespace platform {

std::optional<std::filesystem::path> ProgramFolder() {
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
  std::error_code error;
  const auto program = std::filesystem::read_symlink("/proc/self/exe", error);
  if (!error && program.has_parent_path()) return program.parent_path();
#endif
  return std::nullopt;
}

std::optional<std::filesystem::path> ShippedFilesFolder() {
  const auto program = ProgramFolder();
  if (!program) return std::nullopt;
  std::error_code error;
  const auto folder =
      std::filesystem::weakly_canonical(*program / HG_SHIPPED_FILES_FROM_PROGRAM, error);
  if (error || !std::filesystem::is_directory(folder, error)) return std::nullopt;
  return folder;
}

}  // namespace platform
