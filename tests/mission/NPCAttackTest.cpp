#include "mission/NPCAttack.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/Layers.h"
#include "core/events/EventDispatcher.h"
#include "core/events/EventStringEnum.h"
#include "kit/CameraRig.h"
#include "kit/Effects.h"
#include "kit/EnemyAI.h"
#include "kit/Mover.h"
#include "kit/Player.h"
#include "platform/engine/Engine.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/Camera.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

class RecordingPlayer : public kit::Player {
 public:
  // Records without lowering hitPoints, so the player survives any number of shots. Both vectors
  // grow together: the same index means the same shot.
  void ApplyDamage(float amount, platform::Transform* attacker, bool) override {
    damage.push_back(amount);
    attackers.push_back(attacker);
  }
  void UpdateHitTime() override {}
  void StartSlowMotion(float) override {}
  std::vector<float> damage;
  std::vector<platform::Transform*> attackers;
};

class RecordingEffects : public kit::Effects {
 public:
  void Tracer(glm::vec3, glm::vec3, float, float, bool) override { ++tracers; }
  void Impact(platform::Collider*, glm::vec3, bool, bool, glm::vec3) override { ++impacts; }
  int tracers = 0;
  int impacts = 0;
};

// An enemy at the origin aiming at a player 10 units down the z axis.
class NPCAttackTest : public ::testing::Test {
 protected:
  NPCAttackTest() {
    platform::GameObject& playerObject = engine.CreateGameObject("Player");
    playerObject.SetLayer(kLayerPlayer);
    playerObject.transform.SetPosition({0.0f, 0.0f, 10.0f});
    // Centred on the line of fire with its near side at z = 8.5, so an unspread shot strikes it
    // squarely.
    playerObject.AddComponent<platform::SphereCollider>().SetRadius(1.5f);
    player = &playerObject.AddComponent<RecordingPlayer>();
    mover = &playerObject.AddComponent<kit::Mover>();
    effects = &playerObject.AddComponent<RecordingEffects>();
    player->effects = effects;

    platform::GameObject& cameraObject = engine.CreateGameObject("Camera");
    cameraObject.SetTag(platform::Camera::kMainCameraTag);
    cameraObject.AddComponent<platform::Camera>();
    cameraObject.AddComponent<kit::CameraRig>().playerObject = &playerObject;

    platform::GameObject& enemy = engine.CreateGameObject("Enemy");
    enemy.SetTag("Enemy");
    enemy.SetLayer(kLayerEnemy);
    ai = &enemy.AddComponent<kit::EnemyAI>();
    ai->target = &playerObject.transform;
    ai->playerTransform = &playerObject.transform;
    ai->playerObject = &playerObject;
    // The aim is taken from this remembered point, which is why AimPoint can move it while the
    // player stays put.
    ai->lastSeenTargetPosition = playerObject.transform.Position();
    // Zero eye heights and zero inaccuracy keep the shot flat along the z axis and repeatable.
    ai->eyeHeight = 0.0f;
    ai->targetEyeHeight = 0.0f;
    attack = &enemy.AddComponent<NPCAttack>();
    attack->inaccuracy = 0.0f;
  }

  platform::Engine engine;
  RecordingPlayer* player = nullptr;
  kit::Mover* mover = nullptr;
  RecordingEffects* effects = nullptr;
  kit::EnemyAI* ai = nullptr;
  NPCAttack* attack = nullptr;
};

TEST_F(NPCAttackTest, EachRequestFiresOneShotAndTheNextFrameEndsTheBurst) {
  engine.Tick(kFrame);
  attack->Fire();
  EXPECT_EQ(player->damage.size(), 1u);
  // The shot lands inside the call, but the burst is closed by the following frame.
  EXPECT_FALSE(attack->doneShooting);
  engine.Tick(kFrame);
  EXPECT_TRUE(attack->doneShooting);
  EXPECT_EQ(attack->shotsFired, 0);
  EXPECT_EQ(player->damage.size(), 1u);
  // Within fireRate of the last shot a request fires nothing.
  attack->Fire();
  EXPECT_EQ(player->damage.size(), 1u);
}

TEST_F(NPCAttackTest, ABurstFiresAtMostOneShotPerFireRate) {
  attack->burstShots = 3;
  engine.Tick(kFrame);
  attack->Fire();
  for (int i = 0; i < 60; ++i) {
    engine.Tick(kFrame);
  }
  // Sixty frames are a second, long enough for all three shots and for a fourth to show if the
  // burst had no limit.
  EXPECT_EQ(player->damage.size(), 3u);
}

