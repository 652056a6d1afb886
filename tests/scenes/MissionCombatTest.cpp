/*
 * Drives the real mission scene frame by frame and checks what the player's fighting does to the
 * world. The usual path is Start, which loads the scene and finds the player, then Run to let
 * waves arrive or timers pass, then Face and touch presses to act, and last a look at hit points,
 * pool counts, texts or cameras. Start must come before Face or any use of player and weapons,
 * because it fills both. Archive values outlive a single engine, so the tests that depend on them
 * set them before calling Start.
 */
#include "scenes/MissionCombat.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/ArchiveData.h"
#include "kit/EnemyAI.h"
#include "kit/EnemyHealth.h"
#include "kit/KitWorld.h"
#include "kit/LookController.h"
#include "kit/Player.h"
#include "kit/basic/BasicLookController.h"
#include "kit/basic/BasicPool.h"
#include "kit/basic/BasicWeapon.h"
#include "kit/basic/BasicWeaponSet.h"
#include "kit/basic/Blast.h"
#include "kit/basic/ProjectileExplosive.h"
#include "mission/AutoshooterJS.h"
#include "mission/Bullet.h"
#include "mission/EnemyBloodTips.h"
#include "mission/EnemyIndicator.h"
#include "mission/GameManager.h"
#include "mission/M79BulletObject.h"
#include "mission/UICrossHair.h"
#include "platform/audio/Audio.h"
#include "platform/engine/Engine.h"
#include "platform/input/TouchControls.h"
#include "platform/render/Camera.h"
#include "platform/render/Cameras.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "scenes/MissionScene.h"
#include "support/SceneFixture.h"

namespace {

using scenetests::kFrame;

// A mission of level 1 in the real scene.
class MissionCombatTest : public scenetests::MissionFixture {
 protected:
  // Each test begins with a new engine. The bullet camera test calls MakeMissionEngine again for
  // its second level, so that nothing from level 10 is left in the scene of level 20.
  MissionCombatTest() { MakeMissionEngine(); }

  // The level goes into the archive first, since neither the registration nor the load takes it as
  // an argument. One frame runs before the player is looked up.
  GameManager& Start(int level = 1) {
    ArchiveData::GetInstance().SetCurrentLevel(level);
    RegisterMissionScene(engine->GetScenes(), scenetests::ShippedContent());
    EXPECT_TRUE(engine->GetScenes().LoadSceneNow("Game"));
    engine->Tick(kFrame);
    player = engine->Get<kit::KitWorld>().FindPlayer();
    // An EXPECT and not an ASSERT: gtest's ASSERT macros return without a value, which a function
    // returning a reference can't do.
    EXPECT_NE(player, nullptr);
    weapons = dynamic_cast<kit::basic::BasicWeaponSet*>(player->weaponSet.Get());
    // Out of the fight: these tests are about what the player does.
    player->restarting = false;
    return *GameManager::Instance;
  }
  // The camera turned to face point.
  void Face(glm::vec3 point) {
    // The ASSERTs here leave Face alone, not the test that called it. The direction is measured
    // from the camera, not from the player's feet.
    platform::Camera* camera = platform::Camera::main();
    ASSERT_NE(camera, nullptr);
    auto* look = player->gameObject().GetComponentInChildren<kit::LookController>();
    ASSERT_NE(look, nullptr);
    const glm::vec3 to = point - camera->transform().Position();
    // With x before z, a yaw of 0 looks along +z and grows toward +x: an offset of (3, 0, 3) gives
    // 45 degrees.
    look->yawAngle = glm::degrees(std::atan2(to.x, to.z));
    if (auto* basic = dynamic_cast<kit::basic::BasicLookController*>(look)) {
      // Height against the flat distance, so up is positive: an offset of (3, -5, 4) has a flat
      // distance of 5 and gives -45 degrees.
      basic->pitchAngle = glm::degrees(std::atan2(to.y, std::sqrt(to.x * to.x + to.z * to.z)));
    }
    // The angles are only stored above; this frame lets the scene act on them. Callers therefore
    // spend one frame for each Face.
    engine->Tick(kFrame);
  }

