/*
 * Fires NPCAttack along the z axis and checks what takes each shot. BuildDuel lays out the scene
 * for both fixtures, with the shooter at the origin and the player at z 10, and the recording
 * fakes store what the shot passes to them. NPCAttackTest gives the player a collider at once,
 * while LineOfFire leaves it off so that each row can place colliders in its own order. Every test
 * runs a frame before its first shot, so the engine has been through an update with the finished
 * scene.
 */
#include "mission/NPCAttack.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "core/Layers.h"
#include "core/events/EventDispatcher.h"
#include "core/events/EventStringEnum.h"
#include "kit/CameraRig.h"
#include "kit/Damageable.h"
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
  // Both lists grow together, so attackers[i] is the one who dealt damage[i].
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

// A shooter at the origin with no spread, aiming at a player 10 units down the z axis who has
// effects of the given kind and no collider yet.
struct Duel {
  RecordingPlayer* player = nullptr;
  kit::EnemyAI* ai = nullptr;
  NPCAttack* attack = nullptr;
};

// EffectsKind is deduced from the pointer the fixture passes in. The pointer is taken by reference
// and filled here, so each fixture keeps its fake under its own type and can read its records.
template <class EffectsKind>
Duel BuildDuel(platform::Engine& engine, EffectsKind*& effects) {
  Duel duel;
  platform::GameObject& playerObject = engine.CreateGameObject("Player");
  // The layer decides whether a hit is announced on the event bus, as the layer test below shows,
  // so a change here alters more than what the ray meets.
  playerObject.SetLayer(kLayerPlayer);
  playerObject.transform.SetPosition({0.0f, 0.0f, 10.0f});
  duel.player = &playerObject.AddComponent<RecordingPlayer>();
  playerObject.AddComponent<kit::Mover>();
  effects = &playerObject.AddComponent<EffectsKind>();
  duel.player->effects = effects;

  platform::GameObject& cameraObject = engine.CreateGameObject("Camera");
  cameraObject.SetTag(platform::Camera::kMainCameraTag);
  cameraObject.AddComponent<platform::Camera>();
  cameraObject.AddComponent<kit::CameraRig>().playerObject = &playerObject;

  platform::GameObject& enemy = engine.CreateGameObject("Enemy");
  enemy.SetTag("Enemy");
  enemy.SetLayer(kLayerEnemy);
  duel.ai = &enemy.AddComponent<kit::EnemyAI>();
  duel.ai->target = &playerObject.transform;
  duel.ai->playerTransform = &playerObject.transform;
  duel.ai->playerObject = &playerObject;
  // With both eye heights at zero the shot runs level along y 0, straight through colliders
  // centred on the z axis.
  duel.ai->eyeHeight = 0.0f;
  duel.ai->targetEyeHeight = 0.0f;
  duel.attack = &enemy.AddComponent<NPCAttack>();
  // Takes the random spread out, so a test that needs an exact line gets one; AimPoint turns it
  // back on.
  duel.attack->inaccuracy = 0.0f;
  return duel;
}

