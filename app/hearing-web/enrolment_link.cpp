#include "enrolment_link.hpp"

#include <emscripten.h>

#include <string>

#include "platform/core/app.hpp"
#include "platform/web/web_http_client.hpp"
#include "results/server_screen.hpp"

namespace hearing_web {

namespace {

// clang-format off
EM_JS(int, hg_enrol_code_length, (), {
  const code = new URLSearchParams(location.search).get('enrol');
  return code ? lengthBytesUTF8(code) + 1 : 0;
});
EM_JS(void, hg_enrol_code_copy, (char* buffer, int size), {
  stringToUTF8(new URLSearchParams(location.search).get('enrol'), buffer, size);
  // Taken once: a reload or a saved bookmark does not send the code again.
  const url = new URL(location.href);
  url.searchParams.delete('enrol');
  history.replaceState(null, '', url.toString());
});
// clang-format on

}  // namespace

void TakeEnrolmentLink(platform::App& app) {
  const int length = hg_enrol_code_length();
  if (length <= 1 || length > 64) return;
  std::string code(static_cast<std::size_t>(length), '\0');
  hg_enrol_code_copy(code.data(), length);
  code.resize(code.size() - 1);
  app.Global<results::PendingEnrolment>() = {platform::web::PageOrigin(), code};
}

}  // namespace hearing_web
