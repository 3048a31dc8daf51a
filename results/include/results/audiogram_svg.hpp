// The drawn audiogram of one results object as a standalone SVG document,
// drawn from LayoutAudiogram (see audiogram_layout.hpp).
#pragma once

#include <string>

#include "audiometry/results.hpp"
#include "results/audiogram_layout.hpp"

namespace platform {
class Localization;
}

namespace results {

struct AudiogramSvgOptions {
  /// Pixels; the height follows from the layout's aspect.
  int width = 640;
  /// See LayoutAudiogram.
  int highestTestedLevel = kDefaultHighestTestedLevel;
  /// The labels' language; none: English.
  const platform::Localization* words = nullptr;
};

/// An SVG document (UTF-8, ending in a newline) of the results' audiogram.
[[nodiscard]] std::string AudiogramSvg(const ORVHearingHelpers::ORVResults& results,
                                       const AudiogramSvgOptions& options = {});

/// The same from a finished layout (its verdict lines as they are).
[[nodiscard]] std::string AudiogramSvg(const AudiogramLayout& layout, int width,
                                       const platform::Localization* words = nullptr);

}  // namespace results
