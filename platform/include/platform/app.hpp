// App: the frame function and what lives across scenes (time, input,
// random, the scene list, the backend's services).
//
// One frame, in this order (App::Frame):
//    1. time       the backend clock's frame start gives the game clock, the
//                  frame delta and the wall clock
//    2. input      the input source pushes its events; the queue is taken
//                  (and recorded) and folded into Input
//    3. UI         a press hits a control and runs its action; typing goes to
//                  the focused input field
//    4. Start      components awaiting their first frame
//    5. Update     every enabled component on an active object, attach order
//    6. sequences  step sequences, then delayed calls that are due
//    7. motion     path moves (and their callbacks), scale shakes
//    8. physics    trigger contacts: OnTriggerEnter
//    9. LateUpdate
//   10. OnGUI      the immediate-mode pass
//   11. destroy    objects and components destroyed in this frame: OnDisable,
//                  then OnDestroy, then freed
//   12. scenes     a requested scene switch happens here
//   13. draw       the draw list is built from the active objects and presented
// The desktop loop calls Frame until it returns false; the browser calls it
// from its main-loop callback. While an App lives, ORVUtilities::Clock reads
// its wall clock (only one App at a time).
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/backend.hpp"
#include "platform/draw_list.hpp"
#include "platform/gui.hpp"
#include "platform/input.hpp"
#include "platform/random.hpp"
#include "platform/time.hpp"

namespace platform {

class Scene;
struct InputRecording;

struct AppConfig {
  /// The application's version text.
  std::string version;
  /// Fixed by default so that headless runs repeat; desktop and browser
  /// builds pass one taken from the clock.
  uint64_t seed = 1;
  /// A longer pause (a stall, a hidden browser tab) counts as this much.
  double maxDeltaTime = 0.25;
  /// Frames a background scene load takes before the switch.
  int backgroundLoadFrames = 1;
};
/// The defaults every backend starts from.
[[nodiscard]] AppConfig DefaultAppConfig();

using SceneBuilder = std::function<void(Scene&)>;

/// A background scene load; done once the new scene is in place.
class SceneLoad {
 public:
  [[nodiscard]] bool isDone() const { return done_; }
  [[nodiscard]] int buildIndex() const { return buildIndex_; }

 private:
  friend class App;
  int buildIndex_ = -1;
  int framesLeft_ = 0;
  bool done_ = false;
};

class App {
 public:
  explicit App(Backend backend, AppConfig config = DefaultAppConfig());
  ~App();
  App(const App&) = delete;
  App& operator=(const App&) = delete;

  /// Runs one frame; false once Quit was asked.
  bool Frame();
  void Quit() { quit_ = true; }
  [[nodiscard]] bool quitRequested() const { return quit_; }

  // --- scenes ------------------------------------------------------------
  /// Scenes by build index (0 the opening scene, 1 the game scene).
  void RegisterScene(int buildIndex, std::string name, SceneBuilder build);
  /// At once between frames, at the end of the frame during one. False
  /// (logged) for an index without a scene.
  bool LoadScene(int buildIndex);
  /// Loads in the background; the switch happens backgroundLoadFrames frames
  /// later. nullptr (logged) for an index without a scene. A newer request
  /// replaces one that has not switched yet (that one never completes).
  std::shared_ptr<const SceneLoad> LoadSceneAsync(int buildIndex);
  /// The current scene (an empty one, build index -1, before any load).
  [[nodiscard]] Scene& scene() const { return *scene_; }

  // --- per-frame state ---------------------------------------------------
  [[nodiscard]] const Time& time() const { return time_; }
  [[nodiscard]] Input& input() { return input_; }
  [[nodiscard]] Random& random() { return random_; }
  [[nodiscard]] Gui& gui() { return gui_; }
  /// Backends may push here at any time between frames.
  [[nodiscard]] InputQueue& inputQueue() { return queue_; }
  /// The list presented at the end of the last frame.
  [[nodiscard]] const DrawList& drawList() const { return drawList_; }
  /// The display's frame size in pixels, taken at the start of the frame.
  [[nodiscard]] Vector2 screenSize() const { return screen_; }
  [[nodiscard]] const std::string& version() const { return config_.version; }
  [[nodiscard]] const Backend& backend() const { return backend_; }
  /// Every event taken from now on is appended to `recording`; nullptr stops.
  void RecordInput(InputRecording* recording) { recording_ = recording; }

 private:
  struct Registered {
    std::string name;
    SceneBuilder build;
  };
  void SwitchTo(int buildIndex);

  Backend backend_;
  AppConfig config_;
  Time time_;
  Input input_;
  InputQueue queue_;
  Random random_;
  Gui gui_;
  DrawList drawList_;
  DrawList guiList_;
  Vector2 screen_;
  std::unique_ptr<Scene> scene_;
  std::map<int, Registered> scenes_;
  std::optional<int> pendingLoad_;
  std::shared_ptr<SceneLoad> pendingAsync_;
  InputRecording* recording_ = nullptr;
  double lastFrameStart_ = 0;
  uint64_t frame_ = 0;
  bool inFrame_ = false;
  bool quit_ = false;
  // Without a backend clock: fixed steps from the wall clock at start.
  ORVUtilities::DateTime fallbackWallStart_;
};

}  // namespace platform
