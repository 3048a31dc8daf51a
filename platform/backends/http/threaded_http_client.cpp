#include "platform/http/threaded_http_client.hpp"

#include <httplib.h>

namespace platform {

namespace {

/// "https://host:port" and "/path?query" of an address; false when it is none.
bool SplitUrl(const std::string& url, std::string& origin, std::string& path) {
  const std::size_t scheme = url.find("://");
  if (scheme == std::string::npos) return false;
  const std::string kind = url.substr(0, scheme);
  if (kind != "http" && kind != "https") return false;
  const std::size_t slash = url.find('/', scheme + 3);
  origin = url.substr(0, slash);
  path = slash == std::string::npos ? "/" : url.substr(slash);
  return origin.size() > scheme + 3;
}

}  // namespace

ThreadedHttpClient::ThreadedHttpClient(ThreadedHttpOptions options)
    : options_(std::move(options)), worker_([this] { Work(); }) {}

ThreadedHttpClient::~ThreadedHttpClient() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
    queue_.clear();
  }
  wake_.notify_all();
  worker_.join();
}

uint64_t ThreadedHttpClient::Send(HttpRequest request) {
  uint64_t id = 0;
  {
    std::lock_guard lock(mutex_);
    id = ++next_;
    queue_.emplace_back(id, std::move(request));
  }
  wake_.notify_all();
  return id;
}

std::optional<HttpResponse> ThreadedHttpClient::Take(uint64_t id) {
  std::lock_guard lock(mutex_);
  const auto it = done_.find(id);
  if (it == done_.end()) return std::nullopt;
  HttpResponse response = std::move(it->second);
  done_.erase(it);
  return response;
}

HttpResponse ThreadedHttpClient::Run(const HttpRequest& request) const {
  std::string origin;
  std::string path;
  if (!SplitUrl(request.url, origin, path))
    return {0, "", "\"" + request.url + "\" is not an http or https address"};
  httplib::Client client(origin);
  if (!client.is_valid()) return {0, "", "cannot make a client for " + origin};
  client.set_connection_timeout(options_.connectTimeoutSeconds, 0);
  client.set_read_timeout(options_.answerTimeoutSeconds, 0);
  client.set_write_timeout(options_.answerTimeoutSeconds, 0);
  client.enable_server_certificate_verification(true);
  if (!options_.caFile.empty()) client.set_ca_cert_path(options_.caFile.c_str());
  httplib::Headers headers;
  for (const auto& [name, value] : request.headers) headers.emplace(name, value);
  httplib::Result result = request.method == "GET" ? client.Get(path, headers)
                           : request.method == "PUT"
                               ? client.Put(path, headers, request.body, request.contentType)
                               : client.Post(path, headers, request.body, request.contentType);
  if (!result)
    return {0, "", "no answer from " + origin + ": " + httplib::to_string(result.error())};
  return {result->status, result->body, ""};
}

void ThreadedHttpClient::Work() {
  for (;;) {
    std::pair<uint64_t, HttpRequest> job;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [&] { return stop_ || !queue_.empty(); });
      if (stop_) return;
      job = std::move(queue_.front());
      queue_.pop_front();
    }
    HttpResponse response = Run(job.second);
    std::lock_guard lock(mutex_);
    done_[job.first] = std::move(response);
  }
}

}  // namespace platform
