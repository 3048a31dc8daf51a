// Sending what the queue holds (upload_queue.hpp) to the screening server,
// and enrolling the device with it.
//
// UploadSender sends one item at a time, the first first. An answer that
// the server has the item (2xx) takes it off the queue; no answer, a server
// error or "too many requests" leaves it and waits before the next try,
// twice as long each time from 2 s up to 5 minutes, each wait shortened by a
// random part of up to half (so that the devices of a school that lost the
// network together do not all come back in the same second); a refused
// token (401, 403) stops sending until the device is enrolled again; an
// item the server refuses as unfit (400, 404, 413, 422) is dropped and
// counted, so that it does not hold up the rest.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/net/http_client.hpp"
#include "platform/scene/component.hpp"
#include "results/upload_queue.hpp"

namespace platform {
class Text;
}

namespace results {

class UploadSender {
 public:
  static constexpr double kFirstRetrySeconds = 2;
  static constexpr double kLongestRetrySeconds = 300;

  enum class State { idle, sending, waiting, revoked, notEnrolled };

  /// One step at `now` (seconds of any steady clock). `random` gives a
  /// number in [0, 1) for the waits.
  void Step(double now, UploadQueue& queue, platform::HttpClient& http,
            const std::function<double()>& random);

  [[nodiscard]] State state() const { return state_; }
  [[nodiscard]] int failures() const { return failures_; }
  /// When the next try may start.
  [[nodiscard]] double nextAttempt() const { return nextAttempt_; }
  /// What the last failed try was told, or why it got no answer.
  [[nodiscard]] const std::string& lastProblem() const { return lastProblem_; }

 private:
  void Answered(double now, UploadQueue& queue, const platform::HttpResponse& response,
                const std::function<double()>& random);

  State state_ = State::idle;
  uint64_t inFlight_ = 0;
  int inFlightIndex_ = -1;
  int failures_ = 0;
  double nextAttempt_ = 0;
  std::string lastProblem_;
};

/// Enrols the device with a server: sends the code, keeps the token.
class Enrolment {
 public:
  enum class State { idle, sending, enrolled, refused, unreachable };

  /// `serverUrl`: "https://host:port" (a trailing "/" is dropped).
  void Start(const std::string& serverUrl, const std::string& code, const std::string& deviceName,
             platform::HttpClient& http);
  /// Takes the answer when it is there; an enrolled device's link is saved.
  void Step(UploadQueue& queue, platform::HttpClient& http);
  [[nodiscard]] State state() const { return state_; }
  [[nodiscard]] const std::string& problem() const { return problem_; }

 private:
  State state_ = State::idle;
  uint64_t request_ = 0;
  std::string url_;
  std::string problem_;
};

/// The address as the device keeps it: trimmed, without a trailing "/";
/// empty when it is no http or https address with a host.
[[nodiscard]] std::string ServerAddress(const std::string& typed);

/// The scene's sender: steps the app's queue with the app's HTTP client
/// every frame, and shows how many tests wait in `waitingText` (term
/// "TestsWaiting" followed by the number; with the reason when sending
/// stopped).
class ServerSync : public platform::Component {
 public:
  platform::Text* waitingText = nullptr;
  UploadSender sender;

  void Update() override;
  void RemapReferences(const platform::CloneMap& map) override;
  /// The text for `waitingText`.
  [[nodiscard]] std::string WaitingText();
};

}  // namespace results
