#include "results/server_screen.hpp"

#include "platform/core/app.hpp"
#include "platform/core/services.hpp"
#include "platform/text/localization.hpp"
#include "results/upload_queue.hpp"

namespace results {

ServerScreen::ServerScreen() {
  Expose("enrol", &ServerScreen::enrol);
}

void ServerScreen::Begin(const std::string& url, const std::string& code) {
  std::string name = app().deviceInfo().GetDeviceInfo().deviceName;
  if (name.empty()) name = app().deviceInfo().GetDeviceInfo().deviceModel;
  enrolment.Start(url, code, name, app().http());
}

void ServerScreen::enrol() {
  Begin(addressField ? addressField->text() : "", codeField ? codeField->text() : "");
  if (statusText != nullptr) statusText->text = StatusText();
}

void ServerScreen::OnEnable() {
  if (addressField != nullptr && addressField->text().empty()) {
    if (const auto link = UploadQueue(app().store()).Link())
      addressField->SetTextWithoutNotify(link->url);
  }
  if (statusText != nullptr) statusText->text = StatusText();
}

void ServerScreen::Update() {
  PendingEnrolment& pending = app().Global<PendingEnrolment>();
  if (!pending.code.empty() && enrolment.state() != Enrolment::State::sending) {
    Begin(pending.serverUrl, pending.code);
    pending = {};
  }
  UploadQueue queue(app().store());
  const Enrolment::State before = enrolment.state();
  enrolment.Step(queue, app().http());
  if (statusText != nullptr && (before != enrolment.state() || statusText->text.empty()))
    statusText->text = StatusText();
}

std::string ServerScreen::StatusText() {
  const auto& words = app().localization();
  switch (enrolment.state()) {
    case Enrolment::State::sending:
      return words.GetTranslation("EnrolSending");
    case Enrolment::State::refused:
      return words.GetTranslation("EnrolRefused") + enrolment.problem();
    case Enrolment::State::unreachable:
      return words.GetTranslation("EnrolUnreachable") + enrolment.problem();
    case Enrolment::State::idle:
    case Enrolment::State::enrolled:
      break;
  }
  UploadQueue queue(app().store());
  const auto link = queue.Link();
  if (!link) return words.GetTranslation("ServerNotEnrolled");
  std::string text = words.GetTranslation("ServerEnrolled") + link->url;
  if (link->revoked) text += " " + words.GetTranslation("ServerTokenRefused");
  return text;
}

void ServerScreen::RemapReferences(const platform::CloneMap& map) {
  addressField = map(addressField);
  codeField = map(codeField);
  statusText = map(statusText);
}

}  // namespace results
