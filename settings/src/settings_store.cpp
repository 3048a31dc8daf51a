#include "settings/settings_store.hpp"

namespace settings {

namespace {

template <class T, class Fallback>
T FromStore(const platform::SaveStore& store, ORVTags tag, Fallback fallback) {
  const std::string path = SettingsStore::filenameAndTag(tag);
  if (store.Exists(path)) return store.Load<T>(path);
  return fallback(tag);
}

template <class T, class Fallback>
T FromSnapshot(const platform::StoreSnapshot& snapshot, ORVTags tag, Fallback fallback) {
  const std::string name = to_string(tag);
  if (snapshot.TagExists(name)) return snapshot.Load<T>(name);
  return fallback(tag);
}

}  // namespace

platform::StoreKey SettingsStore::Key(std::string_view tag) {
  return {storeFilename, std::string(tag)};
}

std::string SettingsStore::filenameAndTag(std::string_view tag) {
  return Key(tag).Path();
}

std::string SettingsStore::filenameAndTag(ORVTags tag) {
  return filenameAndTag(to_string(tag));
}

std::string SettingsStore::GetStoredStr(const platform::SaveStore& store, ORVTags tag) {
  return FromStore<std::string>(store, tag, ORVDefaults::GetStr);
}
bool SettingsStore::GetStoredBool(const platform::SaveStore& store, ORVTags tag) {
  return FromStore<bool>(store, tag, ORVDefaults::GetBool);
}
int32_t SettingsStore::GetStoredInt(const platform::SaveStore& store, ORVTags tag) {
  return FromStore<int32_t>(store, tag, ORVDefaults::GetInt);
}
float SettingsStore::GetStoredFloat(const platform::SaveStore& store, ORVTags tag) {
  return FromStore<float>(store, tag, ORVDefaults::GetFloat);
}

std::string SettingsStore::GetStoredStr(const platform::StoreSnapshot& snapshot, ORVTags tag) {
  return FromSnapshot<std::string>(snapshot, tag, ORVDefaults::GetStr);
}
bool SettingsStore::GetStoredBool(const platform::StoreSnapshot& snapshot, ORVTags tag) {
  return FromSnapshot<bool>(snapshot, tag, ORVDefaults::GetBool);
}
int32_t SettingsStore::GetStoredInt(const platform::StoreSnapshot& snapshot, ORVTags tag) {
  return FromSnapshot<int32_t>(snapshot, tag, ORVDefaults::GetInt);
}
float SettingsStore::GetStoredFloat(const platform::StoreSnapshot& snapshot, ORVTags tag) {
  return FromSnapshot<float>(snapshot, tag, ORVDefaults::GetFloat);
}

}  // namespace settings
