// A short soak (tools/soak plays 1,000): whole tests through the game in one
// app, one after another; the archive counts them all and its export gives
// each one's session log exactly, in order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/headless_app.hpp"
#include "flow_state/find_gameflow.hpp"
#include "game_sim/headless_play.hpp"
#include "platform/core/console.hpp"
#include "platform/scene/scene.hpp"
#include "platform/store/store.hpp"
#include "results/archive_results.hpp"
#include "simulation/listener_profile.hpp"

namespace {

using results::ArchiveResults;

TEST(Soak, TestsInOneAppAreAllArchivedAndExportedExactly) {
  constexpr int kTests = 6;
  platform::ConsoleCapture quiet;
  testing_support::HeadlessApp h;
  game_sim::ChildOptions options;
  options.method = simulation::Method::Functional;
  options.profile = *simulation::ProfileByName("normal");
  options.sessions = kTests;
  options.keepToneLists = false;
  const game::MinimalSceneClips clips = game_sim::SimulationClips();
  game_sim::SimulatedChild* child = nullptr;
  h.app.RegisterScene(0, "game", [&](platform::Scene& scene) {
    game::BuildMinimalGameScene(scene, clips);
    child = scene.CreateObject("SimulatedChild")->AddComponent<game_sim::SimulatedChild>(options);
  });
  h.app.LoadScene(0);
  // The flow lets go of a test's list at the next child: each log is taken as its test ends.
  std::vector<std::string> logs;
  for (int frame = 0; frame < 60 * 60 * 10 * kTests && !child->done(); ++frame) {
    ASSERT_TRUE(h.app.Frame());
    ASSERT_EQ(child->problem(), "");
    if (child->tests().size() > logs.size()) {
      logs.push_back(game::FindGameflow(h.app.scene())->toneList->SessionLog());
    }
  }
  ASSERT_EQ(logs.size(), static_cast<std::size_t>(kTests));

  platform::SaveStore store(h.dataFolder());
  EXPECT_EQ(ArchiveResults::ResultsArchiveCount(store), kTests);
  std::vector<std::string> exported;
  bool inside = false;
  const int written = ArchiveResults::ForEachExportPiece(store, [&](std::string_view piece) {
    if (piece.find("Begin-ORVArchiveEntry-") != std::string_view::npos) {
      inside = true;
      exported.emplace_back();
    } else if (piece.find("End-ORVArchiveEntry-") != std::string_view::npos) {
      inside = false;
    } else if (inside) {
      exported.back().append(piece);
    }
  });
  EXPECT_EQ(written, kTests);
  ASSERT_EQ(exported.size(), logs.size());
  for (std::size_t k = 0; k < logs.size(); ++k) {
    EXPECT_TRUE(exported[k] == logs[k])
        << "test " << k << " is exported otherwise than it was logged";
  }
}

}  // namespace
