// What the headphone and calibration screens say when a calibration value
// leaves the softest test tones below what the output can play
// (assets/output_resolution.hpp): which tones, and what the screener can do.
#pragma once

#include <cstdint>
#include <string>

namespace platform {
class App;
}

namespace settings {

/// Empty when every clip stays above the floor of the app's output (16
/// bits unless its audio device tells more) at `calibrationSetting`; the
/// localized warning otherwise. 999 (never chosen) counts as 100.
[[nodiscard]] std::string OutputResolutionText(platform::App& app, int32_t calibrationSetting);

}  // namespace settings
