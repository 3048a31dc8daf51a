#include "simulation/study.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <sstream>
#include <stdexcept>

#include "audiometry/guideline_verdict.hpp"
#include "audiometry/orv_const.hpp"
#include "audiometry/results.hpp"
#include "audiometry/tone_list.hpp"
#include "audiometry/touch_reliability.hpp"
#include "base/random.hpp"
#include "simulation/simulated_session.hpp"

namespace simulation {
namespace {

using ORVHearingHelpers::EarSide;
using ORVHearingHelpers::ORVResults;

struct ErrorSums {
  long count = 0;
  double sum = 0.0, sumSquares = 0.0;
  long within5 = 0, within10 = 0;

  void Add(double error) {
    ++count;
    sum += error;
    sumSquares += error * error;
    within5 += std::fabs(error) <= 5.0 ? 1 : 0;
    within10 += std::fabs(error) <= 10.0 ? 1 : 0;
  }
  [[nodiscard]] ErrorStats Stats(int frequency) const {
    ErrorStats s;
    s.frequency = frequency;
    s.count = count;
    if (count == 0) return s;
    s.mean = sum / count;
    s.sd =
        count > 1 ? std::sqrt(std::max(0.0, (sumSquares - sum * sum / count) / (count - 1))) : 0.0;
    s.within5 = static_cast<double>(within5) / count;
    s.within10 = static_cast<double>(within10) / count;
    return s;
  }
};

bool Passes(ORVResults::ORVHearingLossCategory category) {
  return category == ORVResults::ORVHearingLossCategory::normal ||
         category == ORVResults::ORVHearingLossCategory::normal_age_adjusted;
}

const ListenerProfile& Draw(const Population& population, ORVUtilities::Random& random) {
  double total = 0.0;
  for (const auto& [profile, weight] : population) total += weight;
  double pick = random.NextDouble() * total;
  for (const auto& [profile, weight] : population) {
    if (pick < weight) return profile;
    pick -= weight;
  }
  return population.back().first;
}

std::string Describe(const Population& population) {
  std::ostringstream out;
  for (size_t i = 0; i < population.size(); ++i) {
    out << (i ? "," : "") << population[i].first.name << "=" << population[i].second;
  }
  return out.str();
}

std::string Fixed(double value, int decimals) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
  return buffer;
}

// The q-quantile (0 to 1) by linear interpolation between order statistics.
double Quantile(std::vector<double> values, double q) {
  if (values.empty()) return 0.0;
  std::sort(values.begin(), values.end());
  const double at = q * static_cast<double>(values.size() - 1);
  const auto low = static_cast<std::size_t>(std::floor(at));
  const std::size_t high = std::min(low + 1, values.size() - 1);
  return values[low] + (at - static_cast<double>(low)) * (values[high] - values[low]);
}

std::string Share(int numerator, int denominator) {
  return denominator == 0 ? "n/a" : Fixed(100.0 * numerator / denominator, 1) + "%";
}

}  // namespace

Population ParsePopulation(const std::string& text) {
  Population population;
  std::stringstream items(text);
  std::string item;
  while (std::getline(items, item, ',')) {
    if (item.empty()) continue;
    const size_t eq = item.find('=');
    const std::string name = item.substr(0, eq);
    auto profile = ProfileByName(name);
    if (!profile) throw std::invalid_argument("unknown profile '" + name + "'");
    double weight = 1.0;
    if (eq != std::string::npos) {
      try {
        size_t used = 0;
        weight = std::stod(item.substr(eq + 1), &used);
        if (used != item.size() - eq - 1) throw std::invalid_argument(item);
      } catch (const std::logic_error&) {
        throw std::invalid_argument("share of '" + name + "' is not a number: " + item);
      }
      if (!(weight > 0.0) || !std::isfinite(weight)) {
        throw std::invalid_argument("share of '" + name + "' must be positive: " + item);
      }
    }
    population.emplace_back(std::move(*profile), weight);
  }
  if (population.empty()) throw std::invalid_argument("the population names no profile");
  return population;
}

