/*
 * Checks what the static play calls of the music player leave in the engine's audio log. Each test
 * builds an engine over the assets folder, loads the clip table, usually adds a player, and then
 * reads which clips were logged, from which source and whether muted. The sound switch sits behind
 * ArchiveData, so a test that checks muting sets it before it plays.
 */
#include "core/MusicController.h"

#include <gtest/gtest.h>

#include "core/ArchiveData.h"
#include "platform/audio/Audio.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventTriggerListener.h"
#include "platform/ui/UiInput.h"

namespace {

platform::EngineConfig WithAssets() {
  platform::EngineConfig config;
  config.assetsFolder = SNIPER_ASSETS_DIR;
  return config;
}

// The engine's clip table after the start-up load the runner does.
platform::Audio& LoadedAudio(platform::Engine& engine) {
  platform::Audio& audio = engine.Get<platform::Audio>();
  const auto error = audio.Load(engine.GetApplication().assetsPath);
  // The streamed part runs only when the expectation fails, so the empty optional of a good load
  // is never dereferenced.
  EXPECT_FALSE(error.has_value()) << error->Message();
  return audio;
}

class MusicControllerTest : public ::testing::Test {
 protected:
  MusicController& MakePlayer(const char* name = "MusicController") {
    return engine.CreateGameObject(name).AddComponent<MusicController>();
  }

  // The engine must be declared before audio: members are initialised in this order, and audio is
  // a reference taken out of the engine.
  platform::Engine engine{WithAssets()};
  platform::Audio& audio = LoadedAudio(engine);
};

TEST_F(MusicControllerTest, OneShotsAreMutedExactlyWhileSoundIsOff) {
  MakePlayer();
  struct Case {
    const char* name;
    void (*play)();
    const char* clip;
  };
  const Case cases[] = {
      {"button", &MusicController::PlayButtonSound, "button_click"},
      {"bonus", &MusicController::PlayBonusSound, "bonus"},
      {"head shot", &MusicController::PlayHeadShotSound, "head_shot"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ArchiveData::GetInstance().SetSoundIsOn(true);
    audio.ClearLog();
    c.play();
    EXPECT_TRUE(audio.WasPlayed(c.clip));

    // With sound off the call still reaches the log as one entry for the same clip, marked muted,
    // so switching sound off does not skip the play.
    ArchiveData::GetInstance().SetSoundIsOn(false);
    audio.ClearLog();
    c.play();
    ASSERT_EQ(audio.Played().size(), 1u);
    EXPECT_EQ(audio.Played().front().clip, c.clip);
    EXPECT_TRUE(audio.Played().front().muted);
  }
}

TEST_F(MusicControllerTest, OneLiveInstanceAcrossScenes) {
  // The scene brings a player of its own, so loading it while the first one lives sets up the
  // duplicate.
  engine.GetScenes().RegisterScene("Game", [](platform::Engine& e) {
    e.CreateGameObject("SceneMusic").AddComponent<MusicController>();
  });
  MusicController& first = MakePlayer();
  ASSERT_TRUE(engine.GetScenes().LoadSceneNow("Game"));
  EXPECT_EQ(MusicController::Instance.Get(), &first);
  EXPECT_EQ(engine.Find("SceneMusic"), nullptr);  // the newcomer removed itself

  audio.ClearLog();
  MusicController::PlayButtonSound();
  ASSERT_EQ(audio.Played().size(), 1u);
  EXPECT_EQ(audio.Played().front().source, "MusicController");
}

TEST_F(MusicControllerTest, NoInstanceMeansSilence) {
  MusicController::PlayButtonSound();
  EXPECT_TRUE(audio.Played().empty());
}

TEST_F(MusicControllerTest, APlayerThatLostItsSourceSaysSo) {
  MusicController& player = MakePlayer();
  engine.Destroy(*player.effectsSource);
  // Empties the log first, so the count below holds only what PlayButtonSound reports.
  engine.GetLog().TakeNew();
  audio.ClearLog();
  MusicController::PlayButtonSound();
  EXPECT_TRUE(audio.Played().empty());
  const auto warnings = engine.GetLog().TakeNew(platform::LogLevel::Warning);
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_EQ(warnings.front().text,
            "MusicController.PlayEffect on 'MusicController': no effectsSource");
}

}  // namespace

namespace {

// A button bound with the click sound plays the player's click clip.
TEST_F(MusicControllerTest, BoundButtonsPlayItsClick) {
  MakePlayer();
  ArchiveData::GetInstance().SetSoundIsOn(true);
  auto& button = engine.CreateGameObject("Play").AddComponent<platform::Button>();
  int clicks = 0;
  EventTriggerListener::OnClickAddListener(button, [&] { ++clicks; });
  audio.ClearLog();
  ASSERT_EQ(engine.Get<platform::UiInput>().Click(button.gameObject()),
            platform::UiInputResult::Done);
  EXPECT_EQ(clicks, 1);
  EXPECT_TRUE(audio.WasPlayed("button_click"));
}

}  // namespace
