/*
 * Checks three flying or timed objects against fakes of the kit. The M79 round goes under the pool
 * when shown, looks ahead each frame, and on a hit damages what it struck, sets off its explosive
 * and later returns to its pool slot. The Bullet slows game time, flies to a target, kills the
 * first living enemy it touches, then restores time and the weapon camera before it is destroyed.
 * Because game time almost stands still meanwhile, the Bullet tests measure real time through
 * RunUntil. The last test covers an object that hides itself a second after being shown.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "core/Layers.h"
#include "kit/Damageable.h"
#include "kit/Effects.h"
#include "kit/EnemyAI.h"
#include "kit/EnemyHealth.h"
#include "kit/HitZone.h"
#include "kit/KitWorld.h"
#include "kit/Mover.h"
#include "kit/Player.h"
#include "kit/Pool.h"
#include "mission/Bullet.h"
#include "mission/DestroyAfterTime.h"
#include "mission/M79BulletObject.h"
#include "platform/audio/Audio.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/Camera.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
// The pool slot the round must name when it gives itself back.
constexpr std::size_t kSlot = 18;

class FakePool : public kit::Pool {
 public:
  std::vector<std::size_t> recycled;
  platform::GameObject* Take(std::size_t) override { return nullptr; }
  // Deactivates the object as well as noting the slot, so a test can hand the round out again with
  // SetActive(true).
  void Recycle(std::size_t slot, platform::GameObject& object) override {
    recycled.push_back(slot);
    object.SetActive(false);
  }
};

class FakeEffects : public kit::Effects {
 public:
  // Refs, so an entry does not dangle if its collider is destroyed. The melee list runs parallel,
  // with melee[i] belonging to impacts[i].
  std::vector<platform::Ref<platform::Collider>> impacts;
  std::vector<bool> melee;
  void Tracer(glm::vec3, glm::vec3, float, float, bool) override {}
  void Impact(platform::Collider* collider, glm::vec3, bool, bool isMelee, glm::vec3) override {
    impacts.emplace_back(collider);
    melee.push_back(isMelee);
  }
};

class FakePlayer : public kit::Player {
 public:
  int hitMarkers = 0;
  void ApplyDamage(float amount, platform::Transform*, bool) override { hitPoints -= amount; }
  // Stands for the hit marker; the tests expect one call for each hit that does direct damage and
  // none otherwise.
  void UpdateHitTime() override { ++hitMarkers; }
  void StartSlowMotion(float) override {}
};

// The round's own explosive: goes off once its hit points run out, once per showing.
class FakeExplosive : public kit::ExplosiveObject {
 public:
  int detonations = 0;
  // Refilled on each showing, which lets a reused round go off again.
  void OnEnable() override { hitPoints = 20.0f; }
  void ApplyDamage(float amount) override {
    // Damage after the end is ignored: two blows of 15 take 20 to 5 and then to -10, which counts
    // one detonation, and a third changes nothing.
    if (hitPoints <= 0.0f) {
      return;
    }
    hitPoints -= amount;
    if (hitPoints <= 0.0f) {
      ++detonations;
    }
  }
};

class FakeAI : public kit::EnemyAI {};

class FakeHealth : public kit::EnemyHealth {
 public:
  std::vector<kit::DamageInfo> hits;
  std::vector<glm::vec3> ragdolls;
  // Ordinary damage and ragdoll deaths are kept in separate lists, because the round deals the
  // first and the Bullet the second.
  void ApplyDamage(const kit::DamageInfo& hit) override {
    hits.push_back(hit);
    hitPoints -= hit.amount;
  }
  void RagdollDeath(platform::Rigidbody*, glm::vec3 force) override {
    ragdolls.push_back(force);
    // Marks the enemy as fallen, so it is no longer a living target for a later touch.
    hitPoints = 0.0f;
  }
};

class FakeZone : public kit::HitZone {
 public:
  std::vector<kit::DamageInfo> hits;
  // Records the hit without passing it on to the enemy, so a test can tell a zone hit from a body
  // hit.
  void ApplyDamage(const kit::DamageInfo& hit) override { hits.push_back(hit); }
};

class FakeReceiver : public kit::Mine {
 public:
  std::vector<float> amounts;
  void ApplyDamage(float amount) override { amounts.push_back(amount); }
};

// Same recording as the mine but a different kit base, which lets the cases check that the kind of
// receiver has to match the layer.
class FakeBreakable : public kit::BreakableObject {
 public:
  std::vector<float> amounts;
  void ApplyDamage(float amount) override { amounts.push_back(amount); }
};

// A player at the origin with its body capsule and effects, the kit pool, and a round flying
// along +z from in front of the player's eyes.
class M79Test : public ::testing::Test {
 protected:
  M79Test() {
    platform::GameObject& body = engine.CreateGameObject("Player");
    body.SetLayer(kLayerPlayer);
    capsule = &body.AddComponent<platform::CapsuleCollider>();
    capsule->SetRadius(0.4f);
    capsule->SetHeight(1.8f);
    // Centred at 0.9 with height 1.8, the capsule stands on the ground from y 0 to 1.8.
    capsule->SetCenter({0.0f, 0.9f, 0.0f});
    player = &body.AddComponent<FakePlayer>();
    auto& mover = body.AddComponent<kit::Mover>();
    // Links the player to its own capsule, so the body can be told apart from other colliders.
    mover.bodyCapsule = capsule;
    player->mover = &mover;
    effects = &body.AddComponent<FakeEffects>();
    player->effects = effects;
    platform::GameObject& eye = engine.CreateGameObject("MainCamera", &body);
    eye.SetTag(platform::Camera::kMainCameraTag);
    eye.transform.SetLocalPosition({0.0f, 1.6f, 0.0f});
    eye.AddComponent<platform::Camera>();

    pool = &engine.CreateGameObject("Pool").AddComponent<FakePool>();
    // Must be in place before the round is activated below, as the round puts itself under this
    // pool when shown.
    engine.Get<kit::KitWorld>().pool = pool;

    platform::GameObject& object = engine.CreateGameObject("Round");
    object.SetActive(false);
    object.transform.SetPosition({0.0f, 1.6f, 1.0f});
    roundBody = &object.AddComponent<platform::Rigidbody>();
    // With no gravity and no starting velocity, the direction a test sets by hand is not bent
    // before the ray is cast.
    roundBody->useGravity = false;
    explosive = &object.AddComponent<FakeExplosive>();
    round = &object.AddComponent<M79BulletObject>();
    // The player and never-blocking layers are included on purpose: the ray does find them, and it
    // is the round that must decide not to stop.
    round->rayMask = platform::LayerBit(kLayerScenery) | platform::LayerBit(kLayerBreakable) |
                     platform::LayerBit(kLayerEnemy) | platform::LayerBit(kLayerPlayer) |
                     platform::LayerBit(kLayerNeverBlocks);
    object.SetActive(true);
  }

  void Frame(int frames = 1) {
    for (int i = 0; i < frames; ++i) {
      engine.Tick(kFrame);
    }
  }
  // Aims the round along direction and runs a frame.
  void FlyAlong(glm::vec3 direction) {
    // Direction must not be zero, since LookAt needs a point away from the round itself.
    round->transform().LookAt(round->transform().Position() + direction);
    Frame();
  }

  platform::GameObject& Block(const char* name, int layer, glm::vec3 position) {
    platform::GameObject& object = engine.CreateGameObject(name);
    object.SetLayer(layer);
    object.transform.SetPosition(position);
    // Half a unit deep, so a block at z 2 has its face at 1.75, which is 0.75 ahead of a round
    // waiting at z 1.
    object.AddComponent<platform::BoxCollider>().SetSize({2.0f, 2.0f, 0.5f});
    return object;
  }
  // An enemy root on the enemy layer with its health and brain, and a head zone under it.
  FakeHealth& Enemy(glm::vec3 position, bool alive = true) {
    platform::GameObject& root = engine.CreateGameObject("Enemy");
    root.SetLayer(kLayerEnemy);
    root.transform.SetPosition(position);
    root.AddComponent<platform::SphereCollider>().SetRadius(0.5f);
    FakeHealth& health = root.AddComponent<FakeHealth>();
    // An enabled brain is what marks an enemy as living to the round; the hit points stay the same
    // in both cases.
    root.AddComponent<FakeAI>().SetEnabled(alive);
    return health;
  }

  platform::Engine engine;
  platform::CapsuleCollider* capsule = nullptr;
  FakePlayer* player = nullptr;
  FakeEffects* effects = nullptr;
  FakePool* pool = nullptr;
  platform::Rigidbody* roundBody = nullptr;
  FakeExplosive* explosive = nullptr;
  M79BulletObject* round = nullptr;
};

TEST_F(M79Test, WhenShownItWaitsUnderThePoolAtZeroScale) {
  EXPECT_EQ(round->gameObject().Parent(), &pool->gameObject());
  EXPECT_EQ(round->transform().LocalScale(), glm::vec3(0.0f));
  EXPECT_FALSE(round->hit);
}

TEST_F(M79Test, ThePlayersCapsuleAndAnotherRoundDoNotStopIt) {
  // Looking back at the player's body.
  FlyAlong({0.0f, -0.3f, -1.0f});
  // From y 1.6 at z 1 the line drops to about 1.4 at z 0.4, where the capsule's side is. So the
  // ray does find the body, and the next check shows the round ignores it.
  EXPECT_TRUE(round->arrowRayHit.has_value());
  EXPECT_FALSE(round->hit);

  platform::GameObject& other = Block("OtherRound", kLayerNeverBlocks, {0.0f, 1.6f, 2.0f});
  other.AddComponent<M79BulletObject>();
  // Shown, a round shrinks to nothing under the pool: this one is put back in the way.
  other.transform.SetLocalScale(glm::vec3(1.0f));
  other.transform.SetPosition({0.0f, 1.6f, 2.0f});
  FlyAlong({0.0f, 0.0f, 1.0f});
  EXPECT_EQ(round->arrowRayHit->gameObject(), &other);
  EXPECT_FALSE(round->hit);
  EXPECT_EQ(explosive->detonations, 0);
}

TEST_F(M79Test, ALivingEnemyTakesTheDirectHitThenTheRoundExplodes) {
  FakeHealth& enemy = Enemy({0.0f, 1.6f, 2.0f});
  platform::GameObject& head = engine.CreateGameObject("Head", &enemy.gameObject());
  head.SetLayer(kLayerEnemy);
  // Puts the head at world z 2 - 0.8 = 1.2, spanning 1.0 to 1.4, in front of the body sphere that
  // begins at 1.5.
  head.transform.SetLocalPosition({0.0f, 0.0f, -0.8f});
  head.AddComponent<platform::SphereCollider>().SetRadius(0.2f);
  FakeZone& zone = head.AddComponent<FakeZone>();
  zone.enemy = enemy.gameObject().GetComponent<kit::EnemyAI>();

  FlyAlong({0.0f, 0.0f, 1.0f});
  ASSERT_TRUE(round->hit);
  EXPECT_EQ(round->hitCol.Get(), head.GetComponent<platform::Collider>());
  // The head zone carries no health of its own: only the zone takes the hit.
  EXPECT_TRUE(enemy.hits.empty());
  ASSERT_EQ(zone.hits.size(), 1u);
  const kit::DamageInfo& hit = zone.hits[0];
  EXPECT_FLOAT_EQ(hit.amount, 50.0f);
  EXPECT_TRUE(hit.byPlayer);
  EXPECT_FALSE(hit.explosion);
  EXPECT_FALSE(hit.sniper);
  // The attacker's place is the camera at z 0, not the round, which waits at z 1.
  EXPECT_EQ(hit.attackerPosition, glm::vec3(0.0f, 1.6f, 0.0f)) << "the main camera";
  EXPECT_EQ(player->hitMarkers, 1);
  // 0.15 from the head's origin towards where it struck.
  EXPECT_NEAR(glm::distance(round->transform().Position(), head.transform.Position()), 0.15f,
              1e-4f);
  // The distance alone would also allow the far side; this puts the round on the near one, at
  // about z 1.05.
  EXPECT_LT(round->transform().Position().z, head.transform.Position().z);
  EXPECT_EQ(explosive->detonations, 1);
  ASSERT_EQ(effects->impacts.size(), 1u);
  EXPECT_TRUE(effects->melee[0]);

  // The body itself, struck directly, takes the hit.
  round->gameObject().SetActive(false);
  round->gameObject().SetActive(true);
  // At x 0.3 the line misses the head, whose radius is 0.2, but still meets the body, whose radius
  // is 0.5.
  round->transform().SetPosition({0.3f, 1.6f, 1.0f});
  FlyAlong({0.0f, 0.0f, 1.0f});
  ASSERT_EQ(enemy.hits.size(), 1u);
  EXPECT_EQ(player->hitMarkers, 2);
}

// The alive flag is read for rows on the enemy layer and the receiver for the others; each is
// ignored elsewhere.
struct StruckCase {
  const char* name;
  int layer;
  bool alive;
  const char* receiver;  // "", "mine", "breakable"
  bool damaged;
};
void PrintTo(const StruckCase& c, std::ostream* out) { *out << c.name; }

// Adds parameters to the plain M79Test fixture, which the TEST_F cases go on using as it is.
class M79Struck : public M79Test, public ::testing::WithParamInterface<StruckCase> {};

TEST_P(M79Struck, DealsDirectDamageByLayerAndAlwaysExplodes) {
  const StruckCase& c = GetParam();
  // Points into a component the engine owns, and stays null in rows without a receiver, where the
  // hit marker alone shows whether damage was done.
  std::vector<float>* amounts = nullptr;
  const FakeHealth* enemy = nullptr;
  if (c.layer == kLayerEnemy) {
    enemy = &Enemy({0.0f, 1.6f, 2.0f}, c.alive);
  } else {
    platform::GameObject& block = Block("Block", c.layer, {0.0f, 1.6f, 2.0f});
    if (std::string(c.receiver) == "mine") {
      amounts = &block.AddComponent<FakeReceiver>().amounts;
    }
    if (std::string(c.receiver) == "breakable") {
      amounts = &block.AddComponent<FakeBreakable>().amounts;
    }
  }
  FlyAlong({0.0f, 0.0f, 1.0f});
  // Holds in every row, dead enemies included: a target that takes no damage still stops the round
  // and sets it off.
  ASSERT_TRUE(round->hit);
  EXPECT_EQ(explosive->detonations, 1);
  EXPECT_EQ(player->hitMarkers, c.damaged ? 1 : 0);
  if (enemy) {
    EXPECT_EQ(enemy->hits.size(), c.damaged ? 1u : 0u);
  }
  if (amounts) {
    EXPECT_EQ(*amounts, c.damaged ? std::vector<float>{50.0f} : std::vector<float>{});
  }
}

// The pairs matter. A mine counts on the scenery layer but not on the breakable one. On the
// never-blocking layer a block does stop the round, unlike OtherRound in the earlier test, which
// carries the round's component.
INSTANTIATE_TEST_SUITE_P(
    Cases, M79Struck,
    ::testing::Values(StruckCase{"LivingEnemy", kLayerEnemy, true, "", true},
                      StruckCase{"DeadEnemy", kLayerEnemy, false, "", false},
                      StruckCase{"BareScenery", kLayerScenery, true, "", false},
                      StruckCase{"MineInTheScenery", kLayerScenery, true, "mine", true},
                      StruckCase{"BreakableScenery", kLayerBreakable, true, "breakable", true},
                      StruckCase{"MineOnTheBreakableLayer", kLayerBreakable, true, "mine", false},
                      StruckCase{"AnotherLayer", kLayerNeverBlocks, true, "breakable", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(M79Test, ItExplodesOncePerFlightAndGoesBackToItsSlotAfterTheWait) {
  Block("Wall", kLayerScenery, {0.0f, 1.6f, 2.0f});
  FlyAlong({0.0f, 0.0f, 1.0f});
  ASSERT_TRUE(round->hit);
  const float struckAt = round->hitTime;
  Frame(30);
  // A second strike on a round that has already hit must leave the detonations, the impacts and
  // hitTime as they were.
  round->HitTarget();
  EXPECT_EQ(explosive->detonations, 1);
  EXPECT_EQ(effects->impacts.size(), 1u);
  EXPECT_FLOAT_EQ(round->hitTime, struckAt);

  // Taken out of the pool by hand, so that finding it there at the end proves the round put itself
  // back.
  round->gameObject().SetParent(nullptr);
  // Stops about a frame short of the deadline, where nothing may be recycled yet; the two frames
  // after the check carry time past it.
  while (engine.GetTime().time <= struckAt + round->waitDuration - kFrame) {
    Frame();
  }
  EXPECT_TRUE(pool->recycled.empty());
  Frame(2);
  EXPECT_EQ(pool->recycled, std::vector<std::size_t>{kSlot});
  EXPECT_EQ(round->gameObject().Parent(), &pool->gameObject());

  // Handed out again, it flies afresh.
  round->gameObject().SetActive(true);
  EXPECT_FALSE(round->hit);
  FlyAlong({0.0f, 0.0f, 1.0f});
  EXPECT_TRUE(round->hit);
  EXPECT_EQ(explosive->detonations, 2);
}

TEST_F(M79Test, ItTurnsAlongItsFlight) {
  // Climbs at 45 degrees, away from the round's starting direction. A dot product of 1 between
  // unit vectors means they point the same way.
  roundBody->velocity = {0.0f, 5.0f, 5.0f};
  Frame();
  EXPECT_NEAR(glm::dot(round->transform().Forward(), glm::normalize(roundBody->velocity)), 1.0f,
              1e-4f);
}

// --- The bullet camera ---------------------------------------------------------------------

class BulletTest : public ::testing::Test {
 protected:
  BulletTest() {
    platform::Audio& audio = engine.Get<platform::Audio>();
    fireClip = &audio.AddClip("bullet_fire", 0.5f);
    hitClip = &audio.AddClip("bullet_hit", 0.5f);
    platform::GameObject& weaponCamObject = engine.CreateGameObject("WeaponCamera");
    // Shoot never hands this camera to the bullet, so the tag is how it can be found.
    weaponCamObject.SetTag(platform::Camera::kWeaponCamTag);
    weaponCam = &weaponCamObject.AddComponent<platform::Camera>();
    target = &engine.CreateGameObject("Target").transform;
    target->SetPosition({0.0f, 0.0f, 30.0f});
  }

  FakeHealth& Enemy(const char* name, glm::vec3 position) {
    platform::GameObject& object = engine.CreateGameObject(name);
    object.SetLayer(kLayerEnemy);
    object.transform.SetPosition(position);
    object.AddComponent<platform::SphereCollider>().SetRadius(0.4f);
    return object.AddComponent<FakeHealth>();
  }

  Bullet& Shoot() {
    platform::GameObject& object = engine.CreateGameObject("Bullet");
    // Wired while inactive, so the bullet wakes with its target, clips and camera set;
    // SetActive(true) below sends it off from the origin.
    object.SetActive(false);
    auto& body = object.AddComponent<platform::Rigidbody>();
    body.useGravity = false;
    object.AddComponent<platform::BoxCollider>().SetSize({0.05f, 0.05f, 0.3f});
    // Keeps the source silent by itself, so any fire sound in the log was asked for by the bullet.
    object.AddComponent<platform::AudioSource>().playOnAwake = false;
    Bullet& bullet = object.AddComponent<Bullet>();
    bullet.bulletBody = &engine.CreateGameObject("Body", &object);
    platform::GameObject& cam = engine.CreateGameObject("BulletCam", &object);
    // Starts off, so seeing it on after the first frame shows that the bullet switched it on.
    cam.SetActive(false);
    bullet.bulletCam = &cam;
    bullet.hitTransfrom = target;
    bullet.fire = fireClip;
    bullet.hit = hitClip;
    object.SetActive(true);
    return bullet;
  }

  // Frames of real time until done() or seconds have passed; the real seconds it took.
  template <class Done>
  double RunUntil(Done done, double seconds) {
    const double start = engine.GetTime().realtimeSinceStartup;
    while (!done() && engine.GetTime().realtimeSinceStartup - start < seconds) {
      engine.Tick(kFrame);
    }
    return engine.GetTime().realtimeSinceStartup - start;
  }

  platform::Engine engine;
  const platform::AudioClip* fireClip = nullptr;
  const platform::AudioClip* hitClip = nullptr;
  platform::Camera* weaponCam = nullptr;
  platform::Transform* target = nullptr;
};

// The flight, the slow time after the kill and the way back are paced in real time, so the
// whole kill camera lasts a few real seconds at a thousandth of game time, near or far.
TEST_F(BulletTest, KillsTheFirstOfTwoEnemiesItTouchesWithinBoundedRealTime) {
  struct Case {
    float enemyAt;
    float targetAt;
  };
  for (const Case c : {Case{10.0f, 30.0f}, Case{300.0f, 320.0f}, Case{2.0f, 4.0f}}) {
    SCOPED_TRACE(c.enemyAt);
    target->SetPosition({0.0f, 0.0f, c.targetAt});
    FakeHealth& first = Enemy("First", {0.0f, 0.0f, c.enemyAt});
    // With radii of 0.4 the two spheres are 0.1 apart: for an enemy at 10 the first ends at 10.4
    // and the second starts at 10.5. A bullet that went on after its kill would touch the second
    // at once.
    FakeHealth& second = Enemy("Second", {0.0f, 0.0f, c.enemyAt + 0.9f});
    Bullet& bullet = Shoot();
    // Turns false once the bullet is destroyed. After that the plain reference is dead, so the
    // later checks go through this one.
    const platform::Ref<platform::GameObject> object = &bullet.gameObject();
    engine.Tick(kFrame);
    EXPECT_FLOAT_EQ(engine.GetTime().timeScale, Bullet::kTimeScale);
    EXPECT_FALSE(weaponCam->enabled());
    EXPECT_TRUE(bullet.bulletCam->ActiveSelf());
    EXPECT_TRUE(engine.Get<platform::Audio>().WasPlayed("bullet_fire"));

    // The flag is true in flight and drops at the touch, so it serves here as the end of the
    // flight.
    const double flight = RunUntil([&] { return !bullet.once; }, 10.0);
    ASSERT_FALSE(bullet.once);
    EXPECT_LE(flight, Bullet::kFlightSeconds);
    EXPECT_EQ(first.ragdolls.size(), 1u);
    EXPECT_TRUE(second.ragdolls.empty());
    EXPECT_FALSE(bullet.bulletBody->ActiveSelf());
    EXPECT_TRUE(engine.Get<platform::Audio>().WasPlayed("bullet_hit"));
    EXPECT_FLOAT_EQ(engine.GetTime().timeScale, Bullet::kTimeScale);

    const double slow = RunUntil([&] { return engine.GetTime().timeScale >= 1.0f; }, 10.0);
    EXPECT_FLOAT_EQ(engine.GetTime().timeScale, 1.0f);
    // Two frames of slack cover the sampling at the start and the end of the wait.
    EXPECT_NEAR(slow, Bullet::kSlowAfterKill, 2.0 * kFrame);
    EXPECT_TRUE(object);
    const double back = RunUntil([&] { return !object; }, 10.0);
    EXPECT_NEAR(back, Bullet::kCameraBackAfter, 2.0 * kFrame);
    EXPECT_TRUE(weaponCam->enabled());
    EXPECT_FALSE(object);
    // The same limit holds for an enemy at 2 and at 300, so the pace cannot depend on distance.
    EXPECT_LE(flight + slow + back, 3.0);
    EXPECT_EQ(first.ragdolls.size() + second.ragdolls.size(), 1u);
    // The second enemy is still alive, and at 10.9 it would stop the next case's bullet on its way
    // to 300.
    first.gameObject().SetActive(false);
    second.gameObject().SetActive(false);
  }
}

// A fallen enemy lies on the same layer; the bullet flies through it to the living one.
TEST_F(BulletTest, FliesThroughTheFallenToTheLivingEnemy) {
  FakeHealth& fallen = Enemy("Fallen", {0.0f, 0.0f, 8.0f});
  // Having no hit points left is what makes an enemy fallen to the bullet; the collider stays in
  // the line of flight.
  fallen.hitPoints = 0.0f;
  FakeHealth& living = Enemy("Living", {0.0f, 0.0f, 20.0f});
  Bullet& bullet = Shoot();
  engine.Tick(kFrame);
  RunUntil([&] { return !bullet.once; }, 10.0);
  EXPECT_TRUE(fallen.ragdolls.empty());
  EXPECT_EQ(living.ragdolls.size(), 1u);
}

// Set on an enemy, the target is reached even where no collider of the enemy lies on the way
// (crouched under the chest height); one that fell already to the shot that sent the bullet
// takes no second death, and the camera ends as after a kill.
TEST_F(BulletTest, ArrivingAtATargetSetOnAnEnemyTouchesIt) {
  for (const bool fallen : {false, true}) {
    SCOPED_TRACE(fallen);
    platform::GameObject& enemy = engine.CreateGameObject("Crouched");
    enemy.transform.SetPosition({0.0f, 0.0f, 15.0f});
    // No collider is added, so the enemy can be reached just through the target parented to it.
    FakeHealth& health = enemy.AddComponent<FakeHealth>();
    health.hitPoints = fallen ? 0.0f : 100.0f;
    target->gameObject().SetParent(&enemy, false);
    // Local to the enemy, which puts the target at (0, 1.3, 15) in the world.
    target->SetLocalPosition({0.0f, 1.3f, 0.0f});
    Bullet& bullet = Shoot();
    const platform::Ref<platform::GameObject> object = &bullet.gameObject();
    engine.Tick(kFrame);
    const double flight = RunUntil([&] { return !bullet.once; }, 10.0);
    EXPECT_LE(flight, Bullet::kFlightSeconds);
    // The touch ends the flight either way, but the enemy that was already down gets no second
    // ragdoll.
    EXPECT_EQ(health.ragdolls.size(), fallen ? 0u : 1u);
    RunUntil([&] { return !object; }, 10.0);
    EXPECT_FALSE(object);
    EXPECT_FLOAT_EQ(engine.GetTime().timeScale, 1.0f);
    // Detached before the enemy is hidden, so the target is not hidden with it and the next pass
    // can parent it afresh.
    target->gameObject().SetParent(nullptr);
    enemy.SetActive(false);
  }
}

TEST_F(BulletTest, WithoutAKillItEndsOnceAfterItsRealLifetime) {
  // Straight up, with no enemy in the scene, so the flight cannot end in a kill.
  target->SetPosition({0.0f, 40.0f, 0.0f});
  Bullet& bullet = Shoot();
  const platform::Ref<platform::GameObject> object = &bullet.gameObject();
  engine.Tick(kFrame);
  const double slow = RunUntil([&] { return engine.GetTime().timeScale >= 1.0f; }, 10.0);
  EXPECT_FLOAT_EQ(engine.GetTime().timeScale, 1.0f);
  // Two waits follow one another here, the lifetime and then the slow time, so the slack is a
  // frame wider than for a kill.
  EXPECT_NEAR(slow, Bullet::kLifetime + Bullet::kSlowAfterKill, 3.0 * kFrame);
  // Still true after the ending has begun: the flag drops for a touched enemy, not for running out
  // of time.
  EXPECT_TRUE(bullet.once);
  // A second ending asked for meanwhile changes nothing.
  bullet._Destroy();
  EXPECT_TRUE(bullet.IsEnding());
  const double back = RunUntil([&] { return !object; }, 10.0);
  EXPECT_FALSE(object);
  EXPECT_NEAR(back, Bullet::kCameraBackAfter, 2.0 * kFrame);
  EXPECT_TRUE(weaponCam->enabled());
  EXPECT_FLOAT_EQ(engine.GetTime().timeScale, 1.0f);
}

TEST(DestroyAfterTimeTest, HidesItsObjectASecondAfterEachShowing) {
  platform::Engine engine;
  platform::GameObject& object = engine.CreateGameObject("Effect");
  object.AddComponent<DestroyAfterTime>();
  for (int showing = 0; showing < 2; ++showing) {
    object.SetActive(true);
    // Fifty-nine frames are about 0.983 seconds, just short of the limit. Two more reach about
    // 1.017, so float rounding at exactly one second cannot upset either check. The second pass
    // shows that the timer starts over.
    for (int i = 0; i < 59; ++i) {
      engine.Tick(kFrame);
    }
    EXPECT_TRUE(object.ActiveSelf());
    engine.Tick(kFrame);
    engine.Tick(kFrame);
    EXPECT_FALSE(object.ActiveSelf());
  }
}

}  // namespace
