/*
 * Checks how a level opens, on a cut scene for level 1 and on the game itself for level 2, and how
 * the cut scene gives way to the game by a skip or by its own step count. A last test drops a body
 * into a trigger zone that enables another collider. Several objects start in the opposite of the
 * expected state, so that a passing check shows they were really switched.
 */
#include "mission/GamePlayController.h"

#include <gtest/gtest.h>

#include "core/ArchiveData.h"
#include "mission/EdgeClimbTriggerActivate.h"
#include "platform/engine/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

namespace {

struct Scene {
  explicit Scene(platform::Engine& engine)
      : crossHair(engine.CreateGameObject("CrossHair")),
        cutScene(engine.CreateGameObject("CutScene")),
        gamePlay(engine.CreateGameObject("GamePlay")),
        environment(engine.CreateGameObject("Environment")) {}
  // These refer to objects owned by the engine, so a Scene must not be used after its engine is
  // gone.
  platform::GameObject& crossHair;
  platform::GameObject& cutScene;
  platform::GameObject& gamePlay;
  platform::GameObject& environment;
};

GamePlayController& MakeController(platform::Engine& engine, Scene& scene) {
  platform::GameObject& object = engine.CreateGameObject("GamePlayController");
  // The controller picks the opening view when it is activated, so its object stays inactive until
  // the four references are set. Callers can check the result without a tick.
  object.SetActive(false);
  GamePlayController& controller = object.AddComponent<GamePlayController>();
  controller.crossHair = &scene.crossHair;
  controller.cutScene = &scene.cutScene;
  controller.gamePlay = &scene.gamePlay;
  controller.environment = &scene.environment;
  object.SetActive(true);
  return controller;
}

TEST(GamePlayControllerTest, LevelOneOpensOnTheCutSceneUntilSkipped) {
  platform::Engine engine;
  ArchiveData::GetInstance().SetCurrentLevel(1);
  Scene scene(engine);
  scene.cutScene.SetActive(false);
  GamePlayController& controller = MakeController(engine, scene);
  EXPECT_TRUE(scene.cutScene.ActiveSelf());
  EXPECT_FALSE(scene.gamePlay.ActiveSelf());
  EXPECT_FALSE(scene.crossHair.ActiveSelf());
  // Skipping swaps the three objects within the call, again with no frame in between.
  controller._SkipButton();
  EXPECT_FALSE(scene.cutScene.ActiveSelf());
  EXPECT_TRUE(scene.gamePlay.ActiveSelf());
  EXPECT_TRUE(scene.crossHair.ActiveSelf());
}

TEST(GamePlayControllerTest, OtherLevelsOpenOnTheGame) {
  platform::Engine engine;
  ArchiveData::GetInstance().SetCurrentLevel(2);
  Scene scene(engine);
  scene.gamePlay.SetActive(false);
  MakeController(engine, scene);
  EXPECT_TRUE(scene.gamePlay.ActiveSelf());
  EXPECT_FALSE(scene.cutScene.ActiveSelf());
}

TEST(GamePlayControllerTest, CutSceneEndsAtTheNineHundredthStep) {
  platform::Engine engine;
  Scene scene(engine);
  scene.gamePlay.SetActive(false);
  CutSceneManager& manager =
      engine.CreateGameObject("CutSceneManager").AddComponent<CutSceneManager>();
  manager.crossHair = &scene.crossHair;
  manager.cutScene = &scene.cutScene;
  manager.gamePlay = &scene.gamePlay;
  // Ticking by the fixed step makes each tick advance manager.time by one. The loop can then stop
  // one step short of the end, and both sides of the limit are checked.
  const float step = engine.GetTime().fixedDeltaTime;
  while (manager.time < CutSceneManager::kSteps - 1) {
    engine.Tick(step);
  }
  EXPECT_TRUE(scene.cutScene.ActiveSelf());
  engine.Tick(step);
  EXPECT_EQ(manager.time, CutSceneManager::kSteps);
  EXPECT_FALSE(scene.cutScene.ActiveSelf());
  EXPECT_TRUE(scene.gamePlay.ActiveSelf());
}

TEST(GamePlayControllerTest, ClimbTriggerIsEnabledWhenSomethingEnters) {
  platform::Engine engine;
  platform::GameObject& zone = engine.CreateGameObject("Edge");
  zone.AddComponent<platform::BoxCollider>().SetIsTrigger(true);
  EdgeClimbTriggerActivate& activate = zone.AddComponent<EdgeClimbTriggerActivate>();
  platform::BoxCollider& climb =
      engine.CreateGameObject("Climb").AddComponent<platform::BoxCollider>();
  // It starts disabled, so finding it enabled at the end shows that the zone reacted to the body.
  climb.SetEnabled(false);
  activate.triggerToActivate = &climb;
  platform::GameObject& body = engine.CreateGameObject("Body");
  body.transform.SetPosition({0.0f, 5.0f, 0.0f});
  body.AddComponent<platform::SphereCollider>().SetRadius(0.3f);
  body.AddComponent<platform::Rigidbody>();
  // Falling 5 units takes about 1 s under ordinary gravity, some 60 frames. The limit of 120
  // leaves room and keeps the test from running forever if the trigger does not fire.
  for (int i = 0; i < 120 && !climb.enabled(); ++i) {
    engine.Tick(1.0f / 60.0f);
  }
  EXPECT_TRUE(climb.enabled());
}

}  // namespace
