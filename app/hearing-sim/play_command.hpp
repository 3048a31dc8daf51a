// hearing-sim play: whole tests through the real game scene on the headless
// backend and its virtual clock, from the title screen to the results, with
// the game's own settings file and archive.
#pragma once

#include <CLI/CLI.hpp>

#include <cstdint>
#include <string>

namespace hearing_sim {

struct PlayCommandOptions {
  std::string method = "classic";
  std::string profile = "normal";
  std::string thresholds;
  uint64_t seed = 1;
  /// Typed into the game's fields as given (bytes as they are); an empty ID
  /// is "sim-" and the child's seed.
  std::string id;
  int age = 0;
  std::string gender;
  int sessions = 1;
  bool report = false;
};

/// Adds the subcommand to `app`; its options land in `options`.
CLI::App* AddPlayCommand(CLI::App& app, PlayCommandOptions& options);
/// Plays the tests and prints each one's summary, then how many of them the
/// archive holds; 1 (with the reason on standard error) when a test did not
/// finish, when not every test was archived, or when the data folder is
/// refused (another program writes to it, another user's).
int RunPlayCommand(const PlayCommandOptions& options);

}  // namespace hearing_sim
