// The flow's state and the flow operations that the settings, the menus and
// the result screens call. Gameflow (game/) implements the operations; the
// layers above it find this part with FindGameflow (find_gameflow.hpp):
// the component of the scene object "GameFlow".
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "assets/calibration_types.hpp"
#include "assets/voice_line.hpp"
#include "audiometry/tone_list.hpp"
#include "platform/audio/audio_clip.hpp"
#include "platform/scene/component.hpp"
#include "platform/scene/game_object.hpp"
#include "platform/scene/scene.hpp"

namespace game {

enum class gamestate : int32_t {
  intro = 0,
  introPart2 = 1,
  introPart3 = 2,
  game = 3,
  scoring = 4,
  levelSelect = 5,
  scoreCount = 6,
  titleScreen = 7,
  modeSelect = 8,
};

/// speechMode is the functional mode; its settings carry the suffix "FM".
/// screeningMode screens each ear at a fixed level (its settings: "SM").
enum class gamemode : int32_t { classicMode = 0, quickMode = 1, speechMode = 2, screeningMode = 3 };

enum class ResultScreenOptions : int32_t { simplified = 0, original = 1 };

/// The member's name; the decimal number for a value without one.
[[nodiscard]] std::string to_string(gamestate state);
[[nodiscard]] std::string to_string(gamemode mode);
[[nodiscard]] std::string to_string(ResultScreenOptions option);

class GameflowState : public platform::Component {
 public:
  /// The tone list of the current session, replaced whenever a session is
  /// set up. The flow owns it; the result screens, the archive, the about box
  /// and the results button read it here, on the flow they found.
  std::shared_ptr<ORVHearingHelpers::ORVAudioToneList> toneList;

  // --- state and mode ------------------------------------------------------
  gamestate gameState = gamestate::titleScreen;
  gamemode gameMode = gamemode::classicMode;
  ResultScreenOptions curResultsScreen = ResultScreenOptions::original;

  // --- test settings (index 0..6 = 500, 1000, 2000, 3000, 4000, 6000, 8000 Hz;
  // levels 0..4 = the toggles for 20, 30, 40, 50, 60 dB). The numbers stand
  // for the scene's values until the first load or reset.
  std::vector<bool> tonesToUse = std::vector<bool>(7, true);
  std::vector<bool> volLevelsToUse = {true, true, true, true, false};
  int32_t toneComboNumTimes = 3;
  float toneDuration = 1.0f;
  float toneIntervalLowLimit = 1.0f;
  float toneIntervalHighLimit = 2.5f;
  float successfulCaptureTime = 2.5f;
  int32_t numRounds = 5;
  int32_t numFliesPerTone = 5;

  // --- the screening mode's own settings, and how the results speak ----------
  /// The level (dB HL) each frequency is screened at.
  int32_t screeningLevelDb = 20;
  /// A threshold search follows at the frequencies not passed.
  bool thresholdSearch = true;
  /// The plain-words line of the results follows the method's own rule
  /// instead of the screening guideline's verdict.
  bool plainWordsByMethodRule = false;

  // --- results and audio settings --------------------------------------------
  std::string resultsHistory;
  std::string sessionLog;
  float masterLevel = 0.0f;
  float voLevel = -2.0f;
  float sfxLevel = -5.0f;
  float ambientSfxLevel = -6.0f;
  float musicLevel = -3.0f;
  float MicWarnSetting = 4.0f;
  float MicTooLoudSetting = 8.0f;
  settings::headphonetype headphoneType = settings::headphonetype::Other;
  /// 0..100; 999 until headphones were ever chosen.
  int32_t calibrationSetting = 999;

  // --- tester metadata -------------------------------------------------------
  std::string tlSessionID = "NA";
  int32_t tlAge = 0;
  std::string tlGender = "NA";

  // --- rounds ----------------------------------------------------------------
  std::vector<int32_t> roundScores;
  /// 0-based.
  int32_t currentRound = 0;

  // --- screen parts the result screens show and hide -------------------------
  platform::GameObject* resultsGO = nullptr;
  platform::GameObject* resultStarsGO = nullptr;

  /// Why the last test could not be archived; empty when it was (or none ran).
  /// The results and archive screens say so.
  std::string archiveProblem;
  /// Why the session cannot be played (empty when it can); the round
  /// selection says so and starts no round.
  std::string sessionProblem;

  // --- debug switches (set in the scene) -------------------------------------
  bool DebugToConsole = false;
  bool DebugToToneListLog = false;

  // --- flow operations -------------------------------------------------------
  virtual void goModeSelect() = 0;
  virtual void goLevelSelect() = 0;
  virtual void setClassicMode() = 0;
  virtual void setQuickMode() = 0;
  virtual void setFunctionalMode() = 0;
  virtual void setScreeningMode() = 0;
  virtual void resetGame() = 0;
  virtual void resetAndLevelSelect() = 0;
  virtual void updateResults() = 0;
  virtual void setTlSessionID(const std::string& text) = 0;
  virtual void setTlAge(const std::string& text) = 0;
  virtual void setTlGender(const std::string& text) = 0;
  /// Console (with DebugToConsole) and the session log's Debug entries (with
  /// DebugToToneListLog); never shown to the user.
  virtual void DebugLog(const std::string& text) = 0;

  // --- used by the actors ----------------------------------------------------
  /// The game score of the current round; the speed bonus adds to it.
  int32_t score = 0;
  /// Bugs put into the jar by the last scored swipe (the multiplier pop-up).
  int32_t scoreMultiplier = 0;
  /// Seconds from the tone's start to the first touch; 0 while none.
  float responseTime = 0.0f;
  /// A special bug is flying (at most one at a time).
  bool specialBugPresent = false;
  /// A special bug has ended; its bonus is added at the next jar scoring.
  bool specialBonus = false;
  /// The hint hands of the round selection screen.
  platform::GameObject* touchHandRound1 = nullptr;
  platform::GameObject* touchHandRound2 = nullptr;

  /// Starts round `waveNum` (0-based) from the round selection screen.
  virtual void launchWave(int32_t waveNum) = 0;
  /// The line of the active voice set (the clips the "VO" object uses), or
  /// nullptr when there is none.
  [[nodiscard]] virtual std::shared_ptr<const platform::AudioClip> voClip(
      assets::VoiceLine line) const = 0;

  /// Fills an empty scene reference with the component T of the object named
  /// `SearchName`, and says in the debug log what happened.
  template <class T>
  void CheckComponentAndAutoFind(T*& variable, const std::string& VariableName,
                                 const std::string& SearchName,
                                 const std::string& ComponentModuleName) {
    if (variable != nullptr) return;
    const platform::GameObject* found = scene().Find(SearchName);
    variable = found != nullptr ? found->GetComponent<T>() : nullptr;
    if (variable == nullptr) {
      DebugLog(VariableName + " in " + ComponentModuleName + "is null.");
    } else {
      DebugLog(VariableName + " in " + ComponentModuleName + " was null, suitable object " +
               SearchName + " was found.");
    }
  }

 protected:
  GameflowState() = default;
  GameflowState(const GameflowState&) = default;
};

}  // namespace game
