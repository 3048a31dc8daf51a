// Browser: web addresses open in a new tab, without access back to the
// game's page. The game's own local pages do not exist in a browser build.
#include <emscripten.h>

#include "platform/console.hpp"
#include "platform/web/web_backend.hpp"

namespace platform::web {

namespace {

// clang-format off
EM_JS(int, hg_open_address, (const char* address), {
  window.open(UTF8ToString(address), '_blank', 'noopener,noreferrer');
  // With noopener the browser returns null even when it opened the tab.
  return 1;
});
// clang-format on

}  // namespace

bool WebBrowser::OpenURL(const std::string& address) {
  if (!IsWebAddress(address)) {
    Console::LogWarning("Browser: refused to open \"" + address + "\": not a web address");
    return false;
  }
  return hg_open_address(address.c_str()) != 0;
}

}  // namespace platform::web
