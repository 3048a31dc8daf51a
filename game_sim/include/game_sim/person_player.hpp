// PersonPlayer: a screener and the children they test, playing the drawn game
// as people do: by looking at what is on the screen, listening to what leaves
// the mixer, and touching screen positions.
//
// What it sees: the scene's visible panels and buttons (by their names, as a
// person reads a label) and where the bugs and the net are drawn. What it
// hears: the game's sound output (interleaved float stereo, given by the
// caller as it is rendered), through a ToneEar: a test tone is answered only
// when it reaches the ear alone, at the level the output carries. What it
// does: taps at pixel positions, handed to the caller (a headless input queue,
// or SDL finger events on a real window).
//
// The screener taps the title, chooses "Other headphones" on a first run,
// picks the mode, presses the one pressable round button after a pause, reads
// the results and presses the button that goes on to the next child. The
// child, in the tutorial, taps the flying bug when the voice stops talking
// (again every few seconds while nothing happens); in a round it answers the
// tones it hears after the listener model's reaction time by tapping the bug
// drawn nearest to the middle of the pond (or the net when none is in
// sight), and makes the model's stray and release-cued taps at the pond.
//
// Nothing is injected: no flow operation is called and no catch is faked.
// A test is stalled when nothing on the screen or in the sound changes for
// `stallSeconds` of game time.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "audiometry/tone_list.hpp"
#include "game_sim/tone_ear.hpp"
#include "platform/core/math.hpp"
#include "simulation/listener.hpp"
#include "simulation/screening_method.hpp"

namespace platform {
class App;
class GameObject;
}  // namespace platform

namespace game {
class Gameflow;
}

namespace game_sim {

struct PlayerOptions {
  simulation::Method method = simulation::Method::Classic;
  simulation::ListenerProfile profile;
  uint64_t seed = 1;
  /// Children tested one after another on the same device.
  int children = 1;
  /// Seconds the screener takes to read a screen before pressing.
  double screenerPause = 1.5;
  /// Seconds without any change on the screen or in the sound that count as
  /// a stall (the player then gives up).
  double stallSeconds = 120;
  /// When false the children make no stray or release-cued taps: they touch
  /// only for the tones they hear (and the tutorial's bugs).
  bool strayTaps = true;
};

/// One child's test as the player lived it; times are game-clock seconds.
struct PlayedChildTest {
  /// The first tap of the test: the title's, or the one that went on from
  /// the last child's results.
  double firstTapAt = -1;
  /// When its results screen showed; -1 when it never did.
  double resultsAt = -1;
  bool reachedResults() const { return resultsAt >= 0; }
  /// The onset of every test tone heard in the output during the test's
  /// rounds (the tutorial's sample tones are not the test's).
  std::vector<double> toneOnsets;
  /// The round each onset belongs to (0-based), by the rounds the child began.
  std::vector<int> toneRounds;
  /// The loudest sound in the second before each tone (HeardTone::loudestBeforeDbfs).
  std::vector<double> loudestBeforeDbfs;
  int tonesAnswered = 0;
  /// Rounds begun by a tap on a round button.
  int roundsStarted = 0;
  /// The tone list the results screen showed.
  std::shared_ptr<ORVHearingHelpers::ORVAudioToneList> list;

  /// The longest time between two tones of the same round.
  [[nodiscard]] double LongestGapWithinRounds() const;
  /// The longest time between two tones of the test, across rounds too.
  [[nodiscard]] double LongestGap() const;
};

class PersonPlayer {
 public:
  /// Appends to `stereo` the output rendered since the last call.
  using Output = std::function<void(std::vector<float>& stereo)>;
  /// A tap (down and up) at a pixel of the screen, taken in the next frame.
  using Finger = std::function<void(platform::Vector2 pixel)>;

  PersonPlayer(platform::App& app, PlayerOptions options, Output output, Finger finger,
               int sampleRate = 48000);

