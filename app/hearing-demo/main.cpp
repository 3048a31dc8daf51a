// hearing-demo: runs a short scripted session on a base tone list under a
// fixed clock and prints what happened and the session log. Two rounds of six
// tones: in the first the child answers the louder tones, in the second the
// child has wandered off, so the round check fails.
#include <cstdio>
#include <memory>
#include <string>

#include "audiometry/audio_tone.hpp"
#include "audiometry/tone_list.hpp"
#include "base/clock.hpp"
#include "base/date_time.hpp"
#include "base/guid.hpp"

namespace {

using ORVHearingHelpers::EarSide;
using ORVHearingHelpers::ORVAudioTone;
using ORVHearingHelpers::ORVAudioToneList;
using ORVUtilities::Clock;
using ORVUtilities::DateTime;
using ORVUtilities::DateTimeKind;

// The demo's time: it moves only when the script says so, so every run prints
// the same log. main owns it and lends it to the library's clock.
class ScriptedTime {
 public:
  [[nodiscard]] DateTime Now() const { return now_; }
  void Wait(double milliseconds) { now_ = now_.AddMilliseconds(milliseconds); }

 private:
  DateTime now_ = DateTime::FromParts(2019, 10, 8, 21, 23, 5, 0, DateTimeKind::Utc);
};

// The tones a planned list would hand out: each ear, frequency and level once.
void PlanTones(ORVAudioToneList& list) {
  int duration = 600;
  for (int freq : list.FreqList) {
    for (int level : list.SoundLevelList) {
      for (EarSide ear : list.EarList) {
        list.ListOfTones.push_back(
            std::make_shared<ORVAudioTone>(ear, freq, level, duration, 2000 + duration));
        duration = duration % 1400 + 137;
      }
    }
  }
}

void PlayRound(ScriptedTime& demoTime, ORVAudioToneList& list, int round, bool childIsThere) {
  list.InitTonesForRound(round);
  for (int i = list.FirstToneOfCurrentRound; i < list.FirstToneOfNextRound; ++i) {
    const auto tone = list.GetNextToneForRound(list.ListOfTones[static_cast<std::size_t>(i)]);
    demoTime.Wait(400);  // the bugs fly out, then the tone sounds
    const DateTime start = DateTime::Now();
    list.LogTonePlay(tone, start);
    if (childIsThere && tone->LevelDB >= 50) {
      demoTime.Wait(480);
      // The base list only logs a touch; the tone played last keeps it.
      list.LogTouch(DateTime::Now());
      tone->LogTouch(DateTime::Now());
      demoTime.Wait(tone->ToneDurationMS + tone->TimeToNextToneMS - 480);
    } else {
      demoTime.Wait(tone->ToneDurationMS + tone->TimeToNextToneMS);
    }
  }
  std::string msg;
  const bool valid = list.ValidateRound(round, msg);
  std::printf("Round %d: %s\n%s", round + 1, valid ? "valid" : "not valid", msg.c_str());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1) {
    const std::string arg = argv[1];
    const bool help = argc == 2 && (arg == "--help" || arg == "-h");
    std::fputs(
        "usage: hearing-demo\n"
        "Prints the tones and the session log of a short scripted session: two rounds of\n"
        "six tones on a fixed clock, the child answering the louder tones in the first\n"
        "and gone in the second (so that round is not valid). It takes no options.\n",
        help ? stdout : stderr);
    return help ? 0 : 2;
  }
  ScriptedTime demoTime;
  Clock::Set([&demoTime] { return demoTime.Now(); });
  ORVUtilities::Guid::SetSource(
      [] { return *ORVUtilities::Guid::Parse("5f0c3a2e-7d41-4b8e-9a6c-2e1f0d9b8a77"); });

  ORVAudioToneList list;
  list.SetMetaData("demo-001", 8, "F", ORVUtilities::Guid::Empty(), "demo device", "GenericPhone",
                   "GenericHeadphones");
  list.FreqList = {1000, 2000, 4000};
  list.SoundLevelList = {30, 50};
  list.NumTimesForEachFreqLevelPair = 1;
  list.NumRounds = 2;
  PlanTones(list);
  list.InitSession();

  demoTime.Wait(1200);
  list.LogTouch(DateTime::Now());  // an eager tap before the first tone
  PlayRound(demoTime, list, 0, true);
  PlayRound(demoTime, list, 1, false);

  std::printf("\nTones:\n%s\n%s\n", list.ToString().c_str(), list.SessionLog().c_str());
  Clock::Reset();
  ORVUtilities::Guid::ResetSource();
  return 0;
}
