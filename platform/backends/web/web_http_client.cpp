// HttpClient of the browser through fetch. The answers wait in a table of
// the page's script (Module.hgHttp) until the game takes them.
#include "platform/web/web_http_client.hpp"

#include <emscripten.h>

#include <string>

namespace platform::web {

namespace {

// clang-format off
EM_JS(void, hg_http_send, (int id, const char* method, const char* url, const char* names,
                           const char* values, const char* body, const char* type), {
  const table = Module.hgHttp || (Module.hgHttp = {});
  const headers = {};
  const n = UTF8ToString(names).split('\n');
  const v = UTF8ToString(values).split('\n');
  for (let i = 0; i < n.length; ++i) if (n[i]) headers[n[i]] = v[i];
  const verb = UTF8ToString(method);
  headers['Content-Type'] = UTF8ToString(type);
  const abort = new AbortController();
  const timer = setTimeout(() => abort.abort(), 30000);
  const init = { method: verb, headers: headers, cache: 'no-store', credentials: 'omit',
                 signal: abort.signal };
  if (verb !== 'GET') init.body = UTF8ToString(body);
  fetch(UTF8ToString(url), init)
    .then((r) => r.text().then((t) => { table[id] = { status: r.status, body: t, error: '' }; }))
    .catch((e) => { table[id] = { status: 0, body: '', error: String(e) }; })
    .finally(() => clearTimeout(timer));
});
// Gives 1 only once the fetch has settled. The entry is written whole, on success and on failure
// alike, so the status, length and copy calls below need this answer first; before it they would
// read from an undefined entry.
EM_JS(int, hg_http_ready, (int id), {
  return Module.hgHttp && Module.hgHttp[id] ? 1 : 0;
});
// An HTTP error such as 404 still counts as an answer, with its own status and an empty error.
// Status 0 goes with a filled error: the fetch failed or ran into the 30-second abort.
EM_JS(int, hg_http_status, (int id), {
  return Module.hgHttp[id].status;
});
// Counts UTF-8 bytes, not characters, plus one for the closing zero: "é" gives 3.
EM_JS(int, hg_http_length, (int id, int which), {
  const r = Module.hgHttp[id];
  return lengthBytesUTF8(which === 0 ? r.body : r.error) + 1;
});
EM_JS(void, hg_http_copy, (int id, int which, char* buffer, int size), {
  const r = Module.hgHttp[id];
  stringToUTF8(which === 0 ? r.body : r.error, buffer, size);
});
EM_JS(void, hg_http_forget, (int id), {
  delete Module.hgHttp[id];
});
EM_JS(int, hg_page_origin_length, (), {
  return lengthBytesUTF8(location.origin) + 1;
});
EM_JS(void, hg_page_origin_copy, (char* buffer, int size), {
  stringToUTF8(location.origin, buffer, size);
});
// clang-format on

std::string Copied(int id, int which) {
  // The buffer has room for the zero that stringToUTF8 writes, and the last resize cuts it off. An
  // empty text has length 1 and comes back empty.
  std::string text(static_cast<std::size_t>(hg_http_length(id, which)), '\0');
  hg_http_copy(id, which, text.data(), static_cast<int>(text.size()));
  text.resize(text.size() - 1);
  return text;
}

}  // namespace

uint64_t WebHttpClient::Send(HttpRequest request) {
  const uint64_t id = ++next_;
  std::string names;
  std::string values;
  for (const auto& [name, value] : request.headers) {
    // Names and values cross as two lists matched by position. The newline after the last name
    // leaves an empty entry, which the script skips.
    names += name + "\n";
    values += value + "\n";
  }
  // The script turns all these pointers into its own strings before it returns, so the request may
  // die while the fetch is still running.
  hg_http_send(static_cast<int>(id), request.method.c_str(), request.url.c_str(), names.c_str(),
               values.c_str(), request.body.c_str(), request.contentType.c_str());
  return id;
}

// Hands out each answer once: the entry is deleted after reading, so a second call with the same
// id gives nullopt, just as a pending one does.
std::optional<HttpResponse> WebHttpClient::Take(uint64_t id) {
  const int key = static_cast<int>(id);
  if (id == 0 || id > next_ || !hg_http_ready(key)) return std::nullopt;
  HttpResponse response{hg_http_status(key), Copied(key, 0), Copied(key, 1)};
  // Must come after both copies, which read from this entry.
  hg_http_forget(key);
  return response;
}

std::string PageOrigin() {
  std::string text(static_cast<std::size_t>(hg_page_origin_length()), '\0');
  hg_page_origin_copy(text.data(), static_cast<int>(text.size()));
  text.resize(text.size() - 1);
  return text;
}

}  // namespace platform::web
