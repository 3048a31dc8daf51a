// The message-text resource files, embedded at build time from
// audiometry/resources/msg_strings.<culture>.txt (generated source).
#pragma once

#include <cstddef>

namespace AudiometryLibrary::Properties::detail {

struct EmbeddedTextFile {
  const char* culture;
  const unsigned char* data;
  std::size_t size;
};

/// All embedded files; `count` receives their number.
const EmbeddedTextFile* MsgStringsResources(std::size_t& count);

}  // namespace AudiometryLibrary::Properties::detail
