#include <gtest/gtest.h>

#include "settings/orv_defaults.hpp"
#include "settings/settings_store.hpp"
#include "settings_test_support.hpp"

namespace {

using settings::ORVDefaults;
using settings::ORVTags;
using settings::SettingsStore;

TEST(ORVDefaults, OnlyTheNoiseMeterToggleHasADefault) {
  EXPECT_EQ(ORVDefaults::GetStr(ORVTags::AmbientNoiseToggleSetting), "true");
  EXPECT_TRUE(ORVDefaults::GetBool(ORVTags::AmbientNoiseToggleSetting));
  for (const auto tag :
       {ORVTags::calib_version, ORVTags::calibrationSetting, ORVTags::headphoneType}) {
    try {
      (void)ORVDefaults::GetStr(tag);
      ADD_FAILURE() << "no error for " << settings::to_string(tag);
    } catch (const settings::DefaultsError& e) {
      EXPECT_EQ(std::string(e.what()),
                "Defaults Dictionary does not contain value for Tag = " + settings::to_string(tag));
    }
  }
  EXPECT_THROW((void)ORVDefaults::GetInt(ORVTags::AmbientNoiseToggleSetting),
               settings::DefaultsError);
}

TEST(SettingsStore, PathsAndStoredOrDefaultValues) {
  EXPECT_EQ(SettingsStore::filenameAndTag(ORVTags::calib_version),
            "orvSettings.txt?tag=calib_version");
  settings_testing::SettingsFixture f;
  EXPECT_TRUE(SettingsStore::GetStoredBool(f.store, ORVTags::AmbientNoiseToggleSetting));
  EXPECT_THROW((void)SettingsStore::GetStoredInt(f.store, ORVTags::calibrationSetting),
               settings::DefaultsError);

  SettingsStore::SaveStoredSetting(f.store, false, ORVTags::AmbientNoiseToggleSetting);
  SettingsStore::SaveStoredSetting(f.store, int32_t{56}, ORVTags::calibrationSetting);
  SettingsStore::SaveStoredSetting(f.store, "v2", ORVTags::calib_version);
  EXPECT_FALSE(SettingsStore::GetStoredBool(f.store, ORVTags::AmbientNoiseToggleSetting));
  EXPECT_EQ(SettingsStore::GetStoredInt(f.store, ORVTags::calibrationSetting), 56);
  const auto snapshot = f.store.LoadSnapshot("orvSettings.txt");
  EXPECT_EQ(SettingsStore::GetStoredStr(snapshot, ORVTags::calib_version), "v2");
  EXPECT_FALSE(SettingsStore::GetStoredBool(snapshot, ORVTags::AmbientNoiseToggleSetting));
  // The enumerated tag and its literal text address the same value.
  EXPECT_EQ(f.store.Load<int32_t>("orvSettings.txt?tag=calibrationSetting"), 56);
}

}  // namespace
