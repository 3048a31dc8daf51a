// HttpClient of the browser: fetch, to the page's own server or another
// (which must allow it), answered in a later animation frame. A request
// without an answer in 30 s is aborted and comes back with status 0.
#pragma once

#include "platform/net/http_client.hpp"

namespace platform::web {

class WebHttpClient : public HttpClient {
 public:
  uint64_t Send(HttpRequest request) override;
  [[nodiscard]] std::optional<HttpResponse> Take(uint64_t id) override;

 private:
  uint64_t next_ = 0;
};

/// The page's own origin ("https://school.example:8443"), where the game was loaded from.
[[nodiscard]] std::string PageOrigin();

}  // namespace platform::web
