// DeviceInfoSource: what the calibration table and the session metadata
// need to know about this computer, read once.
#include <SDL.h>

#include <fstream>
#include <string>

#include "platform/sdl/sdl_backend.hpp"

#if defined(__unix__) || defined(__APPLE__)
#include <sys/utsname.h>
#include <unistd.h>
#endif

namespace platform::sdl {

namespace {

std::string Trim(const std::string& text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return {};
  const auto last = text.find_last_not_of(" \t\r\n");
  return text.substr(first, last - first + 1);
}

// The first line of a small system file; empty when it cannot be read.
std::string FirstLine(const char* path) {
  std::ifstream in(path);
  std::string line;
  std::getline(in, line);
  // Device-tree strings end in a NUL.
  if (const auto nul = line.find('\0'); nul != std::string::npos) line.resize(nul);
  return Trim(line);
}

// A value such as "model name : ..." from a key-value file (cpuinfo, os-release).
std::string Field(const char* path, const std::string& key, char separator) {
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    const auto at = line.find(separator);
    if (at == std::string::npos || Trim(line.substr(0, at)) != key) continue;
    std::string value = Trim(line.substr(at + 1));
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
      value = value.substr(1, value.size() - 2);
    }
    return value;
  }
  return {};
}

OperatingSystemFamily Family(const std::string& platform) {
  if (platform == "Linux") return OperatingSystemFamily::Linux;
  if (platform == "Windows") return OperatingSystemFamily::Windows;
  if (platform == "Mac OS X") return OperatingSystemFamily::MacOSX;
  return OperatingSystemFamily::Other;
}

}  // namespace

SdlDeviceInfo::SdlDeviceInfo() {
  const std::string platform = SDL_GetPlatform();
  info_.deviceType = DeviceKind::Desktop;
  info_.operatingSystemFamily = Family(platform);
  info_.processorCount = SDL_GetCPUCount();
  info_.systemMemorySize = SDL_GetSystemRAM();

  // The product-name record of the firmware, or a board's device-tree model.
  info_.deviceModel = FirstLine("/sys/class/dmi/id/product_name");
  if (info_.deviceModel.empty()) info_.deviceModel = FirstLine("/proc/device-tree/model");
  if (info_.deviceModel.empty()) info_.deviceModel = platform + " computer";

  info_.operatingSystem = platform;
#if defined(__unix__) || defined(__APPLE__)
  utsname system{};
  if (uname(&system) == 0)
    info_.operatingSystem = std::string(system.sysname) + " " + system.release;
  char host[256] = {};
  if (gethostname(host, sizeof host - 1) == 0) info_.deviceName = host;
#endif
  if (const std::string release = Field("/etc/os-release", "PRETTY_NAME", '='); !release.empty()) {
    info_.operatingSystem += " " + release;
  }

  info_.processorType = Field("/proc/cpuinfo", "model name", ':');
  if (info_.processorType.empty()) info_.processorType = "unknown";
  // The highest clock the processor reports, else the present one.
  const std::string maxKhz = FirstLine("/sys/devices/system/cpu/cpu0/cpufreq/cpuinfo_max_freq");
  if (!maxKhz.empty()) {
    info_.processorFrequency = static_cast<int>(std::stol(maxKhz) / 1000);
  } else if (const std::string mhz = Field("/proc/cpuinfo", "cpu MHz", ':'); !mhz.empty()) {
    info_.processorFrequency = static_cast<int>(std::stod(mhz));
  }
}

}  // namespace platform::sdl
