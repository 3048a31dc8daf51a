// Clipboard: the browser's asynchronous clipboard. Writing is handed to it
// (it may refuse outside a user gesture, logged); reading cannot wait for
// the browser's answer, so GetText gives the last text the game set.
#include <emscripten.h>

#include "platform/web/web_backend.hpp"

namespace platform::web {

namespace {

// clang-format off
EM_JS(void, hg_clipboard_write, (const char* text), {
  const value = UTF8ToString(text);
  if (navigator.clipboard && navigator.clipboard.writeText) {
    navigator.clipboard.writeText(value).catch((e) => console.warn('Clipboard: ' + e));
  } else {
    console.warn('Clipboard: this page has no clipboard access');
  }
});
// clang-format on

}  // namespace

void WebClipboard::SetText(const std::string& text) {
  last_ = text;
  hg_clipboard_write(text.c_str());
}

std::string WebClipboard::GetText() const {
  return last_;
}

}  // namespace platform::web