// An enemy at the origin aiming at a player 10 units down the z axis.
class NPCAttackTest : public ::testing::Test {
 protected:
  NPCAttackTest() {
    const Duel duel = BuildDuel(engine, effects);
    player = duel.player;
    ai = duel.ai;
    attack = duel.attack;
    mover = player->gameObject().GetComponent<kit::Mover>();
    player->gameObject().AddComponent<platform::SphereCollider>().SetRadius(1.5f);
    // The shot goes to the last seen point and not to the player's present position, so a test
    // that moves the aim changes this field.
    ai->lastSeenTargetPosition = player->transform().Position();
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
  // The shot lands inside the call: damage has its entry before another frame runs, while
  // doneShooting turns true in the next frame.
  attack->Fire();
  EXPECT_EQ(player->damage.size(), 1u);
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
  // Sixty frames make one second. The exact count after it shows both that all three shots come
  // from a single request and that the burst stops by itself.
  for (int i = 0; i < 60; ++i) {
    engine.Tick(kFrame);
  }
  EXPECT_EQ(player->damage.size(), 3u);
}

TEST_F(NPCAttackTest, AimPoint) {
  attack->inaccuracy = 0.5f;
  ai->targetEyeHeight = 1.4f;
  engine.Tick(kFrame);
  const glm::vec3 seen = ai->lastSeenTargetPosition;

  attack->FireOneShot();  // standing: spread plus the eye-height lift
  // The lowest allowed y is 0 + 1.4 - 0.5 = 0.9, with a hair of room for float rounding.
  EXPECT_GT(attack->targetPos.y, seen.y + 1.4f - 0.5f - 1e-5f);
  // A spread of up to 0.5 on each axis reaches at most 0.5 times the square root of 3, about
  // 0.866, from its centre.
  EXPECT_LE(glm::distance(attack->targetPos, seen + glm::vec3(0, 1.4f, 0)), 0.87f);

  mover->crouched = true;  // crouched: no lift
  attack->FireOneShot();
  // Without the lift y stays within 0.5 of the seen point. That range does not meet the standing
  // one, which starts at 0.9, so the two cases cannot be confused.
  EXPECT_LE(std::abs(attack->targetPos.y - seen.y), 0.5f + 1e-5f);

  ai->lastSeenTargetPosition = {0.0f, 0.0f, 2.0f};  // point blank: exactly the last seen point
  attack->FireOneShot();
  // Inaccuracy is still 0.5 here, so exact equality shows that the spread is dropped at this
  // distance.
  EXPECT_EQ(attack->targetPos, ai->lastSeenTargetPosition);
}

TEST_F(NPCAttackTest, OwnCollidersAreSkipped) {
  platform::GameObject& shield = engine.CreateGameObject("Shield", &attack->gameObject());
  // The shield spans z 2.5 to 3.5, squarely before the player's sphere, which begins at 8.5. It is
  // a child of the shooter, and that is what lets the shot through.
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
  // The bonus joins the base before the range is doubled: 10 + 0.9 = 10.9 at the bottom and 2 ×
  // 10.9 = 21.8 at the top.
  attack->UpdateAddDamage(0.9f);
  engine.Tick(kFrame);
  // All forty shots fall in the same frame and all must land: FireOneShot is not held back by the
  // fire rate as Fire is.
  for (int i = 0; i < 40; ++i) {
    attack->FireOneShot();
  }
  ASSERT_EQ(player->damage.size(), 40u);
  for (float d : player->damage) {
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

  // On this layer the player is still hurt, so damage grows to 2, but no event goes out and the
  // announced count stays at 1.
  player->gameObject().SetLayer(kLayerPlayerAlt);
  attack->FireOneShot();
  EXPECT_EQ(player->damage.size(), 2u);
  EXPECT_EQ(announced.size(), 1u);
  EXPECT_EQ(effects->impacts, 0);
  // The bus is process-wide and the listener writes to a local vector, so it has to come off
  // before that vector goes out of scope.
  bus.RemoveEventListener(EventStringEnum::OnDamageEffect, listener);
}

// --- Which hit takes the shot ----------------------------------------------------------------

class RecordingMine : public kit::Mine {
 public:
  void ApplyDamage(float amount) override { damage.push_back(amount); }
  std::vector<float> damage;
};

class NamingEffects : public kit::Effects {
 public:
  void Tracer(glm::vec3, glm::vec3, float, float, bool) override {}
  void Impact(platform::Collider* collider, glm::vec3, bool, bool, glm::vec3) override {
    // An impact without a collider is stored as an empty name, so it still counts as an entry and
    // would make the comparison fail.
    impacted.push_back(collider ? collider->gameObject().Name() : "");
  }
  std::vector<std::string> impacted;
};

// A collider on the line of fire (the z axis), in the order the rows list them, so that the
// physics lists its hits in that order whatever their distances.
struct Blocker {
  const char* name;  // "Player", "Own" (a part of the shooter), "Wall" or "Prop" (a mine)
  float z;
};

struct LineOfFireCase {
  const char* name;
  std::vector<Blocker> blockers;
  float aimZ;          // where the shooter last saw its target
  const char* struck;  // the object that takes the shot, "" for none
};
// GoogleTest finds this by argument lookup and prints the row's name in failure messages instead
// of its raw bytes.
void PrintTo(const LineOfFireCase& c, std::ostream* out) { *out << c.name; }

class LineOfFire : public ::testing::TestWithParam<LineOfFireCase> {
 protected:
  // A shooter at the origin with no spread; the player stands at z 10 without a collider until
  // a row places one.
  LineOfFire() {
    const Duel duel = BuildDuel(engine, effects);
    player = duel.player;
    ai = duel.ai;
    attack = duel.attack;
  }

  // Starts from the player and swaps in a new object for the other names, so "Player" moves the
  // real player and gives it its collider. Call order matters, because it sets the order in which
  // the physics lists the hits.
  void Place(const Blocker& b) {
    const std::string name = b.name;
    platform::GameObject* object = &player->gameObject();
    if (name == "Own") {
      object = &engine.CreateGameObject("Own", &attack->gameObject());
    } else if (name != "Player") {
      object = &engine.CreateGameObject(name);
      object->SetLayer(kLayerScenery);
    }
    object->transform.SetPosition({0.0f, 0.0f, b.z});
    object->AddComponent<platform::SphereCollider>().SetRadius(0.5f);
    if (name == "Prop") {
      prop = &object->AddComponent<RecordingMine>();
    }
  }

  platform::Engine engine;
  RecordingPlayer* player = nullptr;
  NamingEffects* effects = nullptr;
  // Stays null in rows without a "Prop", and the test then skips the check on it.
  RecordingMine* prop = nullptr;
  kit::EnemyAI* ai = nullptr;
  NPCAttack* attack = nullptr;
};

TEST_P(LineOfFire, TheNearestHitThatIsNotTheShootersOwnTakesTheShot) {
  const LineOfFireCase& c = GetParam();
  for (const Blocker& b : c.blockers) {
    Place(b);
  }
  ai->lastSeenTargetPosition = {0.0f, 0.0f, c.aimZ};
  engine.Tick(kFrame);
  attack->FireOneShot();

  const std::string struck = c.struck;
  EXPECT_EQ(attack->hitObject, !struck.empty());
  // Checks for zero as well as one, so a shot that strikes the wall and still hurts the player
  // behind it fails.
  EXPECT_EQ(player->damage.size(), struck == "Player" ? 1u : 0u);
  if (prop) {
    EXPECT_EQ(prop->damage.size(), struck == "Prop" ? 1u : 0u);
  }
  // The player's layers show no impact mark; anything else struck shows one.
  const std::vector<std::string> impacted = struck.empty() || struck == "Player"
                                                ? std::vector<std::string>{}
                                                : std::vector<std::string>{struck};
  // Comparing whole lists also catches a second mark, for instance on something behind the wall.
  EXPECT_EQ(effects->impacted, impacted);
}

// The first three rows list the farther collider first, so taking the first listed hit would pick
// the wrong object. In the last row the wall begins at 19.5, past the aim at 10, and the shot ends
// before it. Row names become test names, so they may hold just letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, LineOfFire,
    ::testing::Values(
        LineOfFireCase{
            "AWallInFrontOfThePlayer", {{"Player", 10.0f}, {"Wall", 5.0f}}, 10.0f, "Wall"},
        LineOfFireCase{"APropBehindAWall", {{"Prop", 6.0f}, {"Wall", 3.0f}}, 7.0f, "Wall"},
        LineOfFireCase{"APropInFrontOfAWall", {{"Wall", 6.0f}, {"Prop", 3.0f}}, 7.0f, "Prop"},
        LineOfFireCase{"TheShootersOwnColliderListedFirst",
                       {{"Own", 2.0f}, {"Player", 10.0f}, {"Wall", 5.0f}},
                       10.0f,
                       "Wall"},
        LineOfFireCase{"OnlyItsOwnColliderBeforeThePlayer",
                       {{"Own", 2.0f}, {"Player", 10.0f}},
                       10.0f,
                       "Player"},
        LineOfFireCase{"NothingOnTheLine", {{"Wall", 20.0f}}, 10.0f, ""}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
