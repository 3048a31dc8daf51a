#include "simulation/listener_profile.hpp"

#include <cctype>
#include <cmath>
#include <stdexcept>

#include "audiometry/tone_list.hpp"
#include "standard_normal.hpp"

namespace simulation {
namespace {

using ORVHearingHelpers::EarSide;

constexpr auto kFrequencies = ORVHearingHelpers::ORVAudioToneList::FreqAvailable_HZ;

std::map<int, double> Flat(double level) {
  std::map<int, double> thresholds;
  for (int f : kFrequencies) thresholds[f] = level;
  return thresholds;
}

ListenerProfile Named(std::string name, std::map<int, double> left, std::map<int, double> right) {
  ListenerProfile p;
  p.name = std::move(name);
  p.left = std::move(left);
  p.right = std::move(right);
  return p;
}

std::vector<ListenerProfile> AllProfiles() {
  std::vector<ListenerProfile> all;
  all.push_back(Named("normal", Flat(5), Flat(5)));
  all.push_back(Named("mild", Flat(32), Flat(32)));
  all.push_back(Named("moderate", Flat(50), Flat(50)));
  all.push_back(Named("severe", Flat(75), Flat(75)));
  all.push_back(Named("one-sided", Flat(5), Flat(55)));
  const std::map<int, double> sloping = {{500, 5},   {1000, 5},  {2000, 15}, {3000, 30},
                                         {4000, 45}, {6000, 55}, {8000, 60}};
  all.push_back(Named("high-frequency", sloping, sloping));
  // A conductive loss greatest at the low frequencies, the shape fluid behind
  // the eardrum often gives a young child (typical values).
  const std::map<int, double> rising = {{500, 35},  {1000, 30}, {2000, 15}, {3000, 10},
                                        {4000, 10}, {6000, 10}, {8000, 10}};
  all.push_back(Named("low-frequency", rising, rising));
  // The losses a school screen exists for (shapes as published; the levels
  // are the middle of their ranges, each child scattered around them):
  // slight losses of 16 to 25 dB HL, most of them one-sided and higher at the
  // high frequencies (Niskar et al. 1998, JAMA 279:1071: 14.9 % of 6 to 19
  // year olds over 15 dB HL in an ear, mostly one-sided and slight);
  all.push_back(
      Named("slight-one-sided", Flat(5),
            {{500, 18}, {1000, 20}, {2000, 21}, {3000, 22}, {4000, 23}, {6000, 24}, {8000, 24}}));
  all.push_back(
      Named("slight-two-sided",
            {{500, 19}, {1000, 20}, {2000, 21}, {3000, 22}, {4000, 22}, {6000, 23}, {8000, 23}},
            {{500, 20}, {1000, 21}, {2000, 21}, {3000, 22}, {4000, 23}, {6000, 23}, {8000, 24}}));
  // fluid behind the eardrum: a conductive loss of 15 to 40 dB HL (Cai &
  // McPherson 2016, Int J Audiol: a systematic review of hearing loss with
  // otitis media with effusion), least at 2000 Hz, near the middle ear's
  // resonance (the shape taken: a typical value, not a measurement);
  const std::map<int, double> fluid = {{500, 30},  {1000, 27}, {2000, 20}, {3000, 24},
                                       {4000, 27}, {6000, 30}, {8000, 30}};
  all.push_back(Named("middle-ear-fluid", fluid, fluid));
  all.push_back(Named("middle-ear-fluid-one-sided", Flat(5), fluid));
  // a one-sided sensorineural loss (Bess et al. 1998, Ear Hear 19:339: over
  // half the minimal sensorineural losses of school children one-sided);
  all.push_back(
      Named("one-sided-sensorineural",
            {{500, 40}, {1000, 45}, {2000, 50}, {3000, 55}, {4000, 60}, {6000, 60}, {8000, 60}},
            Flat(5)));
  // a loss at 3 to 6 kHz in one ear (Kruppa, Dieroff & Ising 1995, HNO 43:31:
  // 2.5 % of 6 to 7 year olds one-sided, 1.6 % both ears).
  const std::map<int, double> notch = {{500, 5},   {1000, 5},  {2000, 10}, {3000, 30},
                                       {4000, 35}, {6000, 35}, {8000, 20}};
  all.push_back(Named("high-frequency-one-sided", Flat(5), notch));
  ListenerProfile noisy = Named("noisy", Flat(10), Flat(10));
  noisy.behaviourByAge = false;
  noisy.behaviour.falseAlarmsPerMinute = 6.0;
  noisy.behaviour.response.slopePercentPerDb = 4.0;
  noisy.behaviour.response.ceiling = 0.9;
  noisy.behaviour.reactionLogSigma = 0.6;
  all.push_back(noisy);
  ListenerProfile givesUp = Named("gives-up", Flat(5), Flat(5));
  givesUp.behaviourByAge = false;
  givesUp.behaviour.walkAwayChancePerTone = 0.01;
  givesUp.behaviour.walkAwayTones = 12;
  all.push_back(givesUp);
  ListenerProfile ideal = Named("ideal", Flat(5), Flat(5));
  ideal.behaviour = IdealBehaviour();
  ideal.behaviourByAge = false;
  all.push_back(ideal);
  ListenerProfile random = Named("random-toucher", Flat(5), Flat(5));
  random.behaviour = RandomTouchBehaviour();
  random.behaviourByAge = false;
  all.push_back(random);
  return all;
}

double Interpolated(const std::map<int, double>& thresholds, int freqHz) {
  if (thresholds.empty()) return 0.0;
  const auto upper = thresholds.lower_bound(freqHz);
  if (upper == thresholds.end()) return std::prev(upper)->second;
  if (upper->first == freqHz || upper == thresholds.begin()) return upper->second;
  const auto lower = std::prev(upper);
  const double t = static_cast<double>(freqHz - lower->first) / (upper->first - lower->first);
  return lower->second + t * (upper->second - lower->second);
}

}  // namespace

ListenerProfile IndividualChild(const ListenerProfile& profile, double spreadDb,
                                ORVUtilities::Random& random) {
  if (spreadDb <= 0.0) return profile;
  ListenerProfile child = profile;
  const double partSd = spreadDb / std::sqrt(2.0);
  const double overall = partSd * StandardNormal(random);
  for (auto* ear : {&child.left, &child.right}) {
    for (auto& [freq, threshold] : *ear) threshold += overall + partSd * StandardNormal(random);
  }
  return child;
}

double ListenerProfile::Threshold(EarSide ear, int freqHz) const {
  return Interpolated(ear == EarSide::Left ? left : right, freqHz);
}

std::vector<std::string> ProfileNames() {
  std::vector<std::string> names;
  for (const auto& p : AllProfiles()) names.push_back(p.name);
  return names;
}

std::optional<ListenerProfile> ProfileByName(const std::string& name) {
  for (auto& p : AllProfiles()) {
    if (p.name == name) return p;
  }
  return std::nullopt;
}

ListenerProfile ProfileFromThresholds(const std::string& text) {
  ListenerProfile p;
  p.name = "custom";
  size_t start = 0;
  while (start <= text.size()) {
    const size_t end = std::min(text.find(',', start), text.size());
    const std::string item = text.substr(start, end - start);
    start = end + 1;
    if (item.empty()) {
      if (end == text.size()) break;
      continue;
    }
    const size_t eq = item.find('=');
    const char ear =
        item.empty() ? '\0' : static_cast<char>(std::toupper(static_cast<unsigned char>(item[0])));
    if (eq == std::string::npos || eq < 2 || (ear != 'L' && ear != 'R')) {
      throw std::invalid_argument("threshold '" + item +
                                  "' is not of the form L500=20 or R4000=35");
    }
    try {
      size_t used = 0;
      const int freq = std::stoi(item.substr(1, eq - 1), &used);
      if (used != eq - 1 || freq <= 0) throw std::invalid_argument(item);
      const std::string levelText = item.substr(eq + 1);
      const double level = std::stod(levelText, &used);
      if (used != levelText.size() || !std::isfinite(level)) throw std::invalid_argument(item);
      (ear == 'L' ? p.left : p.right)[freq] = level;
    } catch (const std::logic_error&) {
      throw std::invalid_argument("threshold '" + item +
                                  "' is not of the form L500=20 or R4000=35");
    }
  }
  if (p.left.empty() || p.right.empty()) {
    throw std::invalid_argument("thresholds need at least one value for each ear (L... and R...)");
  }
  return p;
}

}  // namespace simulation