  /// After each frame: listens to the new output, looks at the screen, taps.
  void AfterFrame();

  /// While held, the player only listens: a test scripts what the screener
  /// presses (Press) instead.
  void Hold(bool held) { held_ = held; }
  /// Taps the middle of the visible, pressable control (a button, a field,
  /// a slider) of that name, as a person who read its label; false when none
  /// is on the screen.
  bool Press(const std::string& buttonName) { return PressButton(buttonName, buttonName); }
  /// Taps that control `across` (0 its left edge, 1 its right) of its width,
  /// halfway down: where a finger sets a slider.
  bool PressAt(const std::string& controlName, float across);

  /// Every child has reached the results and the last one's were read.
  [[nodiscard]] bool done() const { return done_; }
  /// Why the player stopped before that (a stall); empty otherwise.
  [[nodiscard]] const std::string& problem() const { return problem_; }
  [[nodiscard]] const std::vector<PlayedChildTest>& tests() const { return tests_; }
  [[nodiscard]] const ToneEar& ear() const { return ear_; }
  /// Forgets the loudest sample heard so far (ToneEar::peak).
  void ResetEarPeak() { ear_.ResetPeak(); }
  /// What the player did and saw, one line each with its game time.
  [[nodiscard]] const std::vector<std::string>& diary() const { return diary_; }
  /// The screen positions of its taps, with their game times.
  struct Tap {
    double at = 0;
    platform::Vector2 pixel;
    std::string what;
  };
  [[nodiscard]] const std::vector<Tap>& taps() const { return taps_; }
  /// Taps it took on the title screens before the game went on.
  [[nodiscard]] int titleTaps() const { return titleTaps_; }

 private:
  enum class Plan { none, title, headphones, headphonesDone, mode, entry, round, results };

  void Listen(double now);
  void Look(double now);
  void ChildInTutorial(double now);
  void ChildInRound(double now);
  void Screener(double now);
  void TapAt(platform::Vector2 pixel, const std::string& what);
  bool PressButton(const std::string& name, const std::string& what);
  /// The visible, pressable button of that name; nullptr when none shows.
  [[nodiscard]] platform::GameObject* VisibleButton(const std::string& name) const;
  [[nodiscard]] platform::GameObject* VisiblePressableRoundButton() const;
  [[nodiscard]] bool Visible(const std::string& name) const;
  /// Where a child aims: the drawn bug nearest the middle of the pond, else the net.
  [[nodiscard]] std::optional<platform::Vector2> BugToTap() const;
  [[nodiscard]] std::optional<platform::Vector2> OnScreen(const platform::GameObject& object) const;
  void Note(const std::string& line);
  void Progress(double now) { lastChange_ = now; }
  void NextChild();

  platform::App& app_;
  PlayerOptions options_;
  Output output_;
  Finger finger_;
  ToneEar ear_;
  std::optional<simulation::Listener> listener_;
  game::Gameflow* flow_ = nullptr;
  std::vector<float> heard_;

  std::vector<PlayedChildTest> tests_;
  PlayedChildTest current_;
  bool testRunning_ = false;
  int childIndex_ = 0;
  bool done_ = false;
  std::string problem_;
  std::vector<std::string> diary_;
  std::vector<Tap> taps_;

  // What the screener is about to press, and from when.
  Plan plan_ = Plan::none;
  double planAt_ = 0;
  std::string lastScreen_;
  double lastChange_ = 0;
  int roundOfTones_ = -1;
  // The child's pending taps (game times) and what they are for.
  struct PendingTap {
    double at = 0;
    std::string what;
  };
  std::vector<PendingTap> childTaps_;
  double strayUntil_ = 0;
  std::size_t bugsSeen_ = 0;
  bool titleTapped_ = false;
  bool held_ = false;
  int titleTaps_ = 0;
  double tutorialTapAt_ = -1;
  double quietSince_ = 0;
  int scene_ = -1;
  int lastState_ = -1;
};

}  // namespace game_sim
