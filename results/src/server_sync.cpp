#include "results/server_sync.hpp"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/core/app.hpp"
#include "platform/core/console.hpp"
#include "platform/core/random.hpp"
#include "platform/text/localization.hpp"
#include "platform/ui/ui.hpp"

namespace results {

namespace {

bool Refusal(int status) {
  return status == 400 || status == 404 || status == 413 || status == 422;
}

}  // namespace

std::string ServerAddress(const std::string& typed) {
  std::string url = typed;
  while (!url.empty() && (url.front() == ' ' || url.front() == '\t')) url.erase(url.begin());
  while (!url.empty() && (url.back() == ' ' || url.back() == '\t' || url.back() == '/'))
    url.pop_back();
  const std::size_t scheme = url.find("://");
  if (scheme == std::string::npos) return {};
  const std::string kind = url.substr(0, scheme);
  if (kind != "http" && kind != "https") return {};
  const std::string host = url.substr(scheme + 3);
  if (host.empty() || host.find_first_of("/?# \t\r\n") != std::string::npos) return {};
  return url;
}

void UploadSender::Step(double now, UploadQueue& queue, platform::HttpClient& http,
                        const std::function<double()>& random) {
  if (inFlight_ != 0) {
    auto response = http.Take(inFlight_);
    if (!response) return;
    inFlight_ = 0;
    Answered(now, queue, *response, random);
    return;
  }
  const auto link = queue.Link();
  if (!link) {
    state_ = State::notEnrolled;
    return;
  }
  if (link->revoked) {
    state_ = State::revoked;
    return;
  }
  if (now < nextAttempt_) {
    state_ = State::waiting;
    return;
  }
  const auto item = queue.Front();
  if (!item) {
    state_ = State::idle;
    return;
  }
  const std::size_t space = item->path.find(' ');
  platform::HttpRequest request;
  request.method = item->path.substr(0, space);
  request.url = link->url + item->path.substr(space + 1);
  request.headers = {{"Authorization", "Bearer " + link->token}};
  request.body = item->body;
  inFlightIndex_ = item->index;
  inFlight_ = http.Send(std::move(request));
  state_ = State::sending;
}

void UploadSender::Answered(double now, UploadQueue& queue, const platform::HttpResponse& response,
                            const std::function<double()>& random) {
  const int status = response.status;
  if (status >= 200 && status < 300) {
    queue.Done(inFlightIndex_);
    failures_ = 0;
    nextAttempt_ = now;
    lastProblem_.clear();
    state_ = State::idle;
    return;
  }
  std::string said = response.error;
  if (status != 0) {
    said = "HTTP " + std::to_string(status);
    try {
      const auto body = nlohmann::json::parse(response.body);
      if (body.is_object() && body.contains("error") && body["error"].is_string())
        said += ": " + body["error"].get<std::string>();
    } catch (const nlohmann::json::exception&) {
    }
  }
  lastProblem_ = said;
  if (status == 401 || status == 403) {
    queue.MarkRevoked();
    state_ = State::revoked;
    platform::Console::LogWarning("server: this device's token was refused (" + said +
                                  "); enrol it again to send its tests");
    return;
  }
  if (Refusal(status)) {
    queue.Done(inFlightIndex_, true);
    platform::Console::LogWarning("server: an item was refused and dropped (" + said +
                                  "); the archive still holds the test");
    state_ = State::idle;
    return;
  }
  ++failures_;
  const double wait =
      std::min(kLongestRetrySeconds, kFirstRetrySeconds * std::pow(2.0, failures_ - 1));
  nextAttempt_ = now + wait * (0.5 + 0.5 * std::clamp(random(), 0.0, 1.0));
  state_ = State::waiting;
}

void Enrolment::Start(const std::string& serverUrl, const std::string& code,
                      const std::string& deviceName, platform::HttpClient& http) {
  url_ = ServerAddress(serverUrl);
  if (url_.empty()) {
    state_ = State::refused;
    problem_ = "not an http or https address";
    return;
  }
  platform::HttpRequest request;
  request.url = url_ + "/api/v1/enrol";
  request.body = "{\"code\":" + JsonText(code) + ",\"name\":" + JsonText(deviceName) + "}";
  request_ = http.Send(std::move(request));
  state_ = State::sending;
  problem_.clear();
}

void Enrolment::Step(UploadQueue& queue, platform::HttpClient& http) {
  if (state_ != State::sending) return;
  const auto response = http.Take(request_);
  if (!response) return;
  if (response->status == 0) {
    state_ = State::unreachable;
    problem_ = response->error;
    return;
  }
  try {
    const auto body = nlohmann::json::parse(response->body);
    if (response->status == 201 && body.is_object() && body.value("token", "").size() == 64) {
      queue.SetLink({url_, body.value("token", ""), body.value("deviceId", ""),
                     body.value("name", ""), false});
      state_ = State::enrolled;
      return;
    }
    problem_ = body.is_object() ? body.value("error", "") : "";
  } catch (const nlohmann::json::exception&) {
    problem_ = "HTTP " + std::to_string(response->status);
  }
  state_ = State::refused;
}

void ServerSync::Update() {
  UploadQueue queue(app().store());
  platform::Random& random = app().random();
  try {
    sender.Step(app().time().time, queue, app().http(),
                [&random] { return static_cast<double>(random.Value()); });
  } catch (const platform::StoreError& e) {
    // A store that cannot be written (a read-only folder) sends nothing.
    platform::Console::LogWarning(std::string("server: ") + e.what());
    SetEnabled(false);
  }
  if (waitingText != nullptr) waitingText->text = WaitingText();
}

std::string ServerSync::WaitingText() {
  UploadQueue queue(app().store());
  const auto& words = app().localization();
  std::string text = words.GetTranslation("TestsWaiting") + std::to_string(queue.Waiting());
  if (sender.state() == UploadSender::State::revoked)
    text += " " + words.GetTranslation("ServerTokenRefused");
  return text;
}

void ServerSync::RemapReferences(const platform::CloneMap& map) {
  waitingText = map(waitingText);
}

}  // namespace results
