// Starts hearing-game under a virtual X display with a scripted tap and
// checks what it showed and what left its audio device: the opening title
// before the tap, the game scene's first panel after it, and the disk driver's
// recording of the title music.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "bmp_image.hpp"
#include "tone_analysis/tone_analysis.hpp"

namespace {

namespace fs = std::filesystem;
using namespace screen_test;

bool OnPath(const std::string& program) {
  return std::system(("command -v " + program + " >/dev/null 2>&1").c_str()) == 0;
}

// The game's name is drawn in warm yellow; nothing else on the title is.
int YellowIn(const Image& image, int top, int bottom) {
  int count = 0;
  for (int y = top; y < bottom; ++y) {
    for (int x = 0; x < image.width; ++x) {
      const uint32_t p = image.At(x, y);
      if (Red(p) > 200 && Green(p) > 150 && Blue(p) < 120) ++count;
    }
  }
  return count;
}

TEST(HearingGameOnScreen, TheOpeningTitleAndItsMusicThenATouchOpensTheGame) {
  if (!OnPath("xvfb-run") || !OnPath("Xvfb") || !OnPath("xauth")) {
    GTEST_SKIP() << "xvfb-run, Xvfb or xauth missing (tools/bootstrap installs them)";
  }
  const fs::path dir =
      fs::temp_directory_path() / ("hearing-game-screen-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const fs::path before = dir / "before.bmp";
  const fs::path after = dir / "after.bmp";
  const fs::path audio = dir / "audio.raw";
  const fs::path log = dir / "log.txt";
  // The touch fades the title music over 200 frames before the game scene
  // opens: 3.3 s at 60 frames a second, and up to 14 s on a loaded machine.
  std::ostringstream command;
  // In sanitizer builds the leak check is off for the game: the system's GL
  // driver (loaded and unloaded by SDL) and D-Bus keep memory past exit that
  // cannot be told apart from ours. Memory errors are still caught.
  command << "xvfb-run -a -s '-screen 0 1280x800x24' env ASAN_OPTIONS=detect_leaks=0 "
             "SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="
          << audio << " XDG_DATA_HOME=" << dir << " " << HG_GAME_PATH
          << " --seconds 16 --capture-at 0.8 " << before << " --tap-at 1.0 --capture-at 15.5 "
          << after << " >" << log << " 2>&1";
  ASSERT_EQ(std::system(command.str().c_str()), 0) << ReadAll(log);

  const std::string output = ReadAll(log);
  Image shotBefore;
  Image shotAfter;
  ASSERT_TRUE(LoadBmp(before, shotBefore)) << output;
  ASSERT_TRUE(LoadBmp(after, shotAfter)) << output;
  ASSERT_EQ(shotBefore.width, shotAfter.width);
  ASSERT_EQ(shotBefore.height, shotAfter.height);

  // Not blank: the night sky, the pond, the canoe and the title make many colours.
  std::vector<uint32_t> colours(shotBefore.pixels);
  std::sort(colours.begin(), colours.end());
  colours.erase(std::unique(colours.begin(), colours.end()), colours.end());
  EXPECT_GT(colours.size(), 100u);
  // The game's name in the top third of the opening screen; after the one
  // touch, the game scene's first screen of a first run, the headphones
  // panel, whose smaller title is in the same yellow.
  EXPECT_GT(YellowIn(shotBefore, 0, shotBefore.height / 3), 2000);
  EXPECT_GT(YellowIn(shotAfter, 0, shotAfter.height / 3), 800);
  // The game scene announces its build when it starts.
  EXPECT_NE(output.find("PLATFORM_LINUX"), std::string::npos) << "no game scene: " << output;

  // What left the audio device: the title music, in both ears, unclipped.
  const std::string raw = ReadAll(audio);
  std::vector<float> stereo(raw.size() / 8 * 2);
  std::memcpy(stereo.data(), raw.data(), stereo.size() * sizeof(float));
  for (int channel : {0, 1}) {
    const float peak = tone_analysis::PeakOf(tone_analysis::ChannelOf(stereo, channel));
    EXPECT_GT(peak, 0.02f) << "channel " << channel;
    EXPECT_LT(peak, 1.0f) << "channel " << channel;
  }

  fs::remove_all(dir);
}

}  // namespace
