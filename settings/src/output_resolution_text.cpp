#include "settings/output_resolution_text.hpp"

#include <cstdio>
#include <map>
#include <vector>

#include "assets/output_resolution.hpp"
#include "platform/core/app.hpp"

namespace settings {

namespace {

std::string Decibels(double db) {
  char text[16];
  std::snprintf(text, sizeof text, "%.1f", db);
  return text;
}

void Replace(std::string& text, const std::string& key, const std::string& value) {
  for (std::size_t at = text.find(key); at != std::string::npos;
       at = text.find(key, at + value.size())) {
    text.replace(at, key.size(), value);
  }
}

}  // namespace

std::string OutputResolutionText(platform::App& app, int32_t calibrationSetting) {
  if (calibrationSetting == 999) calibrationSetting = 100;
  int bits = 16;
  if (const platform::AudioDevice* device = app.backend().audio) {
    if (const auto told = device->OutputBits()) bits = *told;
  }
  const assets::ResolutionCheck check = assets::CheckOutputResolution(calibrationSetting, bits);
  if (check.Resolved()) return {};
  // "20 dB HL at 1000, 2000 Hz; 30 dB HL at 1000 Hz", softest level first.
  std::map<int, std::vector<int>> byLevel;
  for (const assets::SoftTone& tone : check.belowFloor)
    byLevel[tone.levelDb].push_back(tone.frequencyHz);
  std::string tones;
  for (auto& [level, frequencies] : byLevel) {
    std::sort(frequencies.begin(), frequencies.end());
    if (!tones.empty()) tones += "; ";
    tones += std::to_string(level) + " dB HL:";
    for (std::size_t i = 0; i < frequencies.size(); ++i)
      tones += (i == 0 ? " " : ", ") + std::to_string(frequencies[i]);
    tones += " Hz";
  }
  std::string text = app.localization().GetTranslation("OutputBelowFloor");
  Replace(text, "{bits}", std::to_string(bits));
  Replace(text, "{floor}", Decibels(check.floorDbfs));
  Replace(text, "{softest}", Decibels(check.softest.peakDbfs));
  Replace(text, "{tones}", tones);
  return text;
}

}  // namespace settings
