#include "platform/headless/scripted_input.hpp"

#include <algorithm>
#include <utility>

namespace platform::headless {

namespace {
// The virtual clock's frame starts are products of the step; a time planned
// on a frame boundary must land in that frame.
constexpr double kTimeTolerance = 1e-9;
}  // namespace

void ScriptedInput::AtFrame(uint64_t frame, InputEvent event) {
  planned_.push_back({false, frame, 0, std::move(event)});
}

void ScriptedInput::AtTime(double seconds, InputEvent event) {
  planned_.push_back({true, 0, seconds, std::move(event)});
}

void ScriptedInput::PressAtFrame(uint64_t frame, Vector2 at, PointerSource source) {
  AtFrame(frame, InputEvent::PointerDown(at, source));
}

void ScriptedInput::ReleaseAtFrame(uint64_t frame, Vector2 at, PointerSource source) {
  AtFrame(frame, InputEvent::PointerUp(at, source));
}

void ScriptedInput::TapAtFrame(uint64_t frame, Vector2 at, PointerSource source) {
  PressAtFrame(frame, at, source);
  ReleaseAtFrame(frame, at, source);
}

void ScriptedInput::TapAt(double seconds, Vector2 at, PointerSource source) {
  AtTime(seconds, InputEvent::PointerDown(at, source));
  AtTime(seconds, InputEvent::PointerUp(at, source));
}

void ScriptedInput::KeyAtFrame(uint64_t frame, std::string key) {
  AtFrame(frame, InputEvent::KeyDown(std::move(key)));
}

void ScriptedInput::KeyUpAtFrame(uint64_t frame, std::string key) {
  AtFrame(frame, InputEvent::KeyUp(std::move(key)));
}

void ScriptedInput::TypeAtFrame(uint64_t frame, std::string text) {
  AtFrame(frame, InputEvent::TextInput(std::move(text)));
}

void ScriptedInput::Poll(InputQueue& queue, uint64_t frame, double seconds) {
  for (Planned& p : planned_) {
    if (p.sent) continue;
    const bool due = p.byTime ? p.seconds <= seconds + kTimeTolerance : p.frame <= frame;
    if (!due) continue;
    p.sent = true;
    queue.Push(p.event);
  }
}

bool ScriptedInput::finished() const {
  return std::all_of(planned_.begin(), planned_.end(), [](const Planned& p) { return p.sent; });
}

}  // namespace platform::headless
