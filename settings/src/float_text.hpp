// Floats as the shortest culture-neutral text that reads back the same.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

namespace settings::detail {

inline std::string FloatText(float value) {
  char buffer[32];
  for (int precision = 1; precision <= 9; ++precision) {
    std::snprintf(buffer, sizeof buffer, "%.*g", precision, static_cast<double>(value));
    if (std::strtof(buffer, nullptr) == value) break;
  }
  return buffer;
}

}  // namespace settings::detail
