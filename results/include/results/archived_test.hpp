// One test of the results archive as the archive screen lists and opens it:
// its session played again from its log, and the line that names it.
#pragma once

#include <memory>
#include <string>

#include "audiometry/tone_list.hpp"

namespace platform {
class Localization;
class SaveStore;
}  // namespace platform

namespace results {

struct ArchivedTest {
  int number = 0;
  /// The replayed session; nullptr when the entry cannot be read.
  std::shared_ptr<ORVHearingHelpers::ORVAudioToneList> session;
  /// What is wrong with an entry that cannot be read.
  std::string problem;
};

/// Entry `number` (0-based) of the archive, played again from its session
/// log. The replay moves the library's clock to the log's times: the caller
/// sets it back (the game: to its App's wall clock).
[[nodiscard]] ArchivedTest ReadArchivedTest(const platform::SaveStore& store, int number);

/// "#3  2024-05-01 10:22  sim-7  age 7  Quick test  normal" in the language
/// shown (the number 1-based, as a person counts), or the number and
/// "cannot be read".
[[nodiscard]] std::string ArchivedTestLine(const ArchivedTest& test,
                                           const platform::Localization& words);

}  // namespace results
