// Input: pointer and key state of the running frame.
//
// Backends push InputEvents into an InputQueue as they arrive (a desktop
// event loop, browser callbacks, a headless script); the frame loop takes the
// queue once at the start of each frame and Input folds it into the state the
// game reads. An event keeps the time it happened where the backend knows it
// (a touch is timed by its event, not by the frame that reads it). Mouse and touch both drive the
// primary pointer: the first pointer to go down while none is down becomes primary until it goes
// up. Key names are lower case ("escape", "return", "backspace", "a"); a device's back button is
// "escape". Main thread only: the queue has no lock.
#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/date_time.hpp"
#include "platform/core/math.hpp"

namespace platform {

enum class PointerSource { Mouse = 0, Touch = 1 };

/// When an input event happened: the game clock (seconds, as Time::time)
/// and the wall clock at that moment.
struct EventTime {
  double time = 0;
  ORVUtilities::DateTime wallClock;
  friend bool operator==(const EventTime&, const EventTime&) = default;
};

struct InputEvent {
  enum class Kind {
    PointerDown = 0,
    PointerUp = 1,
    PointerMove = 2,
    KeyDown = 3,
    KeyUp = 4,
    Text = 5
  };
  Kind kind = Kind::PointerDown;
  /// Mouse button or touch finger; ids are per source.
  int pointerId = 0;
  PointerSource source = PointerSource::Mouse;
  /// Screen pixels, origin top left.
  Vector2 position;
  /// Key name (KeyDown, KeyUp) or UTF-8 text typed (Text).
  std::string text;
  /// When it happened, where the backend knows (a browser event carries its
  /// own time); the frame loop stamps the others with the start of the frame
  /// that takes them.
  std::optional<EventTime> stamp;

  [[nodiscard]] static InputEvent PointerDown(Vector2 at,
                                              PointerSource source = PointerSource::Touch,
                                              int id = 0);
  [[nodiscard]] static InputEvent PointerUp(Vector2 at, PointerSource source = PointerSource::Touch,
                                            int id = 0);
  [[nodiscard]] static InputEvent PointerMove(Vector2 at,
                                              PointerSource source = PointerSource::Mouse,
                                              int id = 0);
  [[nodiscard]] static InputEvent KeyDown(std::string key);
  [[nodiscard]] static InputEvent KeyUp(std::string key);
  [[nodiscard]] static InputEvent TextInput(std::string text);
  friend bool operator==(const InputEvent&, const InputEvent&) = default;
};

/// Where backends put events between frames.
class InputQueue {
 public:
  void Push(InputEvent event) { events_.push_back(std::move(event)); }
  /// The events in arrival order; the queue is empty afterwards.
  [[nodiscard]] std::vector<InputEvent> Take();

 private:
  std::vector<InputEvent> events_;
};

class Input {
 public:
  /// Folds one frame's events into the state (called by the frame loop).
  void BeginFrame(std::vector<InputEvent> events);
  /// This frame's press of the pointer is not seen (the pointer's state
  /// still follows it, so that its release is not lost).
  void IgnorePress() { pointerDown_ = false; }

  /// The primary pointer went down in this frame (a touch or a click).
  [[nodiscard]] bool GetPointerDown() const { return pointerDown_; }
  /// The primary pointer is down at the end of this frame's events.
  [[nodiscard]] bool GetPointer() const { return primary_.has_value(); }
  /// The primary pointer went up in this frame.
  [[nodiscard]] bool GetPointerUp() const { return pointerUp_; }
  /// Last known position of the primary pointer (or of the mouse).
  [[nodiscard]] Vector2 pointerPosition() const { return position_; }
  /// Where the primary pointer went down in this frame (valid with GetPointerDown).
  [[nodiscard]] Vector2 pointerDownPosition() const { return downPosition_; }
  /// When it went down (valid with GetPointerDown): the event's own time, at
  /// or before the frame's start, not the frame's.
  [[nodiscard]] const EventTime& pointerDownAt() const { return downAt_; }

  [[nodiscard]] bool GetKey(std::string_view key) const;
  [[nodiscard]] bool GetKeyDown(std::string_view key) const;
  /// Text typed in this frame, UTF-8.
  [[nodiscard]] const std::string& textInput() const { return text_; }
  [[nodiscard]] const std::vector<InputEvent>& events() const { return events_; }

 private:
  struct PointerKey {
    PointerSource source;
    int id;
    friend bool operator==(const PointerKey&, const PointerKey&) = default;
  };
  std::vector<InputEvent> events_;
  std::optional<PointerKey> primary_;
  bool pointerDown_ = false;
  bool pointerUp_ = false;
  Vector2 position_;
  Vector2 downPosition_;
  EventTime downAt_;
  std::set<std::string, std::less<>> held_;
  std::set<std::string, std::less<>> pressed_;
  std::string text_;
};

}  // namespace platform