std::string PopulationCsv(const Population& population, const std::vector<int>& ages, int count,
                          uint64_t seed, double spreadDb, bool header) {
  static constexpr int kFreqs[] = {500, 1000, 2000, 3000, 4000, 6000, 8000};
  std::string text;
  if (header) {
    text = "age";
    for (const char* ear : {"L", "R"}) {
      for (int f : kFreqs) text += std::string(",") + ear + std::to_string(f);
    }
    text += "\n";
  }
  ORVUtilities::Random draw(seed);
  for (int age : ages) {
    for (int i = 0; i < count; ++i) {
      const ListenerProfile child = IndividualChild(Draw(population, draw), spreadDb, draw);
      text += std::to_string(age);
      for (EarSide ear : {EarSide::Left, EarSide::Right}) {
        for (int f : kFreqs) text += "," + Fixed(child.Threshold(ear, f), 1);
      }
      text += "\n";
    }
  }
  return text;
}

Population WithBehaviour(Population population, const ResponseBehaviour& behaviour) {
  for (auto& [profile, weight] : population) profile.behaviour = behaviour;
  return population;
}

void ScreeningCounts::Add(bool truthPasses, bool screenPasses) {
  (truthPasses ? truePass : trueRefer) += 1;
  if (truthPasses && screenPasses) ++correctPass;
  if (!truthPasses && !screenPasses) ++correctRefer;
}

double ScreeningCounts::Sensitivity() const {
  return trueRefer == 0 ? std::nan("") : static_cast<double>(correctRefer) / trueRefer;
}

double ScreeningCounts::Specificity() const {
  return truePass == 0 ? std::nan("") : static_cast<double>(correctPass) / truePass;
}

namespace {

bool HearsNormally(const ListenerProfile& profile) {
  for (int f : ORVHearingHelpers::ORVAudioToneList::FreqAvailable_HZ) {
    for (EarSide ear : {EarSide::Left, EarSide::Right}) {
      if (profile.Threshold(ear, f) > ORVUtilities::ORVConst::passDB) return false;
    }
  }
  return true;
}

// Which part of the method's rule lets a clinical loss pass, judged on the
// true thresholds; nothing when the rule refers it.
int LossesByRule::*RuleThatPasses(const ORVResults& truth, const ListenerProfile& profile,
                                  const ClinicalCriterion& criterion) {
  if (!Passes(truth.HLCategoryOverall)) return nullptr;
  std::vector<int> tested;
  for (int f : criterion.Frequencies()) {
    if (std::find(truth.ThresholdsFreq.begin(), truth.ThresholdsFreq.end(), f) !=
        truth.ThresholdsFreq.end()) {
      tested.push_back(f);
    }
  }
  if (tested.empty() || !criterion.IsLoss(profile, tested)) {
    return &LossesByRule::untestedFrequencies;
  }
  if (std::max(truth.PTA4_Left, truth.PTA4_Right) <= ORVUtilities::ORVConst::passDB) {
    return &LossesByRule::averageHidesLoss;
  }
  return &LossesByRule::ageAdjustedPassLevel;
}

}  // namespace

