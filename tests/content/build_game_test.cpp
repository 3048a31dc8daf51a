// BuildGame puts the whole game into an App: clips, texts, mixer, scenes.
#include "content/build_game.hpp"

#include <gtest/gtest.h>

#include "common/headless_app.hpp"
#include "content/calibrated_tones.hpp"
#include "platform/audio_source_component.hpp"
#include "platform/console.hpp"
#include "platform/game_object.hpp"
#include "platform/scene.hpp"

namespace {

using platform::headless::Channel;
using testing_support::HeadlessApp;

TEST(BuildGame, RegistersClipsTextsAndScenesAndLoadsTheOpeningOne) {
  HeadlessApp h({}, content::GameAppConfig());
  platform::ConsoleCapture console;
  content::BuildGame(h.app);
  EXPECT_EQ(h.app.version(), "3.191008");
  EXPECT_EQ(h.app.scene().buildIndex(), 0);
  EXPECT_EQ(h.app.clips().size(), static_cast<std::size_t>(content::kTestToneCount));
  EXPECT_NE(h.app.clips().Find(content::TestToneClipName(1000, 40)), nullptr);
  EXPECT_EQ(h.app.localization().Languages(), (std::vector<std::string>{"Chinese", "English"}));
  EXPECT_EQ(h.app.localization().CurrentLanguage(), "English");
  EXPECT_EQ(h.app.localization().GetTranslation("GameScoreText"), "Score: ");
  EXPECT_TRUE(console.Texts(platform::LogLevel::Error).empty());
  EXPECT_TRUE(console.Texts(platform::LogLevel::Warning).empty());
}

TEST(BuildGame, ATapPlaysTheFirstToneInTheLeftEarThroughTheMasterBusOnly) {
  HeadlessApp h({}, content::GameAppConfig());
  content::GameOptions options;
  options.demo.firstTone = content::TestToneIndex(1000, 60);
  content::BuildGame(h.app, options);
  // The group volumes do not touch the test tones.
  for (const char* parameter : {"voVol", "sfxVol", "ambientSfxVol", "musicVol"})
    ASSERT_TRUE(h.app.mixer().SetFloat(parameter, -80.0f));
  platform::GameObject* tones = h.scene().Find("TestTones");
  ASSERT_NE(tones, nullptr);
  auto* source = tones->GetComponent<platform::AudioSourceComponent>();
  ASSERT_NE(source, nullptr);
  EXPECT_EQ(source->OutputGroup(), "");
  h.input().TapAt(0.5, {100, 100});
  h.RunFor(1.0);
  EXPECT_GT(h.audio().Peak(Channel::Left, 0.6, 1.0), 0.1f);
  EXPECT_EQ(h.audio().Peak(Channel::Right, 0.0, 1.0), 0.0f);
  EXPECT_EQ(h.audio().Peak(Channel::Left, 0.0, 0.45), 0.0f);
}

}  // namespace
