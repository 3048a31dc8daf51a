#include "simulation/room.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>
#include <stdexcept>

namespace simulation {

namespace {

using ORVHearingHelpers::AmbientNoiseLimits;

// At the standard's limit the masked threshold adds 2 dB to one of 0 dB HL:
// 10 log10(1 + 10^(x / 10)) = 2 gives x = -2.33 dB.
constexpr double kMaskedBelowLimitDb = 2.33;

std::vector<Room> Rooms() {
  return {
      {"quiet", {26, 23, 19, 15}, 0, 0, 0},
      {"classroom", {36, 34, 30, 25}, 2, 3, 12},
      {"corridor", {30, 27, 23, 19}, 4, 6, 26},
  };
}

std::string Number(double value) {
  std::ostringstream out;
  out << value;
  return out.str();
}

double ParseLevel(const std::string& text, const std::string& item) {
  try {
    std::size_t used = 0;
    const double value = std::stod(text, &used);
    if (used == text.size() && std::isfinite(value) && value >= 0 && value <= 120) return value;
  } catch (const std::logic_error&) {
  }
  throw std::invalid_argument("a level must be 0 to 120 dB SPL, not '" + item + "'");
}

}  // namespace

std::string Room::Describe() const {
  std::string text = name + ": ";
  for (std::size_t b = 0; b < steadyDb.size(); ++b) text += (b ? ", " : "") + Number(steadyDb[b]);
  text += " dB SPL at 500-4000 Hz";
  if (burstsPerMinute > 0 && burstSeconds > 0) {
    text += "; +" + Number(burstRiseDb) + " dB " + Number(burstsPerMinute) + " a minute for " +
            Number(burstSeconds) + " s";
  }
  return text;
}

std::vector<std::string> RoomNames() {
  std::vector<std::string> names;
  for (const Room& room : Rooms()) names.push_back(room.name);
  return names;
}

std::optional<Room> RoomByName(const std::string& name) {
  for (const Room& room : Rooms()) {
    if (room.name == name) return room;
  }
  return std::nullopt;
}

Room ParseRoom(const std::string& text) {
  if (auto room = RoomByName(text)) return *room;
  Room room;
  room.name = text;
  if (text.find('=') == std::string::npos) {
    room.steadyDb.fill(ParseLevel(text, text));
    return room;
  }
  std::array<std::optional<double>, AmbientNoiseLimits::BandCount> given;
  std::stringstream items(text);
  std::string item;
  while (std::getline(items, item, ',')) {
    const std::size_t eq = item.find('=');
    if (eq == std::string::npos)
      throw std::invalid_argument("expected BAND=LEVEL, not '" + item + "'");
    const std::string band = item.substr(0, eq);
    const auto at =
        std::find_if(AmbientNoiseLimits::BandsHz.begin(), AmbientNoiseLimits::BandsHz.end(),
                     [&](int hz) { return std::to_string(hz) == band; });
    if (at == AmbientNoiseLimits::BandsHz.end())
      throw std::invalid_argument("the bands are 500, 1000, 2000 and 4000 Hz, not '" + band + "'");
    given[static_cast<std::size_t>(at - AmbientNoiseLimits::BandsHz.begin())] =
        ParseLevel(item.substr(eq + 1), item);
  }
  for (std::size_t b = 0; b < given.size(); ++b) {
    // The nearest band given (the lower one of two as near).
    std::optional<double> level;
    for (std::size_t d = 0; d < given.size() && !level; ++d) {
      if (b >= d && given[b - d])
        level = given[b - d];
      else if (b + d < given.size() && given[b + d])
        level = given[b + d];
    }
    if (!level) throw std::invalid_argument("no band level in '" + text + "'");
    room.steadyDb[b] = *level;
  }
  return room;
}

double MaskedThresholdDbHL(int freqHz, const BandLevels& levels) {
  const std::size_t band = AmbientNoiseLimits::BandFor(freqHz);
  return levels[band] - AmbientNoiseLimits::EarsCoveredMpanlDb[band] - kMaskedBelowLimitDb;
}

double ThresholdInNoise(double thresholdDbHL, int freqHz, const BandLevels& levels) {
  const double masked = MaskedThresholdDbHL(freqHz, levels);
  return 10.0 * std::log10(std::pow(10.0, thresholdDbHL / 10.0) + std::pow(10.0, masked / 10.0));
}

RoomNoise::RoomNoise(Room room, uint64_t seed)
    : room_(std::move(room)), random_(seed ^ 0xa0761d6478bd642fULL) {}

void RoomNoise::DrawUntil(double seconds) {
  if (room_.burstsPerMinute <= 0 || room_.burstSeconds <= 0) return;
  const double meanGap = 60.0 / room_.burstsPerMinute;
  while (drawnUntil_ <= seconds) {
    drawnUntil_ += -std::log(1.0 - random_.NextDouble()) * meanGap;
    burstStarts_.push_back(drawnUntil_);
  }
}

std::optional<double> RoomNoise::LastBurstEndBetween(double fromSeconds, double toSeconds) {
  DrawUntil(toSeconds);
  std::optional<double> end;
  for (double start : burstStarts_) {
    const double stop = start + room_.burstSeconds;
    // A burst ending at the interval's start (to rounding) is over.
    if (start < toSeconds && stop > fromSeconds + 1e-9) end = std::max(end.value_or(stop), stop);
  }
  return end;
}

BandLevels RoomNoise::LevelsAt(double seconds) {
  return LoudestBetween(seconds, std::nextafter(seconds, seconds + 1));
}

BandLevels RoomNoise::LoudestBetween(double fromSeconds, double toSeconds) {
  BandLevels levels = room_.steadyDb;
  if (LastBurstEndBetween(fromSeconds, toSeconds)) {
    for (double& level : levels) level += room_.burstRiseDb;
  }
  return levels;
}

}  // namespace simulation
