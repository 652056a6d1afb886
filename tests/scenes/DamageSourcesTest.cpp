/*
 * Deals damage to an enemy, the player or a crate by one route per case, then compares the hits
 * recorded in KitWorld and the notices the game received with exact lists of text. The fixture
 * builds the scene and holds the scenarios; a table row picks a scenario through a member pointer,
 * and the parameterised test runs it in a fresh fixture. Notices go from the kit to the game
 * object, which appends them to a vector the fixture owns. Scenarios tick the engine where a
 * change has to take effect before the next step.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "core/Layers.h"
#include "kit/Damage.h"
#include "kit/EnemyAI.h"
#include "kit/Game.h"
#include "kit/Input.h"
#include "kit/KitWorld.h"
#include "kit/basic/BasicBreakableObject.h"
#include "kit/basic/BasicEnemyBuilder.h"
#include "kit/basic/BasicLookController.h"
#include "kit/basic/BasicPlayer.h"
#include "kit/basic/BasicWeapon.h"
#include "kit/basic/BasicWeaponSet.h"
#include "kit/basic/Blast.h"
#include "kit/basic/ProjectileExplosive.h"
#include "kit/support/EnemyRange.h"
#include "mission/M79BulletObject.h"
#include "mission/NPCAttack.h"
#include "platform/audio/Audio.h"
#include "platform/engine/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "scenes/KitPlayer.h"
#include "scenes/support/SceneFixture.h"

namespace {

using scenetests::kFrame;

// The game as the kill notices and head shots reach it; it holds the enemies, so that they
// stand still as targets.
class NoticeGame : public kit::Game {
 public:
  // Keeps a reference, not a copy, so the vector has to outlive this game. Both notice overrides
  // append to it, which keeps kills and head shots in one list in the order they came.
  explicit NoticeGame(std::vector<std::string>& calls) : calls_(calls) {}
  void ShowKillerInfoNormal(std::string_view name, kit::KillKind kind) override {
    // Indexed by the enumerator's value, so the order has to match kit::KillKind: value 1 reads
    // "explosion". A new kind needs an entry here, or the index runs past the end.
    static constexpr const char* kKinds[] = {"normal", "explosion", "sniper"};
    calls_.push_back("kill " + std::string(name) + " " + kKinds[static_cast<int>(kind)]);
  }
  void OnHeadShotKill() override { calls_.push_back("head shot"); }
  [[nodiscard]] bool HoldEnemies() const override { return true; }

 private:
  std::vector<std::string>& calls_;
};

// The kit player at the origin facing +z on open ground, and an enemy of round values
// ("Rebel": 100 hit points; head x4, chest x1, limbs x0.5) facing it 10 units out. Each source
// of damage is dealt as the game deals it.
class DamageWorld : public scenetests::MissionFixture {
 public:
  static constexpr glm::vec3 kTargetAt{0.0f, 0.0f, 10.0f};
  static constexpr float kKill = 1000.0f;
  static constexpr int kKillingShot = 1000;  // a weapon's damage is whole

  DamageWorld() {
    MakeMissionEngine();
    // Set before the player and the enemy are built, so the notice game is in place for whatever
    // they report.
    engine->Get<kit::KitWorld>().SetGame(std::make_unique<NoticeGame>(calls));
    platform::GameObject& ground = engine->CreateGameObject("Ground");
    ground.SetLayer(kLayerScenery);
    ground.transform.SetPosition({0.0f, -0.5f, 0.0f});
    // One unit thick and centred at y -0.5, so its top lies at y 0, the height at which the enemy
    // is placed.
    ground.AddComponent<platform::BoxCollider>().SetSize({200.0f, 1.0f, 200.0f});
    player = &BuildKitPlayer(*engine, *scenetests::ShippedContent(), PlayerInput::Plain);
    input = player->gameObject().GetComponent<kit::Input>();
    look = player->gameObject().GetComponent<kit::basic::BasicLookController>();
    weapons = player->gameObject().GetComponent<kit::basic::BasicWeaponSet>();

    kit::basic::EnemyBuild build;
    build.position = kTargetAt;
    // Half a turn from +z, so the enemy looks along -z at the player.
    build.yawDegrees = 180.0f;
    build.headShotSound = engine->Get<platform::Audio>().Clip("head_shot");
    target = &kit::basic::BuildBasicEnemy(*engine, enemyrange::TestKind(), build);
    // One frame runs here, before a scenario reads zone bounds or the main camera.
    engine->Tick(kFrame);
  }
  // The calls outlive the engine, whose game writes into them.
  ~DamageWorld() override { engine.reset(); }

  // The zone has to be the name of a child that carries a collider, as neither lookup is checked.
  // The bounds are in world space and read as they stand, so after moving the target tick the
  // engine first.
  [[nodiscard]] glm::vec3 ZoneCentre(const char* zone) {
    return target->FindChild(zone)->GetComponent<platform::Collider>()->bounds().center;
  }

  // --- The player's weapons ---

  void Shoot(int weapon, int damage, glm::vec3 at) {
    // A failed ASSERT leaves only this method; the scenario that called it carries on, and the
    // test still compares the lists.
    ASSERT_TRUE(weapons->SelectWeapon(weapon));
    Run(1.0f);
    // Set after the switch, since it changes whichever weapon is current at that moment.
    weapons->CurrentBasicWeapon()->damage = damage;
    const glm::vec3 to = at - platform::Camera::main()->transform().Position();
    // Yaw is measured from +z towards +x, hence x before z: an offset of (10, 0, 10) gives 45
    // degrees.
    look->yawAngle = glm::degrees(std::atan2(to.x, to.z));
    // Pitch is the rise over the horizontal distance, positive upwards: a point 1 lower and 10
    // away gives about -5.7 degrees.
    look->pitchAngle = glm::degrees(std::atan2(to.y, std::sqrt(to.x * to.x + to.z * to.z)));
    // The new angles get a frame of their own, so the view has turned before the trigger is
    // pulled.
    engine->Tick(kFrame);
    // Press and hold are both down for a single frame and then released, so the case deals one
    // shot and not a burst.
    input->firePress = input->fireHold = true;
    engine->Tick(kFrame);
    input->firePress = input->fireHold = false;
    engine->Tick(kFrame);
  }
  void SniperShotToTheHead() { Shoot(kSniper, kKillingShot, ZoneCentre("Head")); }
  // Repeats the head shot with the enemy at z 20 instead of 10. The kill stays a sniper kill, but
  // the table expects no head shot notice, so distance is what the pair tells apart.
  void SniperShotToTheHeadFromTwentyUnits() {
    target->transform.SetPosition(kTargetAt + glm::vec3(0.0f, 0.0f, 10.0f));
    engine->Tick(kFrame);
    Shoot(kSniper, kKillingShot, ZoneCentre("Head"));
  }
  // Ten points against 100 hit points leave the enemy alive, so the case expects a hit with its
  // zone and no notice.
  void SniperShotToTheLegs() { Shoot(kSniper, 10, ZoneCentre("Legs")); }
  void RifleShotToTheChest() { Shoot(kRifle, kKillingShot, ZoneCentre("Chest")); }
  void SniperShotAtACrate() {
    Crate();
    Shoot(kSniper, 10, kCrateAt);
  }

  // --- The game's enemy fire ---

  NPCAttack& Shooter() {
    platform::GameObject& object = engine->CreateGameObject("Shooter");
    object.SetTag("Enemy");
    object.SetLayer(kLayerEnemy);
    object.transform.SetPosition({3.0f, 0.0f, 10.0f});
    auto& ai = object.AddComponent<kit::EnemyAI>();
    ai.target = &player->transform();
    ai.playerTransform = &player->transform();
    ai.playerObject = &player->gameObject();
    ai.eyeHeight = 1.6f;
    ai.targetEyeHeight = 1.5f;
    auto& attack = object.AddComponent<NPCAttack>();
    // Without spread the line of fire is fixed, so a case hits the same collider on every run.
    attack.inaccuracy = 0.0f;
    return attack;
  }
  void EnemyShotAtThePlayer() {
    NPCAttack& attack = Shooter();
    // Fire() is called directly with no frame in between, so the place where the target was last
    // seen is filled in by hand.
    attack.AIComponent->lastSeenTargetPosition = player->transform().Position();
    attack.Fire();
    EXPECT_LT(player->hitPoints, player->maximumHitPoints);
  }
  void EnemyMeleeOnThePlayer() {
    NPCAttack& attack = Shooter();
    attack.isMeleeAttack = true;
    attack.AIComponent->lastSeenTargetPosition = player->transform().Position();
    attack.Fire();
    // The recorded line is the same as for a shot, "enemyFire Player taken 1", so the player's
    // last hit is what shows that it was a melee blow. The ASSERT guards the access after it.
    ASSERT_TRUE(player->LastHit().has_value());
    EXPECT_TRUE(player->LastHit()->melee);
  }
  void EnemyShotAtAnotherEnemy() {
    NPCAttack& attack = Shooter();
    attack.damage = kKill;
    // Both the transform and enemyTarget are moved from the player to the other enemy, so that the
    // attack treats it as its target.
    attack.AIComponent->target = &target->transform;
    attack.AIComponent->enemyTarget = target->GetComponent<kit::EnemyAI>();
    attack.AIComponent->lastSeenTargetPosition = ZoneCentre("Chest");
    attack.Fire();
  }
  // The crate halfway along the line of fire, listed by the physics after the player.
  void EnemyShotAtThePlayerBehindACrate() {
    // The middle of the line from the shooter's eye at (3, 1.6, 10) to the player's at (0, 1.5,
    // 0): x 3 / 2 = 1.5, y 3.1 / 2 = 1.55, z 10 / 2 = 5.
    Crate({1.5f, 1.55f, 5.0f});
    NPCAttack& attack = Shooter();
    attack.AIComponent->lastSeenTargetPosition = player->transform().Position();
    attack.Fire();
    EXPECT_TRUE(attack.hitObject);
    EXPECT_EQ(player->hitPoints, player->maximumHitPoints);
  }
  void EnemyShotAtACrate() {
    Crate();
    NPCAttack& attack = Shooter();
    // Aims at (0, 1.5, 4), half a unit beyond the crate's far face at z 4.5, so the line of fire
    // runs through the crate and does not end short of it.
    attack.AIComponent->lastSeenTargetPosition = kCrateAt - glm::vec3(0.0f, 0.0f, 1.0f);
    // The point above already has the height to hit, so no eye height may be added to it.
    attack.AIComponent->targetEyeHeight = 0.0f;
    attack.Fire();
  }

  // --- Blasts and the launcher's round ---

  void GrenadeBlastBesideTheChest() {
    // One unit from the chest on the player's side, in the open and not inside the enemy's body.
    kit::basic::Explode(*engine, ZoneCentre("Chest") - glm::vec3(0.0f, 0.0f, 1.0f), 1.0f, kKill,
                        0.0f, &player->transform(), true);
  }
  // A round of the launcher, as the mission's pool makes it, flying along +z from at; its own
  // blast deals damage only when blastDamage is above 0.
  void Launch(glm::vec3 at, float damage, float blastDamage) {
    // Stays inactive until its components and their fields are set, so it cannot act half built.
    // It is placed and aimed before the only frame that runs, and that frame has to carry it to
    // its target, as the check on hit requires.
    platform::GameObject& round = engine->CreateGameObject("M79Round");
    round.SetActive(false);
    round.SetLayer(kLayerNeverBlocks);
    round.AddComponent<platform::Rigidbody>().useGravity = false;
    auto& explosive = round.AddComponent<kit::basic::ProjectileExplosive>();
    explosive.blastRadius = 1.0f;
    explosive.blastDamage = blastDamage;
    explosive.blastForce = 0.0f;
    auto& m79 = round.AddComponent<M79BulletObject>();
    m79.rayMask = platform::kDefaultRaycastLayers;
    m79.damage = damage;
    round.SetActive(true);
    round.transform.SetPosition(at);
    round.transform.LookAt(at + glm::vec3(0.0f, 0.0f, 1.0f));
    engine->Tick(kFrame);
    EXPECT_TRUE(m79.hit);
  }
  void LauncherRoundOnTheChest() {
    Launch(ZoneCentre("Chest") - glm::vec3(0.0f, 0.0f, 1.0f), 50.0f, 0.0f);
  }
  void LauncherRoundOnTheHead() {
    Launch(ZoneCentre("Head") - glm::vec3(0.0f, 0.0f, 1.0f), kKill, 0.0f);
  }
  void LauncherRoundAndItsBlast() {
    // The round takes 50 of the 100 hit points, so the enemy survives it and the kill belongs to
    // the blast. That is why the table expects one notice, an explosion.
    Launch(ZoneCentre("Chest") - glm::vec3(0.0f, 0.0f, 1.0f), 50.0f, kKill);
  }
  void LauncherRoundOnACrate() {
    Crate();
    Launch(kCrateAt - glm::vec3(0.0f, 0.0f, 1.0f), 50.0f, 0.0f);
  }

  // --- The console ---

  void ConsoleDamageToTheEnemy() {
    // Only the amount and byPlayer are set. The hit goes to the enemy as a whole, so the recorded
    // line has no zone, and the untouched kind reads "shot".
    kit::DamageInfo hit;
    hit.amount = kKill;
    hit.byPlayer = true;
    kit::Damage(*target, hit);
  }

  // Declared here while the engine belongs to a base class, whose members are destroyed later;
  // hence the destructor resets the engine itself.
  std::vector<std::string> calls;
  // These pointers do not own anything: the engine holds the objects, so they are invalid once it
  // is reset.
  kit::basic::BasicPlayer* player = nullptr;
  kit::Input* input = nullptr;
  kit::basic::BasicLookController* look = nullptr;
  kit::basic::BasicWeaponSet* weapons = nullptr;
  platform::GameObject* target = nullptr;

 private:
  static constexpr int kRifle = 1;
  static constexpr int kSniper = 10;
  static constexpr glm::vec3 kCrateAt{0.0f, 1.5f, 5.0f};

  // A breakable crate on the breakable layer, between the player and the enemy.
  void Crate(glm::vec3 at = kCrateAt) {
    platform::GameObject& crate = engine->CreateGameObject("Crate");
    crate.SetLayer(kLayerBreakable);
    crate.transform.SetPosition(at);
    crate.AddComponent<platform::BoxCollider>().SetSize({1.0f, 1.0f, 1.0f});
    crate.AddComponent<kit::basic::BasicBreakableObject>();
    // Lets the physics take in the new collider before a shot or a round is sent at it.
    engine->Tick(kFrame);
  }
};

// One source of damage dealt once, with the hits the kit's damage entry recorded ("kind target
// taken N", then the zone, the kill and the head shot when there are) and the kill notices and
// head shots the game heard.
struct SourceCase {
  const char* name;
  // Points into DamageWorld, so the scenarios have to be public for the table to name them.
  void (DamageWorld::*deal)();
  std::vector<std::string> hits;
  std::vector<std::string> notices;
};
// GoogleTest finds this by argument lookup and prints the case's name in a failure instead of the
// struct's raw bytes.
void PrintTo(const SourceCase& c, std::ostream* out) { *out << c.name; }

class DamageSources : public DamageWorld, public ::testing::WithParamInterface<SourceCase> {
 protected:
  [[nodiscard]] std::vector<std::string> Hits() const {
    // Both tables are indexed by enumerator value and have to keep the order of the kit's enums.
    static constexpr const char* kKinds[] = {"shot", "blast", "enemyFire", "launcher"};
    static constexpr const char* kKills[] = {"normal", "explosion", "sniper"};
    std::vector<std::string> lines;
    for (const kit::HitReport& r : engine->Get<kit::KitWorld>().Hits()) {
      std::string line = std::string(kKinds[static_cast<int>(r.kind)]) + " " + r.target +
                         " taken " + std::to_string(r.taken);
      // Optional parts are added in a fixed order, as the lines are compared as whole strings. The
      // number after "taken" is not the damage: a hit of 1000 still reads "taken 1".
      if (!r.zone.empty()) {
        line += " zone " + r.zone;
      }
      if (r.killed) {
        line += std::string(" kill ") + kKills[static_cast<int>(r.kill)];
      }
      if (r.headShot) {
        line += " head shot";
      }
      lines.push_back(line);
    }
    return lines;
  }
};

TEST_P(DamageSources, EachGoesThroughTheOneEntryWithItsZoneKillAndNotice) {
  const SourceCase& c = GetParam();
  (this->*c.deal)();
  // Whole lists are compared, so an extra hit, a missing one or a changed order fails the case.
  EXPECT_EQ(Hits(), c.hits);
  EXPECT_EQ(calls, c.notices);
}

// Rows are best read in pairs. A crate takes the player's shot and the launcher's round but reads
// "taken 0" for enemy fire. A launcher round that kills by itself is a normal kill, while its
// blast makes an explosion kill. The names become test names, so they have to be unique and hold
// only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, DamageSources,
    ::testing::Values(
        SourceCase{"SniperShotToTheHead",
                   &DamageWorld::SniperShotToTheHead,
                   {"shot Head taken 1 zone Head kill sniper head shot"},
                   {"kill Rebel sniper", "head shot"}},
        SourceCase{"SniperShotToTheHeadFromTwentyUnits",
                   &DamageWorld::SniperShotToTheHeadFromTwentyUnits,
                   {"shot Head taken 1 zone Head kill sniper"},
                   {"kill Rebel sniper"}},
        SourceCase{"SniperShotToTheLegs",
                   &DamageWorld::SniperShotToTheLegs,
                   {"shot Legs taken 1 zone Legs"},
                   {}},
        SourceCase{"RifleShotToTheChest",
                   &DamageWorld::RifleShotToTheChest,
                   {"shot Chest taken 1 zone Chest kill normal"},
                   {"kill Rebel normal"}},
        SourceCase{
            "SniperShotAtACrate", &DamageWorld::SniperShotAtACrate, {"shot Crate taken 1"}, {}},
        SourceCase{"EnemyShotAtThePlayer",
                   &DamageWorld::EnemyShotAtThePlayer,
                   {"enemyFire Player taken 1"},
                   {}},
        SourceCase{"EnemyMeleeOnThePlayer",
                   &DamageWorld::EnemyMeleeOnThePlayer,
                   {"enemyFire Player taken 1"},
                   {}},
        SourceCase{"EnemyShotAtAnotherEnemy",
                   &DamageWorld::EnemyShotAtAnotherEnemy,
                   {"enemyFire Chest taken 1 zone Chest kill normal"},
                   {"kill Rebel normal"}},
        SourceCase{"EnemyShotAtThePlayerBehindACrate",
                   &DamageWorld::EnemyShotAtThePlayerBehindACrate,
                   {"enemyFire Crate taken 0"},
                   {}},
        SourceCase{
            "EnemyShotAtACrate", &DamageWorld::EnemyShotAtACrate, {"enemyFire Crate taken 0"}, {}},
        SourceCase{"GrenadeBlastBesideTheChest",
                   &DamageWorld::GrenadeBlastBesideTheChest,
                   {"blast Chest taken 1 kill explosion"},
                   {"kill Rebel explosion"}},
        SourceCase{"LauncherRoundOnTheChest",
                   &DamageWorld::LauncherRoundOnTheChest,
                   {"launcher Chest taken 1 zone Chest"},
                   {}},
        SourceCase{"LauncherRoundOnTheHead",
                   &DamageWorld::LauncherRoundOnTheHead,
                   {"launcher Head taken 1 zone Head kill normal head shot"},
                   {"kill Rebel normal", "head shot"}},
        SourceCase{"LauncherRoundAndItsBlast",
                   &DamageWorld::LauncherRoundAndItsBlast,
                   {"launcher Chest taken 1 zone Chest", "blast Ground taken 0",
                    "blast Rebel taken 1 kill explosion"},
                   {"kill Rebel explosion"}},
        SourceCase{"LauncherRoundOnACrate",
                   &DamageWorld::LauncherRoundOnACrate,
                   {"launcher Crate taken 1"},
                   {}},
        SourceCase{"ConsoleDamageToTheEnemy",
                   &DamageWorld::ConsoleDamageToTheEnemy,
                   {"shot Rebel taken 1 kill normal"},
                   {"kill Rebel normal"}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
