// The flow's state with its operations written down instead of run, for the
// tests (and benchmarks) of components that call the flow without needing it.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "flow_state/gameflow_state.hpp"
#include "platform/audio/audio_clip.hpp"

namespace testing_support {

class RecordingGameflow : public game::GameflowState {
 public:
  /// The flow operations called, by name, in order.
  std::vector<std::string> calls;
  std::vector<int32_t> launchedWaves;
  std::vector<std::string> debugLines;
  /// The voice set that voClip answers from.
  std::vector<std::shared_ptr<const platform::AudioClip>> voiceLines;

  [[nodiscard]] int Calls(const std::string& name) const {
    return static_cast<int>(std::count(calls.begin(), calls.end(), name));
  }

  void goModeSelect() override { calls.push_back("goModeSelect"); }
  void goLevelSelect() override { calls.push_back("goLevelSelect"); }
  void setClassicMode() override { calls.push_back("setClassicMode"); }
  void setQuickMode() override { calls.push_back("setQuickMode"); }
  void setFunctionalMode() override { calls.push_back("setFunctionalMode"); }
  void setScreeningMode() override { calls.push_back("setScreeningMode"); }
  void resetGame() override { calls.push_back("resetGame"); }
  void resetAndLevelSelect() override { calls.push_back("resetAndLevelSelect"); }
  void updateResults() override { calls.push_back("updateResults"); }
  void setTlSessionID(const std::string&) override { calls.push_back("setTlSessionID"); }
  void setTlAge(const std::string&) override { calls.push_back("setTlAge"); }
  void setTlGender(const std::string&) override { calls.push_back("setTlGender"); }
  void DebugLog(const std::string& text) override { debugLines.push_back(text); }
  void launchWave(int32_t waveNum) override { launchedWaves.push_back(waveNum); }
  [[nodiscard]] std::shared_ptr<const platform::AudioClip> voClip(
      assets::VoiceLine line) const override {
    const auto index = static_cast<int>(line);
    if (index < 0 || static_cast<std::size_t>(index) >= voiceLines.size()) return nullptr;
    return voiceLines[static_cast<std::size_t>(index)];
  }
};

}  // namespace testing_support
