// Requests to a web server (the screening server a device sends its tests
// to), answered later: a frame starts a request and a later frame takes its
// answer, so that the game never waits on the network.
//
// Backends: the desktop's and the headless one's run requests on a thread
// of their own (platform/backends/http), the browser's through fetch. Where
// a backend has none, App hands out a silent client whose every request
// comes back unanswered.
//
// Threads: Send and Take are main-thread calls.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace platform {

struct HttpRequest {
  /// "GET", "POST" or "PUT".
  std::string method = "POST";
  /// An http or https address.
  std::string url;
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;
  std::string contentType = "application/json";
};

struct HttpResponse {
  /// The HTTP status; 0 when no answer came (no network, refused, timed out).
  int status = 0;
  std::string body;
  /// Why there is no answer, when status is 0.
  std::string error;
};

class HttpClient {
 public:
  virtual ~HttpClient() = default;
  /// Starts a request and returns its number (never 0).
  virtual uint64_t Send(HttpRequest request) = 0;
  /// The answer of request `id` once it has come, handed out once; nothing
  /// while it is on its way (or for a number never given).
  [[nodiscard]] virtual std::optional<HttpResponse> Take(uint64_t id) = 0;
};

/// No network: every request is answered at once with status 0.
class SilentHttpClient : public HttpClient {
 public:
  uint64_t Send(HttpRequest request) override;
  [[nodiscard]] std::optional<HttpResponse> Take(uint64_t id) override;

 private:
  uint64_t next_ = 0;
  std::vector<uint64_t> pending_;
};

}  // namespace platform
