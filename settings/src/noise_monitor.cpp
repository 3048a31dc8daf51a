#include "settings/noise_monitor.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "audiometry/audio_tone.hpp"
#include "audiometry/log_item.hpp"
#include "audiometry/tone_list.hpp"
#include "flow_state/find_gameflow.hpp"
#include "platform/core/app.hpp"
#include "platform/core/console.hpp"
#include "platform/core/time.hpp"
#include "platform/store/store.hpp"
#include "settings/settings_store.hpp"

namespace settings {

namespace {

using ORVHearingHelpers::AmbientNoiseCategory;
using ORVHearingHelpers::AmbientNoiseLimits;
using Block = platform::BandLevelMeter::Block;

constexpr float kLowestReferenceDbSPL = 20;
constexpr float kHighestReferenceDbSPL = 130;
// What the microphone holds for a slow frame (or a tab in the background):
// two seconds; older sound is dropped.
constexpr double kMostSecondsTaken = 2.0;

platform::StoreKey Key(const std::string& tag) {
  return {SettingsStore::storeFilename, tag};
}

std::vector<int> BandCentres() {
  return {AmbientNoiseLimits::BandsHz.begin(), AmbientNoiseLimits::BandsHz.end()};
}

}  // namespace

NoiseMeterConfig DefaultNoiseMeterConfig() {
  return NoiseMeterConfig{};
}

NoiseMonitor::NoiseMonitor() {
  anm.Version = 2;
}

void NoiseMonitor::FindFlow() {
  if (gameflow == nullptr) gameflow = game::FindGameflow(scene());
}

float NoiseMonitor::Warn() const {
  return gameflow != nullptr ? gameflow->MicWarnSetting : 4.0f;
}

float NoiseMonitor::TooLoud() const {
  return gameflow != nullptr ? gameflow->MicTooLoudSetting : 8.0f;
}

void NoiseMonitor::Start() {
  FindFlow();
  started_ = true;
  LoadCalibration();
  // The stored switch; turning it on here is not the screener's act, so a
  // browser does not ask for the microphone before the screener does.
  SetEnabled(SettingsStore::GetStoredBool(app().store(), ORVTags::AmbientNoiseToggleSetting),
             false);
}

void NoiseMonitor::SetEnabled(bool on, bool userAsked) {
  platform::Microphone& microphone = app().microphone();
  if (!on) {
    if (enabled_) microphone.Stop();
    enabled_ = false;
    meter_.reset();
    window_.clear();
    windowFull_ = false;
    lastTooLoudAt_.reset();
    UpdateRecord();
    return;
  }
  enabled_ = true;
  const platform::MicrophoneState state = microphone.State();
  if (state == platform::MicrophoneState::On || state == platform::MicrophoneState::Starting) {
    return;
  }
  // A refused or waiting microphone is asked again only by the screener.
  if ((state == platform::MicrophoneState::Refused ||
       state == platform::MicrophoneState::NeedsPermission) &&
      !userAsked) {
    return;
  }
  microphone.Start(config.targetSampleRate, userAsked);
  UpdateRecord();
}

platform::MicrophoneState NoiseMonitor::microphoneState() const {
  return app().microphone().State();
}

std::string NoiseMonitor::problem() const {
  if (!enabled_) return {};
  return app().microphone().Problem();
}

bool NoiseMonitor::measuring() const {
  return enabled_ && windowFull_ && meter_ != nullptr &&
         app().microphone().State() == platform::MicrophoneState::On;
}

void NoiseMonitor::LoadCalibration() {
  calibratedFullScaleSPL_.reset();
  const platform::SaveStore& store = app().store();
  const std::string name = app().microphone().Info().name;
  if (!store.Exists(Key(storeTagMicFullScaleSPL)) || !store.Exists(Key(storeTagMicCalibratedName)))
    return;
  // Calibrated for another microphone: that reference says nothing about this one.
  if (store.Load<std::string>(Key(storeTagMicCalibratedName)) != name) return;
  const float fullScale = store.Load<float>(Key(storeTagMicFullScaleSPL));
  if (std::isfinite(fullScale)) calibratedFullScaleSPL_ = fullScale;
}

bool NoiseMonitor::Calibrate(float referenceDbSPL) {
  if (!measuring() || !std::isfinite(referenceDbSPL) || referenceDbSPL < kLowestReferenceDbSPL ||
      referenceDbSPL > kHighestReferenceDbSPL) {
    return false;
  }
  const float fullScale = referenceDbSPL - anm.avgRMS;
  calibratedFullScaleSPL_ = fullScale;
  platform::SaveStore& store = app().store();
  store.Save(Key(storeTagMicFullScaleSPL), fullScale);
  store.Save(Key(storeTagMicCalibratedName), app().microphone().Info().name);
  UpdateRecord();
  return true;
}

void NoiseMonitor::ForgetCalibration() {
  calibratedFullScaleSPL_.reset();
  platform::SaveStore& store = app().store();
  store.Save(Key(storeTagMicFullScaleSPL), std::nanf(""));
  store.Save(Key(storeTagMicCalibratedName), std::string());
  UpdateRecord();
}

void NoiseMonitor::Update() {
  const auto began = std::chrono::steady_clock::now();
  Measure(time().time);
  lastFrameMs_ =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - began).count();
}

