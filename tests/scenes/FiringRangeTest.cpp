/*
 * Plays the firing range the way a player would, by setting input fields and running frames, then
 * reads the scene back to see what came of it. Each fixture test gets its own engine, whose game
 * is swapped for one that writes the kit's calls into a journal as strings, so kills, health and
 * failure can be compared in order. The journal has to be in place before the range is built and
 * has to outlive the engine. Waits are counted in frames or in seconds of simulated time, long
 * enough for a weapon change, a reload or a body's removal to finish.
 */
#include "scenes/FiringRange.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <glm/geometric.hpp>

#include "kit/Game.h"
#include "kit/Input.h"
#include "kit/KitWorld.h"
#include "kit/basic/BasicEffects.h"
#include "kit/basic/BasicEnemyAI.h"
#include "kit/basic/BasicEnemyHealth.h"
#include "kit/basic/BasicExplosiveObject.h"
#include "kit/basic/BasicLookController.h"
#include "kit/basic/BasicMover.h"
#include "kit/basic/BasicPlayer.h"
#include "kit/basic/BasicPool.h"
#include "kit/basic/BasicWeapon.h"
#include "kit/basic/BasicWeaponSet.h"
#include "kit/basic/Blast.h"
#include "kit/basic/Poolable.h"
#include "platform/audio/Audio.h"
#include "platform/engine/Engine.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
#include "scenes/support/SceneFixture.h"

namespace {

using scenetests::kFrame;

const std::shared_ptr<const GameContent>& Content() { return scenetests::ShippedContent(); }

// A stand-in of the game that records every call the kit makes into it.
struct Journal {
  // Kept in the order the calls came, so a test can compare the whole list and catch an extra or a
  // doubled call.
  std::vector<std::string> calls;
  // Read afresh through HoldEnemies on each query, so a test can release the enemies while its
  // engine runs.
  bool hold = false;
};

class RecordingGame : public kit::Game {
 public:
  // The engine takes ownership of the game, so the journal is held by reference: the test keeps
  // its own object to read after handing the game over.
  explicit RecordingGame(Journal& journal) : journal_(journal) {}
  void UpdatePlayerHealth(float hitPoints) override {
    // The cast drops the fraction, so 70.0 and 70.9 would both be written as "health 70".
    journal_.calls.push_back("health " + std::to_string(static_cast<int>(hitPoints)));
  }
  void ShowLevelFail() override { journal_.calls.push_back("fail"); }
  void ShowKillerInfoNormal(std::string_view name, kit::KillKind kind) override {
    // Indexed by the value of the kind, so the names must stay in the order of kit::KillKind and a
    // new kind needs its name here.
    const char* kinds[] = {"normal", "explosion", "sniper"};
    journal_.calls.push_back("kill " + std::string(name) + " " + kinds[static_cast<int>(kind)]);
  }
  void OnEnemyDeath() override { journal_.calls.push_back("removed"); }
  void OnHeadShotKill() override { journal_.calls.push_back("head shot"); }
  [[nodiscard]] bool HoldEnemies() const override { return journal_.hold; }

 private:
  Journal& journal_;
};

class FiringRangeTest : public scenetests::MissionFixture {
 protected:
  FiringRangeTest() {
    MakeMissionEngine();
    // Set before the range is built, so that calls made during the building land in the journal
    // too.
    engine->Get<kit::KitWorld>().SetGame(std::make_unique<RecordingGame>(journal));
    BuildFiringRange(*engine, *Content());
    // The cast gives null for any other kind of player, and the next lines dereference it, so the
    // range must be built with a BasicPlayer.
    player = dynamic_cast<kit::basic::BasicPlayer*>(engine->Get<kit::KitWorld>().FindPlayer());
    input = player->gameObject().GetComponent<kit::Input>();
    look = player->gameObject().GetComponent<kit::basic::BasicLookController>();
    weapons = player->gameObject().GetComponent<kit::basic::BasicWeaponSet>();
    engine->Tick(kFrame);
  }
  // The journal outlives the engine, whose game writes into it.
  ~FiringRangeTest() override { engine.reset(); }

  platform::GameObject& Enemy(int i) { return *engine->Find("Enemies/Enemy" + std::to_string(i)); }

  // Turns the look to face a point from the camera.
  void AimAt(glm::vec3 point) {
    const glm::vec3 eye = platform::Camera::main()->transform().Position();
    const glm::vec3 to = point - eye;
    // Yaw is measured from the z axis towards x: a point 3 to the right and 3 ahead gives 45
    // degrees.
    look->yawAngle = glm::degrees(std::atan2(to.x, to.z));
    // Pitch is the rise over the horizontal distance: x 3 and z 4 make 5, so a point 5 higher is
    // at 45 degrees. Points below the eye give a negative pitch.
    look->pitchAngle = glm::degrees(std::atan2(to.y, std::sqrt(to.x * to.x + to.z * to.z)));
    engine->Tick(kFrame);
  }

