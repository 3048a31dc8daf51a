// Voice lines: the 44 lines in English and in Mandarin, spoken at build time
// (assets/voice/lines.tsv) into vo_en_00.wav .. vo_zh_43.wav; each set is
// indexed by VoiceLine.
#pragma once

#include <filesystem>
#include <memory>
#include <vector>

#include "assets/voice_line.hpp"
#include "platform/audio/audio_clip.hpp"

namespace assets {

struct VoiceLines {
  std::vector<std::shared_ptr<const platform::AudioClip>> english;
  std::vector<std::shared_ptr<const platform::AudioClip>> chinese;
};

/// Both sets from `folder`. Throws WavError naming the first file that is
/// missing or unreadable: the game never runs with a silent stand-in.
[[nodiscard]] VoiceLines LoadVoiceLines(const std::filesystem::path& folder);

/// The shipped clips (voices/ in platform::ShippedFilesFolder(), where the
/// build and the install put them), unless $HG_VOICE_DIR names another folder;
/// "voices" where there are no shipped files.
[[nodiscard]] std::filesystem::path VoiceLinesFolder();

}  // namespace assets