void NoiseMonitor::Measure(double now) {
  now_ = now;
  if (!enabled_) return;
  platform::Microphone& microphone = app().microphone();
  // A microphone that came (or came back) after the switch was turned on.
  if (microphone.State() == platform::MicrophoneState::Off) {
    microphone.Start(config.targetSampleRate, false);
  }
  if (microphone.State() != platform::MicrophoneState::On) {
    if (meter_) {
      meter_.reset();
      window_.clear();
      windowFull_ = false;
      lastTooLoudAt_.reset();
      UpdateRecord();
    }
    return;
  }
  const platform::MicrophoneInfo info = microphone.Info();
  if (info.sampleRate <= 0) return;
  if (!meter_ || meter_->sampleRate() != info.sampleRate) {
    const auto blockSamples = static_cast<std::size_t>(
        std::max(1L, std::lround(config.DurationOfSubSamplesInSeconds * info.sampleRate)));
    meter_ =
        std::make_unique<platform::BandLevelMeter>(info.sampleRate, BandCentres(), blockSamples);
    window_.assign(static_cast<std::size_t>(std::max(1, config.LengthOfRMSList)), Block{});
    next_ = 0;
    windowFull_ = false;
    LoadCalibration();  // the microphone may be another one now
  }
  captured_.clear();
  microphone.Take(captured_);
  const auto most = static_cast<std::size_t>(kMostSecondsTaken * info.sampleRate);
  const float* samples = captured_.data();
  std::size_t count = captured_.size();
  if (count > most) {
    samples += count - most;
    count = most;
  }
  blocks_.clear();
  meter_->Process(samples, count, blocks_);
  for (const Block& block : blocks_) AddSubSample(block, now);
  if (!blocks_.empty()) UpdateRecord();
}

void NoiseMonitor::AddSubSample(const Block& block, double now) {
  window_[next_] = block;
  next_ = (next_ + 1) % window_.size();
  if (next_ == 0) windowFull_ = true;
  // The test holds on a single loud sub-sample.
  const float fullScale = calibratedFullScaleSPL_.value_or(kTypicalMicrophoneFullScaleSPL);
  for (std::size_t b = 0; b < AmbientNoiseLimits::BandCount; ++b) {
    const auto level = static_cast<float>(platform::MeanSquareToDbFS(block.bands[b])) + fullScale;
    if (ORVHearingHelpers::BandCategory(b, level, Warn(), TooLoud()) ==
        AmbientNoiseCategory::noisey) {
      lastTooLoudAt_ = now;
    }
  }
}

