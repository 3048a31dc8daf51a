// Gameflow: the component of scene object "GameFlow" that runs the hearing
// game. It owns the game's state, the timers of the play and the round
// scores, and drives its tone list (toneList) round by round: the title
// screen, the three-part tutorial, the tone loop, the count-up of a round's
// score and the hand-over to the round selection or the results.
//
// Its sources are split by concern: gameflow_startup.cpp (start-up, title,
// mode selection, helpers), gameflow_session.cpp (modes, tone list, resets,
// metadata), gameflow_tutorial.cpp, gameflow_tone_loop.cpp (the tone loop's
// states, ToneLoopState), gameflow_noise_gate.cpp (no tone while the room is
// too loud), gameflow_round_end.cpp (count-up, validation, results),
// gameflow_round_retry.cpp (what a failed round check keeps) and
// gameflow_fades.cpp.
//
// A tone's time is when its first sample reaches the output, as the audio
// device tells it (the device's buffer, a browser's queue and output
// latency, a headset's delay it was told of): the tone list gets that time,
// the response period runs from it, and the delay from the frame that
// started the tone is logged with each tone. A tone whose output played
// silence inside it (an underrun) is withdrawn and presented again, and the
// next tone waits until the device has played the last one out. A tone
// without a calibrated clip is never played: the round ends and the test
// says it cannot go on with these settings.
//
// Limitations. Timing is frame-based: a touch and the end of a response
// period each fall on the first frame past their time, and a touch is logged
// with that frame's wall clock, so response times are whole frames (about
// 17 ms at 60 frames a second): enough for the 1500 ms window, not for finer
// reaction times. A round that follows a
// missed last tone begins in tooSlow, so a touch before its first tone
// answers the missed one late instead of drawing an early-touch line.
// Without a scene object it finds by name at start-up ("VO", "TestTones",
// "NetTemp", "Lantern", "MenuCanvas") the flow plays on without that part,
// silently.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "audiometry/audio_tone.hpp"
#include "flow_state/gameflow_state.hpp"
#include "flow_state/menu_operations.hpp"
#include "game/gameflow_round_retry.hpp"
#include "platform/audio/audio_clip.hpp"
#include "platform/scene/game_object.hpp"
#include "platform/scene/scene.hpp"

namespace platform {
class AudioSourceComponent;
class Light;
class Text;
}  // namespace platform

namespace settings {
class NoiseMonitor;
}

namespace game {

class NetTriggerCatch;
class Spin;
class TestTones;
class VOClips;

/// Where the tone loop of a round stands; one tone at a time.
enum class ToneLoopState : int32_t {
  /// The tone's bugs are out (or go out in this frame) and its random wait
  /// runs, after any voice line; a touch is early: a voice line, then a new
  /// wait for the same tone.
  waiting,
  /// The tone plays and its response period runs; a touch answers it
  /// (clicked) and swipes the net. An answer leads on to reacting, with a
  /// catch or without one.
  sounding,
  /// The response period ran out untouched: the next tone's bugs go out and
  /// its wait runs, and a touch still answers the missed tone, late.
  tooSlow,
  /// The tone was answered (a bug caught, or the swing missed): the praise
  /// plays out, then the next bugs go out.
  reacting,
  /// A release that carries no tone (the screening mode): its response period
  /// runs silently with the net put away; a touch is a false touch, and the
  /// next bugs go out when the period is over.
  catchRelease,
};
/// The member's name; the decimal number for a value without one.
[[nodiscard]] std::string to_string(ToneLoopState state);

/// The clip that plays a test tone and the gain (dB, 0 or less) it plays at;
/// no clip for a tone that has none calibrated.
struct TestToneChoice {
  std::shared_ptr<const platform::AudioClip> clip;
  float gainDb = 0;
};

class Gameflow : public GameflowState {
 public:
  Gameflow();
  Gameflow(const Gameflow&) = default;

