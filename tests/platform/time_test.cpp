// The game clock, the wall clock, step sequences and delayed calls on the
// headless virtual clock (1/60 s frames).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "base/date_time.hpp"
#include "platform/core/console.hpp"
#include "platform/core/time.hpp"
#include "platform/input/input.hpp"
#include "platform/scene/step_sequence.hpp"
#include "scene_test_support.hpp"

namespace {

using ORVUtilities::DateTime;
using ORVUtilities::DateTimeKind;
using platform::StepSequence;
using scene_testing::HeadlessApp;
using ::testing::ElementsAre;

// Records the frames in which things happen.
struct Recorder : platform::Component {
  std::vector<std::pair<std::string, uint64_t>> events;
  Recorder() {
    Expose("Fire", &Recorder::Fire);
    Expose("Other", &Recorder::Other);
  }
  void Fire() { Note("Fire"); }
  void Other() { Note("Other"); }
  void Note(const std::string& what) { events.emplace_back(what, time().frameCount); }
};

class TimeTest : public ::testing::Test {
 protected:
  HeadlessApp h;
  Recorder* r = h.scene().CreateObject("R")->AddComponent<Recorder>();
};

TEST_F(TimeTest, GameClockAndWallClockFollowTheVirtualFrames) {
  const DateTime start = DateTime::FromParts(2026, 1, 5, 9, 30, 0, 0, DateTimeKind::Utc);
  h.Frames(1);
  EXPECT_EQ(h.app.time().time, 0.0);
  EXPECT_EQ(h.app.time().deltaTime, 0.0);
  EXPECT_EQ(h.app.time().wallClock, start);
  h.Frames(60);
  EXPECT_EQ(h.app.time().frameCount, 60u);
  EXPECT_NEAR(h.app.time().time, 1.0, 1e-9);
  EXPECT_NEAR(h.app.time().deltaTime, 1.0 / 60, 1e-12);
  EXPECT_EQ(h.app.time().wallClock, start.AddSeconds(1.0));
  // The library's "now" is the app's wall clock, in either kind.
  EXPECT_EQ(DateTime::UtcNow(), start.AddSeconds(1.0));
  EXPECT_EQ(DateTime::Now().ToUniversalTime(), start.AddSeconds(1.0));
}

TEST(TimeLimits, AStallCountsAsTheLongestFrame) {
  struct JumpyClock : platform::FrameClock {
    double next = 0;
    double FrameStart() override { return std::exchange(next, next + 5.0); }
    DateTime WallClock() const override { return {}; }
  } clock;
  platform::Backend backend;
  backend.clock = &clock;
  platform::App app(backend);
  app.Frame();
  app.Frame();
  EXPECT_DOUBLE_EQ(app.time().deltaTime, 0.25);
  EXPECT_DOUBLE_EQ(app.time().time, 0.25);
}

TEST_F(TimeTest, WaitEndsOnTheFrameThatReachesTheTime) {
  r->StartSequence(StepSequence().Wait(3).Do([&] { r->Note("after 3 s"); }));
  h.Frames(181);  // frames 0 .. 180; frame 180 starts at 3 s
  EXPECT_THAT(r->events, ElementsAre(std::pair<std::string, uint64_t>{"after 3 s", 180}));
}

TEST_F(TimeTest, StepsRunInOrderOneHandOverPerFrame) {
  int fades = 0;
  bool loaded = false;
  h.Frames(1);  // now in frame 0
  r->StartSequence(StepSequence()
                       .Do([&] { r->Note("begin"); })
                       .NextFrame()
                       .Do([&] { r->Note("next"); })
                       .While([&] {
                         r->Note("fade");
                         return ++fades < 3;
                       })
                       .WaitUntil([&] { return loaded; })
                       .Do([&] { r->Note("loaded"); }));
  h.Frames(5);
  loaded = true;
  h.Frames(2);
  using E = std::pair<std::string, uint64_t>;
  EXPECT_THAT(r->events, ElementsAre(E{"begin", 0}, E{"next", 1}, E{"fade", 1}, E{"fade", 2},
                                     E{"fade", 3}, E{"loaded", 6}));
}

TEST_F(TimeTest, SequencesStopWhenTheirObjectIsHiddenOrDestroyed) {
  int steps = 0;
  r->StartSequence(StepSequence().While([&] { return ++steps > 0; }));
  h.Frames(3);
  EXPECT_EQ(steps, 4);  // once at the start, then once per frame
  r->gameObject().SetActive(false);
  r->gameObject().SetActive(true);
  h.Frames(3);
  EXPECT_EQ(steps, 4);
  EXPECT_EQ(h.scene().scheduler.runningSequences(), 0u);

  platform::ConsoleCapture capture;
  r->gameObject().SetActive(false);
  r->StartSequence(StepSequence().Do([&] { ++steps; }));
  EXPECT_EQ(steps, 4);
  EXPECT_EQ(capture.Texts(platform::LogLevel::Error).size(), 1u);
}

TEST_F(TimeTest, DelayedCallsRunOnceAfterTheirDelayInDueOrder) {
  h.Frames(1);
  ASSERT_TRUE(r->Invoke("Fire", 1.5));
  ASSERT_TRUE(r->Invoke("Other", 0.5));
  ASSERT_TRUE(r->Invoke("Fire", 0.5));
  EXPECT_TRUE(r->IsInvoking("Fire"));
  h.Frames(120);
  using E = std::pair<std::string, uint64_t>;
  // Equal due times run in the order they were asked for.
  EXPECT_THAT(r->events, ElementsAre(E{"Other", 30}, E{"Fire", 30}, E{"Fire", 90}));
  EXPECT_FALSE(r->IsInvoking(""));
}

TEST_F(TimeTest, CancelledUnknownAndDestroyedDelayedCallsNeverRun) {
  platform::ConsoleCapture capture;
  EXPECT_FALSE(r->Invoke("NoSuchOperation", 0.1));
  EXPECT_EQ(capture.Texts(platform::LogLevel::Error).size(), 1u);
  r->Invoke("Fire", 0.1);
  r->Invoke("Other", 0.1);
  r->CancelInvoke("Fire");
  h.Frames(10);
  ASSERT_EQ(r->events.size(), 1u);
  EXPECT_EQ(r->events[0].first, "Other");

  // A call pending when its component goes away is dropped with it.
  Recorder* doomed = h.scene().CreateObject("D")->AddComponent<Recorder>();
  doomed->Invoke("Fire", 0.5);
  h.scene().Destroy(&doomed->gameObject());
  h.Frames(60);
  EXPECT_FALSE(h.scene().scheduler.IsInvoking(*r, ""));
}

}  // namespace

