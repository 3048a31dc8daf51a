#include "audiometry/audio_tone.hpp"

#include <cstdint>
#include <cstdio>
#include <limits>

#include "audiometry/orv_const.hpp"
#include "audiometry/orv_value.hpp"
#include "audiometry/property_name.hpp"
#include "audiometry/tone_list.hpp"
#include "base/date_time_format.hpp"
#include "base/time_span.hpp"

namespace ORVHearingHelpers {
namespace {

using ORVUtilities::DateTime;
using ORVUtilities::TimeSpan;

// Distance in ticks between two instants. A local and a UTC instant are
// compared in UTC; otherwise as DateTime subtracts them (two local times as
// instants; an unspecified time, such as the not-presented minimum, by ticks).
int64_t DistanceTicks(const DateTime& from, const DateTime& to) {
  using ORVUtilities::DateTimeKind;
  const bool mixed = from.Kind() != to.Kind() && from.Kind() != DateTimeKind::Unspecified &&
                     to.Kind() != DateTimeKind::Unspecified;
  if (!mixed) return (to - from).Ticks();
  return to.ToUniversalTime().Ticks() - from.ToUniversalTime().Ticks();
}

// Ticks to whole milliseconds, halves to the even neighbour, in integers so
// that 1499.5 ms is exactly a half.
int64_t RoundToEvenMilliseconds(int64_t ticks) {
  constexpr int64_t per = TimeSpan::TicksPerMillisecond;
  int64_t whole = ticks / per;
  int64_t rest = ticks % per;
  if (rest < 0) {  // floor division
    rest += per;
    whole -= 1;
  }
  if (rest * 2 > per || (rest * 2 == per && whole % 2 != 0)) whole += 1;
  return whole;
}

// A decimal number of milliseconds: up to 15 significant digits, no trailing
// zeros, a point whatever the C locale says.
std::string FormatMilliseconds(int64_t ticks) {
  char buffer[40];
  const double ms = static_cast<double>(ticks) / static_cast<double>(TimeSpan::TicksPerMillisecond);
  std::snprintf(buffer, sizeof buffer, "%.15g", ms);
  std::string text(buffer);
  for (char& c : text) {
    if (c == ',') c = '.';
  }
  return text;
}

// Zero-padded to `digits`, the minus sign ahead of the padding.
void AppendPadded(std::string& out, int value, int digits) {
  const int64_t wide = value;
  std::string number = std::to_string(wide < 0 ? -wide : wide);
  if (wide < 0) out += '-';
  if (static_cast<int>(number.size()) < digits) out.append(digits - number.size(), '0');
  out += number;
}

}  // namespace

ORVAudioTone::ORVAudioTone() {
  Init();
}

ORVAudioTone::ORVAudioTone(EarSide Ear, int FreqHz, int LevelDB, int ToneDurationMS,
                           int TimeToNextToneMS) {
  Init(Ear, FreqHz, LevelDB, ToneDurationMS, TimeToNextToneMS);
}

void ORVAudioTone::Init() {
  Ear = EarSide::Left;
  FreqHz = ORVAudioToneList::FreqAvailable_HZ[0];
  LevelDB = ORVAudioToneList::LevelsAvailable_dB[0];
  ToneDurationMS = 500;
  TimeToNextToneMS = 1500;
  TimeOfPresentation = DateTime::MinValue();
  ListOfTouches.clear();
  IndexOfTone = -1;
  CatchRelease = false;
  Rescreen = false;
  v2DelimiterStr = std::string(1, v2DelimiterChar) + " ";
}

void ORVAudioTone::Init(EarSide ear, int freqHz, int levelDB, int toneDurationMS,
                        int timeToNextToneMS) {
  Init();
  Ear = ear;
  FreqHz = freqHz;
  LevelDB = levelDB;
  ToneDurationMS = toneDurationMS;
  TimeToNextToneMS = timeToNextToneMS;
}

std::string ORVAudioTone::Key() const {
  return Key(Ear, FreqHz, LevelDB);
}

std::string ORVAudioTone::Key(EarSide ear, int freqHz, int levelDB) {
  char letter = 'E';
  switch (static_cast<int>(ear)) {
    case 1:
      letter = 'L';
      break;
    case 2:
      letter = 'R';
      break;
    case 0:
      letter = 'B';
      break;
    default:
      break;
  }
  std::string key(1, letter);
  AppendPadded(key, freqHz, 8);
  AppendPadded(key, levelDB, 4);
  return key;
}

void ORVAudioTone::LogTonePlay(DateTime dt) {
  TimeOfPresentation = dt;
}

void ORVAudioTone::LogTouch(DateTime dt) {
  ListOfTouches.push_back(dt);
}

bool ORVAudioTone::InTouchWindow(const DateTime& presentation, const DateTime& touch) {
  const int64_t ms = RoundToEvenMilliseconds(DistanceTicks(presentation, touch));
  // Beyond 32-bit milliseconds (about 24.8 days) is no response to this tone.
  if (ms < std::numeric_limits<int32_t>::min() || ms > std::numeric_limits<int32_t>::max())
    return false;
  return ms >= ORVUtilities::ORVConst::minimumTouchTime &&
         ms < ORVUtilities::ORVConst::maximumTouchTime;
}

bool ORVAudioTone::Heard() const {
  bool heard = false;
  for (const DateTime& touch : ListOfTouches) {
    if (InTouchWindow(TimeOfPresentation, touch)) heard = true;
  }
  return heard;
}

std::string ORVAudioTone::ToString(const std::string& /*fmt*/) const {
  // Only format "2" exists; any other name gives it too.
  const std::string& d = v2DelimiterStr;
  std::string text = to_string(Ear);
  text += d + std::to_string(FreqHz);
  text += d + std::to_string(LevelDB);
  text += d + std::to_string(ToneDurationMS);
  text += d + std::to_string(TimeToNextToneMS);
  text += d + ORVUtilities::FormatRoundTripDateTime(TimeOfPresentation);
  text += d + std::to_string(ListOfTouches.size());
  for (const DateTime& touch : ListOfTouches) {
    text += d + FormatMilliseconds(DistanceTicks(TimeOfPresentation, touch));
  }
  return text;
}

ORVObject ORVAudioTone::ToLog() const {
  ORVObject obj;
  obj.Add(PropertyName::Version, ORVValue(Version))
      .Add(PropertyName::Ear, ORVValue(Ear))
      .Add(PropertyName::FreqHz, ORVValue(FreqHz))
      .Add(PropertyName::LevelDB, ORVValue(LevelDB))
      .Add(PropertyName::ToneDurationMS, ORVValue(ToneDurationMS))
      .Add(PropertyName::TimeToNextToneMS, ORVValue(TimeToNextToneMS));
  // Only where set, so that every other tone's record stays as it was.
  if (CatchRelease) obj.Add(PropertyName::CatchRelease, ORVValue(true));
  if (Rescreen) obj.Add(PropertyName::Rescreen, ORVValue(true));
  return obj;
}

}  // namespace ORVHearingHelpers
