// The noise meter on known signals through the headless microphone: silence,
// tones and octave-band noise at known levels give their RMS, band levels
// and categories; the calibration, the microphone's permission and the hold
// of tones while the room is too loud.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "audiometry/ambient_noise_limits.hpp"
#include "audiometry/audio_tone.hpp"
#include "audiometry/tone_list.hpp"
#include "common/headless_app.hpp"
#include "platform/headless/room_signals.hpp"
#include "platform/scene/game_object.hpp"
#include "platform/store/store.hpp"
#include "platform/text/localization.hpp"
#include "platform/ui/ui.hpp"
#include "settings/ambient_noise_meter.hpp"
#include "settings/microphone_setting.hpp"
#include "settings/noise_monitor.hpp"
#include "settings/settings_store.hpp"
#include "settings_test_support.hpp"

namespace {

using ORVHearingHelpers::AmbientNoiseCategory;
using ORVHearingHelpers::AmbientNoiseLimits;
using platform::MicrophoneState;
namespace room = platform::headless;

// The flow (thresholds 4 and 8) and the monitor on a headless app.
struct Room {
  explicit Room(const std::filesystem::path* folder = nullptr) : h(Config(folder)) {
    flow = h.scene().CreateObject("GameFlow")->AddComponent<settings_testing::TestFlow>();
    flow->MicWarnSetting = 4;
    flow->MicTooLoudSetting = 8;
    monitor = h.scene().CreateObject("NoiseMonitor")->AddComponent<settings::NoiseMonitor>();
  }
  static platform::headless::HeadlessConfig Config(const std::filesystem::path* folder) {
    auto config = platform::headless::DefaultHeadlessConfig();
    if (folder != nullptr) config.fileRoot = *folder;
    return config;
  }
  platform::headless::HeadlessMicrophone& microphone() { return h.backend.microphoneDevice; }
  const ORVHearingHelpers::AmbientNoise& record() const { return monitor->anm; }

