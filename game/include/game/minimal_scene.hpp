// A minimal, functional game scene: every object the flow looks up, the
// templates it copies and stand-in menus, with no pictures to speak of. The
// headless play and the tests run the whole game on it; the drawn scene of the
// desktop game builds on the same names.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "flow_state/menu_operations.hpp"
#include "platform/audio/audio_clip.hpp"

namespace platform {
class GameObject;
class Scene;
}  // namespace platform

namespace game {

class Gameflow;

/// Menus that do what the flow asks of them and count it, without screens.
class MinimalMenus : public MenuOperations {
 public:
  void showModeSelect() override;
  void showHamburger() override;
  void showHeadphonesMenu() override;
  void saveHeadphones() override;
  void showTestResults() override;

  int modeSelectShown = 0;
  int testResultsShown = 0;
  int hamburgerShown = 0;
  int headphonesMenuShown = 0;
  int headphonesSaved = 0;
};

struct MinimalSceneClips {
  /// The 35 test tones in their index layout.
  std::vector<std::shared_ptr<const platform::AudioClip>> testTones;
  /// 44 voice lines each; the Chinese set may be empty.
  std::vector<std::shared_ptr<const platform::AudioClip>> voEnglish;
  std::vector<std::shared_ptr<const platform::AudioClip>> voChinese;
  /// The score count-up tick, the title music and the game music (optional).
  std::shared_ptr<const platform::AudioClip> scorePip;
  std::shared_ptr<const platform::AudioClip> titleMusic;
  std::shared_ptr<const platform::AudioClip> music;
  /// The net's swoosh (optional: a net without one swipes silently).
  std::shared_ptr<const platform::AudioClip> swoosh;
};

struct MinimalScene {
  Gameflow* flow = nullptr;
  MinimalMenus* menus = nullptr;
  platform::GameObject* net = nullptr;
};

/// Builds the scene into `scene`.
MinimalScene BuildMinimalGameScene(platform::Scene& scene, const MinimalSceneClips& clips);

/// Silent clips of the given lengths in seconds (voice lines for a simulated
/// test, where only their lengths matter).
[[nodiscard]] std::vector<std::shared_ptr<const platform::AudioClip>> SilentClips(
    const std::string& namePrefix, const std::vector<float>& seconds, int sampleRate = 8000);

}  // namespace game