  // One press of fire.
  void Shoot() {
    // Press and hold go up together for one frame and come down for the next, so the shot ends and
    // a later call counts as a new press.
    input->firePress = input->fireHold = true;
    engine->Tick(kFrame);
    input->firePress = input->fireHold = false;
    engine->Tick(kFrame);
  }

  // A member of this class is destroyed before the base's engine would be, which is why the
  // destructor resets the engine by hand.
  Journal journal;
  // The four pointers are borrowed from objects the engine owns and are good only until it is
  // reset.
  kit::basic::BasicPlayer* player = nullptr;
  kit::Input* input = nullptr;
  kit::basic::BasicLookController* look = nullptr;
  kit::basic::BasicWeaponSet* weapons = nullptr;
};

TEST_F(FiringRangeTest, TheRangeHasItsColliders) {
  EXPECT_GE(engine->Get<platform::Physics>().ColliderCount(),
            static_cast<std::size_t>(FiringRange::kFieldColliders));
  EXPECT_EQ(engine->Get<kit::KitWorld>().Enemies().size(),
            static_cast<std::size_t>(FiringRange::kEnemies));
}

TEST_F(FiringRangeTest, AHeadHitTakesMoreThanALimbHit) {
  platform::GameObject& enemy = Enemy(1);  // in the open, right of the wall and its cover
  enemy.GetComponent<kit::basic::BasicEnemyAI>()->SetEnabled(false);  // a still target
  auto* health = enemy.GetComponent<kit::basic::BasicEnemyHealth>();
  ASSERT_TRUE(weapons->SelectWeapon(10));  // a sniper rifle: the shot goes where it is aimed
  // Gives the weapon change time to finish before the damage is set and the shot taken.
  Run(1.0f);
  weapons->CurrentBasicWeapon()->damage = 10.0f;  // neither hit kills
  const float full = health->hitPoints;
  AimAt(enemy.transform.Position() + glm::vec3(0.0f, 0.4f, 0.0f));  // legs
  Shoot();
  const float limb = full - health->hitPoints;
  // Waits out the fire interval with half a second to spare, so the second shot is not refused.
  Run(weapons->CurrentBasicWeapon()->fireInterval + 0.5f);
  platform::GameObject* headZone = enemy.FindChild("Head");
  ASSERT_NE(headZone, nullptr);
  AimAt(headZone->GetComponent<platform::Collider>()->bounds().center);
  const float before = health->hitPoints;
  Shoot();
  const float head = before - health->hitPoints;
  EXPECT_GT(limb, 0.0f);
  // Relative on purpose: if the legs cost 5, the head must cost more than 10, whatever the exact
  // factors are.
  EXPECT_GT(head, 2.0f * limb);
}

TEST_F(FiringRangeTest, AMagazineEmptiedThenReloaded) {
  kit::basic::BasicWeapon* weapon = weapons->CurrentBasicWeapon();
  ASSERT_NE(weapon, nullptr);
  AimAt({60.0f, 2.0f, 100.0f});  // into the open
  const int magazine = weapon->bulletsInMagazine;
  const int reserve = weapon->reserveBullets;
  input->fireHold = true;
  // The frame limit turns a weapon that never runs dry into a failed check instead of an endless
  // loop.
  for (int i = 0; i < 600 && weapon->bulletsInMagazine > 0; ++i) {
    engine->Tick(kFrame);
  }
  input->fireHold = false;
  EXPECT_EQ(weapon->bulletsInMagazine, 0);
  Run(5.0f);  // an empty magazine reloads by itself
  EXPECT_EQ(weapon->bulletsInMagazine, magazine);
  // The magazine was empty, so a full one leaves the reserve: 30 from 90 would leave 60. The
  // starting magazine must be full for this to hold.
  EXPECT_EQ(weapon->reserveBullets, reserve - magazine);
}

TEST_F(FiringRangeTest, ASniperZoomStepNarrowsTheView) {
  ASSERT_TRUE(weapons->SelectWeapon(10));
  Run(1.0f);
  const float wide = look->FieldOfView();
  input->zoomPress = true;
  engine->Tick(kFrame);
  input->zoomPress = false;
  Run(0.5f);
  EXPECT_LT(look->FieldOfView(), wide);
  EXPECT_TRUE(weapons->CurrentBasicWeapon()->IsZoomed());
}

TEST_F(FiringRangeTest, AnEnemyBehindTheWallSeesThePlayerOnceHeStepsOut) {
  // Starts at 1, so enemy 0 alone acts and any damage to the player is his.
  for (int i = 1; i < FiringRange::kEnemies; ++i) {
    Enemy(i).GetComponent<kit::basic::BasicEnemyAI>()->SetEnabled(false);
  }
  auto& ai = *Enemy(0).GetComponent<kit::basic::BasicEnemyAI>();
  bool saw = false;
  for (int i = 0; i < 180; ++i) {
    engine->Tick(kFrame);
    // Sticky, so even a glimpse lasting one frame counts.
    saw = saw || ai.SeesTarget();
  }
  EXPECT_FALSE(saw);
  EXPECT_EQ(player->hitPoints, player->maximumHitPoints);
  player->transform().SetPosition({16.0f, 0.0f, 2.0f});  // out from behind the wall
  for (int i = 0; i < 600; ++i) {
    engine->Tick(kFrame);
    saw = saw || ai.SeesTarget();
  }
  EXPECT_TRUE(saw);
  EXPECT_LT(player->hitPoints, player->maximumHitPoints);
}

TEST_F(FiringRangeTest, AnEnemyShotTakesCover) {
  platform::GameObject& enemy = Enemy(3);
  auto& ai = *enemy.GetComponent<kit::basic::BasicEnemyAI>();
  AimAt(enemy.transform.Position() + glm::vec3(0.0f, 1.2f, 0.0f));
  Shoot();
  Run(3.0f);
  // Both states pass, since three seconds on he may already have left his cover to fire back.
  EXPECT_TRUE(ai.State() == kit::basic::EnemyState::TakeCover ||
              ai.State() == kit::basic::EnemyState::Attack);
  EXPECT_NE(ai.State(), kit::basic::EnemyState::Idle);
}

TEST_F(FiringRangeTest, BarrelsSetEachOtherOff) {
  // A barrel may be destroyed when it goes off; the Ref then tests false, where a plain pointer
  // would dangle.
  std::vector<platform::Ref<kit::basic::BasicExplosiveObject>> barrels;
  barrels.reserve(FiringRange::kBarrels);
  for (int i = 0; i < FiringRange::kBarrels; ++i) {
    barrels.emplace_back(engine->Find("Range/Barrel" + std::to_string(i))
                             ->GetComponent<kit::basic::BasicExplosiveObject>());
  }
  barrels.front()->ApplyDamage(1000.0f);
  Run(2.0f);
  // Each went off once and is gone, or lies there detonated.
  for (int i = 0; i < FiringRange::kBarrels; ++i) {
    const auto& barrel = barrels[static_cast<std::size_t>(i)];
    EXPECT_TRUE(!barrel || barrel->HasDetonated()) << i;
  }
  // With every barrel gone or detonated, a blast count equal to the barrels shows that none went
  // off twice.
  EXPECT_EQ(engine->Get<kit::basic::Blasts>().Count(),
            static_cast<std::size_t>(FiringRange::kBarrels));
}

class Counter : public kit::basic::Poolable {
 public:
  // Plays the part of state left over from an earlier use.
  int value = 0;
  void ResetForPool() override { value = 0; }
};

TEST_F(FiringRangeTest, ThePoolHandsTheSameObjectOutAgainReset) {
  kit::basic::BasicPool* pool =
      dynamic_cast<kit::basic::BasicPool*>(engine->Get<kit::KitWorld>().pool.Get());
  ASSERT_NE(pool, nullptr);
  constexpr std::size_t kSlot = 7;
  pool->SetSlot(kSlot, [](platform::Engine& e) -> platform::GameObject& {
    platform::GameObject& o = e.CreateGameObject("Pooled");
    o.AddComponent<Counter>();
    return o;
  });
  platform::GameObject* first = pool->Take(kSlot);
  ASSERT_NE(first, nullptr);
  first->GetComponent<Counter>()->value = 5;
  pool->Recycle(kSlot, *first);
  platform::GameObject* again = pool->Take(kSlot);
  // The same address shows the object was reused, and the 0 in place of 5 shows that ResetForPool
  // ran.
  EXPECT_EQ(again, first);
  EXPECT_EQ(again->GetComponent<Counter>()->value, 0);
}

TEST_F(FiringRangeTest, KillsGoThroughTheGameWithTheirKind) {
  // A kill by an explosion, then one by a sniper weapon, then the registry removals.
  kit::DamageInfo blast;
  blast.amount = 10000.0f;
  blast.explosion = true;
  Enemy(4).GetComponent<kit::EnemyHealth>()->ApplyDamage(blast);
  kit::DamageInfo sniper;
  sniper.amount = 10000.0f;
  sniper.sniper = true;
  sniper.byPlayer = true;
  Enemy(5).GetComponent<kit::EnemyHealth>()->ApplyDamage(sniper);
  // Removal comes some time after the kill, so both bodies need these seconds to leave the
  // registry.
  Run(5.0f);
  const std::vector<std::string> expected = {"kill Sniper explosion", "kill Heavy sniper",
                                             "removed", "removed"};
  std::vector<std::string> kills;
  for (const std::string& call : journal.calls) {
    // Head shots and health calls are left out, so the list holds just the kills and removals in
    // their order.
    if (call.rfind("kill", 0) == 0 || call == "removed") {
      kills.push_back(call);
    }
  }
  EXPECT_EQ(kills, expected);
  EXPECT_EQ(engine->Get<kit::KitWorld>().Enemies().size(), 4u);
}

TEST_F(FiringRangeTest, ThePlayersDamageAndDeathReachTheGame) {
  player->ApplyDamage(30.0f, nullptr, false);
  player->ApplyDamage(80.0f, nullptr, false);
  player->ApplyDamage(10.0f, nullptr, false);  // already dead: nothing
  // From 100: less 30 is 70, less 80 stops at 0 and fails the level once; the third hit adds no
  // entry.
  const std::vector<std::string> expected = {"health 70", "health 0", "fail"};
  EXPECT_EQ(journal.calls, expected);
}

TEST_F(FiringRangeTest, ThePlayerWalksUpToTheWallAndSlidesAlongIt) {
  for (int i = 0; i < FiringRange::kEnemies; ++i) {
    Enemy(i).GetComponent<kit::basic::BasicEnemyAI>()->SetEnabled(false);
  }
  auto* mover = dynamic_cast<kit::basic::BasicMover*>(player->mover.Get());
  ASSERT_NE(mover, nullptr);
  // The wall's near face is at z 19.75; the body is 0.35 round.
  constexpr float kStop = 19.75f - 0.35f;
  input->moveY = 1.0f;
  float furthest = 0.0f;
  for (int i = 0; i < 480; ++i) {
    engine->Tick(kFrame);
    // Tracked every frame, since a body that entered the wall and was pushed out again would still
    // end at the right place.
    furthest = std::max(furthest, player->transform().Position().z);
  }
  const glm::vec3 at = player->transform().Position();
  EXPECT_NEAR(at.z, kStop, 0.01f);
  EXPECT_LE(furthest, kStop + 0.001f);
  EXPECT_NEAR(at.y, 0.0f, 0.01f);
  EXPECT_TRUE(mover->IsGrounded());
  // moveY is still 1, so the player keeps pressing into the wall while he moves sideways.
  input->moveX = 1.0f;  // diagonally into the wall: only the motion along it is left
  Run(1.0f);
  EXPECT_GT(player->transform().Position().x, at.x + 2.0f);
  EXPECT_LE(player->transform().Position().z, kStop + 0.001f);
}

TEST_F(FiringRangeTest, CrouchingLowersTheViewAndSteadiesTheAim) {
  kit::basic::BasicWeapon* weapon = weapons->CurrentBasicWeapon();
  ASSERT_NE(weapon, nullptr);
  const float standingEye = platform::Camera::main()->transform().Position().y;
  // Both standing values are taken before the crouch, as the later checks compare against them.
  const float standingSpread = weapon->CurrentSpread();
  input->crouchHold = true;
  Run(1.0f);
  ASSERT_TRUE(player->mover->crouched);
  EXPECT_NEAR(platform::Camera::main()->transform().Position().y,
              Content()->player.mover.crouchingEyeHeight, 0.01f);
  EXPECT_LT(platform::Camera::main()->transform().Position().y, standingEye);
  EXPECT_LT(weapon->CurrentSpread(), standingSpread);
  EXPECT_FLOAT_EQ(player->mover->bodyCapsule->height(), Content()->player.mover.crouchingHeight);
}

TEST(FiringRangeWaitTest, EnemiesWaitWhileTheGameHoldsThem) {
  // Declared before the engine, so it is destroyed after it and the game's reference stays good to
  // the end.
  Journal journal;
  journal.hold = true;
  platform::EngineConfig config;
  config.assetsFolder = SNIPER_ASSETS_DIR;
  platform::Engine engine(std::move(config));
  engine.Get<kit::KitWorld>().SetGame(std::make_unique<RecordingGame>(journal));
  BuildFiringRange(engine, *Content());
  kit::Player* player = engine.Get<kit::KitWorld>().FindPlayer();
  // The same spot in the open where the enemy behind the wall sees and hurts him in the test
  // above, so staying unhurt here is down to the hold.
  player->transform().SetPosition({16.0f, 0.0f, 2.0f});
  for (int i = 0; i < 600; ++i) {
    engine.Tick(kFrame);
  }
  EXPECT_EQ(player->hitPoints, player->maximumHitPoints);  // nobody acted
  journal.hold = false;
  for (int i = 0; i < 900; ++i) {
    engine.Tick(kFrame);
  }
  EXPECT_LT(player->hitPoints, player->maximumHitPoints);
}

}  // namespace
