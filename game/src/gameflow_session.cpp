// Gameflow: game modes, the tone list of a session and its configuration, the
// two resets, starting a round, and the tester's metadata.
#include <array>
#include <charconv>
#include <exception>

#include "assets/calibrated_tones.hpp"
#include "game/gameflow.hpp"
#include "game/net_trigger_catch.hpp"
#include "game/tester_metadata.hpp"
#include "game/vo_clips.hpp"
#include "gameflow_settings_bridge.hpp"
#include "platform/audio/audio_source_component.hpp"
#include "platform/core/console.hpp"

namespace game {

namespace {

using assets::VoiceLine;
using ToneListType = ORVHearingHelpers::ORVAudioToneList::ToneListType;
constexpr auto kFrequenciesHz = ORVHearingHelpers::ORVAudioToneList::FreqAvailable_HZ;
constexpr auto kLevelsDb = ORVHearingHelpers::ORVAudioToneList::LevelsAvailable_dB;
constexpr int kMaxAge = 120;

}  // namespace

void Gameflow::setClassicMode() {
  gameMode = gamemode::classicMode;
  bridge::LoadModeSettings(*this);
  resetAndLevelSelect();
  fadeTitleMusic();
}

void Gameflow::setQuickMode() {
  gameMode = gamemode::quickMode;
  bridge::LoadModeSettings(*this);
  resetAndLevelSelect();
  fadeTitleMusic();
}

void Gameflow::setFunctionalMode() {
  gameMode = gamemode::speechMode;
  bridge::LoadModeSettings(*this);
  resetAndLevelSelect();
  fadeTitleMusic();
}

void Gameflow::setScreeningMode() {
  gameMode = gamemode::screeningMode;
  bridge::LoadModeSettings(*this);
  resetAndLevelSelect();
  fadeTitleMusic();
}

void Gameflow::setToneList() {
  using Type = ORVHearingHelpers::ORVAudioToneList::ToneListType;
  switch (gameMode) {
    case gamemode::classicMode:
      toneList =
          ORVHearingHelpers::ORVAudioToneList::ORVAudioToneListFactory(Type::StaticRandomList);
      break;
    case gamemode::quickMode:
    case gamemode::speechMode:
      toneList = ORVHearingHelpers::ORVAudioToneList::ORVAudioToneListFactory(Type::DynamicList);
      break;
    case gamemode::screeningMode:
      toneList = ORVHearingHelpers::ORVAudioToneList::ORVAudioToneListFactory(Type::ScreeningList);
      break;
  }
  SetToneListMetaData();
}

void Gameflow::SetToneListMetaData() {
  if (!toneList) return;
  toneList->SetMetaData(tlSessionID, tlAge, tlGender, bridge::ArchiveGuid(*this),
                        bridge::DeviceString(*this), bridge::DeviceTypeName(*this),
                        settings::to_string(headphoneType));
}

std::vector<int> Gameflow::makeFreqList() const {
  std::vector<int> list;
  for (std::size_t i = 0; i < kFrequenciesHz.size() && i < tonesToUse.size(); ++i) {
    if (tonesToUse[i]) list.push_back(kFrequenciesHz[i]);
  }
  return list;
}

std::vector<int> Gameflow::makeVolLevelList() const {
  std::vector<int> list;
  for (std::size_t i = 0; i < kLevelsDb.size() && i < volLevelsToUse.size(); ++i) {
    if (volLevelsToUse[i]) list.push_back(kLevelsDb[i]);
  }
  return list;
}

void Gameflow::ConfigureSession() {
  sessionProblem.clear();
  if (!toneList) return;
  toneList->FreqList = makeFreqList();
  toneList->SoundLevelList = makeVolLevelList();
  toneList->NumTimesForEachFreqLevelPair = toneComboNumTimes;
  toneList->NumRounds = numRounds;
  ConfigureScreening();
  // Settings the tone list cannot plan from must not stop the game: the round
  // selection stays and says why.
  try {
    toneList->InitSession();
  } catch (const std::exception& e) {
    sessionProblem = std::string("These test settings cannot run a test: ") + e.what();
  }
  if (sessionProblem.empty() && toneList->FreqList.empty()) {
    sessionProblem = "These test settings cannot run a test: no frequency is selected.";
  }
  if (sessionProblem.empty() && toneList->SoundLevelList.empty()) {
    sessionProblem = "These test settings cannot run a test: no level is selected.";
  }
  // The list is of the mode's kind from round 1's tutorial on: judge by the mode.
  const bool adaptive = (gameMode == gamemode::quickMode || gameMode == gamemode::speechMode) ||
                        toneList->MyToneListType == ToneListType::DynamicList;
  if (sessionProblem.empty() && adaptive && toneList->SoundLevelList.size() < 2) {
    sessionProblem = "These test settings cannot run a test: the adaptive test needs two levels.";
  }
  if (sessionProblem.empty()) {
    // Every tone the list may hand out needs a calibrated clip of its own:
    // the adaptive ladder steps from the first level by the first step.
    std::vector<int> levels = toneList->SoundLevelList;
    if (adaptive && levels.size() >= 2 && levels[1] > levels[0]) {
      const int step = levels[1] - levels[0];
      levels.clear();
      for (int64_t level = toneList->SoundLevelList.front();
           level <= toneList->SoundLevelList.back(); level += step) {
        levels.push_back(static_cast<int>(level));
      }
    }
    for (const int frequency : toneList->FreqList) {
      for (const int level : levels) {
        if (sessionProblem.empty() && !assets::TestToneIndex(frequency, level)) {
          sessionProblem = "This test cannot go on with these settings: no calibrated tone for " +
                           std::to_string(frequency) + " Hz at " + std::to_string(level) +
                           " dB HL.";
        }
      }
    }
  }
  if (!sessionProblem.empty()) platform::Console::LogWarning(sessionProblem);
}

void Gameflow::resetGame() {
  setToneList();
  ConfigureSession();
  currentRound = 0;
  roundScores.assign(static_cast<std::size_t>(std::max(numRounds, 0)), 0);
  tooSlowCounter = 0;
  encouragementCounter = 0;
  SetActive(cont, false);
  if (!sessionProblem.empty()) {
    goLevelSelect();
    return;
  }
  goNextRound();
}

void Gameflow::resetAndLevelSelect() {
  if (music && music->IsPlaying()) {
    fadeMusic();
    platform::Console::Log("Fade music!");
  }
  SetActive(net, false);
  SetActive(lantern, false);
  SetActive(resultStarsGO, false);
  SetActive(fireworks, false);
  SetActive(resultsGO, false);
  timer = Now();
  if (voAudio && voClips) voAudio->SetClip(voClips->Line(VoiceLine::tutorialFirstPart));
  toneLoopState = ToneLoopState::waiting;
  spawnGameBug = false;
  vo01 = showJar = showNet = vo02 = firstCatch = secondBug = thirdBug = thirdCatch = false;
  clicked = scoreCounted = false;
  ++testNumber_;
  // A new list of the same kind for the next test: whoever holds the finished
  // one keeps its data.
  if (toneList) {
    toneList =
        ORVHearingHelpers::ORVAudioToneList::ORVAudioToneListFactory(toneList->MyToneListType);
    SetToneListMetaData();
  }
  ConfigureSession();
  currentRound = 0;
  roundScores.assign(static_cast<std::size_t>(std::max(numRounds, 0)), 0);
  goLevelSelect();
}

void Gameflow::launchWave(int32_t waveNum) {
  SetActive(touchHandRound1, false);
  SetActive(touchHandRound2, false);
  if (!sessionProblem.empty()) {
    platform::Console::LogWarning(sessionProblem);
    return;
  }
  if (waveNum == 0) {
    goIntro();
  } else {
    goNextRound();
  }
}

void Gameflow::setTlSessionID(const std::string& text) {
  tlSessionID = CleanTesterMetadata(text);
  platform::Console::Log(tlSessionID);
}

void Gameflow::setTlAge(const std::string& text) {
  const std::string clean = CleanTesterMetadata(text);
  int age = 0;
  const char* first = clean.data();
  const char* last = clean.data() + clean.size();
  const auto [end, error] = std::from_chars(first, last, age);
  if (error != std::errc() || end != last || clean.empty()) {
    platform::Console::LogWarning("The age \"" + clean + "\" is not a whole number; kept " +
                                  std::to_string(tlAge) + ".");
    return;
  }
  if (age < 0 || age > kMaxAge) {
    platform::Console::LogWarning("The age " + clean + " is outside 0..120; kept " +
                                  std::to_string(tlAge) + ".");
    return;
  }
  tlAge = age;
}

void Gameflow::setTlGender(const std::string& text) {
  tlGender = CleanTesterMetadata(text);
}

}  // namespace game
