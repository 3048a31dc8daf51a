// The screener's screen before each test: the child's ID, age (or date of
// birth) and gender typed in, or the next child picked from the device's
// class list, with the child's status; a clear message for a wrong field. It
// opens over the round selection whenever a new test is set up, and the
// round selection comes back when the screener starts (or goes on without
// an ID). The class list is pasted from the clipboard or fetched from the
// screening server; the number of tests waiting to be sent is shown too.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "class_list/class_list.hpp"
#include "flow_state/gameflow_state.hpp"
#include "platform/scene/component.hpp"
#include "platform/ui/ui.hpp"

namespace results {

/// The child the screener chose for the test about to be played: the test
/// archived with that ID goes to the server with the class (app Global).
struct ScreenerChoice {
  std::string className;
  std::string childId;
};

class ScreenerScreen : public platform::Component {
 public:
  ScreenerScreen();

  game::GameflowState* gameflow = nullptr;
  /// The screen's own panel, and what it covers while it is up.
  platform::GameObject* panel = nullptr;
  platform::GameObject* roundSelect = nullptr;
  platform::GameObject* hamburger = nullptr;
  platform::InputField* idField = nullptr;
  platform::InputField* ageField = nullptr;
  platform::InputField* genderField = nullptr;
  /// The chosen child: name, class and status (or how to get a list).
  platform::Text* childText = nullptr;
  /// What is wrong with the entry, or what a list import did.
  platform::Text* messageText = nullptr;

  // The screen's buttons.
  void startTest();
  /// Goes on without an ID: the test carries none ("NA").
  void skipEntry();
  void nextChild();
  void nextClass();
  void pasteClassList();
  void fetchClassLists();

  /// Opens the screen for the next test.
  void Show();
  void Update() override;
  void RemapReferences(const platform::CloneMap& map) override;

  /// The class shown, and the child picked from it (index into the list).
  [[nodiscard]] const std::string& currentClass() const { return class_; }

 private:
  void Hide();
  void Say(const std::string& text);
  void ShowChild();
  [[nodiscard]] std::optional<class_list::ClassList> List() const;
  [[nodiscard]] class_list::CalendarDate Today() const;
  void TakeFetchedLists();

  const void* seenList_ = nullptr;
  std::string class_;
  int childIndex_ = -1;
  uint64_t fetch_ = 0;
};

}  // namespace results
