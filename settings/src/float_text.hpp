// Floats as the shortest culture-neutral text that reads back the same.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace settings::detail {

inline std::string FloatText(float value) {
  char buffer[32];
  for (int precision = 1; precision <= 9; ++precision) {
    std::snprintf(buffer, sizeof buffer, "%.*g", precision, static_cast<double>(value));
    // "10", not "1e+01": the exponent form only where plain digits cannot do.
    if (std::strtof(buffer, nullptr) == value &&
        std::string_view(buffer).find('e') == std::string_view::npos) {
      return buffer;
    }
  }
  std::snprintf(buffer, sizeof buffer, "%.9g", static_cast<double>(value));
  return buffer;
}

}  // namespace settings::detail
