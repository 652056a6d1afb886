/*
 * Fires, reloads, zooms and throws single weapons through the player's controls and checks what
 * comes of it. Tests that need other weapon data change it through Data() before Build(), then
 * take a weapon in hand and let frames pass. What a shot did is read from the recorded tracers and
 * impacts, the hits an enemy keeps, the camera and the sounds played, and the ammunition from the
 * weapon itself. The tests for thrown rounds also find the Projectile in the engine and follow it
 * until it has blown up.
 */
#include "kit/basic/BasicWeapon.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "kit/Pool.h"
#include "kit/basic/Projectile.h"
#include "kit/support/WeaponRange.h"
#include "platform/audio/Audio.h"
#include "platform/physics/Rigidbody.h"

namespace kit::basic {
namespace {

using weaponrange::FakeEnemy;
using weaponrange::kFrame;
using weaponrange::WeaponRange;

constexpr int kRifle = 1;
constexpr int kOtherRifle = 2;
constexpr int kSniper = 10;

class WeaponTest : public WeaponRange {
 protected:
  // Fires by pressing, once per fire interval, count times.
  void Shots(int count, float interval) {
    for (int i = 0; i < count; ++i) {
      Press(&Input::firePress);
      Wait(interval);
    }
  }
  // Holds fire until the magazine runs dry; the frames it took.
  int EmptyMagazine(const BasicWeapon& weapon) {
    input->fireHold = true;
    int frames = 0;
    // The limit of 10000 frames ends the loop if the weapon does not fire, so a failure shows in
    // the checks instead of hanging the run.
    while (weapon.bulletsInMagazine > 0 && frames < 10000) {
      Frame();
      ++frames;
    }
    input->fireHold = false;
    return frames;
  }
  // Counts tracers, one for each pellet and not for each pull of the trigger: a shotgun shot with
  // 8 pellets adds 8.
  [[nodiscard]] std::size_t ShotsFired() const { return effects->tracers.size(); }
};

TEST_F(WeaponTest, AnEmptyMagazineReloadsFromTheReserve) {
  Build();
  BasicWeapon& rifle = *set->CurrentBasicWeapon();
  ASSERT_EQ(rifle.weaponNumber, kRifle);
  const int magazine = rifle.magazineSize;
  const int reserve = rifle.reserveBullets;
  EXPECT_EQ(rifle.bulletsInMagazine, magazine);

  EmptyMagazine(rifle);
  EXPECT_EQ(ShotsFired(), static_cast<std::size_t>(magazine));
  EXPECT_EQ(rifle.reserveBullets, reserve);
  // The reload starts by itself, without the reload control, within one fire interval of the last
  // shot.
  Wait(rifle.fireInterval);
  EXPECT_TRUE(rifle.IsReloading());
  EXPECT_TRUE(engine.Get<platform::Audio>().WasPlayed("reload"));

  // Nothing fires while it reloads.
  input->fireHold = true;
  // Stops ten frames short of the reload time, because fire held beyond it would use up rounds
  // from the new magazine.
  Frame(static_cast<int>(rifle.Data().reloadTime / kFrame) - 10);
  input->fireHold = false;
  EXPECT_EQ(ShotsFired(), static_cast<std::size_t>(magazine));

  Wait(0.5f);
  EXPECT_FALSE(rifle.IsReloading());
  EXPECT_EQ(rifle.bulletsInMagazine, magazine);
  EXPECT_EQ(rifle.reserveBullets, reserve - magazine);
}

TEST_F(WeaponTest, AReloadTopsUpFromWhatIsLeft) {
  Build();
  BasicWeapon& rifle = *set->CurrentBasicWeapon();
  EXPECT_FALSE(rifle.StartReload());  // full already
  rifle.reserveBullets = 3;
  Shots(5, rifle.fireInterval);
  Press(&Input::reloadPress);
  EXPECT_TRUE(rifle.IsReloading());
  Wait(rifle.Data().reloadTime);
  // Five shots leave the magazine five short and the reserve of 3 fills part of the gap: a
  // magazine of 30 would go from 30 to 25 to 28.
  EXPECT_EQ(rifle.bulletsInMagazine, rifle.magazineSize - 2);
  EXPECT_EQ(rifle.reserveBullets, 0);
  EXPECT_FALSE(rifle.StartReload());  // nothing left to load
}

TEST_F(WeaponTest, PutAwayWhileReloadingLoadsNothing) {
  Build();
  BasicWeapon& rifle = *set->CurrentBasicWeapon();
  Shots(5, rifle.fireInterval);
  Press(&Input::reloadPress);
  ASSERT_TRUE(rifle.IsReloading());
  InHand(kSniper);
  // The full reload time passes while the rifle is away, so a reload that kept running would have
  // filled the magazine.
  Wait(rifle.Data().reloadTime);
  InHand(kRifle);
  EXPECT_FALSE(rifle.IsReloading());
  EXPECT_EQ(rifle.bulletsInMagazine, rifle.magazineSize - 5);
  EXPECT_EQ(rifle.reserveBullets, rifle.Data().reserve);
}

// A shotgun: pellets per shot, loaded shell by shell; a shot breaks the loading off.
TEST_F(WeaponTest, AShotgunFiresPelletsAndLoadsShellByShell) {
  // The second rifle's data is turned into a shotgun before Build(), so that the set is built with
  // these values.
  WeaponData& shotgun = Data(kOtherRifle);
  shotgun.pellets = 8;
  shotgun.magazine = 6;
  shotgun.reloadAmount = 1;
  shotgun.reloadTime = 0.5f;
  shotgun.fireInterval = 0.8f;
  // At 5 units a spread of 0.05 strays by at most 0.25, so all 8 pellets meet the target.
  shotgun.spread.base = 0.05f;
  shotgun.fireModes = {FireMode::Semi};
  FakeEnemy& target = Enemy("Target", {0.0f, weaponrange::kEyeHeight, 5.0f}, 1.0f);
  Build();
  BasicWeapon& weapon = InHand(kOtherRifle);

  Shots(1, weapon.fireInterval);
  EXPECT_EQ(ShotsFired(), 8u);
  ASSERT_EQ(target.hits.size(), 8u);
  EXPECT_FLOAT_EQ(target.hits[0].amount, static_cast<float>(shotgun.damage));
  EXPECT_EQ(weapon.bulletsInMagazine, 5);

  Shots(2, weapon.fireInterval);
  ASSERT_EQ(weapon.bulletsInMagazine, 3);
  const int reserve = weapon.reserveBullets;
  // One shell goes in per 0.5 seconds: 3, 4, 5. The magazine of 6 is not full yet, so loading goes
  // on until the shot takes it back to 4; just the two loaded shells leave the reserve.
  Press(&Input::reloadPress);
  Wait(0.5f);
  EXPECT_EQ(weapon.bulletsInMagazine, 4);
  Wait(0.5f);
  EXPECT_EQ(weapon.bulletsInMagazine, 5);
  EXPECT_TRUE(weapon.IsReloading());
  Press(&Input::firePress);
  EXPECT_EQ(weapon.bulletsInMagazine, 4);
  EXPECT_FALSE(weapon.IsReloading());
  EXPECT_EQ(weapon.reserveBullets, reserve - 2);
}

TEST_F(WeaponTest, SemiFiresOncePerPressAutomaticWhileHeld) {
  struct Case {
    const char* name;
    int weapon;
    bool toggle;  // press fire mode first
    FireMode mode;
  };
  const Case cases[] = {
      {"rifle starts automatic", kRifle, false, FireMode::Auto},
      {"rifle toggled to semi", kRifle, true, FireMode::Semi},
      {"sniper rifle has only semi", kSniper, true, FireMode::Semi},
  };
  Build();
  constexpr int kHeldFrames = 60;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BasicWeapon& weapon = InHand(c.weapon);
    // The rifle is used in two rows, so the mode is set back to the first one of its data. The 100
    // rounds keep the magazine from running dry, and a reload from starting, during the hold.
    weapon.fireMode = weapon.Data().fireModes.front();
    weapon.bulletsInMagazine = weapon.magazineSize = 100;
    if (c.toggle) {
      Press(&Input::fireModePress);
    }
    EXPECT_EQ(weapon.fireMode, c.mode);
    Wait(weapon.fireInterval);
    const std::size_t before = ShotsFired();
    Hold(&Input::firePress, &Input::fireHold, kHeldFrames);
    const std::size_t fired = ShotsFired() - before;
    if (c.mode == FireMode::Semi) {
      EXPECT_EQ(fired, 1u);
    } else {
      // One per interval, give or take the frame the interval ends in.
      const float perInterval = kHeldFrames * kFrame / weapon.fireInterval;
      EXPECT_GE(fired, static_cast<std::size_t>(perInterval) - 1);
      EXPECT_LE(fired, static_cast<std::size_t>(perInterval) + 1);
    }
    // Presses faster than the interval fire no faster.
    Wait(weapon.fireInterval);
    const std::size_t pressed = ShotsFired();
    Press(&Input::firePress);
    Press(&Input::firePress);
    EXPECT_EQ(ShotsFired() - pressed, 1u);
  }
}

class ZoomTest : public WeaponTest, public ::testing::WithParamInterface<bool> {};

// With an aim receiver the zoom goes through it; without, onto the camera.
TEST_P(ZoomTest, ZoomStepsThroughTheMagnificationsAndOut) {
  const bool throughLook = GetParam();
  Build(throughLook);
  BasicWeapon& sniper = InHand(kSniper);
  const float out = camera->fieldOfView;
  EXPECT_EQ(set->defaultFieldOfView, out);
  const std::vector<float>& steps = sniper.Data().zoomFov;
  ASSERT_GE(steps.size(), 2u);
  for (std::size_t step = 0; step < steps.size(); ++step) {
    Press(&Input::zoomPress);
    EXPECT_EQ(sniper.ZoomStep(), static_cast<int>(step) + 1);
    EXPECT_EQ(camera->fieldOfView, steps[step]);
  }
  Press(&Input::zoomPress);
  EXPECT_FALSE(sniper.IsZoomed());
  EXPECT_EQ(camera->fieldOfView, out);
  // Putting it away zooms out.
  Press(&Input::zoomPress);
  InHand(kRifle);
  EXPECT_FALSE(sniper.IsZoomed());
  EXPECT_EQ(camera->fieldOfView, out);
  if (throughLook) {
    // The receiver is told of each change: one per step, one for zooming out, one for zooming in
    // again and one for putting the weapon away. With two steps that makes 5.
    EXPECT_EQ(look->fieldsOfView.size(), steps.size() + 3);
  }
}

INSTANTIATE_TEST_SUITE_P(LookOrCamera, ZoomTest, ::testing::Bool());

TEST_F(WeaponTest, AShotHitsTheFirstColliderOnly) {
  struct Case {
    int weapon;
    bool sniper;
  };
  for (const Case c : {Case{kRifle, false}, Case{kSniper, true}}) {
    // Without spread the shots go straight along z, where both enemies stand in line, so which one
    // is hit depends on their order alone.
    Data(c.weapon).spread.base = 0;
  }
  const glm::vec3 eye(0.0f, weaponrange::kEyeHeight, 0.0f);
  FakeEnemy& near = Enemy("Near", eye + glm::vec3(0.0f, 0.0f, 10.0f));
  FakeEnemy& far = Enemy("Far", eye + glm::vec3(0.0f, 0.0f, 20.0f));
  Build();
  for (const Case c : {Case{kRifle, false}, Case{kSniper, true}}) {
    SCOPED_TRACE(c.weapon);
    BasicWeapon& weapon = InHand(c.weapon);
    near.hits.clear();
    Press(&Input::firePress);
    ASSERT_EQ(near.hits.size(), 1u);
    EXPECT_TRUE(far.hits.empty());
    const DamageInfo& hit = near.hits[0];
    EXPECT_FLOAT_EQ(hit.amount, static_cast<float>(weapon.damage));
    EXPECT_TRUE(hit.byPlayer);
    EXPECT_FALSE(hit.explosion);
    EXPECT_EQ(hit.sniper, c.sniper);
    EXPECT_EQ(hit.attacker.Get(), &player->transform());
    EXPECT_EQ(hit.attackerPosition, eye);
    EXPECT_NEAR(hit.attackDirection.z, 1.0f, 1e-5f);
    EXPECT_FLOAT_EQ(hit.bodyForce, weapon.Data().bodyForce);
    ASSERT_FALSE(effects->impacts.empty());
    EXPECT_EQ(effects->impacts.back().Get(), near.gameObject().GetComponent<platform::Collider>());
  }
  EXPECT_EQ(player->hitMarkers, 2);

  // A wall in front takes the next shot; no hit marker for scenery.
  platform::GameObject& wall = Wall(eye + glm::vec3(0.0f, 0.0f, 5.0f), {2.0f, 2.0f, 0.2f});
  near.hits.clear();
  Wait(2.0f);
  Press(&Input::firePress);
  EXPECT_TRUE(near.hits.empty());
  EXPECT_EQ(effects->impacts.back().Get(), wall.GetComponent<platform::Collider>());
  EXPECT_EQ(player->hitMarkers, 2);
}

TEST_F(WeaponTest, ARoundPushesALooseBody) {
  Data(kRifle).spread.base = 0;
  const glm::vec3 eye(0.0f, weaponrange::kEyeHeight, 0.0f);
  platform::GameObject& crate = Wall(eye + glm::vec3(0.0f, 0.0f, 6.0f), glm::vec3(1.0f));
  auto& body = crate.AddComponent<platform::Rigidbody>();
  body.useGravity = false;
  Build();
  Press(&Input::firePress);
  EXPECT_GT(body.velocity.z, 0.0f);
}

TEST_F(WeaponTest, SpreadGrowsWhileMovingAndShrinksCrouchedAndZoomed) {
  Build();
  BasicWeapon& sniper = InHand(kSniper);
  const SpreadData& data = sniper.Data().spread;
  struct Case {
    const char* name;
    float moveX, moveY;
    bool crouched, zoomed;
    float factor;
  };
  // The factors multiply. With, say, move 0.5, crouch 0.6 and zoom 0.2, walking gives 1.5, half
  // speed 1.25, and all three together 1.5 * 0.6 * 0.2 = 0.18. The diagonal input (1, 1) is longer
  // than 1 but counts as 1.
  const Case cases[] = {
      {"still", 0, 0, false, false, 1.0f},
      {"walking", 0, 1, false, false, 1.0f + data.move},
      {"half speed", 0.5f, 0, false, false, 1.0f + data.move * 0.5f},
      {"diagonal counts once", 1, 1, false, false, 1.0f + data.move},
      {"crouched", 0, 0, true, false, data.crouch},
      {"zoomed", 0, 0, false, true, data.zoom},
      {"crouched and zoomed while walking", 0, 1, true, true,
       (1.0f + data.move) * data.crouch * data.zoom},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    input->moveX = c.moveX;
    input->moveY = c.moveY;
    mover->crouched = c.crouched;
    // Steps the zoom just when the state differs: between the two zoomed rows another step would
    // move on to the next magnification or out.
    if (sniper.IsZoomed() != c.zoomed) {
      sniper.StepZoom();
    }
    if (!c.zoomed) {
      sniper.ZoomOut();
    }
    // No frame runs in between, so the spread has to be worked out from the controls and the
    // stance at the moment of the call.
    EXPECT_NEAR(sniper.CurrentSpread(), sniper.spread * c.factor, 1e-7f);
  }
}

// The rays themselves stray within the cone, wider while moving.
TEST_F(WeaponTest, ShotsStrayWithinTheCurrentSpread) {
  Build();
  BasicWeapon& rifle = *set->CurrentBasicWeapon();
  rifle.magazineSize = rifle.bulletsInMagazine = 1000;
  const auto widest = [&](float moveY) {
    input->moveY = moveY;
    const float cone = rifle.CurrentSpread();
    effects->tracers.clear();
    input->fireHold = true;
    Frame(300);
    input->fireHold = false;
    float most = 0.0f;
    for (const auto& shot : effects->tracers) {
      const glm::vec3 d = shot.direction;
      // Sideways distance per unit forward, the same measure as the spread: a direction of (0.03,
      // 0.04, 1) is 0.05 off.
      const float off = glm::length(glm::vec2(d.x, d.y)) / d.z;
      EXPECT_LE(off, cone * 1.0001f);
      most = std::max(most, off);
    }
    EXPECT_GT(effects->tracers.size(), 20u);
    return most;
  };
  const float still = widest(0.0f);
  const float moving = widest(1.0f);
  // Goes past what a standing shot can reach, which shows that the wider cone is used for the rays
  // and not just reported.
  EXPECT_GT(moving, rifle.spread * 1.05f);
  EXPECT_LE(still, rifle.spread * 1.0001f);
}

TEST_F(WeaponTest, AShotKicksTheLookAndSounds) {
  Build();
  BasicWeapon& sniper = InHand(kSniper);
  Press(&Input::firePress);
  EXPECT_FLOAT_EQ(look->pitch, sniper.Data().recoil.pitch);
  EXPECT_LE(std::abs(look->yawAngle), sniper.Data().recoil.yaw);
  EXPECT_TRUE(engine.Get<platform::Audio>().WasPlayed(sniper.Data().fireSound));
}

class GrenadeTest : public WeaponTest {
 protected:
  static constexpr float kWallZ = 3.0f;