TEST_F(NPCAttackTest, AimPoint) {
  attack->inaccuracy = 0.5f;
  ai->targetEyeHeight = 1.4f;
  engine.Tick(kFrame);
  const glm::vec3 seen = ai->lastSeenTargetPosition;

  attack->FireOneShot();  // standing: spread plus the eye-height lift
  // Spread reaches 0.5 on an axis and the lift is 1.4, so with the seen point at height 0 the aim
  // is never below 0.9. The small extra term absorbs float rounding.
  EXPECT_GT(attack->targetPos.y, seen.y + 1.4f - 0.5f - 1e-5f);
  // The farthest corner of a spread of 0.5 on each axis is 0.5 times the square root of 3, about
  // 0.866, from the centre.
  EXPECT_LE(glm::distance(attack->targetPos, seen + glm::vec3(0, 1.4f, 0)), 0.87f);

  mover->crouched = true;  // crouched: no lift
  attack->FireOneShot();
  EXPECT_LE(std::abs(attack->targetPos.y - seen.y), 0.5f + 1e-5f);

  ai->lastSeenTargetPosition = {0.0f, 0.0f, 2.0f};  // point blank: exactly the last seen point
  attack->FireOneShot();
  // Exact equality shows that the spread is dropped at this range, although inaccuracy is still
  // 0.5. The player is still 10 units away, so the remembered point decides the range.
  EXPECT_EQ(attack->targetPos, ai->lastSeenTargetPosition);
}

TEST_F(NPCAttackTest, OwnCollidersAreSkipped) {
  platform::GameObject& shield = engine.CreateGameObject("Shield", &attack->gameObject());
  // The shield belongs to the enemy and fills z = 2.5 to 3.5 on the line of fire, so the shot
  // reaches the player only by passing over it.
  shield.transform.SetPosition({0.0f, 0.0f, 3.0f});
  shield.AddComponent<platform::SphereCollider>().SetRadius(0.5f);
  engine.Tick(kFrame);
  attack->Fire();
  EXPECT_TRUE(attack->hitObject);
  ASSERT_EQ(player->damage.size(), 1u);
  EXPECT_EQ(player->attackers.front(), &attack->transform());
}

TEST_F(NPCAttackTest, DamagePerHitStaysBetweenDamageAndTwiceIt) {
  attack->damage = 10.0f;
  attack->UpdateAddDamage(0.9f);
  engine.Tick(kFrame);
  for (int i = 0; i < 40; ++i) {
    // Called back to back with no ticks between, since this path does not wait for the fire rate;
    // forty shots sample the random range.
    attack->FireOneShot();
  }
  ASSERT_EQ(player->damage.size(), 40u);
  for (float d : player->damage) {
    // The bounds come from 10 + 0.9 = 10.9 and twice that, 21.8.
    EXPECT_GE(d, 10.9f);
    EXPECT_LE(d, 21.8f);
  }
}

TEST_F(NPCAttackTest, HitsOnThePlayerAreAnnouncedOnlyOnLayerEleven) {
  EventManager& bus = EventDispatcher::GetInstance().GetEventManagerInstance();
  std::vector<platform::Transform*> announced;
  Callback<platform::Ref<platform::Transform>, bool> listener(
      [&announced](const platform::Ref<platform::Transform>& from, const bool&) {
        announced.push_back(from.Get());
      },
      &announced);
  bus.AddEventListener(EventStringEnum::OnDamageEffect, listener);
  engine.Tick(kFrame);
  attack->FireOneShot();
  ASSERT_EQ(announced.size(), 1u);
  EXPECT_EQ(announced.front(), &attack->transform());
  EXPECT_EQ(effects->impacts, 0);  // no impact mark on the player

  // On the other player layer the shot still does damage, the second recorded, but no new
  // announcement follows.
  player->gameObject().SetLayer(kLayerPlayerAlt);
  attack->FireOneShot();
  EXPECT_EQ(player->damage.size(), 2u);
  EXPECT_EQ(announced.size(), 1u);
  EXPECT_EQ(effects->impacts, 0);
  // The dispatcher outlives this test while the listener writes to a local vector, so leaving it
  // registered would let a later shot write to dead memory.
  bus.RemoveEventListener(EventStringEnum::OnDamageEffect, listener);
}

}  // namespace
