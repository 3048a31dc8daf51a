// The kinds of test the game offers (the three threshold methods and the
// screening), with the settings and timing the game uses for each by default.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "audiometry/tone_list.hpp"

namespace simulation {

enum class Method { Classic, Quick, Functional, Screening };

/// "classic", "quick", "functional", "screening".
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
  /// The voice lines the next tone waits for, as long as the game's English
  /// recordings run on average: an early touch's line (five lines, 1.2 to
  /// 2.5 s), the too-slow line, a catch's praise (eight lines, 0.9 to 1.3 s),
  /// a round's success line (six lines, 1.8 to 3.0 s; the last round's 5.1 s).
  double earlyTouchLineSeconds = 2.1;
  double tooSlowLineSeconds = 3.7;
  double praiseLineSeconds = 1.04;
  double roundSuccessLineSeconds = 2.3;
  double lastRoundSuccessLineSeconds = 5.1;
  /// The request for quiet while the room is too loud (4.4 s in English).
  double quietPleaseLineSeconds = 4.4;
  /// From the end of a round's line to the child's tap on the next round's
  /// lantern (a typical value; the game waits for the tap).
  double nextRoundTapSeconds = 1.0;
  /// The narrated tutorial before the first round: its timeline runs 47 s to
  /// the child's first catch, then 8.3 s to the second and 11 s to the test,
  /// about 2 s of catching taken for the child.
  double tutorialSeconds = 68.0;
  /// The screening: its level, and the threshold search where not passed;
  /// the re-instruction before a frequency is screened again (4.8 s in
  /// English), which the tone waits for.
  int screeningLevelDb = 20;
  bool thresholdSearch = true;
  double rescreenLineSeconds = 4.8;
};

/// The game's default settings of each mode.
[[nodiscard]] MethodSettings DefaultSettings(Method method);

}  // namespace simulation
