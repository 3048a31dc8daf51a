// The store reaches its files only through the medium it is given, which a
// backend supplies (Backend::storeMedium); without one it uses POSIX files.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/backend.hpp"
#include "platform/store.hpp"
#include "platform/store_posix_medium.hpp"
#include "store_test_support.hpp"

namespace {

namespace fs = std::filesystem;

// POSIX files, with a count of what was opened through it.
class CountingMedium final : public platform::StoreMedium {
 public:
  fs::path DataFolder(std::string_view appFolderName) override {
    return platform::PosixStoreMedium().DataFolder(appFolderName);
  }
  std::unique_ptr<platform::StoreFolder> OpenFolder(const fs::path& folder,
                                                    platform::StoreAccess access) override {
    opened.push_back(access);
    return platform::PosixStoreMedium().OpenFolder(folder, access);
  }
  std::vector<platform::StoreAccess> opened;
};

TEST(StoreMediumTest, AStoreUsesTheMediumOfItsBackend) {
  const store_testing::TempFolder folder;
  CountingMedium medium;
  platform::Backend backend;
  backend.storeMedium = &medium;
  platform::StoreOptions options = platform::DefaultStoreOptions();
  options.medium = backend.storeMedium;
  {
    platform::SaveStore store(folder.Path(), options);
    store.Save("orvSettings.txt?tag=numRounds", 5);
  }
  options.access = platform::StoreAccess::ReadOnly;
  const platform::SaveStore reader(folder.Path(), options);
  EXPECT_EQ(reader.Load<int32_t>("orvSettings.txt?tag=numRounds"), 5);
  EXPECT_EQ(medium.opened, (std::vector<platform::StoreAccess>{platform::StoreAccess::ReadWrite,
                                                               platform::StoreAccess::ReadOnly}));
  EXPECT_EQ(medium.DataFolder("hearing-game"), platform::UserDataFolder("hearing-game"));
}

}  // namespace
