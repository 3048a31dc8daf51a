// The game's minimal scene on a headless app, with voice lines of known
// lengths, for the flow's tests: touches, running until a condition, and
// short cuts into a round.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "assets/calibrated_tones.hpp"
#include "assets/voice_line.hpp"
#include "common/headless_app.hpp"
#include "game/gameflow.hpp"
#include "game/minimal_scene.hpp"
#include "game/vo_clips.hpp"
#include "platform/audio/audio_source_component.hpp"
#include "platform/input/input.hpp"
#include "platform/scene/scene.hpp"

namespace gameflow_testing {

/// Voice line i lasts 1 + i / 100 seconds, so a line is known by its length.
inline float VoiceLineSeconds(int index) {
  return 1.0f + static_cast<float>(index) / 100.0f;
}
inline float VoiceLineSeconds(assets::VoiceLine line) {
  return VoiceLineSeconds(static_cast<int>(line));
}

inline game::MinimalSceneClips FixtureClips() {
  static const game::MinimalSceneClips clips = [] {
    game::MinimalSceneClips c;
    c.testTones = assets::SynthesizeTestTones();
    std::vector<float> lengths;
    for (int i = 0; i < game::VOClips::kClipCount; ++i) lengths.push_back(VoiceLineSeconds(i));
    c.voEnglish = game::SilentClips("VO", lengths);
    c.voChinese = game::SilentClips("VO zh", lengths);
    c.scorePip = game::SilentClips("Pip", {0.05f}).front();
    c.music = game::SilentClips("Music", {60.0f}).front();
    c.titleMusic = game::SilentClips("Title", {60.0f}).front();
    return c;
  }();
  return clips;
}

/// One game scene; a test may make several (a fresh one per table row).
class GameScene {
 public:
  GameScene() {
    h.app.RegisterScene(0, "game", [this](platform::Scene& scene) {
      built = game::BuildMinimalGameScene(scene, FixtureClips());
    });
    h.app.LoadScene(0);
    h.RunFrames(1);  // start-up
  }

  game::Gameflow& flow() { return *built.flow; }
  platform::Scene& scene() { return h.scene(); }
  double now() const { return h.app.time().time; }

  /// A touch that lands in the next frame, which is run.
  void Touch() {
    h.app.inputQueue().Push(platform::InputEvent::PointerDown({400, 300}));
    h.app.inputQueue().Push(platform::InputEvent::PointerUp({400, 300}));
    h.RunFrames(1);
  }
  /// Frames until `done` holds (true) or `seconds` of game time passed (false).
  bool RunUntil(const std::function<bool()>& done, double seconds = 120) {
    const double end = now() + seconds;
    while (!done()) {
      if (now() > end) return false;
      h.RunFrames(1);
    }
    return true;
  }
  /// Classic mode chosen and round `round` (0-based) started without the
  /// tutorial, with waits of 1 s and bugs per tone as given.
  void StartRound(int round, int bugsPerTone = 5) {
    flow().setClassicMode();
    flow().toneIntervalLowLimit = flow().toneIntervalHighLimit = 1.0f;
    flow().numFliesPerTone = bugsPerTone;
    flow().currentRound = round;
    flow().goNextRound();
  }
  /// Whether the round's current tone plays and waits for its answer.
  bool Sounding() { return flow().toneLoopState == game::ToneLoopState::sounding; }
  /// Runs until the round's current tone has started.
  bool RunUntilToneStarts() {
    return RunUntil([this] { return Sounding(); }, 30);
  }
  [[nodiscard]] std::size_t LogEntries(ORVHearingHelpers::LogItemName name) const {
    std::size_t n = 0;
    for (const auto& item : built.flow->toneList->ListLog.Items()) {
      if (item->Name() == name) ++n;
    }
    return n;
  }
  [[nodiscard]] std::size_t Count(const std::string& objectName) {
    std::size_t n = 0;
    for (platform::GameObject* o : scene().roots()) {
      if (o->name == objectName && !o->isDestroyPending()) ++n;
    }
    return n;
  }
  /// Which voice line a clip is (by its length); none for another clip.
  static std::optional<assets::VoiceLine> SpokenLine(
      const std::shared_ptr<const platform::AudioClip>& clip) {
    if (!clip) return std::nullopt;
    for (int i = 0; i < game::VOClips::kClipCount; ++i) {
      if (std::abs(clip->Length() - VoiceLineSeconds(i)) < 0.001f) {
        return static_cast<assets::VoiceLine>(i);
      }
    }
    return std::nullopt;
  }

  testing_support::HeadlessApp h;
  game::MinimalScene built;
};

class GameSceneTest : public ::testing::Test, public GameScene {};

}  // namespace gameflow_testing