namespace {

// Counts the presses the scene sees, and when it saw the last one.
struct PressCounter : platform::Component {
  int presses = 0;
  platform::EventTime at;
  void Update() override {
    if (!input().GetPointerDown()) return;
    ++presses;
    at = input().pointerDownAt();
  }
};

TEST(EventTimes, AnEventKeepsTheTimeItHappenedAndTheOthersTakeTheirFrames) {
  HeadlessApp h;
  auto* seen = h.scene().CreateObject("P")->AddComponent<PressCounter>();
  h.Frames(30);
  // The backend knew when: 5 ms after the last frame began, read by the next.
  const double then = h.app.time().time + 0.005;
  const DateTime wallThen = h.app.time().wallClock.AddMilliseconds(5);
  platform::InputEvent touch = platform::InputEvent::PointerDown({10, 10});
  touch.stamp = platform::EventTime{then, wallThen};
  h.app.inputQueue().Push(touch);
  h.app.inputQueue().Push(platform::InputEvent::PointerUp({10, 10}));
  h.Frames(1);
  ASSERT_EQ(seen->presses, 1);
  EXPECT_EQ(seen->at.time, then);
  EXPECT_EQ(seen->at.wallClock, wallThen);
  // A backend that does not know: the start of the frame that takes it.
  h.app.inputQueue().Push(platform::InputEvent::PointerDown({10, 10}));
  h.Frames(1);
  ASSERT_EQ(seen->presses, 2);
  EXPECT_EQ(seen->at.time, h.app.time().time);
  EXPECT_EQ(seen->at.wallClock, h.app.time().wallClock);
}

TEST(HeldGame, ItsClockStandsStillAndNoPressCountsUntilItGoesOn) {
  HeadlessApp h;
  auto* seen = h.scene().CreateObject("P")->AddComponent<PressCounter>();
  h.Frames(10);
  const double before = h.app.time().time;
  const DateTime wallBefore = h.app.time().wallClock;
  h.app.HoldGame(true);
  // A finger goes down while held and comes up after: neither counts, and
  // the next touch is a press again.
  h.app.inputQueue().Push(platform::InputEvent::PointerDown({10, 10}));
  h.Frames(30);
  EXPECT_TRUE(h.app.gameHeld());
  EXPECT_EQ(h.app.time().time, before);
  EXPECT_EQ(h.app.time().deltaTime, 0.0);
  EXPECT_EQ(h.app.time().wallClock, wallBefore.AddSeconds(30.0 / 60)) << "real time goes on";
  EXPECT_EQ(seen->presses, 0);
  h.app.HoldGame(false);
  h.app.inputQueue().Push(platform::InputEvent::PointerUp({10, 10}));
  h.Frames(1);
  EXPECT_NEAR(h.app.time().time, before + 1.0 / 60, 1e-9) << "no jump for the held time";
  h.input().TapAt(h.app.time().time, {20, 20});
  h.Frames(2);
  EXPECT_EQ(seen->presses, 1);
}

}  // namespace