void NoiseMonitor::UpdateRecord() {
  platform::Microphone& microphone = app().microphone();
  const platform::MicrophoneInfo info = microphone.Info();
  anm.CreationDateTime = time().wallClock;
  anm.bEnabled = enabled_;
  anm.MicName = info.name;
  anm.MicMinFreq = info.minFreq;
  anm.MicMaxFreq = info.maxFreq;
  anm.SampleRate = info.sampleRate;
  anm.MicWarnSetting = Warn();
  anm.MicTooLoudSetting = TooLoud();
  anm.TimeBetweenSubSamplesInSeconds = config.DurationOfSubSamplesInSeconds;
  anm.DurationOfSubSamplesInSeconds = config.DurationOfSubSamplesInSeconds;
  anm.subSampleLength = meter_ ? static_cast<int>(meter_->blockSamples()) : 0;
  anm.curPointerRMSList = static_cast<int>(next_);
  anm.Calibrated = calibratedFullScaleSPL_.has_value();
  anm.FullScaleSPL = calibratedFullScaleSPL_.value_or(kTypicalMicrophoneFullScaleSPL);
  anm.RMSList.clear();
  if (!measuring()) {
    anm.avgRMS = 0;
    anm.avgSPL = 0;
    anm.BandLevels.fill(0);
    anm.BandCategories.fill(AmbientNoiseCategory::NA);
    anm.AmbientNoiseCat = AmbientNoiseCategory::NA;
    return;
  }
  // Oldest first.
  Block sum;
  for (std::size_t i = 0; i < window_.size(); ++i) {
    const Block& block = window_[(next_ + i) % window_.size()];
    anm.RMSList.push_back(static_cast<float>(platform::MeanSquareToDbFS(block.broadband)));
    sum.broadband += block.broadband;
    for (std::size_t b = 0; b < AmbientNoiseLimits::BandCount; ++b) sum.bands[b] += block.bands[b];
  }
  const double n = static_cast<double>(window_.size());
  anm.avgRMS = static_cast<float>(platform::MeanSquareToDbFS(sum.broadband / n));
  anm.avgSPL = anm.avgRMS + anm.FullScaleSPL;
  anm.AmbientNoiseCat = AmbientNoiseCategory::quiet;
  for (std::size_t b = 0; b < AmbientNoiseLimits::BandCount; ++b) {
    anm.BandLevels[b] =
        static_cast<float>(platform::MeanSquareToDbFS(sum.bands[b] / n)) + anm.FullScaleSPL;
    anm.BandCategories[b] =
        ORVHearingHelpers::BandCategory(b, anm.BandLevels[b], Warn(), TooLoud());
    anm.AmbientNoiseCat =
        ORVHearingHelpers::WorseCategory(anm.AmbientNoiseCat, anm.BandCategories[b]);
  }
}

bool NoiseMonitor::MayToneStartNow() const {
  if (!measuring()) return true;
  if (anm.AmbientNoiseCat == AmbientNoiseCategory::noisey) return false;
  return !lastTooLoudAt_ || now_ - *lastTooLoudAt_ >= config.QuietSecondsBeforeToneResumes;
}

std::optional<ORVHearingHelpers::ToneNoise> NoiseMonitor::NoteFor(
    const ORVHearingHelpers::ORVAudioTone& tone) const {
  if (!measuring()) return std::nullopt;
  ORVHearingHelpers::ToneNoise note;
  note.ear = tone.Ear;
  note.freqHz = tone.FreqHz;
  note.levelDb = tone.LevelDB;
  note.category = anm.AmbientNoiseCat;
  note.bandLevelsDb = anm.BandLevels;
  note.bandCategories = anm.BandCategories;
  note.calibrated = anm.Calibrated;
  return note;
}

void NoiseMonitor::LogToneStart(const ORVHearingHelpers::ORVAudioTone& tone) const {
  if (gameflow == nullptr) return;
  const auto& list = gameflow->toneList;
  const auto note = NoteFor(tone);
  if (!list || !note) return;
  list->ListLog.Add(ORVHearingHelpers::ORVLogItem(ORVHearingHelpers::LogItemName::Information,
                                                  ORVHearingHelpers::ORVValue(note->ToText())));
  list->ANCat = ORVHearingHelpers::WorseCategory(list->ANCat, note->category);
}

void NoiseMonitor::OnDestroy() {
  if (enabled_ && started_) app().microphone().Stop();
}

void NoiseMonitor::RemapReferences(const platform::CloneMap& map) {
  gameflow = map(gameflow);
}

}  // namespace settings
