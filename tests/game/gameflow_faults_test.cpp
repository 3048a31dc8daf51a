// A fault in one component's hook is logged with its name and the game goes
// on: the flow keeps running its tone loop.
#include <stdexcept>

#include "gameflow_scene_fixture.hpp"
#include "platform/core/console.hpp"

namespace {

using gameflow_testing::GameSceneTest;

struct Faulty : platform::Component {
  void Update() override { throw std::runtime_error("broken on purpose"); }
};

class FaultTest : public GameSceneTest {};

TEST_F(FaultTest, AThrowingHookDoesNotStopTheGame) {
  platform::ConsoleCapture console;
  scene().CreateObject("Broken")->AddComponent<Faulty>();
  StartRound(0, 0);
  EXPECT_NO_THROW(h.RunFor(3));
  EXPECT_TRUE(Sounding()) << "the tone loop went on";
  bool named = false;
  for (const auto& line : console.Lines()) {
    if (line.level == platform::LogLevel::Error && line.text.find("Broken") != std::string::npos &&
        line.text.find("broken on purpose") != std::string::npos) {
      named = true;
    }
  }
  EXPECT_TRUE(named);
}

}  // namespace
