// A population given as a file: one child a row, so that a screener or a
// study can run its own children through the simulator.
//
// CSV, comma-separated, a header row naming the columns in any order:
//   age, L500, L1000, L2000, L4000, L6000, L8000, R500, ..., R8000
// (true thresholds in dB HL; L3000 and R3000 may be added), then one row per
// child. Spaces around a value are ignored, as are empty lines and a byte
// order mark; a cell may not be empty. Ages are whole years from 0 (not
// entered) to 120, thresholds numbers from -20 to 130 dB HL.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include "simulation/listener_profile.hpp"

namespace simulation {

/// A file that cannot be read as a population; what() names the file, the
/// row (and its line) and the column, and what is wrong.
class PopulationFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct PopulationChild {
  /// 1 for the first child (the row after the header).
  int row = 0;
  int age = 0;
  /// The row's thresholds, with the child-like behaviour of ListenerProfile.
  ListenerProfile profile;
};

/// The children of a population file's text; `name` stands for the file in messages.
[[nodiscard]] std::vector<PopulationChild> ParsePopulationCsv(const std::string& text,
                                                              const std::string& name);
/// The children of the file at `path`.
[[nodiscard]] std::vector<PopulationChild> ReadPopulationFile(const std::string& path);

}  // namespace simulation
