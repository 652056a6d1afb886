/*
 * Checks scene changes: which objects survive one, when the change happens, and how a background
 * load reports progress. Scenes are registered as functions that build objects in the engine.
 * Loading one by name removes the objects not kept and runs its function, at once, at the next
 * Tick or after a timed load.
 */
#include <gtest/gtest.h>

#include "platform/engine/Engine.h"

using namespace platform;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

class Survivor : public Component {
 public:
  int* destroyed = nullptr;
  // The pointer must be set to a live counter before the component is torn down.
  void OnDestroy() override { ++*destroyed; }
};
}  // namespace

TEST(SceneTest, SceneChangeReplacesAllButKeptObjects) {
  Engine engine;
  int destroyed = 0;
  engine.GetScenes().RegisterScene("MainMenu", [&destroyed](Engine& e) {
    e.CreateGameObject("Menu").AddComponent<Survivor>().destroyed = &destroyed;
  });
  engine.GetScenes().RegisterScene("Game", [](Engine& e) { e.CreateGameObject("Level"); });
  ASSERT_TRUE(engine.GetScenes().LoadSceneNow("MainMenu"));
  GameObject& kept = engine.CreateGameObject("Kept");
  engine.DontDestroyOnLoad(kept);
  engine.CreateGameObject("Kept/Child", &kept);

  ASSERT_TRUE(engine.GetScenes().LoadScene("Game"));
  EXPECT_EQ(engine.GetScenes().ActiveSceneName(), "MainMenu") << "takes effect next frame";
  engine.Tick(kFrame);
  EXPECT_EQ(engine.GetScenes().ActiveSceneName(), "Game");
  EXPECT_EQ(destroyed, 1);
  EXPECT_EQ(engine.Find("Menu"), nullptr);
  EXPECT_NE(engine.Find("Kept"), nullptr);
  EXPECT_NE(engine.Find("Level"), nullptr);
  EXPECT_EQ(kept.ChildCount(), 1);

  EXPECT_FALSE(engine.GetScenes().LoadScene("Nowhere"));
  EXPECT_TRUE(engine.GetLog().Contains("Scene 'Nowhere' is not registered"));
}

TEST(SceneTest, BackgroundLoadReportsProgressAndHoldsActivation) {
  Engine engine;
  engine.GetScenes().RegisterScene("Game", [](Engine& e) { e.CreateGameObject("Level"); });
  engine.GetScenes().loadSeconds = 1.0f;
  auto op = engine.GetScenes().LoadSceneAsync("Game");
  ASSERT_TRUE(op);
  op->allowSceneActivation = false;
  engine.Tick(0.5f);
  // Loading alone fills progress up to 0.9: half of the 1 second gives 0.5 * 0.9 = 0.45. It then
  // stays at 0.9 until activation is allowed, and the next Tick builds the scene.
  EXPECT_NEAR(op->progress, 0.45f, 1e-5);
  for (int i = 0; i < 4; ++i) {
    engine.Tick(0.5f);
  }
  EXPECT_FLOAT_EQ(op->progress, 0.9f);
  EXPECT_FALSE(op->isDone);
  EXPECT_EQ(engine.Find("Level"), nullptr);
  op->allowSceneActivation = true;
  engine.Tick(0.5f);
  EXPECT_TRUE(op->isDone);
  EXPECT_FLOAT_EQ(op->progress, 1.0f);
  EXPECT_NE(engine.Find("Level"), nullptr);
}
