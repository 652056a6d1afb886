// The window played as a person plays it: keys held in a mission move the player.

#include <stdlib.h>

#include <gtest/gtest.h>

#include <memory>

#include <glm/geometric.hpp>

#include "core/ArchiveData.h"
#include "kit/KitWorld.h"
#include "kit/Player.h"
#include "platform/audio/Audio.h"
#include "platform/desktop/Desktop.h"
#include "platform/engine/Engine.h"
#include "platform/ui/SpriteLibrary.h"
#include "scenes/GameContent.h"
#include "scenes/MissionScene.h"
#include "support/TestFolder.h"

namespace {

TEST(WindowPlayTest, HoldingForwardWalksThePlayerAndLettingGoStopsHim) {
  testsupport::TestFolder cache;
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  setenv("MESA_SHADER_CACHE_DIR", cache.path().c_str(), 1);
  auto content = GameContent::Load(SNIPER_ASSETS_DIR);
  ASSERT_TRUE(content) << content.error->Message();
  platform::EngineConfig config;
  config.assetsFolder = SNIPER_ASSETS_DIR;
  platform::Engine engine(std::move(config));
  engine.GetLog().SetEchoOff();
  // Load answers an error when it fails and nothing when it succeeds, hence ASSERT_FALSE.
  ASSERT_FALSE(engine.Get<platform::SpriteLibrary>().Load(SNIPER_ASSETS_DIR));
  ASSERT_FALSE(engine.Get<platform::Audio>().Load(SNIPER_ASSETS_DIR));
  // The level is chosen and the scene registered before the load, which finds the scene by its
  // name and needs both in place.
  ArchiveData::GetInstance().SetCurrentLevel(1);
  RegisterMissionScene(engine.GetScenes(), *content.value);
  ASSERT_TRUE(engine.GetScenes().LoadSceneNow("Game"));
  platform::desktop::DesktopConfig desktopConfig;
  desktopConfig.window.size = {320, 180};
  desktopConfig.window.vsync = false;
  desktopConfig.sound = false;
  auto opened = platform::desktop::Desktop::Open(engine, std::move(desktopConfig));
  ASSERT_TRUE(opened.desktop) << opened.error;
  platform::desktop::Desktop& desktop = *opened.desktop;
  // Events are pumped before the tick, so a key pushed between calls acts in the very next frame.
  // Every tick is 1/60 s whatever the real speed, so 30 frames are half a second of game time.
  const auto frames = [&](int n) {
    for (int i = 0; i < n; ++i) {
      desktop.PumpEvents();
      engine.Tick(1.0f / 60.0f);
      desktop.Draw();
    }
  };
  frames(5);
  kit::Player* player = engine.Get<kit::KitWorld>().FindPlayer();
  ASSERT_NE(player, nullptr);
  player->restarting = false;
  const glm::vec3 start = player->transform().Position();

  ASSERT_TRUE(desktop.PushKey("W", true));
  frames(30);
  // The release is followed by five frames before the position is taken, which gives the player
  // time to slow down.
  ASSERT_TRUE(desktop.PushKey("W", false));
  frames(5);
  const glm::vec3 walked = player->transform().Position();
  // The player starts facing +z, towards the tower's parapet, which stops him within a metre.
  EXPECT_GT(walked.z - start.z, 0.2f);
  frames(30);
  // Measured over another half second and in any direction, so drifting sideways or falling would
  // fail too. The 0.3 leaves room for a last bit of movement.
  EXPECT_LT(glm::distance(player->transform().Position(), walked), 0.3f);
}

}  // namespace
