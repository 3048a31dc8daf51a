// An HttpClient whose requests run one after another on a worker thread
// (cpp-httplib; https with the system's certificate authorities, or those
// of a file given). A request that gets no answer in time comes back with
// status 0. Destroying the client waits for the request on its way, if any,
// and drops the ones not started.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <map>
#include <mutex>
#include <thread>

#include "platform/net/http_client.hpp"

namespace platform {

struct ThreadedHttpOptions {
  int connectTimeoutSeconds = 5;
  int answerTimeoutSeconds = 30;
  /// Certificate authorities (PEM) for https, besides the system's; empty: the system's.
  std::filesystem::path caFile;
};

class ThreadedHttpClient : public HttpClient {
 public:
  explicit ThreadedHttpClient(ThreadedHttpOptions options = {});
  ~ThreadedHttpClient() override;
  ThreadedHttpClient(const ThreadedHttpClient&) = delete;
  ThreadedHttpClient& operator=(const ThreadedHttpClient&) = delete;

  uint64_t Send(HttpRequest request) override;
  [[nodiscard]] std::optional<HttpResponse> Take(uint64_t id) override;

  /// Runs one request on the calling thread (for programs that wait anyway).
  [[nodiscard]] HttpResponse Run(const HttpRequest& request) const;

 private:
  void Work();

  ThreadedHttpOptions options_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::pair<uint64_t, HttpRequest>> queue_;
  std::map<uint64_t, HttpResponse> done_;
  uint64_t next_ = 0;
  bool stop_ = false;
  std::thread worker_;
};

}  // namespace platform
