// App: the frame function and what lives across scenes (time, input,
// random, the scene list, the backend's services, and the services a
// component reaches through app(): mixer, save-file store, localization,
// clips, clipboard, browser, device information, program-wide objects).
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
//
// Sound: App owns the mixer and opens the backend's audio device on it at
// construction (a device that cannot open leaves the game silent, logged);
// it closes the device before the mixer goes.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <utility>
#include <vector>

#include "platform/audio/audio_device.hpp"
#include "platform/audio/clip_library.hpp"
#include "platform/audio/microphone.hpp"
#include "platform/audio/mixer.hpp"
#include "platform/core/backend.hpp"
#include "platform/core/random.hpp"
#include "platform/core/silent_services.hpp"
#include "platform/core/time.hpp"
#include "platform/input/input.hpp"
#include "platform/net/http_client.hpp"
#include "platform/scene/draw_list.hpp"
#include "platform/scene/screen_frame.hpp"
#include "platform/text/localization.hpp"
#include "platform/ui/gui.hpp"

namespace platform {

class SaveStore;
class Scene;
struct InputRecording;

/// Wraps the mixer's render callback before the device gets it (a latency
/// probe, a recorder); runs on the audio thread like the callback itself.
using AudioRenderWrapper = std::function<AudioRenderCallback(AudioRenderCallback)>;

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
  /// The mixer App owns; the audio device runs at its sample rate.
  MixerConfig mixer = DefaultMixerConfig();
  /// Empty: the device pulls the mixer directly.
  AudioRenderWrapper audioTap;
};
/// The defaults every backend starts from.
[[nodiscard]] AppConfig DefaultAppConfig();

using SceneBuilder = std::function<void(Scene&)>;

/// An instant at the audio output, on the clocks a frame has.
struct OutputInstant {
  /// The game clock (Time::time) at that instant; later than the frame's for
  /// a frame still queued.
  double time = 0;
  ORVUtilities::DateTime wallClock;
  /// The backend FrameClock's seconds (Time::clockSeconds) at that instant.
  double clockSeconds = 0;
};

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
  /// Holds the game from the next frame on, or lets it go on: while held
  /// the game clock stands still (every frame's deltaTime is 0) and the
  /// scene sees no press of the pointer; the frames run and are drawn, and
  /// the wall clock and sounds already playing go on. For a screen that
  /// asks the player to do something first (turn the device).
  void HoldGame(bool held) { held_ = held; }
  [[nodiscard]] bool gameHeld() const { return held_; }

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
  /// The list drawn at the end of the last frame.
  [[nodiscard]] const DrawList& drawList() const { return drawList_; }
  /// Its screen-space primitives, as the display was given them (empty
  /// without a display).
  [[nodiscard]] const ScreenFrame& screenFrame() const { return screenFrame_; }
  /// The display's frame size in pixels, taken at the start of the frame.
  [[nodiscard]] Vector2 screenSize() const { return screen_; }
  /// The display's pixels per point, taken with the frame size.
  [[nodiscard]] float pixelsPerPoint() const { return pixelsPerPoint_; }
  [[nodiscard]] const std::string& version() const { return config_.version; }
  [[nodiscard]] const Backend& backend() const { return backend_; }
  /// Every event taken from now on is appended to `recording`; nullptr stops.
  void RecordInput(InputRecording* recording) { recording_ = recording; }

  // --- services ------------------------------------------------------------
  /// The game's mixer; the backend's audio device plays it.
  [[nodiscard]] Mixer& mixer() { return *mixer_; }
  /// Whether the backend's audio device opened on the mixer.
  [[nodiscard]] bool audioOpen() const;
  /// When mixer frame `frame` reaches the output, as the device tells it;
  /// nullopt without an open device or while it cannot tell.
  [[nodiscard]] std::optional<OutputInstant> OutputTimeOfMixerFrame(uint64_t frame) const;
  /// Mixer frames the device has played (its underruns before them are in
  /// the mixer's count); nullopt where it cannot tell.
  [[nodiscard]] std::optional<uint64_t> MixerFramesPlayed() const;
  /// The backend's microphone, or one that is absent; never null. App stops
  /// it before the backend goes.
  [[nodiscard]] Microphone& microphone() { return *microphone_; }
  /// One save-file store on the backend's data folder (Backend::fileRoot)
  /// and medium (Backend::storeMedium), made on first use and kept for the
  /// app's lifetime; read-only, with a console warning, on a folder that
  /// cannot be written.
  [[nodiscard]] SaveStore& store();
  [[nodiscard]] Localization& localization() { return localization_; }
  [[nodiscard]] ClipLibrary& clips() { return clips_; }
  /// The backend's services, or silent ones where it has none; never null.
  [[nodiscard]] Clipboard& clipboard() { return *clipboard_; }
  [[nodiscard]] Browser& browser() { return *browser_; }
  [[nodiscard]] DeviceInfoSource& deviceInfo() { return *deviceInfo_; }
  [[nodiscard]] HttpClient& http() { return *http_; }
  /// The program-wide object of type T (events that outlive a scene, such as
  /// the catch event): default-constructed on first use, destroyed with the
  /// App after the last scene, newest first.
  template <class T>
  [[nodiscard]] T& Global() {
    const std::type_index key(typeid(T));
    const auto it = globalIndex_.find(key);
    if (it != globalIndex_.end()) return *static_cast<T*>(it->second);
    std::shared_ptr<T> made = std::make_shared<T>();
    T* raw = made.get();
    globals_.push_back(std::move(made));
    globalIndex_.emplace(key, raw);
    return *raw;
  }

 private:
  struct Registered {
    std::string name;
    SceneBuilder build;
  };
  void SwitchTo(int buildIndex);

  void OpenAudio();
  void DestroyGlobals();

  Backend backend_;
  AppConfig config_;
  // Before the scene, so that it is destroyed after every audio source.
  std::unique_ptr<Mixer> mixer_;
  std::unique_ptr<SaveStore> store_;
  Localization localization_;
  ClipLibrary clips_;
  SilentClipboard silentClipboard_;
  SilentBrowser silentBrowser_;
  SilentDeviceInfo silentDeviceInfo_;
  SilentHttpClient silentHttp_;
  SilentMicrophone silentMicrophone_;
  Microphone* microphone_;
  Clipboard* clipboard_;
  Browser* browser_;
  DeviceInfoSource* deviceInfo_;
  HttpClient* http_;
  std::vector<std::shared_ptr<void>> globals_;  // creation order
  std::map<std::type_index, void*> globalIndex_;
  Time time_;
  Input input_;
  InputQueue queue_;
  Random random_;
  Gui gui_;
  DrawList drawList_;
  DrawList guiList_;
  ScreenFrame screenFrame_;
  Vector2 screen_;
  float pixelsPerPoint_ = 1;
  std::unique_ptr<Scene> scene_;
  std::map<int, Registered> scenes_;
  std::optional<int> pendingLoad_;
  std::shared_ptr<SceneLoad> pendingAsync_;
  InputRecording* recording_ = nullptr;
  double lastFrameStart_ = 0;
  // The mixer frame the device's frame 0 is.
  uint64_t mixerFrameAtOpen_ = 0;
  uint64_t frame_ = 0;
  bool inFrame_ = false;
  bool quit_ = false;
  bool held_ = false;
  // Without a backend clock: fixed steps from the wall clock at start.
  ORVUtilities::DateTime fallbackWallStart_;
};

}  // namespace platform
