#include "simulation/response_behaviour.hpp"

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

ResponseBehaviour IdealBehaviour() {
  ResponseBehaviour b;
  b.response = PsychometricFunction{0.01, 0.98, 10.0};
  b.reactionMedianMs = 600.0;
  b.reactionLogSigma = 0.35;
  return b;
}

std::vector<std::string> BehaviourNames() {
  return {"child", "ideal"};
}

std::optional<ResponseBehaviour> BehaviourByName(const std::string& name) {
  if (name == "child") return ChildLikeBehaviour();
  if (name == "ideal") return IdealBehaviour();
  return std::nullopt;
}

}  // namespace simulation
