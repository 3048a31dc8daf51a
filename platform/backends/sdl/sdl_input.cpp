// InputSource: SDL events into the core's queue. Mouse buttons and fingers
// both become pointer events (fingers scaled from window fractions to
// drawable pixels); keys go by lower-case name, the back button is "escape".
#include <SDL.h>

#include <cctype>
#include <string>

#include "platform/sdl/sdl_backend.hpp"

namespace platform::sdl {

namespace {

// "Escape", "Return", "Left Shift" become "escape", "return", "left shift".
std::string KeyName(const SDL_Keysym& key) {
  if (key.scancode == SDL_SCANCODE_AC_BACK) return "escape";
  std::string name = SDL_GetKeyName(key.sym);
  for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return name;
}

int FingerId(SDL_FingerID id) {
  return static_cast<int>(id & 0x7FFFFFFF);
}

}  // namespace

void SdlInput::Poll(InputQueue& queue, uint64_t /*frame*/, double /*seconds*/) {
  const Vector2 size = window_->FrameSize();
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT:
        quit_ = true;
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        // Touches arrive as finger events; SDL's mouse copies of them are dropped.
        if (e.button.which == SDL_TOUCH_MOUSEID) break;
        const Vector2 at = window_->WindowToDrawable(
            {static_cast<float>(e.button.x), static_cast<float>(e.button.y)});
        const int button = e.button.button - 1;
        queue.Push(e.type == SDL_MOUSEBUTTONDOWN
                       ? InputEvent::PointerDown(at, PointerSource::Mouse, button)
                       : InputEvent::PointerUp(at, PointerSource::Mouse, button));
        break;
      }
      case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID) break;
        queue.Push(
            InputEvent::PointerMove(window_->WindowToDrawable({static_cast<float>(e.motion.x),
                                                               static_cast<float>(e.motion.y)}),
                                    PointerSource::Mouse));
        break;
      case SDL_FINGERDOWN:
      case SDL_FINGERUP:
      case SDL_FINGERMOTION: {
        // Finger positions are fractions of the window.
        const Vector2 at{e.tfinger.x * size.x, e.tfinger.y * size.y};
        const int id = FingerId(e.tfinger.fingerId);
        if (e.type == SDL_FINGERDOWN) {
          queue.Push(InputEvent::PointerDown(at, PointerSource::Touch, id));
        } else if (e.type == SDL_FINGERUP) {
          queue.Push(InputEvent::PointerUp(at, PointerSource::Touch, id));
        } else {
          queue.Push(InputEvent::PointerMove(at, PointerSource::Touch, id));
        }
        break;
      }
      case SDL_KEYDOWN:
        if (!e.key.repeat) queue.Push(InputEvent::KeyDown(KeyName(e.key.keysym)));
        break;
      case SDL_KEYUP:
        queue.Push(InputEvent::KeyUp(KeyName(e.key.keysym)));
        break;
      case SDL_TEXTINPUT:
        queue.Push(InputEvent::TextInput(e.text.text));
        break;
      default:
        break;
    }
  }
}

void SdlInput::PushFingerTap(Vector2 at) const {
  const Vector2 size = window_->FrameSize();
  if (size.x <= 0 || size.y <= 0) return;
  SDL_Event e{};
  e.tfinger.touchId = 1;
  e.tfinger.fingerId = 0;
  e.tfinger.x = at.x / size.x;
  e.tfinger.y = at.y / size.y;
  e.tfinger.pressure = 1;
  e.tfinger.timestamp = SDL_GetTicks();
  e.type = SDL_FINGERDOWN;
  SDL_PushEvent(&e);
  e.type = SDL_FINGERUP;
  SDL_PushEvent(&e);
}

}  // namespace platform::sdl