  // --- scene references ------------------------------------------------------
  platform::GameObject* net = nullptr;
  NetTriggerCatch* netScript = nullptr;
  platform::GameObject* lantern = nullptr;
  platform::AudioSourceComponent* voAudio = nullptr;
  VOClips* voClips = nullptr;
  platform::AudioSourceComponent* toneAudio = nullptr;
  TestTones* testTones = nullptr;
  platform::GameObject* scorePipGO = nullptr;
  platform::AudioSourceComponent* scorePip = nullptr;
  platform::GameObject* titleMusicGO = nullptr;
  platform::AudioSourceComponent* titleMusic = nullptr;
  platform::GameObject* musicGO = nullptr;
  platform::AudioSourceComponent* music = nullptr;
  platform::GameObject* ambientSfxGO = nullptr;

  // Templates, set in the scene.
  platform::GameObject* bug = nullptr;
  platform::GameObject* demoBug = nullptr;
  platform::GameObject* roundXpref = nullptr;
  platform::GameObject* levelSuccessPref = nullptr;
  platform::GameObject* multiplierGO = nullptr;
  platform::GameObject* speedBonusGO = nullptr;

  // Screen parts, set in the scene.
  platform::GameObject* titleGO = nullptr;
  platform::GameObject* fireworks = nullptr;
  platform::GameObject* titleCam = nullptr;
  platform::GameObject* gameCam = nullptr;
  platform::GameObject* canoeCam = nullptr;
  /// The canoe camera's spin (found on canoeCam at start-up).
  Spin* canoeCamMove = nullptr;
  platform::GameObject* touchHandIntroCatch = nullptr;
  platform::Text* remainingText = nullptr;
  platform::Text* scoreText = nullptr;
  platform::GameObject* cont = nullptr;
  platform::GameObject* scoreGO = nullptr;
  platform::GameObject* remainingGO = nullptr;
  platform::GameObject* scoreCounterGO = nullptr;
  platform::Text* scoreCounterText = nullptr;
  MenuOperations* menu = nullptr;
  /// The room's noise (scene object "NoiseMonitor"); none: tones are never held.
  settings::NoiseMonitor* noiseMonitor = nullptr;
  /// Says on the pond that the game waits for quiet (shown only then).
  platform::GameObject* waitingForQuietGO = nullptr;

  // --- tutorial flags --------------------------------------------------------
  bool vo01 = false, showJar = false, showNet = false, vo02 = false;
  bool firstCatch = false, secondBug = false, thirdBug = false, thirdCatch = false;

  // --- tone loop -------------------------------------------------------------
  ToneLoopState toneLoopState = ToneLoopState::waiting;
  /// The bugs of the awaited tone are out and the tone fetched (waiting and
  /// tooSlow); false from a tone's end until the next frame releases them.
  bool spawnGameBug = false;
  /// The child touched in the current tone's response period (or, in
  /// tooSlow, after it).
  bool clicked = false;

  // --- other flags -----------------------------------------------------------
  bool scoreCounted = false;
  bool titleFaded = false;
  bool titleTimeOut = false;
  bool updatedResults = false;
  bool validatedRound = false;

  // --- timers (seconds of the game clock) ------------------------------------
  double timer = 0;
  float randomTime = 1;
  float voDur = 0;
  double swipeTime = 0;
  double lastBugCaughtTime = 0;

  // --- scoring ---------------------------------------------------------------
  int32_t lastScore = 0;
  int32_t lastCount = 0;
  int32_t countScore = 0;

  // --- counters --------------------------------------------------------------
  int32_t tooSlowCounter = 0;
  int32_t encouragementCounter = 0;

  /// The tone being presented.
  std::shared_ptr<ORVHearingHelpers::ORVAudioTone> tone;

  /// The current tone's presentation does not count (the child cannot have
  /// heard it whole): the tone list withdraws it, saying `why`, and the same
  /// tone comes again after new bugs and a new wait. Nothing outside a round
  /// or before the tone played.
  void PresentToneAgain(const std::string& why);

  // --- engine hooks ----------------------------------------------------------
  void Start() override;
  void Update() override;

  // --- state-entering operations ---------------------------------------------
  void goModeSelect() override;
  void goLevelSelect() override;
  void goIntro();
  void goNextRound();
  void roundFinished();
  void prepToneList();

  // --- catch handlers --------------------------------------------------------
  void secondBugCaught();
  void thirdBugCaught();
  void gameBugCaught();

