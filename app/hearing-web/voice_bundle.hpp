// The voice lines in the browser: the bundle holds them as MP3 files
// (voices/en-<hash>/vo_en_00.mp3 .. voices/zh-<hash>/vo_zh_43.mp3, a folder
// for each version of a language's lines; every browser decodes MP3, and
// they are a tenth of the PCM's size), which the page fetches and decodes, one
// language at a time (the one the game speaks), the lines the game speaks
// first (the tutorial's) first, a few at a time, and hands over as clips.
#pragma once

#include <optional>
#include <string>

#include "assets/voice_lines.hpp"

namespace hearing_web {

/// Starts fetching and decoding the lines of `language` ("English",
/// "Chinese"); a language asked for before is not fetched again.
void StartLoadingVoices(const std::string& language);

/// The lines here so far (nullptr where one has not arrived; the game waits
/// for the tutorial's first line before it leaves the opening screen), once
/// a language was asked for; nothing before. A line that cannot be loaded is
/// logged as an error.
[[nodiscard]] std::optional<assets::VoiceLines> ArrivedVoices();

}  // namespace hearing_web