  // Both pointers refer to objects of the current engine and are stale once it is replaced, until
  // Start runs again.
  kit::Player* player = nullptr;
  kit::basic::BasicWeaponSet* weapons = nullptr;
};

TEST_F(MissionCombatTest, TheSceneCarriesTheAimAidsIndicatorsAndDressedEnemies) {
  Start();
  platform::GameObject* crosshair = engine->Find("Canvas/HUD/GamePlayPanel/Crosshair");
  ASSERT_NE(crosshair, nullptr);
  UICrossHair* cross = crosshair->GetComponent<UICrossHair>();
  ASSERT_NE(cross, nullptr);
  EXPECT_EQ(cross->player.Get(), player);
  EXPECT_NE(player->gameObject().GetComponent<AutoshooterJS>(), nullptr);
  EXPECT_EQ(
      EnemyIndicator::instance.Get(),
      engine->Find("Canvas/HUD/GamePlayPanel/EnemyIndicator")->GetComponent<EnemyIndicator>());

  // The kit's zoom reaches the crosshair through the player's events.
  player->onStartZoom.Invoke();
  // The crosshair is hidden through its alpha, so zooming must bring it to 0 and leaving the zoom
  // must bring it back to 1.
  EXPECT_FLOAT_EQ(cross->m_CrosshairColor().a, 0.0f);
  player->onStopZoom.Invoke();
  EXPECT_FLOAT_EQ(cross->m_CrosshairColor().a, 1.0f);

  Run(2.2f);
  const std::vector<kit::EnemyAI*> enemies = engine->Get<kit::KitWorld>().Enemies();
  // Without an enemy the loop below would check nothing and still pass.
  ASSERT_FALSE(enemies.empty());
  for (kit::EnemyAI* enemy : enemies) {
    EXPECT_NE(enemy->gameObject().FindChild("AutoShootTarget"), nullptr);
    platform::GameObject* tips = enemy->gameObject().FindChild("BloodTips");
    ASSERT_NE(tips, nullptr);
    EXPECT_NE(tips->GetComponent<EnemyBloodTips>(), nullptr);
    // The spawn bonus raised both hit points and their start: a full bar.
    EXPECT_TRUE(tips->FindChild("Bar")->ActiveSelf());
    EXPECT_FLOAT_EQ(tips->FindChild("Bar/Fill")->GetComponent<platform::Image>()->fillAmount(),
                    1.0f);
  }
}

TEST_F(MissionCombatTest, TheGrenadeWeaponFiresLauncherRoundsFromThePool) {
  // Set before the scene loads, so the mission begins with three grenades; the one shot below must
  // leave 2 in the archive and in the HUD text alike.
  ArchiveData::GetInstance().SetGrenadeNum(3);
  GameManager& mission = Start();
  auto* pool = dynamic_cast<kit::basic::BasicPool*>(engine->Get<kit::KitWorld>().pool.Get());
  ASSERT_NE(pool, nullptr);
  ASSERT_TRUE(weapons->SelectWeapon(kit::basic::kGrenadeSlot));
  Run(1.0f);
  ASSERT_NE(weapons->CurrentBasicWeapon(), nullptr);
  // Down at the ground a few metres ahead.
  Face(player->transform().Position() + player->transform().Forward() * 6.0f);
  platform::TouchControls& touch = engine->Get<platform::TouchControls>();
  // Fire is down for a single frame, which must give a single round: the pool count is compared
  // with exactly 1.
  touch.Press("Fire");
  engine->Tick(kFrame);
  touch.Release("Fire");
  engine->Tick(kFrame);
  ASSERT_EQ(pool->CountInUse(kGrenadeRoundSlot), 1u);
  EXPECT_EQ(ArchiveData::GetInstance().GetGrenadeNum(), 2);
  EXPECT_EQ(mission.grenadeAmountText->text, "2");

  M79BulletObject* round = nullptr;
  // The pool's children can include rounds that are not in flight, so the search asks for an
  // active one as well as for the component.
  for (platform::GameObject* child : pool->gameObject().Children()) {
    if (auto* m79 = child->GetComponent<M79BulletObject>(); m79 && child->ActiveSelf()) {
      round = m79;
    }
  }
  ASSERT_NE(round, nullptr);
  // Stops at the hit, or after 180 frames so that a round that never lands fails the test instead
  // of hanging it.
  for (int i = 0; i < 180 && !round->hit; ++i) {
    engine->Tick(kFrame);
  }
  ASSERT_TRUE(round->hit);
  EXPECT_EQ(round->gameObject().GetComponent<kit::basic::ProjectileExplosive>()->Detonations(), 1);
  // The round stays out for its wait after the hit; the extra 0.2 s leaves room for the frame that
  // hands it back to the pool.
  Run(round->waitDuration + 0.2f);
  EXPECT_EQ(pool->CountInUse(kGrenadeRoundSlot), 0u);
}

// The head-shot ribbon shows for about a second at each head shot, then hides on its own.
TEST_F(MissionCombatTest, TheHeadShotRibbonHidesAfterASecond) {
  GameManager& mission = Start();
  Run(1.0f);
  platform::GameObject& ribbon = *mission.headShotText;
  // The second pass shows that the ribbon can come back after it has hidden itself. The checks
  // fall at 0.8 s and 1.1 s, on either side of one second.
  for (int shot = 0; shot < 2; ++shot) {
    mission.ShowHeadShotText();
    EXPECT_TRUE(ribbon.ActiveInHierarchy());
    Run(0.8f);
    EXPECT_TRUE(ribbon.ActiveInHierarchy());
    Run(0.3f);
    EXPECT_FALSE(ribbon.ActiveSelf());
  }
}

// The throw control (key G, the left shoulder, the on-screen grenade button) throws one grenade
// and the rifle comes back.
TEST_F(MissionCombatTest, TheThrowControlThrowsAGrenade) {
  ArchiveData::GetInstance().SetGrenadeNum(3);
  Start();
  auto* pool = dynamic_cast<kit::basic::BasicPool*>(engine->Get<kit::KitWorld>().pool.Get());
  ASSERT_NE(pool, nullptr);
  Run(1.0f);
  // Remembered to compare at the end. If the grenade were already in hand, finding the same slot
  // again would not show that the rifle came back.
  const int held = weapons->currentWeaponNumber;
  ASSERT_NE(held, kit::basic::kGrenadeSlot);
  platform::TouchControls& touch = engine->Get<platform::TouchControls>();
  // The control stays down while frames pass, until the pool reports a round in use or 180 frames
  // are over.
  touch.Press("Throw Grenade");
  bool thrown = false;
  for (int i = 0; i < 180 && !thrown; ++i) {
    engine->Tick(kFrame);
    thrown = pool->CountInUse(kGrenadeRoundSlot) == 1u;
  }
  touch.Release("Throw Grenade");
  EXPECT_TRUE(thrown);
  EXPECT_EQ(ArchiveData::GetInstance().GetGrenadeNum(), 2);
  Run(2.0f);
  EXPECT_EQ(weapons->currentWeaponNumber, held);
  EXPECT_NE(weapons->CurrentBasicWeapon(), nullptr);
}

// A blast on the ground of the mission, beside an enemy, hurts it.
TEST_F(MissionCombatTest, AGroundLevelBlastBesideAnEnemyHurtsIt) {
  Start();
  Run(2.2f);
  std::vector<kit::EnemyAI*> enemies = engine->Get<kit::KitWorld>().Enemies();
  ASSERT_FALSE(enemies.empty());
  for (const float beside : {1.0f, 1.8f, 2.7f}) {
    SCOPED_TRACE(beside);
    kit::EnemyHealth* health = nullptr;
    glm::vec3 at{0.0f};
    // The list is fetched again for each distance and the first living enemy taken, because an
    // earlier blast may have killed the one used before.
    for (kit::EnemyAI* enemy : engine->Get<kit::KitWorld>().Enemies()) {
      auto* h = enemy->gameObject().GetComponent<kit::EnemyHealth>();
      if (h && h->IsAlive()) {
        health = h;
        at = enemy->transform().Position();
        break;
      }
    }
    ASSERT_NE(health, nullptr);
    const float before = health->hitPoints;
    // The blast sits at height 0 whatever the enemy's own height, moved sideways along x by 1.0,
    // 1.8 or 2.7.
    kit::basic::Explode(*engine, {at.x + beside, 0.0f, at.z}, 5.0f, 30.0f, 0.0f,
                        &player->transform(), true);
    EXPECT_LT(health->hitPoints, before);
  }
}

TEST_F(MissionCombatTest, WithAutoShootOnTheWeaponFiresAtAnEnemyInTheLineOfFire) {
  ArchiveData::GetInstance().SetAutoShootIsOn(true);
  Start();
  Run(2.2f);
  const std::vector<kit::EnemyAI*> enemies = engine->Get<kit::KitWorld>().Enemies();
  ASSERT_FALSE(enemies.empty());
  kit::EnemyAI& enemy = *enemies.front();
  // Close by, in the open, facing its chest.
  player->transform().SetPosition(enemy.transform().Position() - glm::vec3(0.0f, 0.0f, 6.0f));
  kit::Weapon* weapon = weapons->CurrentWeapon();
  ASSERT_NE(weapon, nullptr);
  // Nothing presses Fire in this test, so a smaller magazine can come only from shots the game
  // fires by itself.
  const int before = weapon->bulletsInMagazine;
  // Aims again on each of the 30 frames, as the enemy may move between them.
  for (int i = 0; i < 30; ++i) {
    Face(enemy.transform().Position() + glm::vec3(0.0f, 1.45f, 0.0f));
  }
  EXPECT_LT(weapon->bulletsInMagazine, before);
  EXPECT_LT(enemy.gameObject().GetComponent<kit::EnemyHealth>()->hitPoints,
            enemy.gameObject().GetComponent<kit::EnemyHealth>()->initialHitPoints);
}

// The kill camera plays in slow motion for a few real seconds, whatever the distance, then time
// runs again, the player's view is back and the mission is won.
TEST_F(MissionCombatTest, TheLastKillOfLevelsTenAndTwentyGoesOutAsABoundedBulletCamera) {
  for (const int level : {10, 20}) {
    SCOPED_TRACE(level);
    MakeMissionEngine();
    GameManager& mission = Start(level);
    platform::GameObject* bullet = engine->Find("BulletCamera");
    ASSERT_NE(bullet, nullptr);
    EXPECT_FALSE(bullet->ActiveSelf());
    Run(2.2f);
    // Every enemy but the last of the mission falls as the waves bring them.
    kit::EnemyAI* lastOne = nullptr;
    for (int frame = 0; frame < 60 * 300 && !mission.activateBulletTime; ++frame) {
      // The count before the kill tells the wait below when this death has been registered.
      const int killed = mission.enemyKilled;
      for (kit::EnemyAI* enemy : engine->Get<kit::KitWorld>().Enemies()) {
        auto* health = enemy->gameObject().GetComponent<kit::EnemyHealth>();
        if (health && health->IsAlive()) {
          kit::DamageInfo kill;
          kill.amount = 100000.0f;
          health->ApplyDamage(kill);
          // One kill for each pass, so the bullet time flag is looked at again before another
          // enemy is hurt. Otherwise the last enemy could fall here too.
          break;
        }
      }
      // These are the frames that let new waves arrive, so they run even when no enemy was alive
      // to kill. At most 600 pass before the outer loop looks again.
      for (int wait = 0; wait < 600 && mission.enemyKilled == killed; ++wait) {
        engine->Tick(kFrame);
      }
    }
    ASSERT_TRUE(mission.activateBulletTime);
    // The flag can be set before the last enemy has spawned, so up to 1800 more frames are given
    // for it to appear.
    for (int frame = 0; frame < 60 * 30 && !lastOne; ++frame) {
      engine->Tick(kFrame);
      for (kit::EnemyAI* enemy : engine->Get<kit::KitWorld>().Enemies()) {
        const auto* health = enemy->gameObject().GetComponent<kit::EnemyHealth>();
        if (health && health->IsAlive()) {
          lastOne = enemy;
        }
      }
    }
    Run(1.0f);
    ASSERT_NE(lastOne, nullptr);
    kit::EnemyAI& last = *lastOne;
    // A Ref and not a plain pointer, because the enemy may be destroyed before its health is
    // looked at again.
    const platform::Ref<kit::EnemyHealth> lastHealth =
        last.gameObject().GetComponent<kit::EnemyHealth>();
    player->transform().SetPosition(last.transform().Position() - glm::vec3(0.0f, 0.0f, 8.0f));
    Face(last.transform().Position() + glm::vec3(0.0f, 1.45f, 0.0f));
    platform::TouchControls& touch = engine->Get<platform::TouchControls>();
    touch.Press("Fire");
    engine->Tick(kFrame);
    touch.Release("Fire");
    ASSERT_TRUE(bullet->ActiveSelf());
    // Taken from the real clock: at a time scale of 0.001, three real seconds are only 0.003 s of
    // game time.
    const double shot = engine->GetTime().realtimeSinceStartup;
    engine->Tick(kFrame);
    EXPECT_FLOAT_EQ(engine->GetTime().timeScale, 0.001f);
    platform::Cameras& cameras = engine->Get<platform::Cameras>();
    const Bullet* flying = bullet->GetComponent<Bullet>();
    ASSERT_NE(flying, nullptr);
    ASSERT_TRUE(flying->bulletCam);
    EXPECT_EQ(cameras.Viewing(), flying->bulletCam->GetComponent<platform::Camera>());
    EXPECT_FALSE(mission.uiCanvas->ActiveSelf());
    const platform::Ref<platform::GameObject> alive = bullet;
    // The Ref turns false when the bullet is destroyed. The limit of 10 s ends the loop if that
    // never happens, while the check below asks for 3 s.
    while (alive && engine->GetTime().realtimeSinceStartup - shot < 10.0) {
      engine->Tick(kFrame);
    }
    EXPECT_FALSE(alive);
    EXPECT_LE(engine->GetTime().realtimeSinceStartup - shot, 3.0);
    EXPECT_FLOAT_EQ(engine->GetTime().timeScale, 1.0f);
    EXPECT_EQ(cameras.Viewing(), platform::Camera::main());
    // Dead, or already gone with its ragdoll.
    EXPECT_TRUE(!lastHealth || !lastHealth->IsAlive());
    Run(6.0f);
    EXPECT_EQ(mission.CurState(), GameStatu::SUCCESS);
  }
}

}  // namespace