StudyReport RunStudy(const StudyOptions& options) {
  if (options.population.empty() && options.populationFile.empty())
    throw std::invalid_argument("the population names no profile");
  StudyReport report;
  report.method = to_string(options.settings.method);
  report.population = Describe(options.population);
  report.criterion = options.criterion.Describe();
  if (options.room) {
    if (options.play)
      throw std::invalid_argument("a room is simulated with the tone list driven directly");
    report.room = options.room->Describe();
  }
  std::vector<const PopulationChild*> fileChildren;
  for (const PopulationChild& child : options.populationFile) {
    if (child.age == options.age) fileChildren.push_back(&child);
  }
  const bool fromFile = !options.populationFile.empty();
  const int sessions = fromFile ? static_cast<int>(fileChildren.size()) : options.sessions;
  report.sessions = sessions;
  report.age = options.age;
  if (fromFile) report.population = "file (" + std::to_string(sessions) + " children of this age)";
  std::vector<double> allMinutes;
  std::vector<double> falseTouchRates;
  long catchReleases = 0;

  const auto [lowestLevel, highestLevel] =
      std::minmax_element(options.settings.levels.begin(), options.settings.levels.end());
  ORVUtilities::Random draw(options.seed);
  std::map<int, ErrorSums> byFrequency;
  ErrorSums overall, inRange;
  long tones = 0;
  double minutes = 0.0;
  int withResults = 0;
  for (int i = 0; i < sessions; ++i) {
    ListenerProfile profile =
        fromFile ? fileChildren[static_cast<std::size_t>(i)]->profile
                 : IndividualChild(Draw(options.population, draw), options.thresholdSpreadDb, draw);
    if (!options.behaviour.empty()) {
      if (auto b = BehaviourByName(options.behaviour, options.age)) profile.behaviour = *b;
    } else if (profile.behaviourByAge) {
      profile.behaviour = ChildBehaviourAtAge(options.age);
    }
    const uint64_t index =
        fromFile ? static_cast<uint64_t>(fileChildren[static_cast<std::size_t>(i)]->row)
                 : static_cast<uint64_t>(i);
    const uint64_t seed = options.seed * 1'000'003ULL + index;
    Listener listener(profile, seed);
    SessionOptions session;
    session.seed = seed;
    session.child.age = options.age;
    session.room = options.room;
    const SessionOutcome outcome = options.play ? options.play(options.settings, listener, session)
                                                : RunSession(options.settings, listener, session);
    tones += outcome.tonesPlayed;
    minutes += outcome.minutes;
    allMinutes.push_back(outcome.minutes);
    std::optional<SessionOutcome> unheld;
    if (options.room) {
      report.tonesHeld += outcome.tonesHeld;
      report.heldMinutes += outcome.heldMinutes;
      report.abandoned += outcome.abandoned ? 1 : 0;
      if (outcome.results && !outcome.results->NoiseAffectedFreqs.empty()) ++report.noiseFlagged;
      // The same child in the same room with the meter off.
      Listener again(profile, seed);
      session.holdWhileTooLoud = false;
      unheld = RunSession(options.settings, again, session);
    }

    // The listener's true category, over the frequencies this session tests.
    std::vector<int> freqs =
        outcome.results ? outcome.results->ThresholdsFreq : outcome.list->FreqList;
    std::vector<int> left, right;
    for (int f : freqs) {
      left.push_back(static_cast<int>(std::lround(profile.Threshold(EarSide::Left, f))));
      right.push_back(static_cast<int>(std::lround(profile.Threshold(EarSide::Right, f))));
    }
    const ORVResults truth(*outcome.list, freqs, left, right);
    const bool screenedPass = outcome.results && Passes(outcome.results->HLCategoryOverall);
    const bool verdictPass =
        outcome.results && ORVHearingHelpers::GuidelineVerdictOf(*outcome.results).outcome ==
                               ORVHearingHelpers::GuidelineVerdict::Outcome::pass;
    report.ownRule.Add(Passes(truth.HLCategoryOverall), screenedPass);
    const bool clinicalLoss = options.criterion.IsLoss(profile);
    report.clinical.Add(!clinicalLoss, screenedPass);
    report.guideline.Add(!clinicalLoss, verdictPass);
    const auto touches = outcome.list ? ORVHearingHelpers::TouchReliabilityOf(outcome.list->ListLog,
                                                                              outcome.list->Age)
                                      : ORVHearingHelpers::TouchReliability{};
    // From the log, which the game's play fills as the direct one does.
    catchReleases += touches.catchReleases;
    const bool reliable = touches.Reliable();
    if (!reliable) ++report.unreliable;
    if (touches.Judged()) falseTouchRates.push_back(touches.FalseTouchRate());
    if (fromFile) {
      ChildRow row;
      row.row = fileChildren[static_cast<std::size_t>(i)]->row;
      row.age = options.age;
      row.refer = !(options.verdictByMethodRule ? screenedPass : verdictPass);
      row.reliable = reliable;
      row.minutes = outcome.minutes;
      if (outcome.results) {
        const ORVResults& r = *outcome.results;
        for (EarSide ear : {EarSide::Left, EarSide::Right}) {
          for (std::size_t k = 0; k < r.ThresholdsFreq.size(); ++k) {
            row.thresholds.emplace_back(
                (ear == EarSide::Left ? "L" : "R") + std::to_string(r.ThresholdsFreq[k]),
                ear == EarSide::Left ? r.ThresholdsLeft[k] : r.ThresholdsRight[k]);
          }
        }
      }
      report.children.push_back(std::move(row));
    }
    if (unheld) {
      const bool unheldPass = unheld->results && Passes(unheld->results->HLCategoryOverall);
      report.ownRuleWithoutHold.Add(Passes(truth.HLCategoryOverall), unheldPass);
      report.clinicalWithoutHold.Add(!clinicalLoss, unheldPass);
    }
    if (clinicalLoss) {
      PassedLosses& passed = report.passedLosses;
      if (const auto rule = RuleThatPasses(truth, profile, options.criterion)) {
        ++(passed.onTrueThresholds.*rule);
        if (screenedPass) ++(passed.byTheTest.*rule);
      } else if (screenedPass) {
        ++passed.measurement;
      }
    }
    if (HearsNormally(profile)) {
      ++report.normalHearing;
      if (outcome.results &&
          outcome.results->HLCategoryOverall == ORVResults::ORVHearingLossCategory::severe) {
        ++report.normalHearingSevere;
      }
    }

    if (outcome.results) {
      ++withResults;
      const ORVResults& r = *outcome.results;
      for (size_t k = 0; k < r.ThresholdsFreq.size(); ++k) {
        for (EarSide ear : {EarSide::Left, EarSide::Right}) {
          const int estimate = ear == EarSide::Left ? r.ThresholdsLeft[k] : r.ThresholdsRight[k];
          if (estimate == ORVResults::NoThreshold) {
            ++report.missingThresholds;
            continue;
          }
          const double trueThreshold = profile.Threshold(ear, r.ThresholdsFreq[k]);
          const double error = estimate - trueThreshold;
          byFrequency[r.ThresholdsFreq[k]].Add(error);
          overall.Add(error);
          if (lowestLevel != options.settings.levels.end() && trueThreshold >= *lowestLevel &&
              trueThreshold <= *highestLevel) {
            inRange.Add(error);
          }
        }
      }
    }
    if (options.progress) options.progress(i + 1, sessions);
  }
  for (const auto& [freq, sums] : byFrequency) report.byFrequency.push_back(sums.Stats(freq));
  report.overall = overall.Stats(0);
  report.inRange = inRange.Stats(0);
  if (sessions > 0) {
    report.meanTones = static_cast<double>(tones) / sessions;
    report.meanMinutes = minutes / sessions;
    report.shareWithResults = static_cast<double>(withResults) / sessions;
    report.meanCatchReleases = static_cast<double>(catchReleases) / sessions;
    report.medianMinutes = Quantile(allMinutes, 0.5);
    report.p90Minutes = Quantile(allMinutes, 0.9);
    report.falseTouchRateQuantiles = {
        Quantile(falseTouchRates, 0.5), Quantile(falseTouchRates, 0.9),
        Quantile(falseTouchRates, 0.97), Quantile(falseTouchRates, 0.99)};
  }
  return report;
}

