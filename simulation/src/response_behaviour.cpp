#include "simulation/response_behaviour.hpp"

#include <algorithm>
#include <cmath>

namespace simulation {

ResponseBehaviour ChildLikeBehaviour() {
  ResponseBehaviour b;
  // Lapses: 6 % of clearly audible tones missed (typical value for children
  // of 4 to 8). Children lapse more often than adults: Manning, Jones, Dekker
  // & Pellicano 2018, Atten Percept Psychophys (more errors on easy catch
  // trials at 6 to 9 years than in adults); Witton, Talcott & Henning 2017,
  // PeerJ 5:e3231 (lapses raise and scatter children's threshold estimates).
  b.response.ceiling = 0.94;
  // Touches without a tone are placed in time below (stray and cued taps), so
  // the curve itself does not guess.
  b.response.floor = 0.0;
  // Slope at threshold 6 %/dB (typical value; 5 to 7 %/dB taken for children).
  // Children's psychometric functions are shallower than adults': Allen &
  // Wightman 1994, J Speech Hear Res 37:205 (tones in noise, 3 to 5 years);
  // Buss, Hall & Grose 2009, JASA 125:1050 (pure-tone intensity
  // discrimination, 5 to 9 years).
  b.response.slopePercentPerDb = 6.0;
  // Stray touches: 1 a minute (typical value), with the release-cued taps
  // below about 2 a minute at the game's pace.
  b.falseAlarmsPerMinute = 1.0;
  // One release in twenty draws a tap 1 to 2.5 s later whatever the tone: the
  // moment a tone usually comes (typical value; no published figure).
  b.cuedTapChance = 0.05;
  // Reaction time: a median of 650 ms and a log SD of 0.4 (typical values for
  // a tap on a screen). Children answer more slowly and more variably than
  // adults and speed up through childhood (Kail 1991, Psychol Bull 109:490).
  b.reactionMedianMs = 650.0;
  b.reactionLogSigma = 0.4;
  // 350 ms slower at threshold (typical value, 300 to 400 ms). Simple reaction
  // time grows as a tone nears threshold (Chocholle 1940); its sensory part
  // falls as sound pressure to the power -0.3 (Kohfeld, Santee & Wallace
  // 1981, Percept Psychophys 29:535): a factor e every 20 / (0.3 ln 10) =
  // 29 dB above threshold.
  b.reactionSlowingAtThresholdMs = 350.0;
  b.reactionSlowingFalloffDb = 29.0;
  return b;
}

namespace {

/// The ages the table gives, and each parameter at them (4, 6, 8, 10 and over).
constexpr double kAges[] = {4, 6, 8, 10};

double AtAge(int age, const double (&values)[4]) {
  const double a = age <= 0 ? 6.0 : std::clamp(static_cast<double>(age), kAges[0], kAges[3]);
  for (int i = 0; i < 3; ++i) {
    if (a <= kAges[i + 1]) {
      const double t = (a - kAges[i]) / (kAges[i + 1] - kAges[i]);
      return values[i] + t * (values[i + 1] - values[i]);
    }
  }
  return values[3];
}

// Simple acoustic reaction time (key press), falling as a power of age: 465 ms
// at 5 years, 190 ms at 15 ("The development of simple acoustic reaction time
// in normal children", Dev Med Child Neurol 1984;26:490-494: linear in a
// log-log plot, adult at 16).
double SimpleAcousticReactionMs(double age) {
  const double exponent = std::log(190.0 / 465.0) / std::log(15.0 / 5.0);
  return 465.0 * std::pow(age / 5.0, exponent);
}

}  // namespace

ResponseBehaviour ChildBehaviourAtAge(int age) {
  ResponseBehaviour b;
  const double years = age <= 0 ? 6.0 : std::clamp(static_cast<double>(age), 4.0, 10.0);
  // Lapses (tones clearly heard, not answered): 10, 6, 4, 3 % at 4, 6, 8, 10+.
  // Bonino, Ramsey, McTee & Vance 2019, Am J Audiol 28:560 (a play response
  // to a clearly audible tone at 2 to 7 years: hit rate 0.88 to 1.0, mean
  // 0.94, better with age); Manning, Jones, Dekker & Pellicano 2018, Atten
  // Percept Psychophys (more errors on easy catch trials at 6 to 9
  // than adults). The values per age are an assumption around those figures.
  b.response.ceiling = 1.0 - AtAge(age, {0.10, 0.06, 0.04, 0.03});
  b.response.floor = 0.0;  // touches without a tone are placed in time below
  // Slope at threshold 5, 6, 7, 8 %/dB (assumption): children's curves are
  // shallower than adults' (Allen & Wightman 1994, J Speech Hear Res 37:205, at
  // 3 to 5 years; Buss, Hall & Grose 2009, JASA 125:1050, at 5 to 9), and
  // steepen with age.
  b.response.slopePercentPerDb = AtAge(age, {5.0, 6.0, 7.0, 8.0});
  // Stray touches 2, 1, 0.6, 0.4 a minute and taps cued by a release in 8, 5,
  // 3, 2 % of releases (assumption): impulsive touches fall with age (more
  // commission errors at 6 than at 8 and 10 years in the Sustained Attention
  // to Response Task, the study cited below; Betts, McKay, Maruff & Anderson
  // 2006, Child Neuropsychol 12:205: sustained attention develops fast from
  // 5-6 to 8-9 years, little after 10).
  b.falseAlarmsPerMinute = AtAge(age, {2.0, 1.0, 0.6, 0.4});
  b.cuedTapChance = AtAge(age, {0.08, 0.05, 0.03, 0.02});
  // Reaction time: the simple acoustic reaction time of the age (above) and
  // 250 ms to move the finger to the screen (assumption): 808, 651, 567, 515
  // ms at 4, 6, 8, 10.
  b.reactionMedianMs = SimpleAcousticReactionMs(years) + 250.0;
  // Log SD 0.45, 0.40, 0.35, 0.30 (assumption): the scatter of a child's
  // reaction times falls with age (Williams, Hultsch, Strauss, Hunter & Tannock
  // 2005, Neuropsychology 19:88).
  b.reactionLogSigma = AtAge(age, {0.45, 0.40, 0.35, 0.30});
  // Slower at threshold, as ChildLikeBehaviour.
  b.reactionSlowingAtThresholdMs = 350.0;
  b.reactionSlowingFalloffDb = 29.0;
  // Attention falling over the test: 1.2, 0.8, 0.4, 0.2 percentage points
  // more lapses and 10, 6, 3, 2 % more stray touches per minute (assumption):
  // 6-year-olds slow down over the Sustained Attention to Response Task more
  // than 8- and 10-year-olds (a cross-sectional study of 129 children,
  // Front Hum Neurosci conference abstract, doi 10.3389/conf.fnhum.2015.217.00269);
  // at 2 to 7 years a play task's hit rate held over 100 trials (Bonino et
  // al. 2019), so the loss is taken to be small.
  b.lapseGrowthPerMinute = AtAge(age, {0.012, 0.008, 0.004, 0.002});
  b.strayTouchGrowthPerMinute = AtAge(age, {0.10, 0.06, 0.03, 0.02});
  return b;
}

ResponseBehaviour RandomTouchBehaviour() {
  ResponseBehaviour b;
  // Never an answer to a tone: every touch comes at random (assumption: a
  // child who has not understood the game taps every 2 to 10 s).
  b.response.ceiling = 0.0;
  b.response.floor = 0.0;
  b.falseAlarmsPerMinute = 6.0;
  b.falseAlarmsPerMinuteMax = 30.0;
  b.reactionMedianMs = 650.0;
  b.reactionLogSigma = 0.4;
  return b;
}

ResponseBehaviour IdealBehaviour() {
  ResponseBehaviour b;
  b.response = PsychometricFunction{0.01, 0.98, 10.0};
  b.reactionMedianMs = 600.0;
  b.reactionLogSigma = 0.35;
  return b;
}

std::vector<std::string> BehaviourNames() {
  return {"child", "child-fixed", "ideal", "random"};
}

std::optional<ResponseBehaviour> BehaviourByName(const std::string& name, int age) {
  if (name == "child") return ChildBehaviourAtAge(age);
  if (name == "child-fixed") return ChildLikeBehaviour();
  if (name == "ideal") return IdealBehaviour();
  if (name == "random") return RandomTouchBehaviour();
  return std::nullopt;
}

}  // namespace simulation
