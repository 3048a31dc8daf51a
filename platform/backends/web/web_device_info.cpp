// DeviceInfoSource: what the browser says about the device. The calibration
// table is matched on the model: Apple's agents say only "iPad" or "iPhone"
// (an iPad asking for desktop pages says "Macintosh" but has a touch
// screen); Android's name the model ("SM-G973U", "KFFOWI") unless the
// browser reduces its agent, in which case the model comes from its client
// hints once they have answered.
#include <emscripten.h>

#include <cctype>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/web/web_backend.hpp"

namespace platform::web {

namespace {

// clang-format off
EM_JS(void, hg_device_text, (int which, char* out, int capacity), {
  const n = navigator;
  let text = '';
  if (which === 0) text = n.userAgent || '';
  if (which === 1) text = (n.userAgentData && n.userAgentData.platform) || n.platform || '';
  if (which === 2) text = String(n.hardwareConcurrency || 0);
  // Whole gigabytes, rounded down by the browser for privacy.
  if (which === 3) text = String(n.deviceMemory || 0);
  if (which === 4) text = n.maxTouchPoints > 1 ? '1' : '0';
  if (which === 5) text = Module.hgClientHintModel || '';
  stringToUTF8(text, out, capacity);
});

EM_JS(void, hg_device_ask_hints, (), {
  const data = navigator.userAgentData;
  if (!data || !data.getHighEntropyValues) return;
  data.getHighEntropyValues(['model', 'platformVersion']).then((v) => {
    Module.hgClientHintModel = v.model || '';
  }, () => {});
});
// clang-format on

std::string Text(int which) {
  char text[1024] = {};
  hg_device_text(which, text, sizeof text);
  return text;
}

std::string Trim(const std::string& text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// "en-us", "ko-kr": a locale, not a model.
bool IsLocale(const std::string& part) {
  return part.size() == 5 && part[2] == '-' && std::isalpha(static_cast<unsigned char>(part[0])) &&
         std::isalpha(static_cast<unsigned char>(part[4]));
}

OperatingSystemFamily Family(const std::string& userAgent) {
  if (userAgent.find("Windows") != std::string::npos) return OperatingSystemFamily::Windows;
  if (userAgent.find("Macintosh") != std::string::npos) return OperatingSystemFamily::MacOSX;
  if (userAgent.find("Linux") != std::string::npos) return OperatingSystemFamily::Linux;
  return OperatingSystemFamily::Other;
}

}  // namespace

std::string ModelFromUserAgent(const std::string& userAgent) {
  if (userAgent.find("iPad") != std::string::npos) return "iPad";
  if (userAgent.find("iPhone") != std::string::npos) return "iPhone";
  const auto android = userAgent.find("Android");
  if (android == std::string::npos) return {};
  const auto end = userAgent.find(')', android);
  const std::string inside =
      userAgent.substr(android, end == std::string::npos ? end : end - android);
  // The parts after "Android 10": the model is the last that is not a locale,
  // "U", "wv" or the reduced agents' "K".
  std::vector<std::string> parts;
  std::string::size_type from = inside.find(';');
  while (from != std::string::npos) {
    const auto next = inside.find(';', from + 1);
    parts.push_back(
        Trim(inside.substr(from + 1, next == std::string::npos ? next : next - from - 1)));
    from = next;
  }
  for (auto it = parts.rbegin(); it != parts.rend(); ++it) {
    std::string part = *it;
    if (const auto build = part.find(" Build/"); build != std::string::npos) part.resize(build);
    if (part.empty() || part == "U" || part == "wv" || part == "K" || IsLocale(part)) continue;
    return part;
  }
  return {};
}

WebDeviceInfo::WebDeviceInfo() {
  hg_device_ask_hints();
  const std::string agent = Text(0);
  info_.deviceModel = ModelFromUserAgent(agent);
  const bool touch = Text(4) == "1";
  // iPadOS asks for desktop pages as a Mac; Macs have no touch screen.
  if (info_.deviceModel.empty() && touch && agent.find("Macintosh") != std::string::npos) {
    info_.deviceModel = "iPad";
  }
  const bool handheld =
      touch && (agent.find("Mobile") != std::string::npos ||
                agent.find("Android") != std::string::npos || info_.deviceModel == "iPad");
  info_.deviceType = handheld ? DeviceKind::Handheld : DeviceKind::Desktop;
  info_.deviceName = "Web browser";
  info_.operatingSystem = agent;
  info_.operatingSystemFamily = Family(agent);
  info_.processorCount = std::atoi(Text(2).c_str());
  info_.processorType = Text(1);
  info_.systemMemorySize = static_cast<int>(std::atof(Text(3).c_str()) * 1024);
}

DeviceInfo WebDeviceInfo::GetDeviceInfo() const {
  // The client hints answer asynchronously; take their model once they have.
  if (info_.deviceModel.empty()) info_.deviceModel = Text(5);
  return info_;
}

}  // namespace platform::web
