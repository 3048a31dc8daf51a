// Web backend: the platform in a browser page, built with Emscripten.
//
// Implements, one file per service (platform/backends/web/):
//   web_display.cpp       Display: the page's canvas through a 2D context,
//                         sized to the element times devicePixelRatio (sharp
//                         on high-density screens), refitted at every frame so
//                         that it follows resizes and turns of the device; the
//                         frame's screen-space primitives (triangles filled by
//                         the midrange of their corners' colours, rectangles, outlines,
//                         text, clipping, alpha and additive blending); the
//                         screen's texts into the page's live region
//   web_input.cpp         InputSource: pointer events (mouse, touch and pen)
//                         as the primary pointer in canvas pixels, keys by
//                         lower-case name ("escape"), typed text
//   web_clock.cpp         FrameClock: performance.now(), times a scale taken
//                         from the page's "clock" query flag (tests only)
//   web_microphone.cpp    Microphone (web_microphone.hpp): getUserMedia through
//                         an audio worklet, asked for when the meter is turned on
//   web_audio_device.cpp  AudioDevice: WebAudio pulling the mixer, through an
//                         AudioWorklet where there is one, else a
//                         ScriptProcessor; resumed on the first tap; runs at
//                         the context's rate (WebAudioSampleRate)
//   web_storage.cpp       the data folder on IndexedDB (Emscripten's IDBFS at
//                         /data), written back after every change by the one
//                         tab that holds its lock; what goes wrong, said
//   web_clipboard.cpp     Clipboard: the asynchronous clipboard, with a copy of
//                         the last text set (the page cannot read it at once)
//   web_browser.cpp       Browser: http and https addresses in a new tab
//   web_device_info.cpp   DeviceInfoSource: user agent, platform, processor
//                         count, memory, the model the user agent names
//   web_page.cpp          the page's game state (PublishState)
// Limitations: triangles have one colour each (canvas 2D has no vertex
// colours), so glows are drawn as rings; sprites are plain shapes; a save is
// in persistent storage only once the write-back after it has completed
// (web_storage.cpp says when that is).
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/backend.hpp"
#include "platform/core/services.hpp"
#include "platform/store/store_medium.hpp"
#include "platform/web/web_microphone.hpp"

namespace platform::web {

class WebDisplay : public Display {
 public:
  [[nodiscard]] Vector2 FrameSize() const override;
  void Present(const ScreenFrame& frame) override;
  bool SetFullscreen(bool on) override;

 private:
  std::string spoken_;  // the texts last put into the live region
};

class WebClock : public FrameClock {
 public:
  WebClock();
  double FrameStart() override;
  [[nodiscard]] ORVUtilities::DateTime WallClock() const override { return wall_; }
  /// The game clock's speed against real time (1 unless a test asked).
  [[nodiscard]] double scale() const { return scale_; }
  /// Holds the game clock still (the page paused) and lets it go on from
  /// where it stood.
  void Hold(bool hold);
  /// The clock's seconds at performance.now() = `ms`.
  [[nodiscard]] double SecondsAt(double ms) const { return (ms - start_) / 1000.0 * scale_; }
  /// performance.now() at the clock's `seconds` (SecondsAt's inverse).
  [[nodiscard]] double MsAt(double seconds) const { return start_ + seconds * 1000.0 / scale_; }
  [[nodiscard]] double WallSecondsPerSecond() const override { return 1.0 / scale_; }

 private:
  double start_;
  bool held_ = false;
  double heldAt_ = 0;
  double scale_;
  ORVUtilities::DateTime wall_;
};

class WebInput : public InputSource {
 public:
  /// Starts listening to the canvas and the window.
  WebInput();
  ~WebInput() override;
  WebInput(const WebInput&) = delete;
  WebInput& operator=(const WebInput&) = delete;
  void Poll(InputQueue& queue, uint64_t frame, double seconds) override;
  /// Where the page's listeners put events (called from JavaScript).
  void Push(InputEvent event) { pending_.push_back(std::move(event)); }

