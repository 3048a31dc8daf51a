#include "turn_hint.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "assets/voice_line.hpp"
#include "flow_state/menu_operations.hpp"
#include "game/gameflow.hpp"
#include "game/vo_clips.hpp"
#include "platform/audio/audio_source_component.hpp"
#include "platform/core/app.hpp"
#include "platform/core/time.hpp"
#include "platform/scene/game_object.hpp"
#include "platform/scene/scene.hpp"
#include "ui_kit.hpp"

namespace scenes {

namespace {

using platform::Color;
using platform::Vector2;

constexpr double kSpeakAgainSeconds = 12;

// Where the child plays (or chooses the next round): not the adults' menus,
// also those opened over the round selection.
bool ChildsPart(const game::Gameflow& flow) {
  switch (flow.gameState) {
    case game::gamestate::intro:
    case game::gamestate::introPart2:
    case game::gamestate::introPart3:
    case game::gamestate::game:
    case game::gamestate::scoreCount:
      return true;
    case game::gamestate::levelSelect:
      return flow.menu == nullptr || flow.menu->roundSelectGO == nullptr ||
             flow.menu->roundSelectGO->activeInHierarchy();
    default:
      return false;
  }
}

double WallSeconds(const platform::Component& c) {
  return static_cast<double>(c.time().wallClock.Ticks()) / 1e7;
}

}  // namespace

void TurnHint::Update() {
  const platform::GameObject* flowObject = scene().Find("GameFlow");
  auto* flow = flowObject != nullptr ? flowObject->GetComponent<game::Gameflow>() : nullptr;
  const platform::Vector2 screen = app().screenSize();
  const bool upright = screen.y > screen.x;
  const bool wanted = upright && flow != nullptr && ChildsPart(*flow);
  if (wanted != shown_) {
    shown_ = wanted;
    if (view != nullptr) view->SetActive(wanted);
    app().HoldGame(wanted);
    if (wanted) {
      Speak();
      // A tone sounding unanswered: its answer cannot come while the screen
      // is turned.
      if (flow != nullptr && flow->gameState == game::gamestate::game && !flow->clicked &&
          flow->tone && flow->toneLoopState == game::ToneLoopState::sounding)
        flow->PresentToneAgain("the screen turned upright while it played");
    }
  } else if (shown_ && WallSeconds(*this) > spokenAt_ + kSpeakAgainSeconds) {
    Speak();
  }
}

void TurnHint::OnDisable() {
  if (shown_) app().HoldGame(false);
  shown_ = false;
}

void TurnHint::RemapReferences(const platform::CloneMap& map) {
  view = map(view);
}

void TurnHint::Speak() {
  spokenAt_ = WallSeconds(*this);
  const platform::GameObject* vo = scene().Find("VO");
  const auto* clips = vo != nullptr ? vo->GetComponent<game::VOClips>() : nullptr;
  if (voice == nullptr || clips == nullptr) return;
  voice->SetClip(clips->Line(assets::VoiceLine::turnSideways));
  if (voice->Clip()) voice->Play();
}

void TurningPhone::DrawUi(platform::DrawList& list, const platform::Rect& rect) const {
  // A turn of a quarter, held, and back: 3.2 s on the wall clock (the game's
  // stands still meanwhile).
  const double t = std::fmod(WallSeconds(*this), 3.2);
  const double turn = t < 0.4   ? 0
                      : t < 1.4 ? (t - 0.4)
                      : t < 2.4 ? 1
                      : t < 3.0 ? 1 - (t - 2.4) / 0.6
                                : 0;
  const float eased = static_cast<float>(0.5 - 0.5 * std::cos(turn * std::numbers::pi));
  const float angle = -eased * std::numbers::pi_v<float> / 2;
  const float s = std::min(rect.width, rect.height) / 2;
  const Vector2 centre{rect.x + rect.width / 2, rect.y + rect.height / 2};
  const float c = std::cos(angle), n = std::sin(angle);
  auto quad = [&](float halfX, float halfY, float dy, Color color) {
    platform::OverlayItem item;
    item.kind = platform::OverlayItem::Kind::Polygon;
    item.color = color;
    for (const Vector2 corner : {Vector2{-halfX, -halfY + dy}, Vector2{halfX, -halfY + dy},
                                 Vector2{halfX, halfY + dy}, Vector2{-halfX, halfY + dy}}) {
      const float x = corner.x * s, y = corner.y * s;
      item.points.push_back({centre.x + x * c - y * n, centre.y + x * n + y * c});
    }
    list.overlay.push_back(std::move(item));
  };
  quad(0.5f, 0.95f, 0, {0.75f, 0.8f, 0.9f, 1});          // the phone
  quad(0.42f, 0.78f, -0.02f, {0.05f, 0.12f, 0.25f, 1});  // its screen
  // A glowing bug on the screen, which stays upright as the phone turns.
  quad(0.07f, 0.07f, 0, {1, 0.92f, 0.02f, 1});
  quad(0.06f, 0.015f, 0.87f, {0.4f, 0.45f, 0.55f, 1});  // the button
}

TurnHint* BuildTurnHint(platform::Scene& scene) {
  platform::GameObject* root = ui::Node(scene, nullptr, "TurnHint", {0, 0, 1, 1});
  auto* hint = root->AddComponent<TurnHint>();
  auto* voice = root->AddComponent<platform::AudioSourceComponent>();
  voice->SetOutputGroup("VO");
  hint->voice = voice;
  platform::GameObject* view = ui::Node(scene, root, "TurnHintView", {0, 0, 1, 1});
  ui::Fill(view, {0.02f, 0.03f, 0.1f, 0.92f});
  ui::Node(scene, view, "Phone", {0.2f, 0.18f, 0.8f, 0.58f})->AddComponent<TurningPhone>();
  ui::Label(scene, view, "Words", {0.06f, 0.62f, 0.94f, 0.82f}, "TurnSideways", 40, ui::kButton,
            platform::TextAlign::Center);
  view->SetActive(false);
  hint->view = view;
  return hint;
}

}  // namespace scenes
