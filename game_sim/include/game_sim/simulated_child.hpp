// A simulated child and its screener playing the real game, frame by frame.
//
// The child hears only what the mixer plays: when the test-tone channel starts
// a clip, the clip's frequency and level and the channel's pan at that moment
// are what the listener model answers; a response becomes a touch after its
// reaction time, and stray touches and taps cued by a release of bugs come at
// the model's rates. Touches go through the app's input queue like a
// finger's. The child also catches the tutorial's bugs. The screener leaves the title, picks the
// mode and the headphones, enters the session ID ("sim-" and the child's seed) and the age,
// presses the round buttons and closes the results for the next child.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "audiometry/session_info.hpp"
#include "audiometry/tone_list.hpp"
#include "flow_state/gameflow_state.hpp"
#include "platform/scene/component.hpp"
#include "simulation/listener.hpp"
#include "simulation/screening_method.hpp"

namespace game {
class Gameflow;
class MenuOperations;
}  // namespace game

namespace game_sim {

/// One test as the game ran it.
struct PlayedTest {
  bool finished = false;
  std::shared_ptr<ORVHearingHelpers::ORVAudioToneList> list;
  /// Game time from the mode choice to the results, in minutes.
  double minutes = 0;
  int tonesHeardByChild = 0;
  int tonesPlayed = 0;
  /// Rounds started, and those that failed validation and were played again.
  int roundsStarted = 0;
  int roundsFailed = 0;
  /// Tutorials begun, and tutorials that reached the tone loop.
  int tutorialsStarted = 0;
};

struct ChildOptions {
  simulation::Method method = simulation::Method::Classic;
  simulation::ListenerProfile profile;
  uint64_t seed = 1;
  /// What the screener types for each child: an empty session ID is "sim-"
  /// and the child's seed, an age not entered is not typed.
  ORVHearingHelpers::SessionInfo tester;
  /// Tests one after another, each with a new child (seed + k).
  int sessions = 1;
  settings::headphonetype headphones = settings::headphonetype::Other;
  /// A round (0-based) during whose first try the child is away: no touch at
  /// all, so the round fails its check and is offered again. -1: none.
  int awayDuringFirstTryOfRound = -1;
  /// How many tries of that round, from its first, the child is away for.
  int awayTries = 1;
  /// Seconds the screener takes before each of its actions.
  double screenerPause = 1.0;
  /// False: a played test keeps no tone list (a long soak measures the game, not this).
  bool keepToneLists = true;
  /// Called as each test ends, with its tone list whatever keepToneLists says.
  std::function<void(const PlayedTest&)> onTestEnd;
};

class SimulatedChild : public platform::Component {
 public:
  explicit SimulatedChild(ChildOptions options);

  void Start() override;
  void Update() override;

  [[nodiscard]] const std::vector<PlayedTest>& tests() const { return tests_; }
  /// All tests done (finished ones).
  [[nodiscard]] bool done() const {
    return static_cast<int>(tests_.size()) >= options_.sessions && !testRunning_;
  }
  /// Why the screener could not go on (empty while all is well).
  [[nodiscard]] const std::string& problem() const { return problem_; }
  [[nodiscard]] const simulation::Listener& listener() const { return *listener_; }
  [[nodiscard]] game::gamestate lastState() const { return lastState_; }
  /// Replaces the child of the current test (a test scripts its own).
  void SetListener(simulation::Listener listener) { listener_ = std::move(listener); }

 private:
  void Screener(double now);
  void Child(double now);
  void HearTestToneChannel(double now);
  void Touch();
  void ScheduleTouch(double at);
  void NewChild();
  /// The session ID and age the screener types for the current child.
  void EnterTesterData();

  ChildOptions options_;
  std::optional<simulation::Listener> listener_;
  game::Gameflow* flow_ = nullptr;
  game::MenuOperations* menus_ = nullptr;
  std::vector<double> touches_;
  std::vector<PlayedTest> tests_;
  PlayedTest current_;
  std::string problem_;
  game::gamestate lastState_ = game::gamestate::titleScreen;
  double stateSince_ = 0;
  double testStart_ = 0;
  double strayUntil_ = 0;
  double tutorialTouchAt_ = -1;
  double lastTouch_ = -1;
  bool tonePlaying_ = false;
  bool released_ = false;
  bool titleTouched_ = false;
  bool headphonesPicked_ = false;
  bool modeChosen_ = false;
  bool testRunning_ = false;
  bool roundPressed_ = false;
  int childIndex_ = 0;
  int roundAtPress_ = -1;
  int triesOfAwayRound_ = 0;
};

}  // namespace game_sim
