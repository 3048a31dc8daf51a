// Runs one of the built programs as a person would: its arguments as the
// bytes given (no shell between), a data folder of the test's own, its
// standard output to a file of the test's choice (/dev/full too), and, where
// a permission fault would be hidden from the superuser, as user nobody.
#pragma once

#include <fcntl.h>
#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace testing_support {

struct ProgramResult {
  int status = -1;     ///< the exit status; -1 when it did not exit
  bool ran = true;     ///< false when it could not be started (as nobody)
  std::string output;  ///< standard output (when not sent elsewhere), then standard error
};

struct ProgramCall {
  std::filesystem::path program;
  std::vector<std::string> arguments;
  std::filesystem::path dataHome;  ///< XDG_DATA_HOME
  /// Where standard output goes; empty: captured into ProgramResult::output.
  std::filesystem::path stdoutTo;
  bool appendStdout = false;
  bool asNobody = false;  ///< needs the superuser
  mode_t umask = 022;
};

/// The program `name` of the build tree this test program belongs to: the
/// test programs sit beside the programs, in build/<preset>/bin/.
inline std::filesystem::path BuiltProgram(const std::string& name) {
  const auto self = std::filesystem::read_symlink("/proc/self/exe");
  return self.parent_path() / name;
}

inline constexpr uid_t kNobodyUid = 65534;

inline ProgramResult RunProgram(const ProgramCall& call) {
  const std::filesystem::path captured =
      std::filesystem::temp_directory_path() / ("hg_run_" + std::to_string(::getpid()) + ".out");
  const std::filesystem::path errors =
      std::filesystem::temp_directory_path() / ("hg_run_" + std::to_string(::getpid()) + ".err");
  const pid_t pid = ::fork();
  if (pid == 0) {
    const std::filesystem::path out = call.stdoutTo.empty() ? captured : call.stdoutTo;
    const int outFd =
        ::open(out.c_str(), O_WRONLY | O_CREAT | (call.appendStdout ? O_APPEND : O_TRUNC), 0600);
    const int errFd = ::open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    if (outFd < 0 || errFd < 0) ::_exit(126);
    ::dup2(outFd, STDOUT_FILENO);
    ::dup2(errFd, STDERR_FILENO);
    ::umask(call.umask);
    if (call.asNobody &&
        (::setgroups(0, nullptr) != 0 || ::setgid(kNobodyUid) != 0 || ::setuid(kNobodyUid) != 0)) {
      ::_exit(125);
    }
    ::setenv("XDG_DATA_HOME", call.dataHome.c_str(), 1);
    std::vector<char*> argv;
    std::string program = call.program.string();
    argv.push_back(program.data());
    std::vector<std::string> arguments = call.arguments;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    ::execv(program.c_str(), argv.data());
    ::_exit(125);
  }
  int raw = 0;
  ::waitpid(pid, &raw, 0);
  ProgramResult result;
  result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  result.ran = result.status != 125 && result.status != 126;
  const auto read = [](const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  };
  if (call.stdoutTo.empty()) result.output = read(captured);
  result.output += read(errors);
  std::error_code ignored;
  std::filesystem::remove(captured, ignored);
  std::filesystem::remove(errors, ignored);
  return result;
}

}  // namespace testing_support