std::string StudyReport::ToTable() const {
  std::ostringstream out;
  out << "method " << method << ", population " << population << ", age "
      << (age == 0 ? std::string("not entered") : std::to_string(age)) << ", " << sessions
      << " sessions\n";
  out << "  freq    n     mean     sd  <=5dB  <=10dB\n";
  auto row = [&out](const std::string& label, const ErrorStats& s) {
    char line[128];
    std::snprintf(line, sizeof line, "%6s %5ld %+8.2f %6.2f %5.1f%% %6.1f%%\n", label.c_str(),
                  s.count, s.mean, s.sd, 100.0 * s.within5, 100.0 * s.within10);
    out << line;
  };
  for (const auto& s : byFrequency) row(std::to_string(s.frequency), s);
  row("all", overall);
  row("range", inRange);
  out << "  missing thresholds: " << missingThresholds << "\n";
  out << "  tones per session: " << Fixed(meanTones, 1) << ", test time: " << Fixed(meanMinutes, 2)
      << " min (median " << Fixed(medianMinutes, 2) << ", 90th percentile " << Fixed(p90Minutes, 2)
      << "), sessions with results: " << Fixed(100.0 * shareWithResults, 1) << "%\n";
  if (meanCatchReleases > 0)
    out << "  releases without a tone per session: " << Fixed(meanCatchReleases, 1) << "\n";
  auto screening = [&out](const std::string& label, const ScreeningCounts& c) {
    out << "  " << label << ": sensitivity " << Share(c.correctRefer, c.trueRefer) << " ("
        << c.correctRefer << "/" << c.trueRefer << "), specificity "
        << Share(c.correctPass, c.truePass) << " (" << c.correctPass << "/" << c.truePass << ")\n";
  };
  screening("screening, method's own category of the true thresholds", ownRule);
  screening("screening, clinical reference (" + criterion + ")", clinical);
  screening("guideline verdict (shown first), clinical reference", guideline);
  const auto& q = falseTouchRateQuantiles;
  out << "  tests marked not reliable: " << Share(unreliable, sessions) << " (" << unreliable << "/"
      << sessions << "); false touches per release: median " << Fixed(q[0], 3) << ", 90th "
      << Fixed(q[1], 3) << ", 97th " << Fixed(q[2], 3) << ", 99th percentile " << Fixed(q[3], 3)
      << "\n";
  const PassedLosses& p = passedLosses;
  out << "  clinical losses passed by the test: " << (clinical.trueRefer - clinical.correctRefer)
      << " of " << clinical.trueRefer << "\n";
  auto byRule = [&out](const std::string& label, const LossesByRule& r) {
    out << "  " << label << ": frequencies not tested " << r.untestedFrequencies
        << ", average hides the loss " << r.averageHidesLoss << ", age-adjusted pass level "
        << r.ageAdjustedPassLevel << "\n";
  };
  byRule("passed by the method's rule even on true thresholds", p.onTrueThresholds);
  byRule("of these, passed by the test too", p.byTheTest);
  out << "  referred by the rule on true thresholds, passed by the test: " << p.measurement << "\n";
  out << "  normal-hearing children labelled severe: " << Share(normalHearingSevere, normalHearing)
      << " (" << normalHearingSevere << "/" << normalHearing << ")\n";
  if (room) {
    const long played = static_cast<long>(std::lround(meanTones * sessions));
    out << "  room " << *room << "\n";
    out << "  the game held " << Share(static_cast<int>(tonesHeld), static_cast<int>(played))
        << " of tones for quiet (" << tonesHeld << "/" << played << "), "
        << Fixed(sessions > 0 ? heldMinutes / sessions : 0.0, 2)
        << " min per test; tests given up in a room that stayed too loud: " << abandoned
        << "; results that say noise may have affected a frequency: " << noiseFlagged << "\n";
    screening("with the pause, clinical reference", clinical);
    screening("without the pause (meter off), clinical reference", clinicalWithoutHold);
    screening("without the pause (meter off), method's own category", ownRuleWithoutHold);
  }
  return out.str();
}