 private:
  std::vector<InputEvent> pending_;
};

/// The sample rate of the page's audio context (made suspended, so that it
/// can be asked before the first tap); 0 without WebAudio.
[[nodiscard]] int WebAudioSampleRate();

class WebAudioDevice : public AudioDevice {
 public:
  ~WebAudioDevice() override;
  [[nodiscard]] bool Open(const AudioDeviceConfig& config, AudioRenderCallback render) override;
  void Close() override;
  [[nodiscard]] bool IsOpen() const override { return open_; }
  [[nodiscard]] AudioDeviceConfig Config() const override { return config_; }
  [[nodiscard]] std::optional<double> OutputSeconds(uint64_t frame) const override;
  [[nodiscard]] std::optional<uint64_t> FramesPlayed() const override;
  [[nodiscard]] std::vector<AudioUnderrun> TakeUnderruns() override;
  /// The clock whose seconds OutputSeconds gives (the backend's).
  void SetClock(const WebClock* clock) { clock_ = clock; }
  /// The page's audio node played silence before device frame `underrun.frame`.
  void NoteUnderrun(const AudioUnderrun& underrun);

  /// Renders `frames` frames into the device's buffer and returns it
  /// (interleaved stereo); called by the page's audio node.
  float* Render(std::size_t frames);
  /// Frames rendered since Open: the mixer frame the next block starts at.
  [[nodiscard]] uint64_t framesRendered() const { return framesRendered_; }

 private:
  AudioDeviceConfig config_{};
  AudioRenderCallback render_;
  std::vector<float> buffer_;
  uint64_t framesRendered_ = 0;
  bool open_ = false;
  const WebClock* clock_ = nullptr;
  std::vector<AudioUnderrun> underruns_;
};

/// Mounts the data folder and reads it back from IndexedDB; `ready` runs
/// once that has finished (or failed: the game then saves for this visit
/// only, logged).
void MountDataFolder(const std::filesystem::path& folder, std::function<void()> ready);
/// Starts writing the data folder back to IndexedDB when it changed; called
/// at the end of every frame.
void FlushDataFolder();
/// The store's medium: POSIX files, refused for writing in a tab that does
/// not hold the data folder's lock.
[[nodiscard]] StoreMedium& WebDataFolderMedium();
/// Whether another tab holds the data folder (this one only reads it).
[[nodiscard]] bool DataFolderReadOnly();
/// Why results may not be kept now, for the screener; empty when they are.
[[nodiscard]] std::string StorageProblem();
/// Asks the browser to keep the data folder for good (once a page; the
/// page says when it refuses).
void AskToKeepTheData();

class WebClipboard : public Clipboard {
 public:
  void SetText(const std::string& text) override;
  [[nodiscard]] std::string GetText() const override;

 private:
  std::string last_;
};

class WebBrowser : public Browser {
 public:
  bool OpenURL(const std::string& address) override;
};

/// The model a user agent names, for the calibration table: "iPad" or
/// "iPhone" (Apple's agents name no model number), the Android model
/// ("SM-G973U", "KFFOWI"), or empty.
[[nodiscard]] std::string ModelFromUserAgent(const std::string& userAgent);

class WebDeviceInfo : public DeviceInfoSource {
 public:
  /// Reads the browser's answers once.
  WebDeviceInfo();
  [[nodiscard]] DeviceInfo GetDeviceInfo() const override;

 private:
  mutable DeviceInfo info_;  // the model may arrive later
};

/// Installs the page's game-state publisher: document.body.dataset.gamestate
/// and the live region follow PublishState.
void InstallStatePublisher();
/// The scene's name stands for the game state until the game publishes one.
void PublishSceneUntilTheGameDoes(const std::string& sceneName);

class WebBackend {
 public:
  explicit WebBackend(std::filesystem::path fileRoot);
  /// What App is given.
  [[nodiscard]] Backend Boundary();

  WebDisplay display;
  WebClock clock;
  WebInput input;
  WebAudioDevice audio;
  WebMicrophone microphone;
  WebClipboard clipboard;
  WebBrowser browser;
  WebDeviceInfo deviceInfo;
  std::filesystem::path fileRoot;
};

}  // namespace platform::web