  // --- session ---------------------------------------------------------------
  void setClassicMode() override;
  void setQuickMode() override;
  void setFunctionalMode() override;
  void setScreeningMode() override;
  void setToneList();
  [[nodiscard]] std::vector<int> makeFreqList() const;
  [[nodiscard]] std::vector<int> makeVolLevelList() const;
  void resetGame() override;
  void resetAndLevelSelect() override;
  void launchWave(int32_t waveNum) override;
  void updateResults() override;
  [[nodiscard]] bool areHearingResultsReady() const;
  void setTlSessionID(const std::string& text) override;
  void setTlAge(const std::string& text) override;
  void setTlGender(const std::string& text) override;

  // --- sound -----------------------------------------------------------------
  void fadeTitleMusic();
  void activateAmbientSfx();
  /// Lowers the source's volume linearly to 0 over `FadeTime` seconds, one step
  /// per frame, then stops it and gives it back its volume.
  void FadeOut(platform::AudioSourceComponent* source, float FadeTime);
  void fadeMusic();
  /// Silences the music and the ambient sounds while tones may play (the
  /// tutorial and the rounds) and gives the ambient sounds back after.
  void KeepTonesAlone();
  /// The tutorial (with its sample tone) or a round.
  [[nodiscard]] bool TonesMayPlay() const;

  // --- queries and utilities -------------------------------------------------
  [[nodiscard]] std::shared_ptr<const platform::AudioClip> getTestToneClip(int32_t freq,
                                                                           int32_t vol) const;
  /// The clip of a tone and its gain: its own calibrated clip at full gain;
  /// a screening list's tone at the level it screens that frequency at, when
  /// the table lacks it (500 Hz at 25 dB HL, a screening level of 15 dB HL),
  /// the next louder clip of that frequency turned down by exactly the
  /// difference; no clip for any other tone (it is refused, never guessed).
  [[nodiscard]] TestToneChoice TestToneFor(const ORVHearingHelpers::ORVAudioTone& t) const;
  void DebugLog(const std::string& text) override;

  [[nodiscard]] std::shared_ptr<const platform::AudioClip> voClip(
      assets::VoiceLine line) const override;

 private:
  // One frame of each state.
  void TitleScreenStep(double now);
  void IntroStep(double now);
  void IntroPart2Step(double now);
  void IntroPart3Step(double now);
  void ToneLoopStep(double now);
  void ScoreCountStep();
  void ScoringStep(double now);

  // The tone loop: one step per state, after the jar scoring and the score
  // display that every state has. `touched`: a touch in this frame.
  void WaitingStep(double now, bool touched);
  void SoundingStep(double now, bool touched);
  void TooSlowStep(double now, bool touched);
  void ReactingStep(double now, bool touched);
  void ScoreTheJar(double now);
  void ShowTheScore();
  /// Releases the awaited tone's bugs and fetches it, unless done; ends the
  /// round when the tone list has no tone left.
  void ReleaseBugs(double now);
  /// Starts the awaited tone once its wait (and any voice line) is over.
  void StartToneWhenDue(double now);
  /// A touch that answers the current or the just missed tone.
  void AnswerTone(double now);
  /// The reward of an answered tone: `line` spoken (while the round's
  /// praise lasts), then the next tone.
  void StartReaction(double now, assets::VoiceLine line);
  /// Remembers when a sound other than the test tone last played.
  void NoteOtherSounds(double now);
  // The screening mode (gameflow_screening.cpp).
  void StartCatchRelease(double now);
  void CatchReleaseStep(double now, bool touched);
  /// The short re-instruction before a frequency is screened again.
  void SayRescreenLine();
  /// A tone's clip and gain on the test-tone channel.
  void SetTestToneClip(const TestToneChoice& choice);
  // The short tutorial (gameflow_short_intro.cpp).
  /// A child who began a test of this mode before, in this run (by the
  /// session ID the screener typed), or whose test plays round 1 again.
  [[nodiscard]] bool PlayedBefore() const;
  void ShortIntroStep(double now);
  /// The tutorial is over: its child has played this mode.
  void NoteTutorialPlayed();
  /// Refuses the awaited tone, which has no calibrated clip: logged, and the
  /// round ends with the session problem said.
  void RefuseTone();
  /// Follows the tone played last until the device has played it out: one
  /// that the output interrupted is presented again.
  void WatchPresentedTone();
  /// Whether the tone played last has been played out (or cannot be followed).
  [[nodiscard]] bool PresentedToneSettled() const;
  /// Logs the round's audio output: underruns and tones presented again.
  void LogRoundAudio();

