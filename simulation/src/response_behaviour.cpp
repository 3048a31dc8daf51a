#include "simulation/response_behaviour.hpp"

namespace simulation {

ResponseBehaviour ChildLikeBehaviour() {
  ResponseBehaviour b;
  // Children of 2 to 7 miss about 6 % of clearly audible tones (the figure of
  // the screening-validity study filed as issue 21); lapses are raised in
  // children compared with adults (Manning et al. 2018, Atten Percept
  // Psychophys 80:1229; Witton, Talcott & Henning 2017, PeerJ 5:e3231).
  b.response.ceiling = 0.94;
  // Touches without a tone are placed in time below (stray and cued taps), so
  // the curve itself does not guess.
  b.response.floor = 0.0;
  // Children's detection functions are shallower than adults' (Allen &
  // Wightman 1994, J Speech Hear Res 37:205; Buss et al. 2009, JASA
  // 125:1050); 5-7 %/dB in the study of issue 21, the middle taken here.
  b.response.slopePercentPerDb = 6.0;
  // 1-2 stray touches a minute (issue 21), of which the release-cued taps
  // below give about one.
  b.falseAlarmsPerMinute = 1.0;
  // About one release in twenty draws a tap 1-2.5 s later whatever the tone:
  // the moment the child has learnt the tone usually comes (no published
  // figure; with the stray touches 2 a minute at the game's pace).
  b.cuedTapChance = 0.05;
  // Simple reaction times of children of 5 to 8 lie around 600-700 ms and
  // vary more than adults' (Kail 1991, Psychol Bull 109:490).
  b.reactionMedianMs = 650.0;
  b.reactionLogSigma = 0.4;
  // Reaction time grows near threshold, 300-400 ms at it (issue 21; Chocholle
  // 1940). Its sensory part falls as sound pressure to the power -0.3
  // (Kohfeld, Santee & Wallace 1981, Percept Psychophys 29:535): a factor e
  // every 20 / (0.3 ln 10) = 29 dB.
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
