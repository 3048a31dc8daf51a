// hearing-sim: simulated children taking the hearing test.
//   play    whole tests through the real game, headless
//   run     one session of a method with a listener profile or given thresholds
//   study   many seeded sessions per age group: threshold errors, test time,
//           screening accuracy against the method's rule and a clinical reference
//   replay  a recorded session log played again on a fresh tone list
#include <CLI/CLI.hpp>

#include <unistd.h>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>

#include "audiometry/session_replay.hpp"
#include "audiometry/tone_list.hpp"
#include "base/clock.hpp"
#include "game_sim/game_session.hpp"
#include "platform/core/console.hpp"
#include "play_command.hpp"
#include "simulation/population_file.hpp"
#include "simulation/room.hpp"
#include "simulation/simulated_session.hpp"
#include "simulation/study.hpp"

namespace {

using namespace simulation;

std::string Join(const std::vector<std::string>& names) {
  std::string text;
  for (const auto& n : names) text += (text.empty() ? "" : ", ") + n;
  return text;
}

Method MethodOrThrow(const std::string& name) {
  if (auto m = ParseMethod(name)) return *m;
  throw CLI::ValidationError("--method",
                             "must be classic, quick, functional or screening, not '" + name + "'");
}

// The behaviour a child of `age` answers with: the one named, or its age's
// where the profile has none of its own.
void GiveBehaviour(ListenerProfile& child, const std::string& behaviour, int age) {
  if (!behaviour.empty()) {
    child.behaviour = *BehaviourByName(behaviour, age);
  } else if (child.behaviourByAge) {
    child.behaviour = ChildBehaviourAtAge(age);
  }
}

std::optional<Room> RoomOrThrow(const std::string& text) {
  if (text.empty()) return std::nullopt;
  try {
    return ParseRoom(text);
  } catch (const std::invalid_argument& e) {
    throw CLI::ValidationError("--room",
                               std::string(e.what()) + " (rooms: " + Join(RoomNames()) + ")");
  }
}

ListenerProfile ListenerOrThrow(const std::string& profile, const std::string& thresholds) {
  if (!thresholds.empty()) {
    try {
      return ProfileFromThresholds(thresholds);
    } catch (const std::invalid_argument& e) {
      throw CLI::ValidationError("--thresholds", e.what());
    }
  }
  if (auto p = ProfileByName(profile)) return *p;
  throw CLI::ValidationError(
      "--profile", "unknown profile '" + profile + "' (known: " + Join(ProfileNames()) + ")");
}

// Shares given with "=" must add up to 1, so that a typo does not silently
// change the mix; names without shares share equally.
void CheckShares(const std::string& text, const Population& population) {
  if (text.find('=') == std::string::npos) return;
  double sum = 0.0;
  for (const auto& entry : population) sum += entry.second;
  if (std::abs(sum - 1.0) > 1e-6) {
    std::ostringstream message;
    message << "the shares add up to " << sum << ", not 1";
    throw CLI::ValidationError("--population", message.str());
  }
}

// Opened before the session runs, so that a bad path fails at once.
std::ofstream OpenLog(const std::string& path) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) throw CLI::ValidationError("--log", "cannot write " + path);
  return out;
}

void PrintReports(ORVHearingHelpers::ORVAudioToneList& list) {
  std::cout << "== Summary\n" << list.SummarizeSessionScoreString(false) << "\n";
  std::cout << "== Full report\n" << list.SummarizeSessionScoreString(true) << "\n";
}

// A bar on the terminal, redrawn at most a hundred times.
void Progress(int done, int total) {
  if (!isatty(STDERR_FILENO) || total <= 0) return;
  if (done != total && done % std::max(1, total / 100) != 0) return;
  const int width = 40;
  const int filled = width * done / total;
  std::fprintf(stderr, "\r[%s%s] %d/%d", std::string(filled, '#').c_str(),
               std::string(width - filled, ' ').c_str(), done, total);
  if (done == total) std::fputc('\n', stderr);
}

}  // namespace

