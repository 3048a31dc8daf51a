#include "platform/services.hpp"

#include <string_view>

namespace platform {

std::string to_string(DeviceKind kind) {
  switch (kind) {
    case DeviceKind::Unknown:
      return "Unknown";
    case DeviceKind::Handheld:
      return "Handheld";
    case DeviceKind::Console:
      return "Console";
    case DeviceKind::Desktop:
      return "Desktop";
  }
  return std::to_string(static_cast<int>(kind));
}

std::string to_string(OperatingSystemFamily family) {
  switch (family) {
    case OperatingSystemFamily::Other:
      return "Other";
    case OperatingSystemFamily::MacOSX:
      return "MacOSX";
    case OperatingSystemFamily::Windows:
      return "Windows";
    case OperatingSystemFamily::Linux:
      return "Linux";
  }
  return std::to_string(static_cast<int>(family));
}

}  // namespace platform

namespace platform {

bool IsWebAddress(const std::string& address) {
  std::string_view rest(address);
  for (std::string_view scheme : {std::string_view("https://"), std::string_view("http://")}) {
    if (rest.size() >= scheme.size()) {
      bool same = true;
      for (std::size_t i = 0; i < scheme.size(); ++i) {
        char c = rest[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != scheme[i]) same = false;
      }
      if (same) {
        rest.remove_prefix(scheme.size());
        for (unsigned char c : rest) {
          if (c <= 0x20 || c == 0x7f) return false;
        }
        // A host must follow: not empty and not starting a path or query.
        return !rest.empty() && rest.front() != '/' && rest.front() != '?' && rest.front() != '#';
      }
    }
  }
  return false;
}

}  // namespace platform
