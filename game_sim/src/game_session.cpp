#include "game_sim/game_session.hpp"

#include <stdlib.h>

#include <filesystem>
#include <stdexcept>
#include <string>

#include "base/clock.hpp"
#include "game_sim/headless_play.hpp"
#include "platform/core/app.hpp"
#include "platform/core/console.hpp"
#include "platform/headless/headless_backend.hpp"

namespace game_sim {

namespace {

// The clips are synthesized once: every session plays the same ones.
const game::MinimalSceneClips& Clips() {
  static const game::MinimalSceneClips clips = SimulationClips();
  return clips;
}

// A new empty folder of the session's own: the system names it, so sessions
// on several threads (a study) never share one.
std::filesystem::path FreshFolder() {
  std::string name = (std::filesystem::temp_directory_path() / "hearing-sim-game-XXXXXX").string();
  if (::mkdtemp(name.data()) == nullptr) {
    throw std::runtime_error("a session through the game has no folder for its data: " + name);
  }
  return name;
}

}  // namespace

simulation::SessionOutcome PlaySessionThroughGame(const simulation::MethodSettings& settings,
                                                  simulation::Listener& listener,
                                                  const simulation::SessionOptions& options) {
  ChildOptions child;
  child.method = settings.method;
  child.profile = listener.Profile();
  child.seed = options.seed;
  child.tester = options.child;

  const std::filesystem::path folder = FreshFolder();
  simulation::SessionOutcome outcome;
  {
    platform::headless::HeadlessConfig config = platform::headless::DefaultHeadlessConfig();
    config.fileRoot = folder;
    config.wallClockStart = options.start.ToUniversalTime();
    platform::headless::HeadlessBackend backend(config);
    platform::AppConfig appConfig = platform::DefaultAppConfig();
    appConfig.seed = options.seed;
    platform::App app(backend.Boundary(), appConfig);
    const PlayOutcome played = PlayWholeTests(app, child, Clips());
    if (!played.tests.empty() && played.tests.front().list) {
      const PlayedTest& test = played.tests.front();
      outcome.list = test.list;
      outcome.tonesPlayed = test.tonesPlayed;
      outcome.roundsPlayed = test.roundsStarted;
      outcome.roundsFailed = test.roundsFailed;
      outcome.minutes = test.minutes;
      try {
        outcome.results = test.list->ResultsAvailable() ? test.list->GetResults() : nullptr;
      } catch (const std::runtime_error&) {
        outcome.results = nullptr;
      }
    }
  }
  ORVUtilities::Clock::Reset();
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
  if (!outcome.list) {
    throw std::runtime_error("a session through the game did not finish (seed " +
                             std::to_string(options.seed) + ")");
  }
  return outcome;
}

}  // namespace game_sim
