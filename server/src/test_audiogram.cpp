#include "server/test_audiogram.hpp"

#include <mutex>

#include "assets/localization_tables.hpp"
#include "audiometry/results.hpp"
#include "audiometry/tone_list_static.hpp"
#include "platform/text/localization.hpp"
#include "results/audiogram_svg.hpp"

namespace server {

namespace {

/// The game's own tables in Chinese, made once. The table notes missing
/// terms as it is read, so its readers take turns.
platform::Localization& Chinese(std::unique_lock<std::mutex>& turn) {
  static std::mutex mutex;
  static platform::Localization words = [] {
    platform::Localization made;
    assets::AddLocalizationTables(made);
    made.SetLanguage("Chinese");
    return made;
  }();
  turn = std::unique_lock(mutex);
  return words;
}

}  // namespace

std::string TestAudiogramSvg(const TestRow& test, const std::string& language) {
  // The drawing needs results, and results a list for the child's age (the
  // pass levels follow it); the thresholds are the test's own.
  ORVHearingHelpersStatic::ORVAudioToneListStatic list;
  list.Age = test.age;
  const ORVHearingHelpers::ORVResults results(list, test.frequencies, test.thresholdsLeft,
                                              test.thresholdsRight);
  results::AudiogramSvgOptions options;
  options.highestTestedLevel = test.highestLevel;
  std::unique_lock<std::mutex> turn;
  if (language == "zh") options.words = &Chinese(turn);
  return results::AudiogramSvg(results, options);
}

}  // namespace server
