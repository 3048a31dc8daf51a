#include "platform/input/input.hpp"

#include <utility>

namespace platform {

InputEvent InputEvent::PointerDown(Vector2 at, PointerSource source, int id) {
  return {Kind::PointerDown, id, source, at, {}, {}};
}
InputEvent InputEvent::PointerUp(Vector2 at, PointerSource source, int id) {
  return {Kind::PointerUp, id, source, at, {}, {}};
}
InputEvent InputEvent::PointerMove(Vector2 at, PointerSource source, int id) {
  return {Kind::PointerMove, id, source, at, {}, {}};
}
InputEvent InputEvent::KeyDown(std::string key) {
  return {Kind::KeyDown, 0, {}, {}, std::move(key), {}};
}
InputEvent InputEvent::KeyUp(std::string key) {
  return {Kind::KeyUp, 0, {}, {}, std::move(key), {}};
}
InputEvent InputEvent::TextInput(std::string text) {
  return {Kind::Text, 0, {}, {}, std::move(text), {}};
}

std::vector<InputEvent> InputQueue::Take() {
  std::vector<InputEvent> taken;
  taken.swap(events_);
  return taken;
}

void Input::BeginFrame(std::vector<InputEvent> events) {
  events_ = std::move(events);
  pointerDown_ = false;
  pointerUp_ = false;
  pressed_.clear();
  text_.clear();
  for (const InputEvent& e : events_) {
    const PointerKey key{e.source, e.pointerId};
    switch (e.kind) {
      case InputEvent::Kind::PointerDown:
        if (!primary_) {
          primary_ = key;
          pointerDown_ = true;
          position_ = e.position;
          downPosition_ = e.position;
          downAt_ = e.stamp.value_or(EventTime{});
        }
        break;
      case InputEvent::Kind::PointerUp:
        if (primary_ == key) {
          primary_.reset();
          pointerUp_ = true;
          position_ = e.position;
        }
        break;
      case InputEvent::Kind::PointerMove:
        // A hovering mouse moves the position too; a second finger does not.
        if (primary_ == key || (!primary_ && e.source == PointerSource::Mouse)) {
          position_ = e.position;
        }
        break;
      case InputEvent::Kind::KeyDown:
        if (held_.insert(e.text).second) pressed_.insert(e.text);
        break;
      case InputEvent::Kind::KeyUp:
        held_.erase(e.text);
        break;
      case InputEvent::Kind::Text:
        text_ += e.text;
        break;
    }
  }
}

bool Input::GetKey(std::string_view key) const {
  // A key pressed and released within one frame still counts for that frame.
  return held_.find(key) != held_.end() || pressed_.find(key) != pressed_.end();
}

bool Input::GetKeyDown(std::string_view key) const {
  return pressed_.find(key) != pressed_.end();
}

}  // namespace platform
