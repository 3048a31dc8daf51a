// The drawn game (scenes::BuildGame) on the headless backend, played by a
// PersonPlayer: its ear is what the headless audio device rendered, its
// finger the app's input queue. The virtual clock runs as fast as frames
// can be made, so a whole test takes seconds.
//
//   testing_support::DrawnGame game(options);
//   ASSERT_TRUE(game.Play(30 * 60)) << game.Diary();
//   game.player->tests()[0].LongestGapWithinRounds();
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "base/thread_safe_random.hpp"
#include "common/headless_app.hpp"
#include "game_sim/person_player.hpp"
#include "platform/core/app.hpp"
#include "platform/input/input.hpp"
#include "scenes/build_game.hpp"

namespace testing_support {

class DrawnGame {
 public:
  explicit DrawnGame(
      const game_sim::PlayerOptions& options,
      platform::headless::HeadlessConfig config = platform::headless::DefaultHeadlessConfig())
      : h(std::move(config)) {
    // The tone lists shuffle with the thread's generator: one seed, one run.
    ORVUtilities::ThreadSafeRandom::ThisThreadsRandom().Seed(options.seed);
    scenes::BuildGame(h.app);
    player = std::make_unique<game_sim::PersonPlayer>(
        h.app, options,
        [this](std::vector<float>& stereo) {
          const std::vector<float>& rendered = h.audio().Recording();
          stereo.insert(stereo.end(), rendered.begin(), rendered.end());
          if (keepOutput) output.insert(output.end(), rendered.begin(), rendered.end());
          h.audio().ClearRecording();
        },
        [this](platform::Vector2 pixel) {
          h.app.inputQueue().Push(platform::InputEvent::PointerDown(pixel));
          h.app.inputQueue().Push(platform::InputEvent::PointerUp(pixel));
        },
        h.app.mixer().SampleRate());
  }

  /// Runs frames until the player is done, gives up, or `seconds` of game
  /// time have passed; true when it is done.
  bool Play(double seconds) {
    const double end = h.app.time().time + seconds;
    while (!player->done() && player->problem().empty() && h.app.time().time < end) {
      if (!h.app.Frame()) break;
      player->AfterFrame();
    }
    return player->done();
  }
  /// Runs frames (the player looking, listening and touching) for `seconds`.
  void Run(double seconds) {
    const double end = h.app.time().time + seconds;
    while (h.app.time().time < end && h.app.Frame()) player->AfterFrame();
  }

  /// A finger's tap at a pixel, as the player's own.
  void Tap(platform::Vector2 pixel) {
    h.app.inputQueue().Push(platform::InputEvent::PointerDown(pixel));
    h.app.inputQueue().Push(platform::InputEvent::PointerUp(pixel));
  }

  /// Types `text` on the keyboard, then Enter (into the field a tap focused).
  void Type(const std::string& text) {
    h.app.inputQueue().Push(platform::InputEvent::TextInput(text));
    h.app.inputQueue().Push(platform::InputEvent::KeyDown("return"));
    h.app.inputQueue().Push(platform::InputEvent::KeyUp("return"));
  }

  /// Writes the whole diary to the file HG_PLAYER_DIARY names, if set (a
  /// person reads it to see how a test went).
  void KeepDiary(const std::string& name) const {
    const char* folder = std::getenv("HG_PLAYER_DIARY");
    if (folder == nullptr) return;
    std::ofstream out(std::filesystem::path(folder) / (name + ".txt"));
    for (const std::string& line : player->diary()) out << line << "\n";
  }
  /// The player's diary, the last `lines` lines, for a failure's message.
  [[nodiscard]] std::string Diary(std::size_t lines = 60) const {
    const auto& diary = player->diary();
    std::string text = player->problem().empty() ? "" : "problem: " + player->problem() + "\n";
    for (std::size_t i = diary.size() > lines ? diary.size() - lines : 0; i < diary.size(); ++i)
      text += diary[i] + "\n";
    return text;
  }

  HeadlessApp h;
  std::unique_ptr<game_sim::PersonPlayer> player;
  /// When set, everything the player heard is kept in `output` too.
  bool keepOutput = false;
  std::vector<float> output;
};

}  // namespace testing_support
