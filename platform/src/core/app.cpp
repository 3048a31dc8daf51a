#include "platform/core/app.hpp"

#include <algorithm>
#include <utility>

#include "base/clock.hpp"
#include "platform/core/console.hpp"
#include "platform/input/input_recording.hpp"
#include "platform/scene/scene.hpp"
#include "platform/store/store.hpp"

namespace platform {

namespace {
constexpr double kFallbackStep = 1.0 / 60.0;
}  // namespace

AppConfig DefaultAppConfig() {
  return AppConfig{};
}

App::App(Backend backend, AppConfig config)
    : backend_(std::move(backend)),
      config_(std::move(config)),
      mixer_(std::make_unique<Mixer>(config_.mixer)),
      microphone_(backend_.microphone ? backend_.microphone : &silentMicrophone_),
      clipboard_(backend_.clipboard ? backend_.clipboard : &silentClipboard_),
      browser_(backend_.browser ? backend_.browser : &silentBrowser_),
      deviceInfo_(backend_.deviceInfo ? backend_.deviceInfo : &silentDeviceInfo_),
      http_(backend_.http ? backend_.http : &silentHttp_),
      random_(config_.seed) {
  if (!backend_.clock) {
    Console::LogWarning("No frame clock given: frames advance by 1/60 s.");
    fallbackWallStart_ = ORVUtilities::Clock::Current();
    time_.wallClock = fallbackWallStart_;
  } else {
    time_.wallClock = backend_.clock->WallClock();
  }
  if (backend_.display) {
    screen_ = backend_.display->FrameSize();
    pixelsPerPoint_ = std::max(1.0f, backend_.display->PixelsPerPoint());
  }
  ORVUtilities::Clock::Set([this] { return time_.wallClock; });
  scene_ = std::make_unique<Scene>(*this, -1, std::string());
  OpenAudio();
}

App::~App() {
  // Torn down while still current, so hooks that ask the app for its scene get one.
  scene_->DestroyAll();
  scene_.reset();
  DestroyGlobals();
  // The device's callback reads the mixer: it stops before the mixer goes.
  if (backend_.audio) backend_.audio->Close();
  microphone_->Stop();
  ORVUtilities::Clock::Reset();
}

void App::OpenAudio() {
  if (!backend_.audio) return;  // a backend without sound, on purpose
  AudioDeviceConfig wanted = backend_.audioConfig;
  wanted.sampleRate = mixer_->SampleRate();
  AudioRenderCallback render = mixer_->RenderCallback();
  if (config_.audioTap) render = config_.audioTap(std::move(render));
  // Nothing renders the mixer but the device, which starts now.
  mixerFrameAtOpen_ = mixer_->FramesRendered();
  if (!backend_.audio->Open(wanted, std::move(render))) {
    Console::LogWarning("The audio device did not open: the game runs silent.");
    return;
  }
  if (backend_.audio->Config().sampleRate != wanted.sampleRate) {
    Console::LogWarning("The audio device runs at " +
                        std::to_string(backend_.audio->Config().sampleRate) +
                        " Hz, not the mixer's " + std::to_string(wanted.sampleRate) +
                        " Hz: sounds play at the wrong pitch.");
  }
}

bool App::audioOpen() const {
  return backend_.audio && backend_.audio->IsOpen();
}

std::optional<OutputInstant> App::OutputTimeOfMixerFrame(uint64_t frame) const {
  if (!audioOpen() || frame < mixerFrameAtOpen_) return std::nullopt;
  const std::optional<double> seconds = backend_.audio->OutputSeconds(frame - mixerFrameAtOpen_);
  if (!seconds) return std::nullopt;
  // From this frame's start, on the game clock and on the wall clock.
  const double ahead = *seconds - lastFrameStart_;
  const double wallPerSecond = backend_.clock ? backend_.clock->WallSecondsPerSecond() : 1.0;
  return OutputInstant{time_.time + ahead, time_.wallClock.AddSeconds(ahead * wallPerSecond),
                       *seconds};
}

std::optional<uint64_t> App::MixerFramesPlayed() const {
  if (!audioOpen()) return std::nullopt;
  const std::optional<uint64_t> played = backend_.audio->FramesPlayed();
  if (!played) return std::nullopt;
  return mixerFrameAtOpen_ + *played;
}

void App::DestroyGlobals() {
  globalIndex_.clear();
  while (!globals_.empty()) globals_.pop_back();
}

SaveStore& App::store() {
  if (!store_) {
    if (backend_.fileRoot.empty())
      Console::LogWarning("The backend names no data folder: saves go to the working folder.");
    StoreOptions options = DefaultStoreOptions();
    options.medium = backend_.storeMedium;  // the backend's files; nullptr: POSIX
    // A read-only folder still lets a test be played; its saves fail and say so.
    options.readOnlyWhenUnwritable = true;
    store_ = std::make_unique<SaveStore>(backend_.fileRoot, options);
  }
  return *store_;
}

void App::RegisterScene(int buildIndex, std::string name, SceneBuilder build) {
  scenes_[buildIndex] = {std::move(name), std::move(build)};
}

bool App::LoadScene(int buildIndex) {
  if (!scenes_.count(buildIndex)) {
    Console::LogError("No scene with build index " + std::to_string(buildIndex) + ".");
    return false;
  }
  if (!inFrame_) {
    SwitchTo(buildIndex);
    return true;
  }
  pendingLoad_ = buildIndex;
  return true;
}

std::shared_ptr<const SceneLoad> App::LoadSceneAsync(int buildIndex) {
  if (!scenes_.count(buildIndex)) {
    Console::LogError("No scene with build index " + std::to_string(buildIndex) + ".");
    return nullptr;
  }
  if (pendingAsync_) Console::LogWarning("A newer scene load replaces one still loading.");
  pendingAsync_ = std::make_shared<SceneLoad>();
  pendingAsync_->buildIndex_ = buildIndex;
  pendingAsync_->framesLeft_ = std::max(0, config_.backgroundLoadFrames);
  return pendingAsync_;
}

void App::SwitchTo(int buildIndex) {
  const Registered& registered = scenes_.at(buildIndex);
  // The old scene's objects are disabled and destroyed before the new ones awake.
  scene_->DestroyAll();
  scene_ = std::make_unique<Scene>(*this, buildIndex, registered.name);
  if (registered.build) registered.build(*scene_);
}

bool App::Frame() {
  inFrame_ = true;

  // 1. time
  double start;
  if (backend_.clock) {
    start = backend_.clock->FrameStart();
  } else {
    start = static_cast<double>(frame_) * kFallbackStep;
  }
  if (frame_ == 0 || held_) {
    time_.deltaTime = 0;
  } else {
    time_.deltaTime = std::clamp(start - lastFrameStart_, 0.0, config_.maxDeltaTime);
  }
  lastFrameStart_ = start;
  time_.clockSeconds = start;
  time_.time += time_.deltaTime;
  time_.frameCount = frame_;
  time_.wallClock =
      backend_.clock ? backend_.clock->WallClock() : fallbackWallStart_.AddSeconds(time_.time);
  if (backend_.display) {
    screen_ = backend_.display->FrameSize();
    pixelsPerPoint_ = std::max(1.0f, backend_.display->PixelsPerPoint());
  }
  // What the device played silence for reaches the mixer's count.
  if (audioOpen()) {
    for (const AudioUnderrun& u : backend_.audio->TakeUnderruns())
      mixer_->NoteUnderrun({mixerFrameAtOpen_ + u.frame, u.silentFrames});
  }

  // 2. input
  if (backend_.input) backend_.input->Poll(queue_, frame_, time_.time);
  std::vector<InputEvent> events = queue_.Take();
  if (recording_) {
    for (const InputEvent& e : events) recording_->events.push_back({frame_, e});
  }
  for (InputEvent& e : events) {
    if (!e.stamp) e.stamp = EventTime{time_.time, time_.wallClock};
  }
  input_.BeginFrame(std::move(events));
  if (held_) input_.IgnorePress();

  // 3. UI
  const bool pressBlocked =
      input_.GetPointerDown() && gui_.BlocksPress(input_.pointerDownPosition());
  scene_->ui.HandleInput(*scene_, input_, pressBlocked);

  // 4.-9.
  scene_->RunStarts();
  scene_->RunUpdates();
  scene_->RunSequences();
  scene_->RunMotion();
  scene_->RunPhysics();
  scene_->RunLateUpdates();

  // 10. immediate-mode pass
  guiList_.Clear();
  gui_.Begin(input_, guiList_);
  scene_->RunGui(gui_);
  gui_.End();

  // 11. destroy
  scene_->FlushDestroyed();

  // 12. scene switch
  if (pendingAsync_) {
    if (pendingAsync_->framesLeft_ > 0) {
      --pendingAsync_->framesLeft_;
    } else if (!pendingLoad_) {
      const std::shared_ptr<SceneLoad> load = std::move(pendingAsync_);
      SwitchTo(load->buildIndex_);
      load->done_ = true;
    }
  }
  if (pendingLoad_) {
    const int index = *pendingLoad_;
    pendingLoad_.reset();
    SwitchTo(index);
  }

  // 13. draw
  drawList_.Clear();
  drawList_.screenWidth = screen_.x;
  drawList_.screenHeight = screen_.y;
  scene_->BuildDrawList(drawList_);
  drawList_.overlay.insert(drawList_.overlay.end(), guiList_.overlay.begin(),
                           guiList_.overlay.end());
  if (backend_.display) {
    BuildScreenFrame(drawList_, screenFrame_);
    backend_.display->Present(screenFrame_);
  }

  ++frame_;
  inFrame_ = false;
  return !quit_;
}

}  // namespace platform
