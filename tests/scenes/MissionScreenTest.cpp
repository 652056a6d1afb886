/*
 * Runs level 1's mission scene in an engine for three simulated seconds, then reads the screen
 * back as a view::View holding the numbers and figures a player could see. The fixture keeps one
 * view, and Look() refreshes it through the engine's view::Screen, so a test changes the world or
 * the camera, looks again and compares. The text parsers are tested apart, without an engine.
 */
#include "scenes/MissionScreen.h"

#include <gtest/gtest.h>

#include <memory>

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>
#include <glm/gtc/quaternion.hpp>

#include "core/ArchiveData.h"
#include "core/Layers.h"
#include "platform/audio/Audio.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Camera.h"
#include "platform/ui/SpriteLibrary.h"
#include "scenes/GameContent.h"
#include "scenes/MissionScene.h"
#include "view/Screen.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// Level 1's mission scene, a few seconds in, with enemies out.
class MissionScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto content = GameContent::Load(SNIPER_ASSETS_DIR);
    ASSERT_TRUE(content) << content.error->Message();
    platform::EngineConfig config;
    config.assetsFolder = SNIPER_ASSETS_DIR;
    engine = std::make_unique<platform::Engine>(std::move(config));
    engine->GetLog().SetEchoOff();
    ASSERT_FALSE(engine->Get<platform::SpriteLibrary>().Load(SNIPER_ASSETS_DIR));
    ASSERT_FALSE(engine->Get<platform::Audio>().Load(SNIPER_ASSETS_DIR));
    // The level number sits in a shared singleton, so it is set before the scene that plays that
    // level is loaded.
    ArchiveData::GetInstance().SetCurrentLevel(1);
    RegisterMissionScene(engine->GetScenes(), *content.value);
    ASSERT_TRUE(engine->GetScenes().LoadSceneNow("Game"));
    // 180 frames of 1/60 s make 3 s; the tests count on enemies being in sight by then.
    for (int i = 0; i < 180; ++i) {
      engine->Tick(kFrame);
    }
  }
  void Look() { engine->Get<view::Screen>().Look(view); }
  std::unique_ptr<platform::Engine> engine;
  view::View view;
};

TEST(MissionScreenTextTest, ReadsTheDisplaysNumbersAsAPlayerReadsThem) {
  struct Case {
    const char* text;
    int leading;
    int afterSlash;
    int clock;
  };
  // -1 marks a reading the text does not give. A clock counts seconds, so 03:57 is 3 * 60 + 57 =
  // 237, while 10:xx still leads with 10 but is no clock.
  const Case cases[] = {
      {"03:57", 3, -1, 237}, {"00:00", 0, -1, 0}, {"12/30", 12, 30, -1}, {"0/0", 0, 0, -1},
      {"85%", 85, -1, -1},   {"", -1, -1, -1},    {"HP", -1, -1, -1},    {"10:xx", 10, -1, -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ParseLeadingNumber(c.text), c.leading) << c.text;
    EXPECT_EQ(ParseAfterSlash(c.text), c.afterSlash) << c.text;
    EXPECT_EQ(ParseClock(c.text), c.clock) << c.text;
  }
}

}  // namespace

TEST_F(MissionScreenTest, SeesTheFiguresInFrontAndTheDisplay) {
  Look();
  ASSERT_TRUE(view.inMission);
  EXPECT_EQ(view.health, 100);
  EXPECT_GT(view.timeLeft, 200);
  EXPECT_EQ(view.kills, 0);
  EXPECT_GT(view.totalEnemies, 0);
  EXPECT_GT(view.magazine, 0);
  EXPECT_FALSE(view.won || view.lost);
  ASSERT_FALSE(view.enemies.empty());
  for (const view::Sighting& seen : view.enemies) {
    EXPECT_GT(seen.head.y, seen.body.y);  // standing
    EXPECT_GT(seen.height, seen.headRadius);
    EXPECT_TRUE(seen.headClear || seen.bodyClear);
    // Positions are fractions of the view from 0 to 1, y growing upwards; the 0.01 of slack lets a
    // point sit just past an edge.
    for (const float v : {seen.head.x, seen.head.y, seen.body.x, seen.body.y}) {
      EXPECT_GE(v, -0.01f);
      EXPECT_LE(v, 1.01f);
    }
  }
}

TEST_F(MissionScreenTest, AWallBeforeTheCameraOrTurningAwayHidesThem) {
  platform::Camera* camera = platform::Camera::main();
  ASSERT_NE(camera, nullptr);
  Look();
  ASSERT_FALSE(view.enemies.empty());
  // A wall a metre in front of the camera, as wide as the view.
  platform::GameObject& wall = engine->CreateGameObject("Wall");
  wall.SetLayer(kLayerScenery);
  wall.transform.SetPosition(camera->transform().Position() + camera->Forward());
  wall.transform.SetRotation(camera->transform().Rotation());
  wall.AddComponent<platform::BoxCollider>().SetSize({50.0f, 50.0f, 0.1f});
  engine->Tick(kFrame);
  Look();
  // The same view held enemies before the wall went up, so this also shows that Look() replaces
  // the list instead of adding to it.
  EXPECT_TRUE(view.enemies.empty());
  engine->Destroy(wall);
  engine->Tick(kFrame);
  Look();
  EXPECT_FALSE(view.enemies.empty());
  // Facing the other way: nothing behind the camera shows.
  camera->transform().SetRotation(camera->transform().Rotation() *
                                  glm::angleAxis(glm::pi<float>(), glm::vec3(0.0f, 1.0f, 0.0f)));
  // Multiplying on the right turned the camera half a turn about its own up axis. No frame runs in
  // between, so Look() has to read the camera as it stands now.
  Look();
  EXPECT_TRUE(view.enemies.empty());
}
