#include "results/screener_screen.hpp"

#include <nlohmann/json.hpp>

#include "base/date_time.hpp"
#include "class_list/child_status.hpp"
#include "class_list/class_list_csv.hpp"
#include "flow_state/find_gameflow.hpp"
#include "platform/core/app.hpp"
#include "platform/core/console.hpp"
#include "platform/core/services.hpp"
#include "platform/scene/game_object.hpp"
#include "platform/text/localization.hpp"
#include "results/stored_class_list.hpp"
#include "results/upload_queue.hpp"

namespace results {

namespace {

using class_list::ChildStatus;

bool NeedsTest(ChildStatus status) {
  return status != ChildStatus::pass && status != ChildStatus::refer;
}

}  // namespace

ScreenerScreen::ScreenerScreen() {
  Expose("startTest", &ScreenerScreen::startTest);
  Expose("skipEntry", &ScreenerScreen::skipEntry);
  Expose("nextChild", &ScreenerScreen::nextChild);
  Expose("nextClass", &ScreenerScreen::nextClass);
  Expose("pasteClassList", &ScreenerScreen::pasteClassList);
  Expose("fetchClassLists", &ScreenerScreen::fetchClassLists);
}

class_list::CalendarDate ScreenerScreen::Today() const {
  return class_list::CalendarDate::Of(ORVUtilities::DateTime::Now());
}

std::optional<class_list::ClassList> ScreenerScreen::List() const {
  return StoredClassList(app().store()).List(Today());
}

void ScreenerScreen::Say(const std::string& text) {
  if (messageText != nullptr) messageText->text = text;
}

void ScreenerScreen::Show() {
  if (panel != nullptr) panel->SetActive(true);
  if (roundSelect != nullptr) roundSelect->SetActive(false);
  if (hamburger != nullptr) hamburger->SetActive(false);
  // A new child each time: nothing of the last one is kept by mistake.
  for (platform::InputField* field : {idField, ageField, genderField}) {
    if (field != nullptr) field->SetTextWithoutNotify("");
  }
  Say("");
  if (const auto list = List(); list && !list->children.empty()) {
    const auto classes = list->ClassNames();
    if (std::find(classes.begin(), classes.end(), class_) == classes.end()) {
      class_ = classes.front();
      childIndex_ = -1;
    }
  }
  ShowChild();
}

void ScreenerScreen::Hide() {
  if (panel != nullptr) panel->SetActive(false);
  if (roundSelect != nullptr) roundSelect->SetActive(true);
  if (hamburger != nullptr) hamburger->SetActive(true);
}

void ScreenerScreen::ShowChild() {
  if (childText == nullptr) return;
  const auto& words = app().localization();
  const auto list = List();
  if (!list) {
    childText->text = words.GetTranslation("NoClassList");
    return;
  }
  std::vector<const class_list::ClassChild*> children;
  for (const auto& child : list->children) {
    if (child.className == class_) children.push_back(&child);
  }
  std::string text = words.GetTranslation("ClassLabel") + class_;
  if (childIndex_ >= 0 && childIndex_ < static_cast<int>(children.size())) {
    const auto& child = *children[static_cast<std::size_t>(childIndex_)];
    const ChildStatus status = StoredClassList(app().store()).Status(child.className, child.id);
    text += " \xC2\xB7 " + child.name + " \xC2\xB7 " +
            words.GetTranslation("Status" + class_list::to_string(status));
  }
  childText->text = text;
}

void ScreenerScreen::startTest() {
  if (gameflow == nullptr) return;
  class_list::EntryProblem problem = class_list::EntryProblem::none;
  const auto entry =
      class_list::ReadChildEntry(idField ? idField->text() : "", ageField ? ageField->text() : "",
                                 genderField ? genderField->text() : "", Today(), problem);
  if (!entry) {
    Say(app().localization().GetTranslation("Entry" + class_list::to_string(problem)));
    return;
  }
  gameflow->setTlSessionID(entry->id);
  gameflow->setTlAge(std::to_string(entry->age));
  gameflow->setTlGender(entry->gender.empty() ? "NA" : entry->gender);
  // The class goes with the test when the ID is one of the shown class's.
  ScreenerChoice& choice = app().Global<ScreenerChoice>();
  const auto list = List();
  choice.childId = entry->id;
  choice.className = list && list->Find(class_, entry->id) != nullptr ? class_ : "";
  Hide();
}

void ScreenerScreen::skipEntry() {
  if (gameflow == nullptr) return;
  gameflow->setTlSessionID("NA");
  gameflow->setTlAge("0");
  gameflow->setTlGender("NA");
  app().Global<ScreenerChoice>() = {};
  Hide();
}

void ScreenerScreen::nextChild() {
  const auto list = List();
  if (!list) {
    Say(app().localization().GetTranslation("NoClassList"));
    return;
  }
  std::vector<const class_list::ClassChild*> children;
  for (const auto& child : list->children) {
    if (child.className == class_) children.push_back(&child);
  }
  if (children.empty()) return;
  const StoredClassList stored(app().store());
  const int count = static_cast<int>(children.size());
  // The next child still to be tested; when every one is done, simply the next.
  int pick = (childIndex_ + 1) % count;
  for (int step = 1; step <= count; ++step) {
    const int i = (childIndex_ + step) % count;
    const auto* child = children[static_cast<std::size_t>(i)];
    if (NeedsTest(stored.Status(child->className, child->id))) {
      pick = i;
      break;
    }
  }
  childIndex_ = pick;
  const auto& child = *children[static_cast<std::size_t>(pick)];
  if (idField != nullptr) idField->SetTextWithoutNotify(child.id);
  if (ageField != nullptr)
    ageField->SetTextWithoutNotify(child.birthDate ? child.birthDate->ToString()
                                                   : std::to_string(child.age.value_or(0)));
  Say("");
  ShowChild();
}

void ScreenerScreen::nextClass() {
  const auto list = List();
  if (!list) {
    Say(app().localization().GetTranslation("NoClassList"));
    return;
  }
  const auto classes = list->ClassNames();
  auto it = std::find(classes.begin(), classes.end(), class_);
  class_ = (it == classes.end() || it + 1 == classes.end()) ? classes.front() : *(it + 1);
  childIndex_ = -1;
  for (platform::InputField* field : {idField, ageField}) {
    if (field != nullptr) field->SetTextWithoutNotify("");
  }
  ShowChild();
}

void ScreenerScreen::pasteClassList() {
  const auto& words = app().localization();
  const std::string csv = app().clipboard().GetText();
  if (csv.empty()) {
    Say(words.GetTranslation("ClipboardEmpty"));
    return;
  }
  try {
    const auto list = StoredClassList(app().store()).Import(csv, Today());
    class_ = list.ClassNames().front();
    childIndex_ = -1;
    UploadQueue queue(app().store());
    if (queue.Link()) queue.AddRequest(UploadQueue::ClassesPath, ClassListRequestBody(list));
    Say(words.GetTranslation("ClassListRead") + std::to_string(list.children.size()));
  } catch (const class_list::ClassListError& e) {
    Say(words.GetTranslation("ClassListProblem") + e.what());
  } catch (const platform::StoreError& e) {
    Say(words.GetTranslation("ClassListProblem") + e.what());
  }
  ShowChild();
}

void ScreenerScreen::fetchClassLists() {
  const auto link = UploadQueue(app().store()).Link();
  if (!link || link->revoked) {
    Say(app().localization().GetTranslation("ServerNotEnrolled"));
    return;
  }
  platform::HttpRequest request;
  request.method = "GET";
  request.url = link->url + "/api/v1/classes";
  request.headers = {{"Authorization", "Bearer " + link->token}};
  fetch_ = app().http().Send(std::move(request));
  Say(app().localization().GetTranslation("ClassListFetching"));
}

void ScreenerScreen::TakeFetchedLists() {
  const auto response = app().http().Take(fetch_);
  if (!response) return;
  fetch_ = 0;
  const auto& words = app().localization();
  if (response->status != 200) {
    Say(words.GetTranslation("ClassListProblem") +
        (response->status == 0 ? response->error : "HTTP " + std::to_string(response->status)));
    return;
  }
  try {
    const auto body = nlohmann::json::parse(response->body);
    class_list::ClassList list;
    for (const auto& item : body.at("children")) {
      class_list::ClassChild child;
      child.id = item.value("id", "");
      child.name = item.value("name", "");
      child.className = item.value("className", "");
      if (const std::string birth = item.value("birthDate", ""); !birth.empty())
        child.birthDate = class_list::CalendarDate::Parse(birth);
      if (item.contains("age") && item["age"].is_number_integer())
        child.age = item["age"].get<int>();
      list.children.push_back(std::move(child));
    }
    // Through the CSV reader, so that a list from the server is checked as a pasted one is.
    const auto read = StoredClassList(app().store()).Import(ClassListCsv(list), Today());
    class_ = read.ClassNames().front();
    childIndex_ = -1;
    Say(words.GetTranslation("ClassListRead") + std::to_string(read.children.size()));
  } catch (const std::exception& e) {
    Say(words.GetTranslation("ClassListProblem") + e.what());
  }
  ShowChild();
}

void ScreenerScreen::Update() {
  if (gameflow == nullptr) gameflow = game::FindGameflow(scene());
  if (fetch_ != 0) TakeFetchedLists();
  if (gameflow == nullptr) return;
  // A new test is set up (a new tone list without results, at the round
  // selection before its first round): ask who plays it. A round played
  // again keeps its list.
  const auto& current = gameflow->toneList;
  if (current.get() != seenList_) {
    seenList_ = current.get();
    if (current && gameflow->gameState == game::gamestate::levelSelect &&
        gameflow->currentRound == 0 && gameflow->sessionProblem.empty() &&
        !current->ResultsAvailable()) {
      Show();
    }
  }
  if (panel != nullptr && panel->activeSelf() &&
      gameflow->gameState != game::gamestate::levelSelect) {
    Hide();
  }
}

void ScreenerScreen::RemapReferences(const platform::CloneMap& map) {
  gameflow = map(gameflow);
  panel = map(panel);
  roundSelect = map(roundSelect);
  hamburger = map(hamburger);
  idField = map(idField);
  ageField = map(ageField);
  genderField = map(genderField);
  childText = map(childText);
  messageText = map(messageText);
}

}  // namespace results
