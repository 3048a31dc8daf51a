// The files shipped with the programs: the detailed report page and the
// spoken voice lines.
//
// The programs sit in <prefix>/bin and their files in
// <prefix>/share/hearing-game, in a build folder and installed alike (CMake
// sets both up, see cmake/layout.cmake), so a program finds its files from
// its own place, wherever that prefix is.
//
// Limitations: the program's place is read from /proc/self/exe, so only on
// Linux; elsewhere, and in the browser (whose page fetches its files from its
// own site), there is no shipped folder.
#pragma once

#include <filesystem>
#include <optional>

namespace platform {

/// The folder of the running program, with links resolved; none where the
/// system cannot tell it.
[[nodiscard]] std::optional<std::filesystem::path> ProgramFolder();

/// <prefix>/share/hearing-game beside the running program's <prefix>/bin, when
/// that folder exists; none otherwise.
[[nodiscard]] std::optional<std::filesystem::path> ShippedFilesFolder();

}  // namespace platform
