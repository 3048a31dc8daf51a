#include "assets/voice_lines.hpp"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "assets/wav_file.hpp"
#include "platform/core/shipped_files.hpp"

namespace assets {

VoiceLines LoadVoiceLines(const std::filesystem::path& folder) {
  VoiceLines lines;
  for (const char* language : {"en", "zh"}) {
    auto& set = std::string_view(language) == "en" ? lines.english : lines.chinese;
    for (int i = 0; i < kVoiceLineCount; ++i) {
      char name[32];
      std::snprintf(name, sizeof name, "vo_%s_%02d.wav", language, i);
      set.push_back(LoadWav(folder / name));
    }
  }
  return lines;
}

std::filesystem::path VoiceLinesFolder() {
  if (const char* dir = std::getenv("HG_VOICE_DIR"); dir && *dir) return dir;
  if (const auto shipped = platform::ShippedFilesFolder()) return *shipped / "voices";
  return "voices";
}

}  // namespace assets
