// The reliability mark's figures from a session log: which touches no tone
// explains, the catch releases touched, and the limit by the child's age.
#include "audiometry/touch_reliability.hpp"

#include <gtest/gtest.h>

#include "audiometry/audio_tone.hpp"
#include "audiometry/log_item.hpp"
#include "audiometry/orv_value.hpp"

namespace {

using namespace ORVHearingHelpers;
using ORVUtilities::DateTime;

class Log {
 public:
  Log& Release(bool catchRelease = false) {
    ORVAudioTone tone(EarSide::Left, 1000, 20, 500, 2000);
    tone.CatchRelease = catchRelease;
    return Add(LogItemName::GetNextToneForRound, ORVValue(tone.ToLog()));
  }
  Log& Play() { return Add(LogItemName::LogCurrentTonePlay, ORVValue(At())); }
  Log& Touch() { return Add(LogItemName::LogTouch, ORVValue(At())); }
  ORVLogger log;

 private:
  Log& Add(LogItemName name, ORVValue value) {
    log.Add(ORVLogItem(name, std::move(value), At(), 2));
    ms_ += 700;
    return *this;
  }
  DateTime At() const {
    return DateTime::FromParts(2026, 1, 5, 9, 0, 0, 0, ORVUtilities::DateTimeKind::Utc)
        .AddMilliseconds(ms_);
  }
  double ms_ = 0;
};

TEST(TouchReliability, CountsTheTouchesNoToneExplains) {
  Log l;
  l.Touch();                               // before any release: false
  l.Release().Touch().Play();              // in the wait: false
  l.Touch().Touch();                       // the answer and a second swipe
  l.Release().Play().Touch();              // late, but before the next release
  l.Release(true).Play().Touch().Touch();  // a catch release touched twice
  l.Release(true).Play();                  // one left alone
  const TouchReliability r = TouchReliabilityOf(l.log, 6);
  EXPECT_EQ(r.releases, 4);
  EXPECT_EQ(r.catchReleases, 2);
  EXPECT_EQ(r.catchReleasesTouched, 1);
  EXPECT_EQ(r.touches, 7);
  EXPECT_EQ(r.falseTouches, 4);
  EXPECT_DOUBLE_EQ(r.FalseTouchRate(), 1.0);
  // Four releases are too few to judge.
  EXPECT_FALSE(r.Judged());
  EXPECT_TRUE(r.Reliable());
  EXPECT_EQ(UnreliableTestNote(r), "");
}

TEST(TouchReliability, TheLimitFollowsTheChildsAge) {
  // Ten releases, four of their waits touched: 0.4 false touches per release.
  Log l;
  for (int i = 0; i < 10; ++i) {
    l.Release();
    if (i < 4) l.Touch();
    l.Play().Touch();
  }
  const struct {
    int age;
    bool reliable;
  } cases[] = {{0, true}, {4, true}, {6, false}, {8, false}, {12, false}};
  for (const auto& c : cases) {
    const TouchReliability r = TouchReliabilityOf(l.log, c.age);
    EXPECT_EQ(r.falseTouches, 4);
    EXPECT_EQ(r.Reliable(), c.reliable) << "age " << c.age;
  }
  EXPECT_EQ(UnreliableTestNote(TouchReliabilityOf(l.log, 8)),
            "This test is not reliable: 4\ntouches came with no tone to\nanswer, in 10 releases of "
            "bugs.\nPlease repeat the test.\n");
}

}  // namespace