  testing_support::HeadlessApp h;
  settings_testing::TestFlow* flow = nullptr;
  settings::NoiseMonitor* monitor = nullptr;
};

// Without a calibration, 0 dB re full scale stands for this much.
constexpr float kFullScale = settings::kTypicalMicrophoneFullScaleSPL;

float Band(const Room& r, int hz) {
  for (std::size_t b = 0; b < AmbientNoiseLimits::BandCount; ++b) {
    if (AmbientNoiseLimits::BandsHz[b] == hz) return r.record().BandLevels[b];
  }
  return NAN;
}

TEST(NoiseMeter, KnownSignalsReadTheirLevelsBandsAndCategory) {
  struct Case {
    const char* name;
    room::RoomSignal signal;
    float broadbandDbFS;  // NAN: not checked
    int loudBand;         // the band that reads `bandDbSPL`; 0: none
    float bandDbSPL;
    AmbientNoiseCategory category;
    bool noise = false;
  };
  // Permissible levels (the standard's plus 10 dB): 31, 36, 44, 47 dB SPL;
  // quiet up to 4 dB over, moderate up to 8 dB over.
  const std::vector<Case> cases = {
      {"silence", room::Silence(), NAN, 0, 0, AmbientNoiseCategory::quiet},
      {"1 kHz at -90 dB FS", room::Sine(1000, -90), -90, 1000, 30, AmbientNoiseCategory::quiet},
      {"1 kHz at -78 dB FS", room::Sine(1000, -78), -78, 1000, 42, AmbientNoiseCategory::moderate},
      {"1 kHz at -40 dB FS", room::Sine(1000, -40), -40, 1000, 80, AmbientNoiseCategory::noisey},
      {"500 Hz band at -80 dB FS", room::OctaveBandNoise(500, -80), -80, 500, 40,
       AmbientNoiseCategory::noisey, true},
      {"4000 Hz band at -76 dB FS", room::OctaveBandNoise(4000, -76), -76, 4000, 44,
       AmbientNoiseCategory::quiet, true},
      {"2000 Hz band at -71 dB FS", room::OctaveBandNoise(2000, -71), -71, 2000, 49,
       AmbientNoiseCategory::moderate, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Room r;
    r.microphone().Play(c.signal);
    r.h.RunFor(1.0);
    ASSERT_TRUE(r.monitor->measuring());
    const auto& anm = r.record();
    EXPECT_EQ(anm.SampleRate, 48000);
    EXPECT_EQ(anm.subSampleLength, 2400);
    EXPECT_EQ(anm.RMSList.size(), 10u);
    EXPECT_FALSE(anm.Calibrated);
    EXPECT_EQ(anm.FullScaleSPL, kFullScale);
    if (std::isnan(c.broadbandDbFS)) {
      EXPECT_LT(anm.avgRMS, -150);
    } else {
      EXPECT_NEAR(anm.avgRMS, c.broadbandDbFS, 0.3);
      // A sine is steady; 50 ms of band noise is within a few dB of its level.
      for (float sub : anm.RMSList) EXPECT_NEAR(sub, c.broadbandDbFS, c.noise ? 3.0 : 0.1);
      EXPECT_NEAR(anm.avgSPL, c.broadbandDbFS + kFullScale, 0.3);
    }
    for (int hz : AmbientNoiseLimits::BandsHz) {
      if (hz == c.loudBand) {
        EXPECT_NEAR(Band(r, hz), c.bandDbSPL, 1.0) << hz << " Hz";
      } else if (c.loudBand != 0) {
        // A neighbouring band's centre is 18 dB down; noise up to the edges
        // of its band shows about 10 dB down in the next.
        EXPECT_LT(Band(r, hz), c.bandDbSPL - (c.noise ? 8 : 15)) << hz << " Hz";
      }
    }
    EXPECT_EQ(anm.AmbientNoiseCat, c.category);
    EXPECT_EQ(r.monitor->MayToneStartNow(), c.category != AmbientNoiseCategory::noisey);
  }
}

TEST(NoiseMeter, MeasuresNothingWithoutAMicrophoneOrWithTheSwitchOff) {
  Room absent;
  absent.h.RunFor(1.0);
  EXPECT_EQ(absent.monitor->microphoneState(), MicrophoneState::Absent);
  EXPECT_FALSE(absent.monitor->measuring());
  EXPECT_EQ(absent.record().AmbientNoiseCat, AmbientNoiseCategory::NA);
  EXPECT_TRUE(absent.monitor->MayToneStartNow());
  EXPECT_EQ(absent.monitor->problem(), platform::NoMicrophoneProblem());

  Room off;
  settings::SettingsStore::SaveStoredSetting(off.h.app.store(), false,
                                             settings::ORVTags::AmbientNoiseToggleSetting);
  off.microphone().Play(room::Sine(1000, -20));
  off.h.RunFor(1.0);
  EXPECT_FALSE(off.monitor->enabled());
  EXPECT_EQ(off.monitor->microphoneState(), MicrophoneState::Off);
  EXPECT_TRUE(off.monitor->MayToneStartNow());
  // Switched on: the room is too loud within a window.
  off.monitor->SetEnabled(true, true);
  off.h.RunFor(0.6);
  EXPECT_EQ(off.record().AmbientNoiseCat, AmbientNoiseCategory::noisey);
  off.monitor->SetEnabled(false, true);
  EXPECT_EQ(off.record().AmbientNoiseCat, AmbientNoiseCategory::NA);
  EXPECT_EQ(off.monitor->microphoneState(), MicrophoneState::Off);
}

TEST(NoiseMeter, ABurstHoldsTonesUntilTheRoomHasBeenQuietForASecond) {
  Room r;
  // Quiet, then a shout between 2.0 and 2.3 s.
  r.microphone().Play(
      room::Bursts(room::Sine(1000, -100), room::OctaveBandNoise(1000, -60), {{2.0, 2.3}}));
  r.h.RunFor(1.9);
  ASSERT_TRUE(r.monitor->MayToneStartNow());
  double heldAt = -1, freedAt = -1;
  while (r.h.app.time().time < 5.0) {
    r.h.RunFrames(1);
    const double now = r.h.app.time().time;
    if (heldAt < 0 && !r.monitor->MayToneStartNow()) heldAt = now;
    if (heldAt >= 0 && freedAt < 0 && r.monitor->MayToneStartNow()) freedAt = now;
  }
  // Held within a sub-sample and a frame of the burst, free a second after it.
  EXPECT_GE(heldAt, 2.0);
  EXPECT_LE(heldAt, 2.0 + 0.05 + 1.0 / 60 + 1e-6);
  EXPECT_GE(freedAt, 2.3 + 1.0);
  EXPECT_LE(freedAt, 2.3 + 1.0 + 0.05 + 2.0 / 60);
}

TEST(NoiseMeter, TheCalibrationMakesTheRoomReadTheReferenceForThatMicrophoneOnly) {
  testing_support::TemporaryFolder folder;
  const std::filesystem::path& path = folder.path();
  {
    Room r(&path);
    EXPECT_FALSE(r.monitor->Calibrate(94));  // nothing measured yet
    r.microphone().Play(room::Sine(1000, -40), 48000, "Desk microphone");
    r.h.RunFor(1.0);
    EXPECT_FALSE(r.monitor->Calibrate(150));
    EXPECT_FALSE(r.monitor->Calibrate(NAN));
    ASSERT_TRUE(r.monitor->Calibrate(94));
    EXPECT_TRUE(r.record().Calibrated);
    EXPECT_NEAR(r.record().FullScaleSPL, 134, 0.3);
    EXPECT_NEAR(r.record().avgSPL, 94, 0.01);
    EXPECT_NEAR(Band(r, 1000), 94, 0.5);
  }
  struct Case {
    const char* microphone;
    bool calibrated;
  };
  for (const Case& c : {Case{"Desk microphone", true}, Case{"Headset microphone", false}}) {
    SCOPED_TRACE(c.microphone);
    Room again(&path);
    again.microphone().Play(room::Sine(1000, -50), 48000, c.microphone);
    again.h.RunFor(1.0);
    EXPECT_EQ(again.record().Calibrated, c.calibrated);
    EXPECT_NEAR(again.record().avgSPL, c.calibrated ? 84 : -50 + kFullScale, 0.3);
  }
  Room forgotten(&path);
  forgotten.microphone().Play(room::Sine(1000, -50), 48000, "Desk microphone");
  forgotten.h.RunFor(1.0);
  forgotten.monitor->ForgetCalibration();
  EXPECT_FALSE(forgotten.record().Calibrated);
  Room after(&path);
  after.microphone().Play(room::Sine(1000, -50), 48000, "Desk microphone");
  after.h.RunFor(1.0);
  EXPECT_FALSE(after.record().Calibrated);
}

TEST(NoiseMeter, AsksForTheMicrophoneOnlyWhenTheScreenerTurnsTheMeterOn) {
  struct Case {
    bool refuse;
    MicrophoneState after;
    const char* detailTerm;
  };
  for (const Case& c : {Case{false, MicrophoneState::On, nullptr},
                        Case{true, MicrophoneState::Refused, "NoiseMicRefused"}}) {
    SCOPED_TRACE(c.refuse ? "refused" : "allowed");
    Room r;
    r.microphone().Play(room::Sine(1000, -90));
    r.microphone().AskPermission(true, c.refuse);
    // The stored switch is on (never stored), but starting the game asks nothing.
    r.h.RunFor(1.0);
    EXPECT_EQ(r.monitor->microphoneState(), MicrophoneState::NeedsPermission);
    EXPECT_EQ(r.microphone().permissionPrompts(), 0);
    EXPECT_TRUE(r.monitor->MayToneStartNow());
    // The screener turns the meter on.
    r.monitor->SetEnabled(true, true);
    r.h.RunFor(1.0);
    EXPECT_EQ(r.microphone().permissionPrompts(), 1);
    EXPECT_EQ(r.monitor->microphoneState(), c.after);
    EXPECT_EQ(r.monitor->measuring(), !c.refuse);
    // Turned on again by the game (not the screener): no second prompt.
    r.monitor->SetEnabled(true, false);
    EXPECT_EQ(r.microphone().permissionPrompts(), 1);

    // The meter's words for it.
    platform::GameObject* meterObject = r.h.scene().CreateObject("Meter");
    auto* meter = meterObject->AddComponent<settings::AmbientNoiseMeter>();
    meter->DetailText = meterObject->AddComponent<platform::Text>();
    meter->NoiseMeterNotAvailableText = "not measured";
    meter->AcceptableNoiseText = "quiet";
    meter->ShowNoiseAsNumber = true;
    r.h.RunFrames(2);
    if (c.refuse) {
      EXPECT_EQ(meter->LevelText(), "not measured");
      EXPECT_EQ(meter->DetailLine(), r.h.app.localization().GetTranslation(c.detailTerm));
    } else {
      EXPECT_EQ(meter->LevelText(), "30 dB\nquiet");
    }
  }
}

TEST(NoiseMeter, TheNoteOnATonesRoomReadsBackAndKeepsTheTestsWorstCategory) {
  Room r;
  r.microphone().Play(room::OctaveBandNoise(500, -82));  // 38 dB SPL: over by 7, moderate
  r.h.RunFor(1.0);
  auto list = ORVHearingHelpers::ORVAudioToneList::ORVAudioToneListFactory(
      ORVHearingHelpers::ORVAudioToneList::ToneListType::StaticRandomList);
  r.flow->toneList = list;
  const ORVHearingHelpers::ORVAudioTone low(ORVHearingHelpers::EarSide::Left, 500, 20, 1000, 0);
  const ORVHearingHelpers::ORVAudioTone high(ORVHearingHelpers::EarSide::Right, 4000, 30, 1000, 0);
  r.monitor->LogToneStart(low);
  r.monitor->LogToneStart(high);
  r.flow->toneList.reset();

  const auto notes = ORVHearingHelpers::ToneNoiseNotes(list->ListLog);
  ASSERT_EQ(notes.size(), 2u);
  EXPECT_EQ(notes[0].freqHz, 500);
  EXPECT_EQ(notes[0].category, AmbientNoiseCategory::moderate);
  EXPECT_NEAR(notes[0].bandLevelsDb[0], 38, 1.0);
  EXPECT_TRUE(notes[0].MayHaveMasked());
  EXPECT_FALSE(notes[1].MayHaveMasked());  // the 4000 Hz band was quiet
  EXPECT_EQ(ORVHearingHelpers::NoiseAffectedFrequencies(list->ListLog), std::vector<int>{500});
  EXPECT_EQ(list->ANCat, AmbientNoiseCategory::moderate);
}

}  // namespace

namespace {

// The microphone panel's controls: the thresholds go to the flow and the
// file, the typed reference level calibrates the microphone, and what went
// wrong is said on the panel.
TEST(MicrophonePanel, ThresholdsAndTheReferenceLevelTakeEffectAndAreKept) {
  Room r;
  r.microphone().Play(room::Sine(1000, -40), 48000, "Desk microphone");
  platform::GameObject* panel = r.h.scene().CreateObject("MicrophoneCalibration");
  auto* mic = panel->AddComponent<settings::microphoneSetting>();
  mic->SliderMicWarnSetting = panel->AddComponent<platform::Slider>();
  mic->TextMicWarnSetting =
      r.h.scene().CreateObject("WarnText", panel)->AddComponent<platform::Text>();
  mic->InputFieldReferenceLevel =
      r.h.scene().CreateObject("Reference", panel)->AddComponent<platform::InputField>();
  mic->CalibrationStatusText =
      r.h.scene().CreateObject("Status", panel)->AddComponent<platform::Text>();
  panel->SetActive(false);
  r.h.RunFor(1.0);
  panel->SetActive(true);  // opened
  r.h.RunFrames(1);
  EXPECT_TRUE(panel->activeSelf()) << "a device with a microphone shows the panel";
  EXPECT_EQ(mic->SliderMicWarnSetting->value(), 4);
  EXPECT_EQ(mic->TextMicWarnSetting->text, "4 dB");

  mic->setMicWarn(6);
  mic->MicTooLoudUp();
  EXPECT_EQ(r.flow->MicWarnSetting, 6);
  EXPECT_EQ(r.flow->MicTooLoudSetting, 9);
  mic->setMicWarnFromInput("not a number");
  mic->setMicTooLoudFromInput("40");  // the panel's range ends at 20
  EXPECT_EQ(r.flow->MicWarnSetting, 6);
  EXPECT_EQ(r.flow->MicTooLoudSetting, 20);
  platform::SaveStore& store = r.h.app.store();
  EXPECT_EQ(store.Load<float>("orvSettings.txt?tag=micWarnSetting"), 6);
  EXPECT_EQ(store.Load<float>("orvSettings.txt?tag=micTooLoudSetting"), 20);
  mic->ResetMicSettings();
  EXPECT_EQ(r.flow->MicWarnSetting, 4);
  EXPECT_EQ(r.flow->MicTooLoudSetting, 8);

  const platform::Localization& words = r.h.app.localization();
  struct Case {
    const char* typed;
    const char* status;  // the term the panel says; nullptr: calibrated
  };
  for (const Case c : {Case{"loud", "MicCalibrationNotANumber"},
                       Case{"150", "MicCalibrationOutOfRange"}, Case{"94", nullptr}}) {
    mic->InputFieldReferenceLevel->SetText(c.typed);
    mic->calibrateMicrophone();
    if (c.status != nullptr) {
      EXPECT_EQ(mic->CalibrationStatusText->text, words.GetTranslation(c.status)) << c.typed;
      EXPECT_FALSE(r.record().Calibrated) << c.typed;
    } else {
      EXPECT_TRUE(r.record().Calibrated);
      EXPECT_EQ(mic->CalibrationStatusText->text,
                words.GetTranslation("MicCalibrated") + " 134 dB SPL");
    }
  }
  mic->forgetMicrophoneCalibration();
  EXPECT_FALSE(r.record().Calibrated);
  EXPECT_EQ(mic->CalibrationStatusText->text,
            words.GetTranslation("MicNotCalibrated") + " 120 dB SPL");
}

}  // namespace