std::string StudyReport::ToJson() const {
  auto number = [](double v) { return std::isfinite(v) ? Fixed(v, 4) : std::string("null"); };
  auto stats = [&number](const ErrorStats& s) {
    return "{\"frequency\":" + std::to_string(s.frequency) +
           ",\"count\":" + std::to_string(s.count) + ",\"mean\":" + number(s.mean) +
           ",\"sd\":" + number(s.sd) + ",\"within5\":" + number(s.within5) +
           ",\"within10\":" + number(s.within10) + "}";
  };
  auto screening = [&number](const ScreeningCounts& c) {
    return "{\"sensitivity\":" + number(c.Sensitivity()) +
           ",\"specificity\":" + number(c.Specificity()) +
           ",\"truePass\":" + std::to_string(c.truePass) +
           ",\"trueRefer\":" + std::to_string(c.trueRefer) +
           ",\"correctPass\":" + std::to_string(c.correctPass) +
           ",\"correctRefer\":" + std::to_string(c.correctRefer) + "}";
  };
  auto byRule = [](const LossesByRule& r) {
    return "{\"untestedFrequencies\":" + std::to_string(r.untestedFrequencies) +
           ",\"averageHidesLoss\":" + std::to_string(r.averageHidesLoss) +
           ",\"ageAdjustedPassLevel\":" + std::to_string(r.ageAdjustedPassLevel) + "}";
  };
  const PassedLosses& p = passedLosses;
  std::ostringstream out;
  out << "{\"method\":\"" << method << "\",\"population\":\"" << population << "\",\"age\":" << age
      << ",\"criterion\":\"" << criterion << "\",\"sessions\":" << sessions << ",\"byFrequency\":[";
  for (size_t i = 0; i < byFrequency.size(); ++i) out << (i ? "," : "") << stats(byFrequency[i]);
  out << "],\"overall\":" << stats(overall) << ",\"inRange\":" << stats(inRange)
      << ",\"missingThresholds\":" << missingThresholds << ",\"meanTones\":" << number(meanTones)
      << ",\"meanMinutes\":" << number(meanMinutes)
      << ",\"medianMinutes\":" << number(medianMinutes) << ",\"p90Minutes\":" << number(p90Minutes)
      << ",\"meanCatchReleases\":" << number(meanCatchReleases)
      << ",\"shareWithResults\":" << number(shareWithResults)
      << ",\"ownRule\":" << screening(ownRule) << ",\"clinical\":" << screening(clinical)
      << ",\"guideline\":" << screening(guideline) << ",\"unreliable\":" << unreliable
      << ",\"falseTouchRate\":{\"p50\":" << number(falseTouchRateQuantiles[0])
      << ",\"p90\":" << number(falseTouchRateQuantiles[1])
      << ",\"p97\":" << number(falseTouchRateQuantiles[2])
      << ",\"p99\":" << number(falseTouchRateQuantiles[3]) << "}"
      << ",\"passedLosses\":{\"onTrueThresholds\":" << byRule(p.onTrueThresholds)
      << ",\"byTheTest\":" << byRule(p.byTheTest) << ",\"measurement\":" << p.measurement
      << "},\"normalHearing\":" << normalHearing
      << ",\"normalHearingSevere\":" << normalHearingSevere;
  if (room) {
    out << ",\"room\":{\"description\":\"" << *room << "\",\"tonesHeld\":" << tonesHeld
        << ",\"heldMinutes\":" << number(heldMinutes) << ",\"abandoned\":" << abandoned
        << ",\"noiseFlagged\":" << noiseFlagged
        << ",\"clinicalWithoutHold\":" << screening(clinicalWithoutHold)
        << ",\"ownRuleWithoutHold\":" << screening(ownRuleWithoutHold) << "}";
  }
  out << "}\n";
  return out.str();
}

}  // namespace simulation

