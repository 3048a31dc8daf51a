#include "game_sim/headless_play.hpp"

#include "assets/calibrated_tones.hpp"
#include "base/thread_safe_random.hpp"
#include "game/vo_clips.hpp"
#include "platform/core/app.hpp"
#include "platform/headless/headless_audio_device.hpp"
#include "platform/headless/headless_services.hpp"
#include "platform/scene/scene.hpp"

namespace game_sim {

namespace {

// Lengths in seconds of the 44 voice lines: narration, prompts and praise.
std::vector<float> VoiceLineLengths() {
  using assets::VoiceLine;
  std::vector<float> lengths(game::VOClips::kClipCount, 1.5f);
  auto length = [&](VoiceLine line) -> float& { return lengths[static_cast<std::size_t>(line)]; };
  length(VoiceLine::tutorialFirstPart) = 38.0f;
  length(VoiceLine::tutorialSecondPart) = 5.0f;
  length(VoiceLine::firstTutorialCatch) = 4.0f;
  length(VoiceLine::secondTutorialCatch) = 4.0f;
  length(VoiceLine::tooSlow) = 2.5f;
  // As the English recordings last.
  length(VoiceLine::shortTutorial) = 10.1f;
  length(VoiceLine::rescreenListen) = 4.8f;
  for (VoiceLine line : game::kEarlyTouchLines) length(line) = 2.0f;
  for (VoiceLine line : game::kPraiseLines) length(line) = 1.2f;
  length(VoiceLine::praiseGoodListening) = 1.0f;
  return lengths;
}

}  // namespace

void ForgetHeadlessRecords(platform::App& app) {
  if (auto* device = dynamic_cast<platform::headless::HeadlessAudioDevice*>(app.backend().audio)) {
    device->ClearRecording();
  }
  if (auto* clipboard =
          dynamic_cast<platform::headless::HeadlessClipboard*>(app.backend().clipboard)) {
    clipboard->ClearHistory();
  }
}

game::MinimalSceneClips SimulationClips() {
  game::MinimalSceneClips clips;
  clips.testTones = assets::SynthesizeTestTones();
  clips.voEnglish = game::SilentClips("VO", VoiceLineLengths());
  clips.voChinese = clips.voEnglish;
  clips.scorePip = game::SilentClips("ScorePip", {0.1f}).front();
  clips.swoosh = game::SilentClips("Swoosh", {0.3f}).front();
  return clips;
}

PlayOutcome PlayWholeTests(platform::App& app, const ChildOptions& options,
                           const game::MinimalSceneClips& clips, double maxMinutesPerTest) {
  // The tone lists shuffle with the thread's generator: one seed, one run.
  ORVUtilities::ThreadSafeRandom::ThisThreadsRandom().Seed(options.seed);
  SimulatedChild* child = nullptr;
  app.RegisterScene(0, "game", [&](platform::Scene& scene) {
    game::BuildMinimalGameScene(scene, clips);
    child = scene.CreateObject("SimulatedChild")->AddComponent<SimulatedChild>(options);
  });
  app.LoadScene(0);

  PlayOutcome outcome;
  const double limit = maxMinutesPerTest * 60.0 * options.sessions;
  const double start = app.time().time;
  for (uint64_t frame = 1;
       !child->done() && child->problem().empty() && app.time().time - start < limit; ++frame) {
    if (!app.Frame()) break;
    if (frame % 600 == 0) ForgetHeadlessRecords(app);
  }
  outcome.tests = child->tests();
  if (!child->problem().empty()) {
    outcome.problem = child->problem();
  } else if (!child->done()) {
    outcome.problem =
        "the test did not finish within " + std::to_string(static_cast<int>(maxMinutesPerTest)) +
        " minutes of game time (stuck in state " + game::to_string(child->lastState()) + ")";
  }
  return outcome;
}

}  // namespace game_sim