  void ConfigureSession();
  /// A screening list takes the screening mode's level and search setting.
  void ConfigureScreening();
  /// The next tone of the round; none (and sessionProblem set) when the tone
  /// list cannot give one.
  std::shared_ptr<ORVHearingHelpers::ORVAudioTone> FetchTone();
  /// A test already past its last round (the rounds were made fewer) is over.
  bool EndTestPastItsLastRound();
  /// A new random wait from now, with the net put away.
  void RestartWait(double now);
  void FindNoiseMonitor();
  /// The tone loop's one question to the room: may the fetched tone start
  /// now? While the room is too loud: no, the voice asks for quiet and the
  /// pond says the game waits; once quiet again, a new wait (after the
  /// voice line) and then yes, the room noted in the session log.
  bool RoomAllowsTone(double now);
  /// A round starts without a hold left over from the last.
  void EndQuietHold();
  void SetToneListMetaData();
  /// Plays the line once over what the voice channel plays; its length.
  float PlayVoiceOneShot(assets::VoiceLine line);
  void PlayVoiceLine(assets::VoiceLine line);
  void SetLanternLight(float intensity);
  void SetNetDepth(float z);
  void SetCanoeSpin(bool enabled);
  void DestroyTagged(const char* tag);
  void LetOldBugsGo();
  void SetActive(platform::GameObject* object, bool active);
  platform::GameObject* Spawn(platform::GameObject* templateObject);
  void SetCanCatch(bool canCatch);
  [[nodiscard]] std::string ScoreLabel() const;
  [[nodiscard]] double Now() const;

  /// The one listener of the catch event; it passes a catch on to the
  /// handlers that listen now.
  void OnBugCaught();
  bool gameBugListening_ = false;
  /// Game time a voice, effect or music last sounded in the round.
  double lastOtherSoundAt_ = 0;
  /// When the test ended (scoring), and whether its results were shown.
  double scoringSince_ = 0;
  bool testResultsShown_ = false;
  /// The ambient sounds were started (after the title); tones could play in
  /// the last frame.
  bool ambientWanted_ = false;
  bool tonesMayPlayBefore_ = false;
  /// The test begun by the last resetAndLevelSelect (counted by this flow):
  /// a round played again belongs to it, even on a new tone list.
  int testNumber_ = 1;
  /// The failed tries of the current round of that test.
  FailedRoundMemory failedRounds_;
  // The state last published outside the game (the browser page shows it).
  std::optional<gamestate> publishedState_;
  bool secondBugListening_ = false;
  /// The tutorial's bugs over the pond are out; its sample tones played.
  bool pondBugs_ = false;
  int sampleTonesPlayed_ = 0;
  /// The intro running is the short one.
  bool shortIntro_ = false;
  /// Session IDs that have played the screening mode in this run.
  std::vector<std::string> playedScreening_;
  /// The test whose tutorial ran last.
  int tutorialTest_ = 0;
  bool thirdBugListening_ = false;

  // The tone played last, as the mixer and the device follow it.
  struct PresentedTone {
    uint64_t play = 0;        // the source's play number
    uint64_t firstFrame = 0;  // the mixer frame of its first sample
    uint64_t basis = 0;       // frames played when it started: its time holds without
                              // an underrun from here to its end
    bool settled = false;
  };
  std::optional<PresentedTone> presented_;
  /// The next release brings the same tone again (it was interrupted).
  bool representTone_ = false;
  // The mixer's underrun count when the round began, and its tones presented again.
  uint64_t roundUnderrunsAtStart_ = 0;
  uint64_t roundSilenceAtStart_ = 0;
  int32_t roundTonesAgain_ = 0;
  // The noise gate: holding a tone, when the quiet line may be said again,
  // when the line said last ends.
  bool holdingForQuiet_ = false;
  double nextQuietLineAt_ = 0;
  double quietLineEndsAt_ = 0;
};

}  // namespace game
