#include "headless_app.hpp"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <string>
#include <system_error>
#include <utility>

namespace testing_support {

TemporaryFolder::TemporaryFolder() {
  const char* base = std::getenv("TMPDIR");
  std::string pattern =
      std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/hg_app_XXXXXX";
  if (::mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "mkdtemp failed for " << pattern;
  path_ = pattern;
}

TemporaryFolder::~TemporaryFolder() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

namespace {
platform::headless::HeadlessConfig WithDataFolder(platform::headless::HeadlessConfig config,
                                                  std::optional<TemporaryFolder>& folder) {
  if (config.fileRoot.empty()) config.fileRoot = folder.emplace().path();
  return config;
}
}  // namespace

HeadlessApp::HeadlessApp(platform::headless::HeadlessConfig config, platform::AppConfig appConfig)
    : backend(WithDataFolder(std::move(config), folder_)),
      app(backend.Boundary(), std::move(appConfig)) {}

}  // namespace testing_support