namespace simulation {

std::string PerChildCsv(std::vector<ChildRow> rows) {
  std::sort(rows.begin(), rows.end(),
            [](const ChildRow& a, const ChildRow& b) { return a.row < b.row; });
  bool with3000 = false;
  for (const ChildRow& row : rows) {
    for (const auto& [name, value] : row.thresholds) with3000 = with3000 || name == "L3000";
  }
  std::vector<std::string> columns;
  for (const char* ear : {"L", "R"}) {
    for (int f : {500, 1000, 2000, 3000, 4000, 6000, 8000}) {
      if (f != 3000 || with3000) columns.push_back(ear + std::to_string(f));
    }
  }
  std::string text = "row,age,verdict,reliable,minutes";
  for (const auto& c : columns) text += "," + c;
  text += "\n";
  for (const ChildRow& row : rows) {
    text += std::to_string(row.row) + "," + std::to_string(row.age) + "," +
            (row.refer ? "refer" : "pass") + "," + (row.reliable ? "yes" : "no") + "," +
            Fixed(row.minutes, 2);
    for (const auto& c : columns) {
      text += ",";
      for (const auto& [name, value] : row.thresholds) {
        if (name != c) continue;
        text += value == ORVResults::NoThreshold ? std::string("none") : std::to_string(value);
      }
    }
    text += "\n";
  }
  return text;
}

}  // namespace simulation
