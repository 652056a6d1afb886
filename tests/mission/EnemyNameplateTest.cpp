/*
 * Checks the nameplate that hangs over an enemy's head on the HUD canvas: when it shows, where it
 * lands, how its bar fills and how several plates share the canvas. The fixture builds one engine
 * with a camera, a canvas and an enemy whose health and plate are linked by hand. The tests then
 * change hit points, positions or scenery, tick the engine so that the plate catches up, and read
 * the result.
 */
#include "mission/EnemyNameplate.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/Layers.h"
#include "kit/EnemyHealth.h"
#include "platform/engine/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace {

class Health : public kit::EnemyHealth {
 public:
  void ApplyDamage(const kit::DamageInfo& hit) override { hitPoints -= hit.amount; }
  void RagdollDeath(platform::Rigidbody*, glm::vec3) override {}
};

// A camera at the origin looking down +z, an enemy 20 units ahead, a HUD canvas.
class EnemyNameplateTest : public ::testing::Test {
 protected:
  EnemyNameplateTest() {
    platform::GameObject& camera = engine.CreateGameObject("Camera");
    camera.SetTag(platform::Camera::kMainCameraTag);
    camera.transform.SetPosition({0.0f, 1.6f, 0.0f});
    camera.AddComponent<platform::Camera>();
    platform::GameObject& canvas = engine.CreateGameObject("Canvas");
    platform::RectTransform::Ensure(canvas);
    canvas.AddComponent<platform::Canvas>();
    platform::GameObject& enemy = engine.CreateGameObject("Rebel");
    enemy.transform.SetPosition({0.0f, 0.0f, 20.0f});
    health = &enemy.AddComponent<Health>();
    plate = &enemy.AddComponent<EnemyNameplate>();
    plate->health = health;
    plate->Build(canvas, "Rebel");
  }

  // Another enemy at position with its plate on the same canvas.
  EnemyNameplate& Another(glm::vec3 position) {
    platform::GameObject& enemy = engine.CreateGameObject("Heavy");
    enemy.transform.SetPosition(position);
    EnemyNameplate& other = enemy.AddComponent<EnemyNameplate>();
    other.health = &enemy.AddComponent<Health>();
    // The canvas is looked up in the engine because the fixture keeps no pointer to it. The plates
    // must share one canvas, or their anchored positions could not be compared.
    other.Build(engine.FindObjectOfType<platform::Canvas>()->gameObject(), "Heavy");
    return other;
  }
  static glm::vec2 At(const EnemyNameplate& p) {
    return p.plate->GetComponent<platform::RectTransform>()->anchoredPosition();
  }

  platform::Engine engine;
  Health* health = nullptr;
  EnemyNameplate* plate = nullptr;
};

TEST_F(EnemyNameplateTest, ShowsOverTheHeadWhileSeenAndAlive) {
  engine.Tick(1.0f / 60.0f);
  ASSERT_TRUE(plate->plate->ActiveSelf());
  const glm::vec2 at = plate->plate->GetComponent<platform::RectTransform>()->anchoredPosition();
  EXPECT_NEAR(at.x, platform::Canvas::kWidth / 2.0f, 1.0f);  // straight ahead
  EXPECT_GT(at.y, platform::Canvas::kHeight / 2.0f);         // above the eye line
  health->hitPoints = 25.0f;
  engine.Tick(1.0f / 60.0f);
  // A quarter bar at 25 hit points puts a full bar at 100.
  EXPECT_FLOAT_EQ(plate->bar->fillAmount(), 0.25f);
  health->hitPoints = 0.0f;
  engine.Tick(1.0f / 60.0f);
  EXPECT_FALSE(plate->plate->ActiveSelf());
}

TEST_F(EnemyNameplateTest, HiddenBehindSceneryAndBehindTheCamera) {
  platform::GameObject& wall = engine.CreateGameObject("Wall");
  wall.SetLayer(kLayerScenery);
  // The wall stands halfway to the enemy. Centred at 1.5 and 6 high, it spans -1.5 to 4.5 and so
  // covers the camera's height of 1.6.
  wall.transform.SetPosition({0.0f, 1.5f, 10.0f});
  wall.AddComponent<platform::BoxCollider>().SetSize({6.0f, 6.0f, 0.5f});
  engine.Tick(1.0f / 60.0f);
  EXPECT_FALSE(plate->plate->ActiveSelf());
  // The wall goes before the enemy moves, so that the second check can be met only by the place
  // behind the camera.
  engine.Destroy(wall);
  plate->transform().SetPosition({0.0f, 0.0f, -20.0f});
  engine.Tick(1.0f / 60.0f);
  EXPECT_FALSE(plate->plate->ActiveSelf());
}

// Enemies one behind another: the nearest plate stays over its head, each farther one is
// raised clear of those already placed, so none covers another.
TEST_F(EnemyNameplateTest, PlatesOfEnemiesInLineStackInsteadOfOverlapping) {
  EnemyNameplate& behind = Another({0.3f, 0.0f, 24.0f});
  EnemyNameplate& farther = Another({-0.3f, 0.0f, 30.0f});
  engine.Tick(1.0f / 60.0f);
  ASSERT_TRUE(plate->plate->ActiveSelf());
  ASSERT_TRUE(behind.plate->ActiveSelf());
  ASSERT_TRUE(farther.plate->ActiveSelf());
  const glm::vec2 near = At(*plate);
  EXPECT_NEAR(near.x, platform::Canvas::kWidth / 2.0f, 1.0f);
  const glm::vec2 all[] = {near, At(behind), At(farther)};
  for (int i = 0; i < 3; ++i) {
    for (int j = i + 1; j < 3; ++j) {
      // A gap on one axis is enough. Plates 5 apart across and 34 apart in height pass, while 5
      // and 33 would count as overlapping.
      const bool apart =
          std::abs(all[i].x - all[j].x) >= 120.0f || std::abs(all[i].y - all[j].y) >= 34.0f;
      EXPECT_TRUE(apart) << i << " and " << j;
    }
  }
  EXPECT_GT(At(behind).y, near.y);
  EXPECT_GT(At(farther).y, At(behind).y);
}

}  // namespace
