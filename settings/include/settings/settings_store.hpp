// The settings file "orvSettings.txt" and its enumerated tags: paths, saves,
// and loads that fall back to ORVDefaults when a tag is absent.
#pragma once

#include <string>
#include <string_view>

#include "platform/store/store.hpp"
#include "settings/orv_defaults.hpp"
#include "settings/orv_tags.hpp"

namespace settings {

struct SettingsStore {
  inline static const std::string storeFilename = "orvSettings.txt";
  inline static const std::string keyPartSeperator{platform::kStoreTagSeparator};

  /// The settings file's key of `tag`.
  [[nodiscard]] static platform::StoreKey Key(std::string_view tag);

  /// "orvSettings.txt?tag=" followed by `tag` (a tag of the file written as text).
  [[nodiscard]] static std::string filenameAndTag(std::string_view tag);
  /// "orvSettings.txt?tag=" followed by the member's name.
  [[nodiscard]] static std::string filenameAndTag(ORVTags tag);

  template <platform::StoreValueType T>
  static void SaveStoredSetting(platform::SaveStore& store, const T& value, ORVTags tag) {
    store.Save(filenameAndTag(tag), value);
  }
  static void SaveStoredSetting(platform::SaveStore& store, const char* value, ORVTags tag) {
    SaveStoredSetting(store, std::string(value), tag);
  }

  // The stored value when the file holds the tag, otherwise the tag's
  // default (DefaultsError for a tag without one).
  [[nodiscard]] static std::string GetStoredStr(const platform::SaveStore& store, ORVTags tag);
  [[nodiscard]] static bool GetStoredBool(const platform::SaveStore& store, ORVTags tag);
  [[nodiscard]] static int32_t GetStoredInt(const platform::SaveStore& store, ORVTags tag);
  [[nodiscard]] static float GetStoredFloat(const platform::SaveStore& store, ORVTags tag);

  // The same against a snapshot of the file.
  [[nodiscard]] static std::string GetStoredStr(const platform::StoreSnapshot& snapshot,
                                                ORVTags tag);
  [[nodiscard]] static bool GetStoredBool(const platform::StoreSnapshot& snapshot, ORVTags tag);
  [[nodiscard]] static int32_t GetStoredInt(const platform::StoreSnapshot& snapshot, ORVTags tag);
  [[nodiscard]] static float GetStoredFloat(const platform::StoreSnapshot& snapshot, ORVTags tag);
};

}  // namespace settings
