// The three kinds of screening test the game offers, with the settings and
// timing the game uses for each by default.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "audiometry/tone_list.hpp"

namespace simulation {

enum class Method { Classic, Quick, Functional };

/// "classic", "quick", "functional".
[[nodiscard]] std::string to_string(Method method);
[[nodiscard]] std::optional<Method> ParseMethod(const std::string& name);

struct MethodSettings {
  Method method = Method::Classic;
  ORVHearingHelpers::ORVAudioToneList::ToneListType listType =
      ORVHearingHelpers::ORVAudioToneList::ToneListType::StaticRandomList;
  std::vector<int> freqs;
  std::vector<int> levels;
  int repetitions = 3;
  int rounds = 5;
  /// The game's random wait before a tone, and the response period after its start.
  double waitMinSeconds = 1.0;
  double waitMaxSeconds = 2.5;
  double responsePeriodSeconds = 2.5;
  /// After a caught bug the net's swipe plays before the next tone is fetched.
  double catchSeconds = 0.5;
  /// Length of one of the game's voice lines (praise, early touch, too slow,
  /// round success). The recordings are scene content; short phrases of three
  /// to five words run about 1.5 s.
  double voiceLineSeconds = 1.5;
  /// The narrated tutorial before the first round: its timeline runs 47 s to
  /// the child's first catch, then 8.3 s to the second and 11 s to the test,
  /// about 2 s of catching taken for the child.
  double tutorialSeconds = 68.0;
};

/// The game's default settings of each mode.
[[nodiscard]] MethodSettings DefaultSettings(Method method);

}  // namespace simulation
