#include "settings/language_setting.hpp"

#include "platform/core/console.hpp"
#include "platform/store/store.hpp"
#include "settings/settings_store.hpp"

namespace settings {

std::string LanguageSetting::Load(const platform::SaveStore& store) {
  const platform::StoreKey key = SettingsStore::Key(tag);
  try {
    if (!store.Exists(key)) return english;
    std::string stored = store.Load<std::string>(key);
    if (stored == english || stored == chinese) return stored;
    platform::Console::LogWarning("settings: the language \"" + stored +
                                  "\" is not one of the game's; English is spoken");
  } catch (const platform::StoreError& e) {
    platform::Console::LogWarning(std::string("settings: the language could not be read: ") +
                                  e.what());
  }
  return english;
}

void LanguageSetting::Save(platform::SaveStore& store, const std::string& language) {
  try {
    store.Save(SettingsStore::Key(tag), language);
  } catch (const platform::StoreError& e) {
    platform::Console::LogWarning(std::string("settings: the language could not be saved: ") +
                                  e.what());
  }
}

}  // namespace settings
