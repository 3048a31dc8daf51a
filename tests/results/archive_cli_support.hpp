// Shared by the tests of hearing-archive, the built program: a home folder of
// its own per test, in which the program finds the game's data folder.
#pragma once

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "archive_test_support.hpp"
#include "common/headless_app.hpp"

namespace archive_testing {

struct ProgramRun {
  int status = -1;
  std::string output;  // standard output, then standard error
};

inline std::filesystem::path ArchiveProgram() {
  // The test programs sit beside the programs, in the build's bin/.
  const auto self = std::filesystem::read_symlink("/proc/self/exe");
  return self.parent_path() / "hearing-archive";
}

inline std::string ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

class HearingArchive : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::filesystem::exists(ArchiveProgram()))
      GTEST_SKIP() << "not built: " << ArchiveProgram();
  }

  [[nodiscard]] std::filesystem::path Data() const { return home.path() / "hearing-game"; }

  /// Runs the program with `arguments` (shell words) on this test's home;
  /// in time zone `zone` when one is given.
  ProgramRun Invoke(const std::string& arguments, const std::string& zone = "") const {
    const auto out = home.path() / "out.txt";
    const auto err = home.path() / "err.txt";
    const std::string command = (zone.empty() ? "" : "TZ='" + zone + "' ") + "XDG_DATA_HOME='" +
                                home.path().string() + "' '" + ArchiveProgram().string() + "' " +
                                arguments + " >'" + out.string() + "' 2>'" + err.string() + "'";
    const int raw = std::system(command.c_str());
    ProgramRun run;
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    run.output = ReadAll(out) + ReadAll(err);
    return run;
  }

  testing_support::TemporaryFolder home;
  FixedGuids guids;
};

}  // namespace archive_testing
