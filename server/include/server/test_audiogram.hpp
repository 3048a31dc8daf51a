// A received test's audiogram, drawn as the game and the report page draw it.
#pragma once

#include <string>

#include "server/screening_store.hpp"

namespace server {

/// An SVG document; the thresholds of the test on the game's audiogram,
/// labelled in Chinese for "zh" and in English otherwise (a letter's language).
[[nodiscard]] std::string TestAudiogramSvg(const TestRow& test, const std::string& language = "en");

}  // namespace server
