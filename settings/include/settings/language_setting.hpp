// The language the game speaks and shows, kept in the settings file under
// "language" ("English" or "Chinese"), so that the next start speaks it from
// the title on. A file without the tag (every file written before it) or
// with a language the game does not know means English.
#pragma once

#include <string>

namespace platform {
class SaveStore;
}

namespace settings {

struct LanguageSetting {
  static constexpr const char* tag = "language";
  static constexpr const char* english = "English";
  static constexpr const char* chinese = "Chinese";

  /// The stored language, or English.
  [[nodiscard]] static std::string Load(const platform::SaveStore& store);
  /// Stores `language`; a store that cannot save is warned about, not thrown.
  static void Save(platform::SaveStore& store, const std::string& language);
};

}  // namespace settings
