/*
 * Runs enemies in a small simulated world and checks what they see, hear, shoot at, walk along,
 * hide behind and do when killed. A typical test places a player, walls or an area through the
 * EnemyRange fixture, spawns an enemy, advances time with Run or RunUntil, and then reads the
 * enemy's state and the fixture's log of calls to the game. Time passes only in those steps and in
 * direct engine ticks, so a check made straight after a hit sees its immediate effect. Settings
 * are changed on the fixture before the frames they should influence.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "kit/Damage.h"
#include "kit/support/EnemyRange.h"

namespace {

using enemyrange::EnemyRange;
using enemyrange::FakePlayer;
using kit::basic::AreaPoint;
using kit::basic::BasicEnemyAI;
using kit::basic::BasicEnemyArea;
using kit::basic::EnemyState;

// Also serves as the arrival tolerance for positions and as the slack for facing, where a dot
// product is compared with 1 or -1.
constexpr float kNear = 1e-3f;

void ExpectNear(glm::vec3 actual, glm::vec3 expected, float tolerance = kNear) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// Hits the enemy's chest as the player's shot from where the player stands.
void ShootChest(BasicEnemyAI& enemy, FakePlayer& player, float amount) {
  auto& chest = *enemy.gameObject().FindChild("Chest")->GetComponent<platform::Collider>();
  // Points from the player to the enemy. The two must stand apart, because normalizing a zero
  // vector gives no usable direction.
  const glm::vec3 along = enemy.transform().Position() - player.transform().Position();
  kit::Damage(chest, EnemyRange::PlayerShot(amount, player, glm::normalize(along)));
}

// --- Sight ---------------------------------------------------------------------------------

struct SightCase {
  const char* name;
  glm::vec3 player;
  bool wall;        // a wall halfway between the enemy and (0, 0, 12)
  bool otherEnemy;  // another enemy standing halfway along the line of sight
  bool seen;
};

void PrintTo(const SightCase& c, std::ostream* out) { *out << c.name; }

class EnemySight : public EnemyRange, public ::testing::WithParamInterface<SightCase> {};

// The enemy stands at the origin facing +z with a 120 degree cone and a 50 m range.
TEST_P(EnemySight, SeesOnlyWhatIsInRangeInItsConeAndInTheOpen) {
  const SightCase& c = GetParam();
  Player(c.player);
  if (c.wall) {
    // The wall is centred on x = 0 at z = 6. The line to the player at (8, 0, 12) crosses that
    // depth at x = 4 and so passes beside it.
    Wall({0.0f, 1.5f, 6.0f}, {3.0f, 3.0f, 0.5f});
  }
  if (c.otherEnemy) {
    Enemy(c.player * 0.5f);
  }
  BasicEnemyAI& enemy = Enemy({0.0f, 0.0f, 0.0f});
  // Lets the enemy live through some frames before its sight is asked about. CanSeeTarget and
  // SeesTarget must then give the same answer.
  Run(0.2f);
  EXPECT_EQ(enemy.CanSeeTarget(), c.seen);
  EXPECT_EQ(enemy.SeesTarget(), c.seen);
}

// The cone reaches 60 degrees to each side. (8, 0, 12) lies about 34 degrees off the axis and is
// inside, (12, 0, 4) lies about 72 degrees off and is outside, and 55 m is past the 50 m range.
INSTANTIATE_TEST_SUITE_P(
    Cases, EnemySight,
    ::testing::Values(SightCase{"InFront", {0.0f, 0.0f, 12.0f}, false, false, true},
                      SightCase{"BehindAWall", {0.0f, 0.0f, 12.0f}, true, false, false},
                      SightCase{"BesideTheWall", {8.0f, 0.0f, 12.0f}, true, false, true},
                      SightCase{"OutsideTheCone", {12.0f, 0.0f, 4.0f}, false, false, false},
                      SightCase{"Behind", {0.0f, 0.0f, -12.0f}, false, false, false},
                      SightCase{"OutOfRange", {0.0f, 0.0f, 55.0f}, false, false, false},
                      SightCase{"BehindAnotherEnemy", {0.0f, 0.0f, 12.0f}, false, true, false}),
    [](const auto& info) { return std::string(info.param.name); });

// --- Seeing and shooting -------------------------------------------------------------------

class EnemyFire : public EnemyRange, public ::testing::WithParamInterface<bool> {};

// Runs once with the kit firing and once with the game handling enemy fire. Being seen, the attack
// state and the number of shots must be the same in both; what differs is whether the player is
// damaged directly.
TEST_P(EnemyFire, HiddenPlayerIsLeftAloneAndShotOnceItStepsOut) {
  settings.handlesEnemyFire = GetParam();
  FakePlayer& player = Player({0.0f, 0.0f, 12.0f});
  Wall({0.0f, 1.5f, 6.0f}, {3.0f, 3.0f, 0.5f});
  BasicEnemyAI& enemy = Enemy({0.0f, 0.0f, 0.0f});

  // Three seconds would be enough for several shots at one per second, so zero shots shows that
  // the wall held them back and not the reaction time.
  Run(3.0f);
  EXPECT_FALSE(enemy.SeesTarget());
  EXPECT_EQ(enemy.State(), EnemyState::Idle);
  EXPECT_EQ(enemy.ShotsFired(), 0);
  EXPECT_EQ(Count("EnemyFire"), 0);
  EXPECT_TRUE(player.damage.empty());

  // About 34 degrees off the enemy's facing and 14.4 m away: inside cone and range, with the line
  // of sight clear of the wall.
  const glm::vec3 out{8.0f, 0.0f, 12.0f};
  player.transform().SetPosition(out);
  Run(2.0f);
  EXPECT_TRUE(enemy.SeesTarget());
  EXPECT_EQ(enemy.State(), EnemyState::Attack);
  ExpectNear(enemy.lastSeenTargetPosition, out);
  // Reaction time 0.5 s, then a shot per second: two in these two seconds.
  EXPECT_EQ(enemy.ShotsFired(), 2);
  EXPECT_EQ(Count("EnemyFire"), 2);
  if (GetParam()) {
    EXPECT_TRUE(player.damage.empty()) << "the game's enemy fire took the shots";
  } else {
    ASSERT_EQ(player.damage, (std::vector<float>{5.0f, 5.0f})) << "the kit's own shots";
    EXPECT_EQ(player.attackers.front(), &enemy.transform());
  }
}

INSTANTIATE_TEST_SUITE_P(ByWhom, EnemyFire, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Game" : "Kit"; });

// The player stands behind the enemy, outside its cone, so the target must be set without the
// enemy having seen it.
TEST_F(EnemyRange, TargetsThePlayerFromTheStart) {
  FakePlayer& player = Player({0.0f, 0.0f, -12.0f});
  BasicEnemyAI& enemy = Enemy({0.0f, 0.0f, 0.0f});
  Run(kFrame);
  EXPECT_EQ(enemy.target, &player.transform());
  EXPECT_EQ(enemy.playerTransform, &player.transform());
  EXPECT_EQ(enemy.playerObject, &player.gameObject());
  EXPECT_EQ(world.Enemies(), (std::vector<kit::EnemyAI*>{&enemy}));
}

TEST_F(EnemyRange, StopsShootingADeadPlayer) {
  FakePlayer& player = Player({0.0f, 0.0f, 10.0f});
  BasicEnemyAI& enemy = Enemy({0.0f, 0.0f, 0.0f});
  Run(1.0f);
  // One second covers the 0.5 s reaction time and the first shot, but not the second, which is due
  // a second after the first.
  ASSERT_EQ(enemy.ShotsFired(), 1);
  // Sets the hit points directly, so no damage event is involved. With a living player the next
  // three seconds would bring further shots.
  player.hitPoints = 0.0f;
  Run(3.0f);
  EXPECT_EQ(enemy.ShotsFired(), 1);
}

// --- Start-up wait -------------------------------------------------------------------------

TEST_F(EnemyRange, WaitsWhileTheGameHoldsEnemies) {
  // Set before the enemy is spawned, so the hold is already in force in its first frame.
  settings.holdEnemies = true;
  FakePlayer& player = Player({0.0f, 0.0f, 10.0f});
  BasicEnemyAI& enemy = Enemy({0.0f, 0.0f, 0.0f});
  Run(3.0f);
  EXPECT_FALSE(enemy.IsActing());
  EXPECT_EQ(enemy.State(), EnemyState::Idle);
  EXPECT_EQ(enemy.ShotsFired(), 0);
  EXPECT_EQ(world.Enemies().size(), 1u) << "registered on start, held or not";
  // Holding stops the enemy from acting, not from finding its target.
  EXPECT_EQ(enemy.target, &player.transform());

  // Released on the same enemy, which must then begin to act without being spawned again.
  settings.holdEnemies = false;
  Run(2.0f);
  EXPECT_TRUE(enemy.IsActing());
  EXPECT_GE(enemy.ShotsFired(), 1);
}

// --- Hearing -------------------------------------------------------------------------------

struct HearingCase {
  const char* name;
  bool byPlayer;
  float distance;
  bool alerted;
};

void PrintTo(const HearingCase& c, std::ostream* out) { *out << c.name; }

class EnemyHearing : public EnemyRange, public ::testing::WithParamInterface<HearingCase> {};

// Shots behind the enemy (hearing radius 30): only the player's, within the radius, alert it,
// and it turns towards them.
TEST_P(EnemyHearing, TurnsToThePlayersShotsWithinItsHearing) {
  const HearingCase& c = GetParam();
  BasicEnemyAI& enemy = Enemy({0.0f, 0.0f, 0.0f});
  // The enemy has to be running before the shot is reported, since shots from before its spawning
  // are not heard.
  Run(0.2f);
  // The case places no player, so a change of state comes from the reported shot and not from
  // sight.
  const glm::vec3 shot{0.0f, 1.5f, -c.distance};
  world.ReportShot(shot, c.byPlayer);
  Run(1.0f);
  EXPECT_EQ(enemy.State() != EnemyState::Idle, c.alerted);
  // The enemy starts facing +z, which gives -1 here. Having turned right round to the shot behind
  // it gives 1.
  const float facing = glm::dot(enemy.transform().Forward(), glm::vec3(0.0f, 0.0f, -1.0f));
  EXPECT_NEAR(facing, c.alerted ? 1.0f : -1.0f, kNear) << "turned round to the shot, or not";
}

INSTANTIATE_TEST_SUITE_P(Cases, EnemyHearing,
                         ::testing::Values(HearingCase{"PlayerNear", true, 10.0f, true},
                                           HearingCase{"EnemyNear", false, 10.0f, false},
                                           HearingCase{"PlayerFar", true, 40.0f, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(EnemyRange, DoesNotHearShotsFromBeforeItWasSpawned) {
  // A player's shot 5 m away would be well within hearing, so only its time, before the spawn, can
  // keep the enemy idle.
  world.ReportShot({0.0f, 1.5f, -5.0f}, true);
  BasicEnemyAI& enemy = Enemy({0.0f, 0.0f, 0.0f});
  Run(1.0f);
  EXPECT_EQ(enemy.State(), EnemyState::Idle);
}

TEST_F(EnemyRange, WorldKeepsOnlyTheLatestShots) {
  // Three more than the world keeps. Numbers start at 1, so shots 1 to 3 drop out and number 4
  // becomes the oldest kept.
  const std::size_t fired = kit::KitWorld::kKeptShots + 3;
  for (std::size_t i = 0; i < fired; ++i) {
    world.ReportShot({0.0f, 0.0f, float(i)}, i % 2 == 0);
  }
  EXPECT_EQ(world.LastShotNumber(), fired);
  const std::vector<kit::ShotReport> all = world.ShotsAfter(0);
  ASSERT_EQ(all.size(), kit::KitWorld::kKeptShots);
  EXPECT_EQ(all.front().number, 4u) << "the three oldest are gone";
  EXPECT_EQ(all.back().number, fired);
  // Asks for numbers greater than fired - 2, which are the last two. The first of them has number
  // fired - 1 and was reported at i = fired - 2, hence the z and the parity checked below.
  const std::vector<kit::ShotReport> latest = world.ShotsAfter(fired - 2);
  ASSERT_EQ(latest.size(), 2u);
  EXPECT_EQ(latest[0].position.z, float(fired - 2));
  EXPECT_EQ(latest[0].byPlayer, (fired - 2) % 2 == 0);
}

// --- Movement over an area -----------------------------------------------------------------

// The distance from p to the polyline through points.
float DistanceToPath(glm::vec3 p, const std::vector<glm::vec3>& points) {
  // Stays at this value when there are fewer than two points, as there is then no segment to
  // measure.
  float best = 1e9f;
  for (std::size_t i = 1; i < points.size(); ++i) {
    const glm::vec3 a = points[i - 1];
    const glm::vec3 ab = points[i] - a;
    // The projection of p on the segment, clamped to its ends. For p = (7, 0, 0) and the leg from
    // (0, 0, 0) to (6, 0, 0), 42 / 36 is clamped to 1, so the nearest point is (6, 0, 0) and the
    // distance 1. Neighbouring points must differ, or this divides by zero.
    const float t = std::clamp(glm::dot(p - a, ab) / glm::dot(ab, ab), 0.0f, 1.0f);
    best = std::min(best, glm::distance(p, a + ab * t));
  }
  return best;
}

TEST_F(EnemyRange, PatrolsAlongLinksOnly) {
  BasicEnemyArea& area = Area();
  const int a = area.AddPoint({.position = {0.0f, 0.0f, 0.0f}, .patrol = true});
  // The corner is no patrol point, yet the way between the two patrol points has to lead over it.
  const int corner = area.AddPoint({.position = {6.0f, 0.0f, 0.0f}});
  const int b = area.AddPoint({.position = {6.0f, 0.0f, 6.0f}, .patrol = true});
  area.Link(a, corner);
  area.Link(corner, b);
  BasicEnemyAI& enemy = Enemy({0.0f, 0.0f, 0.0f}, 0.0f, &area);

  const std::vector<glm::vec3> links{{0, 0, 0}, {6, 0, 0}, {6, 0, 6}};
  bool reachedB = false;
  bool cameBack = false;
  for (int frame = 0; frame < 60 * 12; ++frame) {
    engine.Tick(kFrame);
    const glm::vec3 at = enemy.transform().Position();
    // Checked in each frame, because a short cut would show only on the way. Going straight from a
    // to b passes (3, 0, 3), which is 3 m from both links.
    ASSERT_LT(DistanceToPath(at, links), kNear) << "off the links at frame " << frame;
    if (glm::distance(at, links[2]) < kNear) {
      reachedB = true;
    }
    // Counts only after b was reached, since the enemy starts at this very point.
    if (reachedB && glm::distance(at, links[0]) < kNear) {
      cameBack = true;
    }
  }
  EXPECT_TRUE(reachedB);
  EXPECT_TRUE(cameBack);
  // Either state is accepted, as the last frame may find the enemy walking or standing.
  EXPECT_EQ(enemy.State() == EnemyState::Patrol || enemy.State() == EnemyState::Idle, true);
}

// --- Cover ---------------------------------------------------------------------------------

// A junction at the origin, two covers facing +z at x = +-4 and one facing +x behind.
struct CoverRange : EnemyRange {
  // These initializers run in the order of declaration, so the area must stay above the points
  // that are added to it. The members keep the indices AddPoint returned, for linking and for
  // comparison with CoverPoint.
  BasicEnemyArea& area = Area();
  int junction = area.AddPoint({.position = {0.0f, 0.0f, 0.0f}});
  // With the player at (0, 0, 15) the threat lies about 15 degrees off this cover's facing, within
  // its 60. East and west are both 4 m from the junction, and the tests expect an enemy starting
  // there to take east.
  int east = area.AddPoint({.position = {4.0f, 0.0f, 0.0f},
                            .cover = true,
                            .facing = {0.0f, 0.0f, 1.0f},
                            .protectedHalfAngle = 60.0f,
                            .peekPosition = {5.0f, 0.0f, 0.0f}});
  int west = area.AddPoint({.position = {-4.0f, 0.0f, 0.0f},
                            .cover = true,
                            .facing = {0.0f, 0.0f, 1.0f},
                            .protectedHalfAngle = 60.0f,
                            .peekPosition = {-5.0f, 0.0f, 0.0f}});
  // Faces 90 degrees away from a player at (0, 0, 15), so it gives no protection there. Its peek
  // position is the cover itself, so peeking from it moves nobody.
  int south = area.AddPoint({.position = {0.0f, 0.0f, -4.0f},
                             .cover = true,
                             .facing = {1.0f, 0.0f, 0.0f},
                             .protectedHalfAngle = 60.0f,
                             .peekPosition = {0.0f, 0.0f, -4.0f}});

  CoverRange() {
    // The links form a star, so changing from one cover to another leads over the junction and
    // takes 8 m.
    area.Link(junction, east);
    area.Link(junction, west);
    area.Link(junction, south);
  }

  // Tells an enemy that has arrived and hides from one still on its way or peeking 1 m to the
  // side. The point must be a valid index of the area.
  [[nodiscard]] bool HidingAt(const BasicEnemyAI& enemy, int point) const {
    return enemy.InCover() && enemy.CoverPoint() == point &&
           glm::distance(enemy.transform().Position(), area.points[point].position) < kNear;
  }
};

TEST_F(CoverRange, TakesCoverWhenShot) {
  FakePlayer& player = Player({0.0f, 0.0f, 15.0f});
  // Facing away, it has not seen the player when the shot lands.
  BasicEnemyAI& enemy = Enemy({0.0f, 0.0f, 0.0f}, 180.0f, &area);
  Run(0.5f);
  // Guards the test's premise: the enemy has noticed nothing yet, so what follows is caused by the
  // hit.
  ASSERT_EQ(enemy.State(), EnemyState::Idle);

  ShootChest(enemy, player, 10.0f);
  // No frame runs between the hit and these checks, so the reaction and the loss of 10 hit points
  // must happen within the damage call.
  EXPECT_EQ(enemy.State(), EnemyState::HitReaction);
  EXPECT_FLOAT_EQ(Health(enemy).hitPoints, 90.0f);
  // The nearer of the two covers facing the shot, not the one facing +x.
  EXPECT_TRUE(RunUntil([&] { return HidingAt(enemy, east); }, 3.0f));
}

TEST_F(CoverRange, ChangesCoverWhenHitThere) {
  FakePlayer& player = Player({0.0f, 0.0f, 15.0f});
  BasicEnemyAI& enemy = Enemy({0.0f, 0.0f, 0.0f}, 180.0f, &area);
  Run(0.5f);
  ShootChest(enemy, player, 10.0f);
  ASSERT_TRUE(RunUntil([&] { return HidingAt(enemy, east); }, 3.0f));
  Run(1.0f);  // past the least time between changes
  ASSERT_TRUE(enemy.InCover());

  // The player has not moved, so east would still face it. The hit is what makes the enemy leave,
  // and west is the other cover that faces the player.
  ShootChest(enemy, player, 10.0f);
  EXPECT_TRUE(RunUntil([&] { return HidingAt(enemy, west); }, 5.0f));
}

TEST_F(CoverRange, ChangesCoverWhenFlanked) {
  FakePlayer& player = Player({0.0f, 0.0f, 15.0f});
  BasicEnemyAI& enemy = Enemy({0.0f, 0.0f, 0.0f}, 0.0f, &area);
  // It sees the player ahead and takes the cover that faces it.
  ASSERT_TRUE(RunUntil([&] { return HidingAt(enemy, east); }, 3.0f));
  Run(1.0f);

  // From the east side the cover facing +z no longer hides it; only the one facing +x does.
  player.transform().SetPosition({20.0f, 0.0f, 0.0f});
  EXPECT_TRUE(RunUntil([&] { return HidingAt(enemy, south); }, 5.0f));
}

TEST_F(CoverRange, PeeksOutOfCoverToShootAndGoesBack) {
  Player({0.0f, 0.0f, 15.0f});
  BasicEnemyAI& enemy = Enemy({0.0f, 0.0f, 0.0f}, 0.0f, &area);
  ASSERT_TRUE(RunUntil([&] { return HidingAt(enemy, east); }, 3.0f));
  // Remembers the count, since the enemy may already have fired before it reached the cover.
  const int shotsInCover = enemy.ShotsFired();
  // Hidden for 2 s, then at the peek position, shooting.
  const glm::vec3 peek = area.points[east].peekPosition;
  ASSERT_TRUE(
      RunUntil([&] { return glm::distance(enemy.transform().Position(), peek) < kNear; }, 3.0f));
  EXPECT_EQ(enemy.State(), EnemyState::Attack);
  // Arriving at the peek position is not yet a shot; the first one comes within the second that
  // follows.
  EXPECT_EQ(enemy.ShotsFired(), shotsInCover);
  Run(1.0f);
  EXPECT_GT(enemy.ShotsFired(), shotsInCover);
  EXPECT_TRUE(RunUntil([&] { return HidingAt(enemy, east); }, 3.0f));
}

TEST_F(CoverRange, TwoEnemiesDoNotShareACover) {
  Player({0.0f, 0.0f, 15.0f});
  BasicEnemyAI& first = Enemy({0.0f, 0.0f, 0.0f}, 0.0f, &area);
  BasicEnemyAI& second = Enemy({0.5f, 0.0f, 0.0f}, 0.0f, &area);
  // Both must be in cover at the same moment, or the comparison below could pass with one of them
  // holding no cover. East and west both face this player, so there is one for each.
  ASSERT_TRUE(RunUntil([&] { return first.InCover() && second.InCover(); }, 4.0f));
  EXPECT_NE(first.CoverPoint(), second.CoverPoint());
}

// --- Death ---------------------------------------------------------------------------------

TEST_F(EnemyRange, DeathTellsTheGameOnceThenLeavesAfterItsDelay) {
  FakePlayer& player = Player({0.0f, 0.0f, 10.0f});
  // Turned away from the player, so no fight of its own gets in the way of the calls checked here.
  BasicEnemyAI& enemy = Enemy({0.0f, 0.0f, 0.0f}, 180.0f);
  // A Ref tests false once its object is destroyed. The plain reference to the enemy must not be
  // used after that point, which is why the later checks go through body and world.
  const platform::Ref<platform::GameObject> body = &enemy.gameObject();
  Run(0.2f);

  // More than the 100 hit points an enemy starts with, so a single hit kills.
  kit::DamageInfo hit = PlayerShot(150.0f, player, {0.0f, 0.0f, -1.0f});
  hit.sniper = true;
  Health(enemy).ApplyDamage(hit);
  EXPECT_EQ(calls, (std::vector<std::string>{"ShowKillerInfoNormal Rebel Sniper"}));
  EXPECT_EQ(enemy.State(), EnemyState::Dead);
  Health(enemy).ApplyDamage(hit);  // a dead enemy takes nothing more
  EXPECT_EQ(Count("ShowKillerInfoNormal"), 1);

  // Stops just short of the delay; the next 0.2 s carries the time past it to 2.1 s. The enemy
  // stays listed in the world until then.
  Run(1.9f);  // removal delay 2 s
  EXPECT_EQ(Count("OnEnemyDeath"), 0);
  EXPECT_EQ(world.Enemies().size(), 1u);
  Run(0.2f);
  EXPECT_EQ(calls, (std::vector<std::string>{"ShowKillerInfoNormal Rebel Sniper", "OnEnemyDeath"}));
  EXPECT_TRUE(world.Enemies().empty());
  EXPECT_FALSE(body) << "its object is gone";
  // Runs on well past the removal to show that the death is not reported a second time.
  Run(3.0f);
  EXPECT_EQ(Count("OnEnemyDeath"), 1);
}

struct KillCase {
  const char* name;
  bool explosion;
  bool sniper;
  const char* call;
};

void PrintTo(const KillCase& c, std::ostream* out) { *out << c.name; }

class EnemyKill : public EnemyRange, public ::testing::WithParamInterface<KillCase> {};

// The hit goes straight to the health component, and the call must be logged at once, without a
// further frame.
TEST_P(EnemyKill, NamesTheKindOfKill) {
  BasicEnemyAI& enemy = Enemy({0.0f, 0.0f, 0.0f});
  Run(kFrame);
  kit::DamageInfo hit;
  hit.amount = 500.0f;
  hit.explosion = GetParam().explosion;
  hit.sniper = GetParam().sniper;
  Health(enemy).ApplyDamage(hit);
  EXPECT_EQ(calls, (std::vector<std::string>{GetParam().call}));
}

// A hit flagged as both explosion and sniper shot is named an explosion, so that flag takes
// precedence.
INSTANTIATE_TEST_SUITE_P(
    Cases, EnemyKill,
    ::testing::Values(KillCase{"Shot", false, false, "ShowKillerInfoNormal Rebel Normal"},
                      KillCase{"Explosion", true, false, "ShowKillerInfoNormal Rebel Explosion"},
                      KillCase{"SniperShot", false, true, "ShowKillerInfoNormal Rebel Sniper"},
                      KillCase{"SniperExplosion", true, true,
                               "ShowKillerInfoNormal Rebel Explosion"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(EnemyRange, KilledBodyIsPushedAlongTheShotAndFallsToTheGround) {
  FakePlayer& player = Player({0.0f, 0.0f, 10.0f});
  BasicEnemyAI& enemy = Enemy({0.0f, 0.0f, 0.0f});
  Run(0.2f);
  // Shot from the front: the body is pushed towards -z.
  ShootChest(enemy, player, 500.0f);
  auto& body = *enemy.gameObject().GetComponent<platform::Rigidbody>();
  // Death hands the body over to physics; while kinematic it would not be moved by the push.
  EXPECT_FALSE(body.isKinematic);
  EXPECT_LT(body.velocity.z, 0.0f);
  // Ends before the 2 s removal delay, because the checks below still read the enemy's transform,
  // body and collider.
  Run(1.9f);
  const platform::Transform& t = enemy.transform();
  EXPECT_LT(t.Position().z, -0.1f);
  // Below 0.5 means that the body's up axis leans more than 60 degrees from the vertical.
  EXPECT_LT(glm::dot(t.Up(), glm::vec3(0.0f, 1.0f, 0.0f)), 0.5f) << "toppled over";
  EXPECT_LT(body.speed(), 0.5f) << "and lies still";
  // Lying on the ground, not sunk into it.
  const platform::Bounds chest =
      enemy.gameObject().FindChild("Chest")->GetComponent<platform::Collider>()->bounds();
  EXPECT_GT(chest.min().y, -0.1f);
  EXPECT_LT(chest.min().y, 0.3f);
}

}  // namespace
