#include "game_sim/person_player.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "game/gameflow.hpp"
#include "platform/core/app.hpp"
#include "platform/scene/draw_list.hpp"
#include "platform/scene/game_object.hpp"
#include "platform/scene/scene.hpp"
#include "platform/scene/screen_frame.hpp"
#include "platform/ui/ui.hpp"

namespace game_sim {

namespace {

using game::gamestate;

// A person taps a title again when nothing happened for this long.
constexpr double kTapAgainSeconds = 4.0;
// The child in the tutorial waits for the voice to pause this long.
constexpr double kVoicePauseSeconds = 0.8;
constexpr double kTutorialRetrySeconds = 3.0;
// With no results on the screen this long after the last round, a person taps.
constexpr double kTapForResultsSeconds = 10.0;
constexpr double kStrayWindowSeconds = 1.0;

void Collect(platform::GameObject& object, const std::string& name,
             std::vector<platform::GameObject*>& found) {
  if (object.name == name) found.push_back(&object);
  for (platform::GameObject* child : object.children()) Collect(*child, name, found);
}

std::vector<platform::GameObject*> Named(const platform::Scene& scene, const std::string& name) {
  std::vector<platform::GameObject*> found;
  for (platform::GameObject* root : scene.roots()) Collect(*root, name, found);
  return found;
}

platform::Vector2 Centre(const platform::Rect& r) {
  return {r.x + r.width / 2, r.y + r.height / 2};
}

std::string Seconds(double t) {
  char text[32];
  std::snprintf(text, sizeof text, "%8.2f", t);
  return text;
}

}  // namespace

double PlayedChildTest::LongestGapWithinRounds() const {
  double longest = 0;
  for (std::size_t i = 1; i < toneOnsets.size(); ++i) {
    if (toneRounds[i] == toneRounds[i - 1])
      longest = std::max(longest, toneOnsets[i] - toneOnsets[i - 1]);
  }
  return longest;
}

double PlayedChildTest::LongestGap() const {
  double longest = 0;
  for (std::size_t i = 1; i < toneOnsets.size(); ++i)
    longest = std::max(longest, toneOnsets[i] - toneOnsets[i - 1]);
  return longest;
}

PersonPlayer::PersonPlayer(platform::App& app, PlayerOptions options, Output output, Finger finger,
                           int sampleRate)
    : app_(app),
      options_(std::move(options)),
      output_(std::move(output)),
      finger_(std::move(finger)),
      ear_(sampleRate) {
  listener_.emplace(options_.profile, options_.seed);
  current_.firstTapAt = -1;
  testRunning_ = true;
}

void PersonPlayer::Note(const std::string& line) {
  diary_.push_back(Seconds(app_.time().time) + "  " + line);
}

void PersonPlayer::TapAt(platform::Vector2 pixel, const std::string& what) {
  finger_(pixel);
  const double now = app_.time().time;
  taps_.push_back({now, pixel, what});
  char where[48];
  std::snprintf(where, sizeof where, " at (%.0f, %.0f)", pixel.x, pixel.y);
  Note("tap: " + what + where);
  if (testRunning_ && current_.firstTapAt < 0) current_.firstTapAt = now;
  Progress(now);
}

void PersonPlayer::NextChild() {
  ++childIndex_;
  listener_.emplace(options_.profile, options_.seed + static_cast<uint64_t>(childIndex_));
  current_ = {};
  testRunning_ = true;
}

void PersonPlayer::AfterFrame() {
  if (done_ || !problem_.empty()) return;
  const double now = app_.time().time;
  if (scene_ != app_.scene().buildIndex()) {
    scene_ = app_.scene().buildIndex();
    flow_ = nullptr;
    if (platform::GameObject* object = app_.scene().Find("GameFlow"))
      flow_ = object->GetComponent<game::Gameflow>();
    Note("scene " + std::to_string(scene_));
    Progress(now);
  }
  Listen(now);
  if (held_) {
    Progress(now);
    return;
  }
  Look(now);
  if (!done_ && now - lastChange_ > options_.stallSeconds) {
    problem_ = "nothing changed for " + std::to_string(static_cast<int>(options_.stallSeconds)) +
               " s on the screen \"" + lastScreen_ + "\"";
    Note("stalled: " + problem_);
  }
}

void PersonPlayer::Listen(double now) {
  heard_.clear();
  output_(heard_);
  if (heard_.empty()) return;
  const std::vector<HeardTone> tones = ear_.Listen(heard_.data(), heard_.size() / 2);
  if (ear_.LastOtherSoundSeconds() >= 0) {
    quietSince_ = std::max(quietSince_, now - (ear_.seconds() - ear_.LastOtherSoundSeconds()));
  }
  for (const HeardTone& tone : tones) {
    const double onset = now - (ear_.seconds() - tone.startSeconds);
    Progress(now);
    char line[128];
    std::snprintf(
        line, sizeof line, "heard %d Hz at %.1f dB HL in the %s ear (before it: %.0f dBFS at most)",
        tone.frequencyHz, tone.hearingLevelDb,
        tone.ear == ORVHearingHelpers::EarSide::Left ? "left" : "right", tone.loudestBeforeDbfs);
    Note(line);
    if (!testRunning_) continue;
    // The tones of a round are the test's; the tutorial's show what one is.
    if (flow_ != nullptr && flow_->gameState == gamestate::game) {
      current_.toneOnsets.push_back(onset);
      current_.toneRounds.push_back(std::max(0, current_.roundsStarted - 1));
      current_.loudestBeforeDbfs.push_back(tone.loudestBeforeDbfs);
    }
    const std::optional<double> ms = listener_->RespondToTone(
        tone.ear, tone.frequencyHz, static_cast<int>(std::lround(tone.hearingLevelDb)));
    if (ms) {
      ++current_.tonesAnswered;
      childTaps_.push_back({std::max(now, onset + *ms / 1000.0), "answer"});
    }
  }
}

bool PersonPlayer::Visible(const std::string& name) const {
  for (platform::GameObject* object : Named(app_.scene(), name)) {
    if (object->activeInHierarchy()) return true;
  }
  return false;
}

platform::GameObject* PersonPlayer::VisibleButton(const std::string& name) const {
  for (platform::GameObject* object : Named(app_.scene(), name)) {
    if (!object->activeInHierarchy()) continue;
    auto* control = object->GetComponent<platform::Selectable>();
    if (control != nullptr && control->interactable && control->isActiveAndEnabled()) return object;
  }
  return nullptr;
}

platform::GameObject* PersonPlayer::VisiblePressableRoundButton() const {
  return VisibleButton("RoundButton");
}

bool PersonPlayer::PressButton(const std::string& name, const std::string& what) {
  platform::GameObject* object = VisibleButton(name);
  if (object == nullptr) return false;
  const auto* control = object->GetComponent<platform::Selectable>();
  TapAt(Centre(control->ScreenRect()), what);
  return true;
}

bool PersonPlayer::PressAt(const std::string& controlName, float across) {
  platform::GameObject* object = VisibleButton(controlName);
  if (object == nullptr) return false;
  const platform::Rect r = object->GetComponent<platform::Selectable>()->ScreenRect();
  TapAt({r.x + across * r.width, r.y + r.height / 2}, controlName);
  return true;
}

std::optional<platform::Vector2> PersonPlayer::OnScreen(const platform::GameObject& object) const {
  platform::Vector2 pixel;
  if (!platform::WorldToScreen(app_.drawList(), object.position(), pixel)) return std::nullopt;
  const platform::Vector2 screen = app_.screenSize();
  if (pixel.x < 0 || pixel.y < 0 || pixel.x > screen.x || pixel.y > screen.y) return std::nullopt;
  return pixel;
}

std::optional<platform::Vector2> PersonPlayer::BugToTap() const {
  const platform::Vector2 screen = app_.screenSize();
  const platform::Vector2 middle{screen.x / 2, screen.y / 2};
  std::optional<platform::Vector2> best;
  float bestDistance = std::numeric_limits<float>::max();
  for (platform::GameObject* bug : app_.scene().FindGameObjectsWithTag("Bug")) {
    if (!bug->activeInHierarchy()) continue;
    const auto pixel = OnScreen(*bug);
    if (!pixel) continue;
    const float d = std::hypot(pixel->x - middle.x, pixel->y - middle.y);
    if (d < bestDistance) {
      bestDistance = d;
      best = pixel;
    }
  }
  if (best) return best;
  // None in sight: the net, where the child's eyes are.
  if (platform::GameObject* net = app_.scene().Find("NetTemp")) {
    if (net->activeInHierarchy()) return OnScreen(*net);
  }
  return std::nullopt;
}

void PersonPlayer::Look(double now) {
  // What kind of screen this is.
  std::string screen = "scene " + std::to_string(scene_);
  const int state = flow_ != nullptr ? static_cast<int>(flow_->gameState) : -1;
  if (flow_ != nullptr) screen = game::to_string(flow_->gameState);
  for (const char* panel : {"HeadphonesMenu", "ModeMenu", "OptionsMenu", "RoundSelect",
                            "AudioResultsMenu_CN", "AudioResultsHistoryMenu"}) {
    if (Visible(panel)) screen += std::string("+") + panel;
  }
  if (screen != lastScreen_) {
    Note("screen: " + screen);
    lastScreen_ = screen;
    plan_ = Plan::none;
    Progress(now);
  }
  if (state != lastState_) {
    lastState_ = state;
    childTaps_.clear();
    tutorialTapAt_ = -1;
  }
  Screener(now);
  if (flow_ == nullptr) return;
  switch (flow_->gameState) {
    case gamestate::intro:
    case gamestate::introPart2:
      ChildInTutorial(now);
      break;
    case gamestate::game:
      ChildInRound(now);
      break;
    default:
      childTaps_.clear();
      break;
  }
}

void PersonPlayer::Screener(double now) {
  const bool read = now - planAt_ >= options_.screenerPause;
  auto plan = [&](Plan p) {
    if (plan_ != p) {
      plan_ = p;
      planAt_ = now;
      return false;
    }
    return read;
  };
  const platform::Vector2 size = app_.screenSize();
  const platform::Vector2 middle{size.x / 2, size.y / 2};

  // The results of a test, whichever screen shows them.
  const bool results = Visible("AudioResultsMenu_CN") || Visible("AudioResultsHistoryMenu");
  if (results && testRunning_ && current_.roundsStarted > 0) {
    current_.resultsAt = now;
    if (flow_ != nullptr) current_.list = flow_->toneList;
    tests_.push_back(current_);
    testRunning_ = false;
    Note("results of child " + std::to_string(childIndex_ + 1));
  }
  if (results && !testRunning_) {
    if (static_cast<int>(tests_.size()) >= options_.children) {
      done_ = true;
      return;
    }
    if (plan(Plan::results)) {
      NextChild();
      if (!PressButton("NextChildButton", "next child") &&
          !PressButton("CloseButton", "close the results")) {
        testRunning_ = false;
      }
      plan_ = Plan::none;
    }
    return;
  }

  // The opening title and the game's own title.
  const bool title = (scene_ == 0 && Visible("TapToStart")) ||
                     (flow_ && flow_->gameState == gamestate::titleScreen);
  if (title) {
    if (plan_ != Plan::title) {
      plan_ = Plan::title;
      planAt_ = now;
      titleTapped_ = false;
    }
    // Once tapped, a person taps again only when nothing seems to happen.
    if (now - planAt_ >= (titleTapped_ ? kTapAgainSeconds : options_.screenerPause)) {
      ++titleTaps_;
      TapAt(middle, titleTaps_ > 1 ? "the title again" : "the title");
      titleTapped_ = true;
      planAt_ = now;
    }
    return;
  }
  if (flow_ == nullptr) return;

  if (Visible("HeadphonesMenu")) {
    if (VisibleButton("Headphone5") != nullptr) {
      if (plan(Plan::headphones)) PressButton("Headphone5", "Other headphones");
    } else if (plan(Plan::headphonesDone)) {
      PressButton("DoneButton", "Done");
    }
    return;
  }
  if (flow_->gameState == gamestate::modeSelect && Visible("ModeMenu")) {
    const char* buttons[] = {"ClassicButton", "QuickButton", "FunctionalButton"};
    if (plan(Plan::mode))
      PressButton(buttons[static_cast<int>(options_.method)],
                  "the mode " + simulation::to_string(options_.method));
    return;
  }
  // The screener's screen asks who plays; this screener enters no ID.
  if (Visible("ScreenerMenu")) {
    if (plan(Plan::entry)) PressButton("SkipEntryButton", "No ID");
    return;
  }
  if (Visible("RoundSelect") && VisiblePressableRoundButton() != nullptr) {
    if (plan(Plan::round)) {
      ++current_.roundsStarted;
      PressButton("RoundButton", "the lantern of round " + std::to_string(flow_->currentRound + 1));
    }
    return;
  }
  if (flow_->gameState == gamestate::scoring && now - lastChange_ > kTapForResultsSeconds) {
    TapAt(middle, "the screen, for the results");
  }
}

void PersonPlayer::ChildInTutorial(double now) {
  const bool bugInSight =
      BugToTap().has_value() && !app_.scene().FindGameObjectsWithTag("Bug").empty();
  if (tutorialTapAt_ >= 0) {
    if (now >= tutorialTapAt_) {
      if (const auto at = BugToTap()) TapAt(*at, "the practice bug");
      tutorialTapAt_ = -1;
      quietSince_ = now + kTutorialRetrySeconds;  // waits before trying again
    }
    return;
  }
  if (bugInSight && now - quietSince_ >= kVoicePauseSeconds) {
    tutorialTapAt_ = now + listener_->Profile().behaviour.reactionMedianMs / 1000.0;
  }
}

void PersonPlayer::ChildInRound(double now) {
  // A new release of bugs: a child may tap at them, whatever it heard.
  const std::size_t bugs = app_.scene().FindGameObjectsWithTag("Bug").size();
  if (options_.strayTaps && bugs > bugsSeen_) {
    if (auto ms = listener_->CuedTapAfterRelease())
      childTaps_.push_back({now + *ms / 1000.0, "at the new bugs"});
  }
  bugsSeen_ = bugs;
  if (options_.strayTaps && now >= strayUntil_) {
    for (double ms : listener_->StrayTouches(kStrayWindowSeconds * 1000))
      childTaps_.push_back({now + ms / 1000.0, "a stray tap"});
    strayUntil_ = now + kStrayWindowSeconds;
  }
  // A tap pushed now lands in the next frame.
  const double frame = app_.time().deltaTime > 0 ? app_.time().deltaTime : 1.0 / 60.0;
  std::vector<PendingTap> due;
  for (const PendingTap& tap : childTaps_) {
    if (tap.at <= now + frame * 0.5) due.push_back(tap);
  }
  std::erase_if(childTaps_, [&](const PendingTap& tap) { return tap.at <= now + frame * 0.5; });
  for (const PendingTap& tap : due) {
    if (const auto at = BugToTap()) TapAt(*at, tap.what);
  }
}

}  // namespace game_sim
