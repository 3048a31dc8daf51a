// The drawn audiogram of one results object as a standalone SVG document,
// drawn from LayoutAudiogram (see audiogram_layout.hpp).
#pragma once

#include <string>

#include "audiometry/results.hpp"
#include "results/audiogram_layout.hpp"

namespace results {

struct AudiogramSvgOptions {
  /// Pixels; the height follows from the layout's aspect.
  int width = 640;
  /// See LayoutAudiogram.
  int highestTestedLevel = kDefaultHighestTestedLevel;
};

/// An SVG document (UTF-8, ending in a newline) of the results' audiogram.
[[nodiscard]] std::string AudiogramSvg(const ORVHearingHelpers::ORVResults& results,
                                       const AudiogramSvgOptions& options = {});

/// The same from a finished layout.
[[nodiscard]] std::string AudiogramSvg(const AudiogramLayout& layout, int width);

}  // namespace results