  // A floor at height 0 and a wall across the throw.
  void Yard() {
    // Centred at -0.5 with a height of 1, the floor has its top at 0; the wall, 0.2 thick, has its
    // near face at 2.9.
    Wall({0.0f, -0.5f, 0.0f}, {100.0f, 1.0f, 100.0f});
    Wall({0.0f, 2.0f, kWallZ}, {20.0f, 4.0f, 0.2f});
  }
  Projectile* Round() const { return engine.FindObjectOfType<Projectile>(); }
};

TEST_F(GrenadeTest, AGrenadeFliesBouncesAndBlowsUpOnItsFuse) {
  Yard();
  FakeEnemy& near = Enemy("Near", {3.0f, 0.5f, 1.0f});
  FakeEnemy& sheltered = Enemy("Sheltered", {0.0f, 0.5f, kWallZ + 2.0f});
  Build();
  BasicWeapon& grenade = InHand(kGrenadeSlot);
  const int reserve = grenade.reserveBullets;
  Press(&Input::firePress);
  EXPECT_EQ(grenade.reserveBullets, reserve - 1);
  Frame();
  Projectile* round = Round();
  ASSERT_NE(round, nullptr);
  const float fuse = grenade.Data().projectile->fuse;
  Wait(0.1f);
  EXPECT_TRUE(round->InFlight());
  EXPECT_GT(round->transform().Position().z, 1.0f);
  EXPECT_LT(round->Velocity().y, grenade.Data().projectile->speed);

  // Together with the waits above this ends about 0.3 seconds before the fuse does, and the 0.5
  // seconds waited further down end about 0.2 after it: for a fuse of 3 seconds, 2.7 and 3.2.
  Wait(fuse - 0.4f);
  ASSERT_TRUE(round->InFlight());
  // It met the wall, came back and lies on the floor on the thrower's side.
  const glm::vec3 rest = round->transform().Position();
  EXPECT_LT(rest.z, kWallZ);
  EXPECT_LT(rest.y, grenade.Data().projectile->radius + 0.05f);
  EXPECT_TRUE(near.hits.empty());
  // The pin and the launcher's report as it left, a knock from the wall where it bounced.
  const platform::Audio& audio = engine.Get<platform::Audio>();
  EXPECT_TRUE(audio.WasPlayed(grenade.Data().fireSound));
  ASSERT_FALSE(grenade.Data().projectile->launchSound.empty());
  EXPECT_TRUE(audio.WasPlayed(grenade.Data().projectile->launchSound));
  const auto bounce =
      std::find_if(audio.Played().begin(), audio.Played().end(),
                   [&](const auto& p) { return p.clip == grenade.Data().projectile->bounceSound; });
  ASSERT_NE(bounce, audio.Played().end());
  EXPECT_GT(bounce->placement.position.z, kWallZ - 1.0f) << "heard from the wall it struck";

  Wait(0.5f);
  EXPECT_TRUE(round->Detonated());
  const BlastData& blast = *grenade.Data().blast;
  // Taken from where the round lay to the enemy's surface, 0.5 from its centre. The damage falls
  // off evenly: with 100 damage, radius 5 and distance 2 it is 60.
  const float distance = glm::length(near.transform().Position() - rest) - 0.5f;
  ASSERT_EQ(near.hits.size(), 1u);
  EXPECT_TRUE(near.hits[0].explosion);
  EXPECT_NEAR(near.hits[0].amount, blast.damage * (1.0f - distance / blast.radius), 1.0f);
  EXPECT_TRUE(sheltered.hits.empty());
  EXPECT_TRUE(engine.Get<platform::Audio>().WasPlayed(blast.sound));

  // The round stays for this time after the blast and is then gone, so the pointer taken earlier
  // must not be used from here on.
  Wait(Projectile::kLingerSeconds);
  EXPECT_EQ(Round(), nullptr);
}

TEST_F(GrenadeTest, AnImpactRoundStopsAtAThinWallItWouldCrossInOneStep) {
  WeaponData& launcher = Data(kGrenadeSlot);
  launcher.projectile->impact = true;
  // With a fuse of 0 and impact set, the round flies until it strikes something and does not blow
  // up at once.
  launcher.projectile->fuse = 0.0f;
  launcher.projectile->lift = 0.0f;
  launcher.projectile->speed = 200.0f;
  // The enemy behind stands 1 unit past the wall, inside this radius, so the wall has to be what
  // keeps the blast from it.
  launcher.blast->radius = 2.0f;
  // Thinner than a fixed step of its flight.
  platform::GameObject& wall = Wall({0.0f, weaponrange::kEyeHeight, 10.0f}, {4.0f, 4.0f, 0.02f});
  FakeEnemy& behind = Enemy("Behind", {0.0f, weaponrange::kEyeHeight, 11.0f});
  Build();
  InHand(kGrenadeSlot);
  Press(&Input::firePress);
  // At 200 units a second the wall is reached in about 0.05 seconds; the check comes while the
  // spent round still lingers.
  Wait(0.5f);
  Projectile* round = Round();
  ASSERT_NE(round, nullptr);
  EXPECT_TRUE(round->Detonated());
  EXPECT_LT(round->transform().Position().z, 10.0f);
  EXPECT_TRUE(behind.hits.empty());
  ASSERT_FALSE(effects->impacts.empty());
  EXPECT_EQ(effects->impacts.back().Get(), wall.GetComponent<platform::Collider>());
}

TEST_F(GrenadeTest, AnImpactRoundStrikesAnEnemyThenBlasts) {
  WeaponData& launcher = Data(kGrenadeSlot);
  // The direct hit does the weapon's own damage and comes before the blast, so the first of the
  // two hits has to be the one of 40.
  launcher.damage = 40;
  launcher.projectile->impact = true;
  launcher.projectile->lift = 0.0f;
  FakeEnemy& enemy = Enemy("Enemy", {0.0f, weaponrange::kEyeHeight, 6.0f});
  Build();
  InHand(kGrenadeSlot);
  Press(&Input::firePress);
  Wait(1.0f);
  ASSERT_EQ(enemy.hits.size(), 2u);
  EXPECT_FALSE(enemy.hits[0].explosion);
  EXPECT_FLOAT_EQ(enemy.hits[0].amount, 40.0f);
  EXPECT_TRUE(enemy.hits[1].explosion);
}

// A pool that hands out its one round for slot kSlot.
class OneRoundPool : public Pool {
 public:
  static constexpr std::size_t kSlot = 3;
  platform::Ref<platform::GameObject> round;
  int taken = 0;
  int recycled = 0;

