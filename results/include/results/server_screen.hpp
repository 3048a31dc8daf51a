// The screening server screen (from the options): the server's address and
// the enrolment code the screener got from the dashboard, the link's state,
// and the tests waiting to be sent. A page opened with "?enrol=CODE" (the
// dashboard's enrolment link) hands its server and code over through
// PendingEnrolment, and the device enrols by itself.
#pragma once

#include <string>

#include "platform/scene/component.hpp"
#include "platform/ui/ui.hpp"
#include "results/server_sync.hpp"

namespace results {

/// An enrolment asked for before the scene ran (app Global).
struct PendingEnrolment {
  std::string serverUrl;
  std::string code;
};

class ServerScreen : public platform::Component {
 public:
  ServerScreen();

  platform::InputField* addressField = nullptr;
  platform::InputField* codeField = nullptr;
  platform::Text* statusText = nullptr;
  Enrolment enrolment;

  void enrol();
  void OnEnable() override;
  void Update() override;
  void RemapReferences(const platform::CloneMap& map) override;
  /// The link's state as the screen says it.
  [[nodiscard]] std::string StatusText();

 private:
  void Begin(const std::string& url, const std::string& code);
};

}  // namespace results
