#include "audiometry/ambient_noise.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <locale>
#include <sstream>

namespace ORVHearingHelpers {
namespace {

// Streams imbued with the classic locale, so that a locale set by the game
// never turns the decimal point into a comma.
std::string Format(float value, std::ios_base::fmtflags notation, int precision) {
  std::ostringstream out;
  out.imbue(std::locale::classic());
  out.setf(notation, std::ios_base::floatfield);
  out.precision(precision);
  out << value;
  return out.str();
}

// The fewest significant digits that read back as the same float, written
// in fixed notation unless the number is very small or very large.
std::string ShortestFloat(float value) {
  if (!std::isfinite(value)) return Format(value, std::ios_base::fmtflags{}, 9);
  for (int digits = 1; digits <= 9; ++digits) {
    std::string scientific = Format(value, std::ios_base::scientific, digits - 1);
    std::istringstream back(scientific);
    back.imbue(std::locale::classic());
    float read = 0.0f;
    back >> read;
    if (back.fail() || read != value) continue;
    const int exponent = value == 0.0f ? 0 : std::stoi(scientific.substr(scientific.find('e') + 1));
    if (exponent <= -5 || exponent >= 15) return scientific;
    return Format(value, std::ios_base::fixed, std::max(0, digits - 1 - exponent));
  }
  return Format(value, std::ios_base::fmtflags{}, 9);  // unreachable: 9 digits always suffice
}

std::string Bool(bool value) {
  return value ? "True" : "False";
}

std::string GeneralDateTime(const ORVUtilities::DateTime& dt) {
  char text[32];
  std::snprintf(text, sizeof text, "%02d/%02d/%04d %02d:%02d:%02d", dt.Month(), dt.Day(), dt.Year(),
                dt.Hour(), dt.Minute(), dt.Second());
  return text;
}

}  // namespace

std::string AmbientNoise::ToString() const {
  std::string s = "Ambient Noise";
  s += ", avgRMS = " + ShortestFloat(avgRMS) + ", noiseCat = " + to_string(AmbientNoiseCat);
  for (size_t i = 0; i < RMSList.size(); ++i) {
    s += (i == 0 ? ", RMSList = " : ", ") + ShortestFloat(RMSList[i]);
  }
  s += ", Ver = " + std::to_string(Version) + ", dt = " + GeneralDateTime(CreationDateTime) +
       ", micName = " + MicName + ", minFreq = " + std::to_string(MicMinFreq) +
       ", maxFreq = " + std::to_string(MicMaxFreq) +
       ", sampleRate = " + std::to_string(SampleRate) + ", Enabled " + Bool(bEnabled);
  s += ", MicWarnSetting = " + ShortestFloat(MicWarnSetting) +
       ", MicTooLoudSetting = " + ShortestFloat(MicTooLoudSetting);
  s += ", SubSampleData[TimeBetween = " + ShortestFloat(TimeBetweenSubSamplesInSeconds) +
       ", DurationOf = " + ShortestFloat(DurationOfSubSamplesInSeconds) +
       ", Length = " + std::to_string(subSampleLength) + "]";
  s += ", ShowAsNumber = " + Bool(ShowAsNumber) +
       ", TimeBetweenDisplayUpdates = " + ShortestFloat(TimeBetweenDisplayUpdates);
  return s;
}

}  // namespace ORVHearingHelpers