  platform::GameObject* Take(std::size_t slot) override {
    if (slot != kSlot || !round) {
      return nullptr;
    }
    ++taken;
    round->SetActive(true);
    return round.Get();
  }
  void Recycle(std::size_t slot, platform::GameObject& object) override {
    // Counts just the pool's own round coming back to its slot, so a wrong slot or object shows in
    // the count; the object is switched off either way.
    if (slot == kSlot && &object == round.Get()) {
      ++recycled;
    }
    object.SetActive(false);
  }
};

TEST_F(GrenadeTest, AGrenadeComesFromThePoolAndGoesBack) {
  Data(kGrenadeSlot).projectile->poolSlot = static_cast<int>(OneRoundPool::kSlot);
  Yard();
  auto& pool = engine.CreateGameObject("Pool").AddComponent<OneRoundPool>();
  platform::GameObject& round = engine.CreateGameObject("Round", &pool.gameObject());
  round.SetActive(false);
  pool.round = round;
  engine.Get<KitWorld>().pool = pool;
  Build();
  BasicWeapon& grenade = InHand(kGrenadeSlot);
  Press(&Input::firePress);
  EXPECT_EQ(pool.taken, 1);
  // Covers the whole life of the round: fuse, lingering and a margin of 0.1 seconds.
  Wait(grenade.Data().projectile->fuse + Projectile::kLingerSeconds + 0.1f);
  EXPECT_EQ(pool.recycled, 1);
  EXPECT_FALSE(round.ActiveSelf());
}

}  // namespace
}  // namespace kit::basic
