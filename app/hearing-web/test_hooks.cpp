#include "test_hooks.hpp"

#include <emscripten.h>

#include <string>

#include "platform/app.hpp"
#include "platform/console.hpp"
#include "platform/store.hpp"

namespace {

platform::App* hooked = nullptr;
constexpr const char* kProbePath = "webtest.txt?tag=probe";

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE int hg_test_save(const char* text) {
  try {
    hooked->store().Save(kProbePath, std::string(text));
    return 1;
  } catch (const std::exception& e) {
    platform::Console::LogError(std::string("Test hook: save failed: ") + e.what());
    return 0;
  }
}

// The saved text, or null when there is none; the caller frees it.
EMSCRIPTEN_KEEPALIVE char* hg_test_load() {
  static std::string value;
  try {
    if (!hooked->store().Exists(kProbePath)) return nullptr;
    value = hooked->store().Load<std::string>(kProbePath);
    return value.data();
  } catch (const std::exception& e) {
    platform::Console::LogError(std::string("Test hook: load failed: ") + e.what());
    return nullptr;
  }
}
}

namespace hearing_web {

namespace {

// clang-format off
EM_JS(void, hg_test_install, (), {
  const audio = () => Module.hgAudio || {};
  Object.assign(window.hgTest, {
    save: (text) => {
      const bytes = lengthBytesUTF8(text) + 1;
      const at = _malloc(bytes);
      stringToUTF8(text, at, bytes);
      const ok = _hg_test_save(at) === 1;
      _free(at);
      return ok;
    },
    load: () => {
      const at = _hg_test_load();
      return at ? UTF8ToString(at) : null;
    },
    saved: () => Module.hgStorage ? Module.hgStorage.saved() : Promise.resolve(false),
    // What the audio node plays from now on, by mixer frame (see web_audio_device.cpp).
    startCapture: () => audio().startCapture(),
    takeCapture: () => audio().takeCapture().then((c) => c && {
      startFrame: c.startFrame, sampleRate: audio().context.sampleRate,
      left: Array.from(c.left), right: Array.from(c.right),
    }),
    framesRendered: () => _hg_web_audio_frames(),
    audio: () => {
      const a = audio();
      const c = a.context;
      return c ? { sampleRate: c.sampleRate, state: c.state, path: a.path,
                   baseLatency: c.baseLatency || 0, outputLatency: c.outputLatency || 0,
                   aheadFrames: a.aheadFrames || 0, underruns: a.underruns || 0 } : null;
    },
    frames: () => Module.hgFrames || 0,
    frameCost: () => {
      const c = Module.hgFrameCost || { total: 0, frames: 0, worst: 0 };
      return { mean: c.frames ? c.total / c.frames : 0, worst: c.worst, frames: c.frames };
    },
    firstFrameAt: () => Module.hgFirstFrameAt || 0,
  });
  document.body.dataset.ready = 'true';
});

EM_JS(void, hg_test_frame_cost, (double ms), {
  const c = Module.hgFrameCost || (Module.hgFrameCost = { total: 0, frames: 0, worst: 0 });
  c.total += ms;
  c.frames += 1;
  c.worst = Math.max(c.worst, ms);
});
// clang-format on

}  // namespace

void NoteFrameCost(double milliseconds) {
  hg_test_frame_cost(milliseconds);
}

void InstallTestHooks(platform::App& app) {
  hooked = &app;
  hg_test_install();
}

}  // namespace hearing_web
