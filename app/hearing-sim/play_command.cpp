#include "play_command.hpp"

#include <chrono>
#include <cmath>
#include <iostream>
#include <optional>
#include <set>

#include "base/date_time.hpp"
#include "game_sim/headless_play.hpp"
#include "platform/core/app.hpp"
#include "platform/core/console.hpp"
#include "platform/headless/headless_backend.hpp"
#include "platform/store/store.hpp"
#include "results/archive_results.hpp"
#include "simulation/listener_profile.hpp"
#include "simulation/screening_method.hpp"

namespace hearing_sim {

CLI::App* AddPlayCommand(CLI::App& app, PlayCommandOptions& o) {
  CLI::App* play = app.add_subcommand(
      "play", "whole tests through the game, title screen to results, on the game's data folder");
  play->add_option("--method", o.method, "classic, quick, functional or screening")
      ->check(CLI::IsMember({"classic", "quick", "functional", "screening"}))
      ->capture_default_str();
  auto* profile =
      play->add_option("--profile", o.profile, "listener profile")->capture_default_str();
  play->add_option("--thresholds", o.thresholds,
                   "true thresholds instead of a profile, e.g. L500=10,R500=35")
      ->excludes(profile);
  play->add_option("--seed", o.seed, "seed of the children and the game")->capture_default_str();
  play->add_option("--age", o.age, "the children's age in years (0: not entered)")
      ->check(CLI::Range(0, 120))
      ->capture_default_str();
  play->add_option("--id", o.id,
                   "the child's ID as the screener types it (default: sim- and the seed)");
  play->add_option("--gender", o.gender, "the child's gender as the screener types it");
  play->add_option("--sessions", o.sessions, "tests one after another, as on one tablet")
      ->check(CLI::Range(1, 10'000))
      ->capture_default_str();
  play->add_flag("--report", o.report, "print each test's full report");
  return play;
}

namespace {

/// How many of the `played` sessions the archive in `folder` holds.
int ArchivedOf(const std::filesystem::path& folder, const std::set<std::string>& played) {
  using results::ArchiveResults;
  platform::StoreOptions options = platform::DefaultStoreOptions();
  options.access = platform::StoreAccess::ReadOnly;
  try {
    const platform::SaveStore store(folder, options);
    std::set<std::string> found;
    const int bound = ArchiveResults::EntriesBound(store);
    for (int n = 0; n < bound; ++n) {
      if (const auto guid = ArchiveResults::EntrySessionGuid(store, n);
          guid && played.count(*guid)) {
        found.insert(*guid);
      }
    }
    return static_cast<int>(found.size());
  } catch (const std::exception& e) {
    std::cerr << "hearing-sim play: the archive cannot be read back: " << e.what() << "\n";
    return 0;
  }
}

}  // namespace

int RunPlayCommand(const PlayCommandOptions& o) {
  game_sim::ChildOptions child;
  child.method = *simulation::ParseMethod(o.method);
  if (!o.thresholds.empty()) {
    child.profile = simulation::ProfileFromThresholds(o.thresholds);
  } else if (auto named = simulation::ProfileByName(o.profile)) {
    child.profile = *named;
  } else {
    std::cerr << "hearing-sim play: unknown profile '" << o.profile << "'\n";
    return 2;
  }
  // A child answers as children of its age do, where its profile has no way of its own.
  if (child.profile.behaviourByAge) {
    child.profile.behaviour = simulation::ChildBehaviourAtAge(o.age);
  }
  child.seed = o.seed;
  child.tester = {o.id, o.age, o.gender};
  child.sessions = o.sessions;
  // Each test is printed as it ends: a thousand tests keep no thousand lists.
  child.keepToneLists = false;
  int number = 0;
  std::set<std::string> played;  // the sessions' GUIDs, to find them in the archive
  child.onTestEnd = [&](const game_sim::PlayedTest& test) {
    ++number;
    played.insert(test.list->SessionGuid.ToString());
    std::cout << "test " << number << " of " << o.sessions << ": method " << o.method
              << ", listener " << child.profile.name << ", seed "
              << o.seed + static_cast<uint64_t>(number - 1) << ": " << test.tonesPlayed
              << " tones in " << test.roundsStarted << " rounds (" << test.roundsFailed
              << " failed and played again), " << std::round(test.minutes * 10) / 10
              << " min of game time\n";
    // Headed as hearing-sim run heads them.
    std::cout << "== Summary\n" << test.list->SummarizeSessionScoreString(false) << "\n";
    if (o.report) {
      std::cout << "== Full report\n" << test.list->SummarizeSessionScoreString(true) << "\n";
    }
    std::cout.flush();
  };

  // The game's debug lines (every tone and touch) stay out of the summaries.
  platform::Console::SetSink([](const platform::ConsoleLine& line) {
    if (line.level != platform::LogLevel::Info) std::cerr << line.text << "\n";
  });
  platform::headless::HeadlessConfig config = platform::headless::DefaultHeadlessConfig();
  config.fileRoot = platform::UserDataFolder("hearing-game");
  // As the game does: a folder another program writes to is refused before
  // anything is played, and the game's store shares this one's lock.
  std::optional<platform::SaveStore> dataFolder;
  try {
    platform::StoreOptions store = platform::DefaultStoreOptions();
    store.readOnlyWhenUnwritable = true;
    dataFolder.emplace(config.fileRoot, store);
  } catch (const platform::StoreError& e) {
    std::cerr << "hearing-sim play: " << e.what() << "\n";
    return 1;
  }
  config.wallClockStart = ORVUtilities::DateTime::Now();
  platform::headless::HeadlessBackend backend(config);
  platform::AppConfig appConfig = platform::DefaultAppConfig();
  appConfig.seed = o.seed;
  platform::App app(backend.Boundary(), appConfig);

  const game_sim::PlayOutcome outcome = game_sim::PlayWholeTests(app, child);
  std::cout << "settings and archive in " << config.fileRoot.string() << "\n";
  int status = 0;
  if (!outcome.problem.empty()) {
    std::cerr << "hearing-sim play: test " << outcome.tests.size() + 1
              << " did not finish: " << outcome.problem << "\n";
    status = 1;
  }
  // What counts is what the archive holds, read back as another program would.
  const int archived = ArchivedOf(config.fileRoot, played);
  std::cout << archived << " of " << number << (number == 1 ? " test" : " tests") << " archived in "
            << (config.fileRoot / results::ArchiveResults::ArchiveFileName).string() << "\n";
  if (archived < number) {
    std::cerr << "hearing-sim play: only " << archived << " of " << number
              << (number == 1 ? " test was" : " tests were") << " archived"
              << (dataFolder->Access() == platform::StoreAccess::ReadOnly
                      ? " (the data folder cannot be written)"
                      : " (the reasons are above)")
              << "\n";
    status = 1;
  }
  std::cout.flush();
  return status;
}

}  // namespace hearing_sim