// Outside the try below only CLI11's set-up can throw, on a programming error
// (an option added twice) that the first run shows.
// NOLINTNEXTLINE(bugprone-exception-escape)
int main(int argc, char** argv) {
  CLI::App app{"Simulated children taking the hearing test"};
  app.require_subcommand(1);

  std::string method = "classic", profile = "normal", thresholds, logFile, population;
  uint64_t seed = 1;
  int age = 0, sessions = 100;
  bool json = false;

  CLI::App* run = app.add_subcommand("run", "play one session and print its summary and report");
  run->add_option("--method", method, "classic, quick, functional or screening")
      ->capture_default_str();
  run->add_option("--profile", profile, "listener profile: " + Join(ProfileNames()))
      ->capture_default_str();
  run->add_option("--thresholds", thresholds,
                  "true thresholds instead of a profile, e.g. L500=10,R500=35");
  run->add_option("--seed", seed, "seed of the listener and the tone plan")->capture_default_str();
  run->add_option("--age", age, "the child's age in years (0: not entered)")->capture_default_str();
  run->add_option("--log", logFile, "write the session log text to this file");
  std::string behaviour;
  run->add_option("--listener", behaviour,
                  "how the child answers, instead of the behaviour of its age (child): " +
                      Join(BehaviourNames()))
      ->check(CLI::IsMember(BehaviourNames()));

  std::string roomText;
  const std::string roomHelp =
      "the room: quiet, classroom, corridor, a level in dB SPL in every octave band (45), or "
      "levels per band (500=45,1000=40,2000=35,4000=30); its noise masks the child, and the game "
      "holds tones while it is too loud";
  run->add_option("--room", roomText, roomHelp);

  CLI::App* study =
      app.add_subcommand("study", "many sessions per age group: accuracy, test time, screening");
  study->add_option("--method", method, "classic, quick, functional or screening")
      ->capture_default_str();
  auto* profileOpt =
      study->add_option("--profile", profile, "one listener profile for all sessions");
  study
      ->add_option("--population", population,
                   "a mix of profiles whose shares add up to 1, e.g. normal=0.8,mild=0.2 "
                   "(names without shares share equally)")
      ->excludes(profileOpt);
  study->add_option("--sessions", sessions, "number of sessions")
      ->check(CLI::Range(1, 10'000'000))
      ->capture_default_str();
  study->add_option("--seed", seed, "seed of the study")->capture_default_str();
  double spread = kThresholdSpreadDb;
  study->add_option("--spread", spread, "SD (dB) of each child's thresholds around the profile's")
      ->check(CLI::Range(0.0, 30.0))
      ->capture_default_str();
  std::vector<int> studyAges{0, 4, 6, 8};
  study->add_option("--age", studyAges, "age groups in years, one table each (0: not entered)")
      ->delimiter(',')
      ->check(CLI::Range(0, 120))
      ->capture_default_str();
  study
      ->add_option("--listener", behaviour,
                   "how every child answers, instead of the behaviour of its age (child): " +
                       Join(BehaviourNames()))
      ->check(CLI::IsMember(BehaviourNames()));
  std::string populationFile, perChildFile, criterionName;
  study
      ->add_option("--population-file", populationFile,
                   "a CSV of children (header: age,L500,L1000,L2000,L4000,L6000,L8000,R500,...,"
                   "R8000; L3000/R3000 optional; dB HL), one row each: every child tested once, "
                   "one table per age in the file")
      ->excludes(profileOpt)
      ->check(CLI::ExistingFile);
  study->add_option("--per-child", perChildFile,
                    "with --population-file: write one CSV row per child, in the file's order "
                    "(row,age,verdict,reliable,minutes and the measured thresholds)");
  study
      ->add_option("--criterion", criterionName,
                   "the clinical reference: any-25 (any threshold at 500-4000 Hz above 25 dB HL, "
                   "the default) or guideline-20 (above 20 dB HL at 1, 2 or 4 kHz)")
      ->check(CLI::IsMember({"any-25", "guideline-20"}));
  bool verdictByMethodRule = false;
  study->add_flag("--method-rule-first", verdictByMethodRule,
                  "the per-child verdict follows the method's own category rule, not the "
                  "screening guideline's verdict");
  ClinicalCriterion criterion;
  study
      ->add_option("--loss-above", criterion.lossAboveDb,
                   "clinical reference: a loss when a threshold exceeds this (dB HL)")
      ->check(CLI::Range(0.0, 120.0))
      ->capture_default_str();
  study->add_flag("--with-6k-8k", criterion.includeHighFrequencies,
                  "clinical reference: judge 6000 and 8000 Hz too");
  study->add_flag("--json", json, "print each table as one line of JSON");
  study->add_option("--room", roomText,
                    roomHelp + "; each child also plays with the meter off, for comparison");
  bool throughGame = false;
  study->add_flag("--through-game", throughGame,
                  "play every session through the real game scene, headless, instead of "
                  "driving the tone list directly");

  CLI::App* makePopulation = app.add_subcommand(
      "population", "write a population file (CSV) of children drawn from a mix of profiles");
  std::string mix = "normal";
  int count = 1000;
  std::vector<int> populationAges{6};
  bool noHeader = false;
  makePopulation->add_option("--population", mix, "the mix, e.g. normal=0.85,slight-one-sided=0.03")
      ->capture_default_str();
  makePopulation->add_option("--count", count, "children per age")
      ->check(CLI::Range(1, 10'000'000))
      ->capture_default_str();
  makePopulation->add_option("--age", populationAges, "their ages")
      ->delimiter(',')
      ->check(CLI::Range(0, 120))
      ->capture_default_str();
  makePopulation->add_option("--seed", seed, "seed of the draws")->capture_default_str();
  makePopulation
      ->add_option("--spread", spread, "SD (dB) of each child's thresholds around the profile's")
      ->check(CLI::Range(0.0, 30.0))
      ->capture_default_str();
  makePopulation->add_flag("--no-header", noHeader, "leave the header row out (to append)");

  CLI::App* replay =
      app.add_subcommand("replay", "play a recorded session log again and print its results");
  replay->add_option("file", logFile, "session log text file")
      ->required()
      ->check(CLI::ExistingFile);

  hearing_sim::PlayCommandOptions playOptions;
  CLI::App* play = hearing_sim::AddPlayCommand(app, playOptions);

  CLI11_PARSE(app, argc, argv);
  try {
    if (play->parsed()) return hearing_sim::RunPlayCommand(playOptions);
    if (run->parsed()) {
      const MethodSettings settings = DefaultSettings(MethodOrThrow(method));
      ListenerProfile child = ListenerOrThrow(profile, thresholds);
      GiveBehaviour(child, behaviour, age);
      Listener listener(child, seed);
      std::ofstream log;
      if (!logFile.empty()) log = OpenLog(logFile);
      SessionOptions options;
      options.seed = seed;
      options.child.age = age;
      options.room = RoomOrThrow(roomText);
      SessionOutcome outcome = RunSession(settings, listener, options);
      std::cout << "method " << method << ", listener " << listener.Profile().name
                << (behaviour.empty() ? "" : " (" + behaviour + " answers)") << ", seed " << seed
                << ": " << outcome.tonesPlayed << " tones in " << outcome.roundsPlayed
                << " rounds (" << outcome.roundsFailed << " failed and played again), "
                << std::round(outcome.minutes * 10) / 10 << " min\n";
      if (options.room) {
        std::cout << "room " << options.room->Describe() << ": " << outcome.tonesHeld
                  << " tones held for quiet, " << std::round(outcome.heldMinutes * 10) / 10
                  << " min" << (outcome.abandoned ? "; given up: the room stayed too loud" : "")
                  << "\n";
      }
      PrintReports(*outcome.list);
      if (!logFile.empty()) {
        log << outcome.list->SessionLog();
        log.close();
        if (!log) throw std::runtime_error("cannot write " + logFile);
        std::cout << "session log written to " << logFile << "\n";
      }
    } else if (study->parsed()) {
      StudyOptions options;
      options.settings = DefaultSettings(MethodOrThrow(method));
      if (!populationFile.empty()) {
        if (!population.empty())
          throw CLI::ValidationError("--population-file", "is given with --population");
        options.populationFile = ReadPopulationFile(populationFile);
        // One table per age in the file, youngest first.
        studyAges.clear();
        for (const auto& child : options.populationFile) {
          if (std::find(studyAges.begin(), studyAges.end(), child.age) == studyAges.end())
            studyAges.push_back(child.age);
        }
        std::sort(studyAges.begin(), studyAges.end());
      } else {
        if (!perChildFile.empty())
          throw CLI::ValidationError("--per-child", "needs --population-file");
        try {
          options.population = ParsePopulation(population.empty() ? profile : population);
        } catch (const std::invalid_argument& e) {
          throw CLI::ValidationError("--population", e.what());
        }
        if (!population.empty()) CheckShares(population, options.population);
      }
      options.behaviour = behaviour;
      options.verdictByMethodRule = verdictByMethodRule;
      options.sessions = sessions;
      options.seed = seed;
      if (!criterionName.empty()) criterion = *ClinicalCriterion::Named(criterionName);
      options.criterion = criterion;
      options.thresholdSpreadDb = spread;
      options.progress = Progress;
      options.room = RoomOrThrow(roomText);
      if (throughGame && options.room) {
        throw CLI::ValidationError("--room",
                                   "is simulated with the tone list driven directly, not "
                                   "--through-game");
      }
      if (throughGame) {
        // The game's debug lines (every tone and touch) stay out of the tables.
        platform::Console::SetSink([](const platform::ConsoleLine&) {});
        options.play = game_sim::PlaySessionThroughGame;
      }
      if (!json && !behaviour.empty()) std::cout << "listener behaviour: " << behaviour << "\n";
      std::ofstream perChild;
      if (!perChildFile.empty()) {
        perChild.open(perChildFile, std::ios::binary | std::ios::trunc);
        if (!perChild) throw CLI::ValidationError("--per-child", "cannot write " + perChildFile);
      }
      std::vector<ChildRow> rows;
      for (int groupAge : studyAges) {
        options.age = groupAge;
        StudyReport report = RunStudy(options);
        std::cout << (json ? report.ToJson() : report.ToTable());
        std::cout.flush();
        for (auto& row : report.children) rows.push_back(std::move(row));
      }
      if (perChild.is_open()) {
        perChild << PerChildCsv(std::move(rows));
        perChild.close();
        if (!perChild) throw std::runtime_error("cannot write " + perChildFile);
      }
    } else if (makePopulation->parsed()) {
      Population drawFrom;
      try {
        drawFrom = ParsePopulation(mix);
      } catch (const std::invalid_argument& e) {
        throw CLI::ValidationError("--population", e.what());
      }
      std::cout << PopulationCsv(drawFrom, populationAges, count, seed, spread, !noHeader);
    } else if (replay->parsed()) {
      auto list =
          ORVHearingHelpers::ReplaySessionLog(ORVHearingHelpers::ReadSessionLogFile(logFile));
      PrintReports(*list);
      ORVUtilities::Clock::Reset();
    }
  } catch (const CLI::Error& e) {
    return app.exit(e);
  } catch (const std::exception& e) {
    std::cerr << "hearing-sim: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
