// InputSource: the page's pointer and key events into the core's queue.
// Pointer events cover mouse, touch and pen alike; positions are canvas
// pixels (CSS pixels times devicePixelRatio, as the display draws). A
// pointer event is timed by its own timeStamp, mapped to the game clock and
// the wall clock: a touch during a long frame is not stamped late by it. Keys go
// by lower-case name; the first tap or key also resumes the audio context,
// which browsers start only after a user gesture.
#include <emscripten.h>

#include <algorithm>
#include <string>

#include "platform/web/web_backend.hpp"

namespace {
// Process-wide by nature: the page calls in without a context, and has one input.
platform::web::WebInput* listening = nullptr;
}  // namespace

extern "C" {

// kind: 0 down, 1 up, 2 move; touch: 1 for touch and pen; pageMs: the
// event's timeStamp.
EMSCRIPTEN_KEEPALIVE void hg_web_pointer(int kind, int id, int touch, float x, float y,
                                         double pageMs) {
  if (listening == nullptr) return;
  const platform::Vector2 at{x, y};
  const auto source = touch != 0 ? platform::PointerSource::Touch : platform::PointerSource::Mouse;
  using platform::InputEvent;
  if (kind == 0) listening->Push(InputEvent::PointerDown(at, source, id), pageMs);
  if (kind == 1) listening->Push(InputEvent::PointerUp(at, source, id), pageMs);
  if (kind == 2) listening->Push(InputEvent::PointerMove(at, source, id), pageMs);
}

// kind: 0 down, 1 up, 2 typed text.
EMSCRIPTEN_KEEPALIVE void hg_web_key(int kind, const char* text) {
  if (listening == nullptr) return;
  using platform::InputEvent;
  if (kind == 0) listening->Push(InputEvent::KeyDown(text));
  if (kind == 1) listening->Push(InputEvent::KeyUp(text));
  if (kind == 2) listening->Push(InputEvent::TextInput(text));
}
}

namespace platform::web {

namespace {

// clang-format off
EM_JS(void, hg_input_listen, (), {
  const canvas = document.getElementById('game');
  const names = { 'Enter': 'return', ' ': 'space', 'ArrowLeft': 'left', 'ArrowRight': 'right',
                  'ArrowUp': 'up', 'ArrowDown': 'down', 'Esc': 'escape', 'GoBack': 'escape',
                  'BrowserBack': 'escape' };
  const send = (kind, text) => {
    const bytes = lengthBytesUTF8(text) + 1;
    const at = _malloc(bytes);
    stringToUTF8(text, at, bytes);
    _hg_web_key(kind, at);
    _free(at);
  };
  const pointer = (kind) => (e) => {
    if (Module.hgResumeAudio) Module.hgResumeAudio();
    const box = canvas.getBoundingClientRect();
    const x = (e.clientX - box.left) * canvas.width / Math.max(1, box.width);
    const y = (e.clientY - box.top) * canvas.height / Math.max(1, box.height);
    const touch = e.pointerType === 'touch' || e.pointerType === 'pen' ? 1 : 0;
    // Mouse buttons count from 0 as on the desktop; touches keep their own ids.
    const id = touch ? e.pointerId & 0x7fffffff : Math.max(0, e.button);
    if (kind === 0 && canvas.setPointerCapture) canvas.setPointerCapture(e.pointerId);
    // The event's own time, on the page's clock (as performance.now()).
    _hg_web_pointer(kind, kind === 2 && !touch ? 0 : id, touch, x, y, e.timeStamp || 0);
    e.preventDefault();
  };
  Module.hgListeners = [
    [canvas, 'pointerdown', pointer(0)], [canvas, 'pointerup', pointer(1)],
    [canvas, 'pointercancel', pointer(1)], [canvas, 'pointermove', pointer(2)],
    [canvas, 'contextmenu', (e) => e.preventDefault()],
    // Some mobile browsers let sound start only at the end of a touch.
    [canvas, 'touchend', () => Module.hgResumeAudio && Module.hgResumeAudio()],
    [window, 'click', () => Module.hgResumeAudio && Module.hgResumeAudio()],
    [window, 'keydown', (e) => {
      if (Module.hgResumeAudio) Module.hgResumeAudio();
      if (e.repeat) return;
      send(0, names[e.key] || e.key.toLowerCase());
      if (e.key.length === 1 && !e.ctrlKey && !e.metaKey) send(2, e.key);
    }],
    [window, 'keyup', (e) => send(1, names[e.key] || e.key.toLowerCase())],
  ];
  for (const listener of Module.hgListeners) {
    listener[0].addEventListener(listener[1], listener[2], { passive: false });
  }
});

EM_JS(void, hg_input_unlisten, (), {
  for (const listener of Module.hgListeners || []) {
    listener[0].removeEventListener(listener[1], listener[2]);
  }
  Module.hgListeners = [];
});
// clang-format on

}  // namespace

WebInput::WebInput(const WebClock& clock) : clock_(clock) {
  listening = this;
  hg_input_listen();
}

WebInput::~WebInput() {
  hg_input_unlisten();
  if (listening == this) listening = nullptr;
}

void WebInput::Poll(InputQueue& queue, uint64_t /*frame*/, double seconds) {
  for (Pending& p : pending_) {
    if (p.pageMs > 0) {
      // Events come between frames: before this one's start, after the last's.
      const double before = std::max(0.0, clock_.frameMs() - p.pageMs);
      const double time = std::max(lastSeconds_, seconds - before / 1000.0 * clock_.scale());
      p.event.stamp = EventTime{std::min(time, seconds), clock_.WallAt(clock_.frameMs() - before)};
    }
    queue.Push(std::move(p.event));
  }
  pending_.clear();
  lastSeconds_ = seconds;
}

}  // namespace platform::web
