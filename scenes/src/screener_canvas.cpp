#include "screener_canvas.hpp"

#include <string>

#include "game/gameflow.hpp"
#include "platform/scene/game_object.hpp"
#include "platform/scene/scene.hpp"
#include "platform/ui/ui.hpp"
#include "results/screener_screen.hpp"
#include "results/server_screen.hpp"
#include "results/server_sync.hpp"
#include "settings/menus.hpp"
#include "ui_kit.hpp"

namespace scenes {

namespace {

using platform::Button;
using platform::GameObject;
using platform::InputField;
using platform::Scene;
using platform::TextAlign;
using ui::Box;

const platform::Color kWarning{1, 0.7f, 0.5f, 1};
const platform::Color kSecondary{0.55f, 0.85f, 1, 1};

// A caption and its input field in one row.
InputField* FieldRow(Scene& scene, GameObject* panel, const std::string& name, float top,
                     const std::string& term, int limit) {
  GameObject* row = ui::Node(scene, panel, name + "Row", {0.03f, top, 0.97f, top + 0.105f});
  ui::Label(scene, row, "Caption", {0, 0, 0.46f, 1}, term, 22);
  GameObject* object = ui::Node(scene, row, name, {0.48f, 0.05f, 1, 0.95f});
  ui::Fill(object, {0.95f, 0.95f, 1, 1});
  object->AddComponent<ui::MinimumHeight>();
  auto* field = object->AddComponent<InputField>();
  field->fontSize = 22;
  field->characterLimit = limit;
  return field;
}

template <class T>
Button* Action(Scene& scene, GameObject* panel, const std::string& name, Box box,
               const std::string& term, T* target, void (T::*op)(),
               platform::Color color = ui::kButton) {
  Button* button = ui::MakeButton(scene, panel, name, box, term, 22, color);
  button->onClick.Bind(target, op);
  return button;
}

// Opens and closes the server panel over the screener's screen.
class ServerPanelSwitch : public platform::Component {
 public:
  GameObject* panel = nullptr;
  ServerPanelSwitch() {
    Expose("open", &ServerPanelSwitch::open);
    Expose("close", &ServerPanelSwitch::close);
  }
  void open() {
    if (panel) panel->SetActive(true);
  }
  void close() {
    if (panel) panel->SetActive(false);
  }
  void RemapReferences(const platform::CloneMap& map) override { panel = map(panel); }
};

}  // namespace

void BuildScreenerScreens(Scene& scene, settings::Menus* menus, game::Gameflow& flow,
                          GameObject* canvas) {
  GameObject* panel =
      ui::Panel(scene, canvas, "ScreenerMenu", "ScreenerTitle", {0.01f, 0.01f, 0.99f, 0.99f});
  // The title keeps the left half: the right one says what waits to be sent.
  if (GameObject* title = panel->FindChild("Title")) {
    title->GetComponent<platform::RectLayout>()->anchorMax.x = 0.55f;
  }
  auto* screen = canvas->AddComponent<results::ScreenerScreen>();
  screen->gameflow = &flow;
  screen->panel = panel;
  screen->roundSelect = menus->roundSelectGO;
  screen->hamburger = menus->hamburgerGO;
  screen->idField = FieldRow(scene, panel, "ChildIdInput", 0.135f, "ChildIdLabel", 64);
  screen->ageField = FieldRow(scene, panel, "AgeInput", 0.26f, "AgeLabel", 10);
  screen->genderField = FieldRow(scene, panel, "GenderInput", 0.385f, "GenderLabel", 6);
  screen->childText =
      ui::Label(scene, panel, "ChildText", {0.03f, 0.5f, 0.97f, 0.58f}, "", 20, ui::kSoftInk);
  screen->messageText =
      ui::Label(scene, panel, "ScreenerMessage", {0.03f, 0.585f, 0.97f, 0.685f}, "", 18, kWarning);
  using S = results::ScreenerScreen;
  Action(scene, panel, "NextClassButton", {0.03f, 0.7f, 0.33f, 0.82f}, "NextClass", screen,
         &S::nextClass, kSecondary);
  Action(scene, panel, "NextChildButton", {0.35f, 0.7f, 0.65f, 0.82f}, "NextChild", screen,
         &S::nextChild, kSecondary);
  Action(scene, panel, "StartTestButton", {0.67f, 0.7f, 0.97f, 0.82f}, "StartTest", screen,
         &S::startTest);
  Action(scene, panel, "PasteClassListButton", {0.03f, 0.85f, 0.27f, 0.97f}, "PasteClassList",
         screen, &S::pasteClassList, kSecondary);
  Action(scene, panel, "FetchClassListsButton", {0.28f, 0.85f, 0.52f, 0.97f}, "FetchClassLists",
         screen, &S::fetchClassLists, kSecondary);
  Button* serverButton = ui::MakeButton(scene, panel, "ServerButton", {0.53f, 0.85f, 0.74f, 0.97f},
                                        "ServerTitle", 22, kSecondary);
  Action(scene, panel, "SkipEntryButton", {0.76f, 0.85f, 0.97f, 0.97f}, "SkipEntry", screen,
         &S::skipEntry);

  // The sender runs all the time; its count is shown on the screener's screen.
  auto* sync = canvas->AddComponent<results::ServerSync>();
  sync->waitingText = ui::Label(scene, panel, "TestsWaitingText", {0.56f, 0.03f, 0.97f, 0.12f}, "",
                                18, ui::kSoftInk, TextAlign::Right);

  // The server: address, enrolment code, and the link's state.
  GameObject* server = ui::Panel(scene, panel, "ServerMenu", "ServerTitle", {0, 0, 1, 1});
  auto* serverScreen = canvas->AddComponent<results::ServerScreen>();
  serverScreen->addressField =
      FieldRow(scene, server, "ServerAddressInput", 0.18f, "ServerAddressLabel", 200);
  serverScreen->codeField =
      FieldRow(scene, server, "EnrolmentCodeInput", 0.32f, "EnrolmentCodeLabel", 16);
  serverScreen->statusText =
      ui::Label(scene, server, "ServerStatus", {0.03f, 0.46f, 0.97f, 0.7f}, "", 20, ui::kSoftInk);
  Action(scene, server, "EnrolButton", {0.04f, 0.86f, 0.34f, 0.97f}, "EnrolButton", serverScreen,
         &results::ServerScreen::enrol);
  auto* serverSwitch = server->AddComponent<ServerPanelSwitch>();
  serverSwitch->panel = server;
  serverButton->onClick.Bind(serverSwitch, &ServerPanelSwitch::open);
  Action(scene, server, "BackButton", {0.72f, 0.86f, 0.96f, 0.97f}, "Back", serverSwitch,
         &ServerPanelSwitch::close);
  server->SetActive(false);
  panel->SetActive(false);
}

}  // namespace scenes
