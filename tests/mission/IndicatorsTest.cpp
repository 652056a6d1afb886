/*
 * Checks the on-screen hints about enemies: the arithmetic that puts an arrow on a rectangle round
 * the screen centre, the map from enemies to arrows, the manager that hands arrows out, the health
 * bar and the distance label. In the manager tests a hit travels as an event through the global
 * dispatcher; the manager gives the enemy an arrow and turns it towards that enemy in later
 * frames. The arrow runs its own course of showing, fading and becoming free. How it became free
 * decides whether another enemy may take it, so the tests depend on running the right number of
 * frames between hits.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/constants.hpp>

#include "core/events/EventDispatcher.h"
#include "core/events/EventStringEnum.h"
#include "kit/EnemyHealth.h"
#include "kit/Player.h"
#include "mission/EnemyBloodTips.h"
#include "mission/EnemyIndicator.h"
#include "mission/IndicatorTipsOnScreen.h"
#include "mission/Indicators.h"
#include "mission/ScreenIndicatorCore.h"
#include "platform/engine/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/Screen.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr float kPi = glm::pi<float>();

// --- Arrow position and angle --------------------------------------------------------------

struct ArrowCase {
  const char* name;
  // The sign of z tells front from back: negative means behind the camera.
  glm::vec3 point;  // relative to the screen centre
  float angle;
  glm::vec2 onRectangle;  // relative to the centre
};
// GoogleTest finds this by argument-dependent lookup and prints the name in its messages instead
// of the struct's raw bytes.
void PrintTo(const ArrowCase& c, std::ostream* out) { *out << c.name; }

class ArrowAngle : public ::testing::TestWithParam<ArrowCase> {};

// The centre of a 1280 x 720 screen and the rectangle at 0.9 of it.
constexpr glm::vec3 kCentre{640.0f, 360.0f, 0.0f};
// These are half extents measured from the centre: 0.9 times 640 is 576 and 0.9 times 360 is 324.
constexpr glm::vec3 kBounds{576.0f, 324.0f, 0.0f};

TEST_P(ArrowAngle, PointsFromTheCentreTowardsTheTarget) {
  const ArrowCase& c = GetParam();
  glm::vec3 p = kCentre + c.point;
  // The start value matches none of the expected angles, so a call that left the angle unwritten
  // would fail. The position is passed in absolute screen units and is overwritten with the
  // arrow's place.
  float angle = -1.0f;
  ScreenIndicatorCore::GetArrowIndicatorPositionAndAngle(p, angle, kCentre, kBounds);
  EXPECT_NEAR(angle, c.angle, 1e-5f);
  EXPECT_NEAR(p.x - kCentre.x, c.onRectangle.x, 1e-2f);
  EXPECT_NEAR(p.y - kCentre.y, c.onRectangle.y, 1e-2f);
}

// The arrow belongs where the line from the centre through the target meets the rectangle. For an
// offset of (100, 100) the right edge would be met at a height of 576, beyond the limit of 324, so
// the top edge decides and x becomes 324 as well. A target straight above has no finite slope and
// must still land at (0, 324).
INSTANTIATE_TEST_SUITE_P(
    Cases, ArrowAngle,
    ::testing::Values(
        ArrowCase{"Right", {100.0f, 0.0f, 5.0f}, 0.0f, {576.0f, 0.0f}},
        ArrowCase{"Left", {-100.0f, 0.0f, 5.0f}, kPi, {-576.0f, 0.0f}},
        ArrowCase{"UpRight", {100.0f, 100.0f, 5.0f}, kPi / 4.0f, {324.0f, 324.0f}},
        ArrowCase{"DownLeft", {-100.0f, -100.0f, 5.0f}, -3.0f * kPi / 4.0f, {-324.0f, -324.0f}},
        ArrowCase{"Above", {0.0f, 200.0f, 5.0f}, kPi / 2.0f, {0.0f, 324.0f}},
        // Behind the camera the offset is mirrored through the centre first (its 0 becomes
        // -0, so straight left reads as -pi).
        ArrowCase{"BehindRight", {100.0f, 0.0f, -5.0f}, -kPi, {-576.0f, 0.0f}},
        ArrowCase{"BehindBelow", {0.0f, -200.0f, -5.0f}, kPi / 2.0f, {0.0f, 324.0f}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ScreenIndicatorCoreTest, ATargetIsVisibleOnScreenAndInFront) {
  platform::Engine engine;
  const platform::Screen& screen = engine.Get<platform::Screen>();
  struct Case {
    glm::vec3 point;
    bool visible;
  };
  // The edges count as off screen: x = 0, x = 1280 and y = 720 are rejected although z is
  // positive. One unit inside the corner is enough to be visible, and a centred point with
  // negative z is not.
  const Case cases[] = {{{640.0f, 360.0f, 5.0f}, true},  {{640.0f, 360.0f, -5.0f}, false},
                        {{0.0f, 360.0f, 5.0f}, false},   {{1280.0f, 360.0f, 5.0f}, false},
                        {{640.0f, 720.0f, 5.0f}, false}, {{1.0f, 1.0f, 0.1f}, true}};
  for (const Case& c : cases) {
    EXPECT_EQ(ScreenIndicatorCore::IsTargetVisible(screen, c.point), c.visible)
        << c.point.x << " " << c.point.y << " " << c.point.z;
  }
  EXPECT_FLOAT_EQ(ScreenIndicatorCore::GetDistance({0, 0, 0}, {3, 4, 0}), 5.0f);
}

// --- The map's order -----------------------------------------------------------------------

TEST(IndicatorTargetsTest, ANewEntryTakesTheSlotRemovedLast) {
  platform::Engine engine;
  std::vector<platform::Transform*> enemies;
  for (const char* name : {"A", "B", "C", "D", "E"}) {
    enemies.push_back(&engine.CreateGameObject(name).transform);
  }
  platform::GameObject& arrowObject = engine.CreateGameObject("Arrow");
  Indicators& arrow = arrowObject.AddComponent<Indicators>();
  IndicatorTargets map;
  // One arrow serves all entries, because only their order is under test here.
  for (int i = 0; i < 3; ++i) {
    map.Add(*enemies[i], arrow);
  }
  EXPECT_TRUE(map.Remove(*enemies[0]));
  EXPECT_TRUE(map.Remove(*enemies[1]));
  EXPECT_FALSE(map.Remove(*enemies[1]));
  // Removing A and then B frees slots 0 and 1, with slot 1 freed last. D therefore goes into slot
  // 1 and E into slot 0, which reads as E, D, C. The refused second removal of B must not free a
  // slot again.
  map.Add(*enemies[3], arrow);
  map.Add(*enemies[4], arrow);
  std::vector<std::string> order;
  for (const IndicatorTargets::Entry& entry : map.Entries()) {
    order.push_back(entry.target->gameObject().Name());
  }
  EXPECT_EQ(order, (std::vector<std::string>{"E", "D", "C"}));
  EXPECT_EQ(map.size(), 3u);
}

// --- The manager and its arrows ------------------------------------------------------------

class IndicatorTest : public ::testing::Test {
 protected:
  // The tests time their runs by these two: an arrow keeps its full strength for kShow seconds
  // after the latest hit and then fades out over kFade seconds.
  static constexpr float kShow = 1.0f;
  static constexpr float kFade = 1.0f;

  IndicatorTest() {
    platform::GameObject& eye = engine.CreateGameObject("MainCamera");
    eye.SetTag(platform::Camera::kMainCameraTag);
    camera = &eye.AddComponent<platform::Camera>();
    platform::GameObject& hud = engine.CreateGameObject("Hud");
    platform::GameObject& holder = engine.CreateGameObject("EnemyIndicator", &hud);
    manager = &holder.AddComponent<EnemyIndicator>();
    // New arrows come from this function, but their parent and local position are taken over from
    // the template. That is why the template below gets a position that is easy to recognise.
    manager->makeIndicator = [](platform::Engine& e) -> Indicators& { return MakeArrow(e); };
    Indicators& prefab = MakeArrow(engine);
    prefab.gameObject().SetParent(&hud);
    prefab.transform().SetLocalPosition({10.0f, 20.0f, 0.0f});
    prefab.gameObject().SetActive(false);
    manager->_indicatorPrefab = &prefab;
  }

  // Builds the nesting the component expects: arrow, pointer, and an image found by its name.
  // Nothing is linked by hand, so the component is added last, when both children exist. The alpha
  // of 0.8 is the full strength to which a renewed hit must return.
  static Indicators& MakeArrow(platform::Engine& e) {
    platform::GameObject& arrow = e.CreateGameObject("Arrow");
    platform::GameObject& pointer = e.CreateGameObject("Pointer", &arrow);
    platform::GameObject& image = e.CreateGameObject(Indicators::kDamageImageName, &pointer);
    image.AddComponent<platform::Image>().color = {1.0f, 0.0f, 0.0f, 0.8f};
    return arrow.AddComponent<Indicators>();
  }

  platform::Transform& Enemy(const char* name, glm::vec3 position) {
    platform::GameObject& enemy = engine.CreateGameObject(name);
    enemy.transform.SetPosition(position);
    return enemy.transform;
  }
  // With isAdd true the event shows or renews the enemy's arrow; with false it ends the hit and
  // starts the fade.
  static void Hit(platform::Transform& enemy, bool isAdd = true) {
    EventDispatcher::GetInstance().GetEventManagerInstance().TriggerEvent(
        EventStringEnum::OnDamageEffect, platform::Ref<platform::Transform>(&enemy), isAdd);
  }
  void Run(float seconds) {
    // Rounding to the nearest frame matters because the division may come out just below a whole
    // number, and cutting it off would lose a tick. Run(kFrame) is exactly one tick.
    for (int i = 0; i < static_cast<int>(std::lround(seconds / kFrame)); ++i) {
      engine.Tick(kFrame);
    }
  }
  [[nodiscard]] Indicators* ArrowOf(platform::Transform& enemy) const {
    return manager->targetsDict.Find(enemy);
  }
  static float Alpha(const Indicators& arrow) { return arrow._damageImg->color.a; }
  // The pointer's turn about z, in degrees from -180 to 180.
  static float Turn(const Indicators& arrow) {
    // Turning the x axis and measuring its direction gives a signed angle straight from the
    // rotation: an arrow pointing up yields (0, 1) and so 90 degrees.
    const glm::vec3 right = arrow._indicator->Rotation() * glm::vec3(1.0f, 0.0f, 0.0f);
    return glm::degrees(std::atan2(right.y, right.x));
  }

  platform::Engine engine;
  platform::Camera* camera = nullptr;
  EnemyIndicator* manager = nullptr;
};

TEST_F(IndicatorTest, AHitShowsAnArrowBesideTheTemplate) {
  EXPECT_EQ(EnemyIndicator::instance.Get(), manager);
  platform::Transform& enemy = Enemy("Rebel", {10.0f, 0.0f, 10.0f});
  Hit(enemy);
  // No tick is needed: the arrow is made, placed and mapped while the event is being handled.
  Indicators* arrow = ArrowOf(enemy);
  ASSERT_NE(arrow, nullptr);
  EXPECT_TRUE(arrow->gameObject().ActiveSelf());
  EXPECT_TRUE(arrow->isUed);
  EXPECT_EQ(arrow->gameObject().Parent(), manager->_indicatorPrefab->gameObject().Parent());
  EXPECT_EQ(arrow->transform().LocalPosition(), glm::vec3(10.0f, 20.0f, 0.0f));
  EXPECT_FLOAT_EQ(Alpha(*arrow), 0.8f);
  EXPECT_EQ(manager->indicatorsList.size(), 1u);
}

TEST_F(IndicatorTest, ArrowsTurnTowardsTheirEnemiesAndSkipDestroyedOnes) {
  platform::Transform& right = Enemy("Right", {10.0f, 0.0f, 10.0f});
  platform::Transform& behind = Enemy("Behind", {5.0f, 0.0f, -10.0f});
  platform::Transform& gone = Enemy("Gone", {0.0f, 10.0f, 10.0f});
  Hit(right);
  Hit(behind);
  Hit(gone);
  Indicators* goneArrow = ArrowOf(gone);
  ASSERT_NE(goneArrow, nullptr);
  // One radian, about 57 degrees, serves as a marker. If the manager still turned the arrow of a
  // destroyed enemy, the marker would be lost.
  goneArrow->SetIndicatorRotation(1.0f);
  engine.Destroy(gone.gameObject());
  Run(kFrame);
  EXPECT_NEAR(Turn(*ArrowOf(right)), 0.0f, 0.01f);
  // Behind and to the right: the camera's projection mirrors it to the left, and the arrow's
  // own mirror brings it back, so the arrow points the way to turn.
  EXPECT_NEAR(Turn(*ArrowOf(behind)), 0.0f, 0.01f);
  EXPECT_NEAR(Turn(*goneArrow), glm::degrees(1.0f), 0.01f) << "left as it was";
  EXPECT_EQ(manager->targetsDict.size(), 2u) << "the destroyed enemy left the map";
}

TEST_F(IndicatorTest, RepeatedHitsKeepOneArrowVisibleUntilAfterTheLast) {
  platform::Transform& enemy = Enemy("Rebel", {0.0f, 0.0f, 10.0f});
  Hit(enemy);
  Indicators* arrow = ArrowOf(enemy);
  for (int i = 0; i < 3; ++i) {
    // Each gap is shorter than the show time, but three of them add up to 2.4 seconds. The arrow
    // stays only because each hit starts its time afresh.
    Run(kShow * 0.8f);
    Hit(enemy);
    EXPECT_EQ(ArrowOf(enemy), arrow);
  }
  EXPECT_EQ(manager->indicatorsList.size(), 1u);
  Run(kShow * 0.9f);
  EXPECT_FLOAT_EQ(Alpha(*arrow), 0.8f);
  EXPECT_FALSE(arrow->isDoFade);
  // This brings the time since the last hit to 0.9 + 0.2 + 0.5 = 1.6 seconds, which is 0.6 seconds
  // into the fade, so the alpha lies between its two ends.
  Run(kShow * 0.2f + kFade * 0.5f);
  EXPECT_TRUE(arrow->isDoFade);
  EXPECT_LT(Alpha(*arrow), 0.8f);
  EXPECT_GT(Alpha(*arrow), 0.0f);
  // A hit while fading cancels the fade.
  Hit(enemy);
  EXPECT_FALSE(arrow->isDoFade);
  EXPECT_FLOAT_EQ(Alpha(*arrow), 0.8f);
  Run(kShow + kFade + 0.1f);
  EXPECT_FALSE(arrow->isUed);
  EXPECT_FALSE(arrow->gameObject().ActiveSelf());
  // Freed by its timer, it stays mapped to its enemy.
  EXPECT_EQ(ArrowOf(enemy), arrow);
}

// How the first enemy's arrow ended before a second enemy hits.
enum class FirstArrow { Showing, FreedByItsTimer, HitEnded, EnemyDestroyed };

// The last two numbers follow from secondTakesIt: an arrow taken over means one entry and one
// arrow, otherwise there are two of each.
struct OwnershipCase {
  const char* name;
  FirstArrow first;
  bool secondTakesIt;  // the second enemy is given the first enemy's arrow
  std::size_t entries;
  std::size_t arrowsMade;
};
void PrintTo(const OwnershipCase& c, std::ostream* out) { *out << c.name; }

// The fixture already derives from Test, so the parameter comes in through WithParamInterface;
// TestWithParam would bring a second Test base.
class ArrowOwnership : public IndicatorTest, public ::testing::WithParamInterface<OwnershipCase> {};

TEST_P(ArrowOwnership, EachArrowServesOneEnemy) {
  const OwnershipCase& c = GetParam();
  platform::Transform& first = Enemy("First", {10.0f, 0.0f, 10.0f});
  Hit(first);
  Indicators* arrow = ArrowOf(first);
  ASSERT_NE(arrow, nullptr);
  switch (c.first) {
    case FirstArrow::Showing:
      Run(kShow * 0.5f);
      break;
    case FirstArrow::FreedByItsTimer:
      Run(kShow + kFade + 0.1f);
      break;
    case FirstArrow::HitEnded:
      // Ending the hit starts the fade at once, so the show time is not waited for. In the other
      // cases that free the arrow, its own timer has to run through both stages.
      Hit(first, false);
      Run(kFade + 0.1f);
      break;
    case FirstArrow::EnemyDestroyed:
      engine.Destroy(first.gameObject());
      Run(kShow + kFade + 0.1f);
      break;
  }
  platform::Transform& second = Enemy("Second", {-10.0f, 0.0f, 10.0f});
  Hit(second);
  Run(kFrame);
  EXPECT_EQ(ArrowOf(second) == arrow, c.secondTakesIt);
  EXPECT_EQ(manager->targetsDict.size(), c.entries);
  EXPECT_EQ(manager->indicatorsList.size(), c.arrowsMade);
  // Every arrow points at its own enemy: the first to the right, the second to the left.
  EXPECT_GT(std::abs(Turn(*ArrowOf(second))), 179.0f);
  // In the other two cases the first enemy has no entry left, and after EnemyDestroyed its
  // transform must not be touched at all.
  if (c.first == FirstArrow::Showing || c.first == FirstArrow::FreedByItsTimer) {
    EXPECT_EQ(ArrowOf(first), arrow);
    EXPECT_NEAR(Turn(*arrow), 0.0f, 0.01f);
  }
}

// Being free is not enough for an arrow to change hands. One freed by its timer is still mapped to
// a living enemy, so the second enemy gets a new one; otherwise two entries would turn the same
// arrow. Ending the hit or destroying the enemy removes the entry, and then the arrow can be
// taken.
INSTANTIATE_TEST_SUITE_P(
    Cases, ArrowOwnership,
    ::testing::Values(OwnershipCase{"Showing", FirstArrow::Showing, false, 2, 2},
                      OwnershipCase{"FreedByItsTimer", FirstArrow::FreedByItsTimer, false, 2, 2},
                      OwnershipCase{"HitEnded", FirstArrow::HitEnded, true, 1, 1},
                      OwnershipCase{"EnemyDestroyed", FirstArrow::EnemyDestroyed, true, 1, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(IndicatorTest, FreedArrowsAreReusedBeforeNewOnesAreMade) {
  std::vector<platform::Transform*> enemies;
  for (const char* name : {"A", "B", "C"}) {
    enemies.push_back(&Enemy(name, {10.0f, 0.0f, 10.0f}));
    Hit(*enemies.back());
  }
  ASSERT_EQ(manager->indicatorsList.size(), 3u);
  // The three enemies stand in the same place, yet each has its own arrow: the map goes by the
  // enemy, not by its direction.
  EXPECT_NE(ArrowOf(*enemies[0]), ArrowOf(*enemies[1]));
  EXPECT_NE(ArrowOf(*enemies[1]), ArrowOf(*enemies[2]));
  for (platform::Transform* enemy : enemies) {
    Hit(*enemy, false);
  }
  // Once the fades are over, the entries are gone but the arrows stay in indicatorsList, from
  // where the next three hits take them.
  Run(kFade + 0.1f);
  EXPECT_TRUE(manager->targetsDict.empty());
  // Three new enemies take the three freed arrows; a fourth needs a new one.
  for (const char* name : {"D", "E", "F"}) {
    Hit(Enemy(name, {-10.0f, 0.0f, 10.0f}));
  }
  EXPECT_EQ(manager->indicatorsList.size(), 3u);
  Hit(Enemy("G", {0.0f, 5.0f, 10.0f}));
  EXPECT_EQ(manager->indicatorsList.size(), 4u);
}

TEST_F(IndicatorTest, AnEndedHitFadesTheArrowAndTakesItsEnemyOffTheMap) {
  platform::Transform& enemy = Enemy("Rebel", {0.0f, 0.0f, 10.0f});
  Hit(enemy);
  Indicators* arrow = ArrowOf(enemy);
  Hit(enemy, false);
  // The fade begins within the event, before a frame has run.
  EXPECT_TRUE(arrow->isDoFade);
  Run(kFade + 0.1f);
  EXPECT_FALSE(manager->targetsDict.Contains(enemy));
  EXPECT_FALSE(arrow->gameObject().ActiveSelf());
  EXPECT_FALSE(arrow->isUed);
}

TEST_F(IndicatorTest, TheManagerHearsHitsOnlyWhileEnabled) {
  // A hit sent while the manager is disabled leaves no entry, so the enemy has to be hit again
  // after enabling.
  manager->SetEnabled(false);
  platform::Transform& enemy = Enemy("Rebel", {0.0f, 0.0f, 10.0f});
  Hit(enemy);
  EXPECT_TRUE(manager->targetsDict.empty());
  manager->SetEnabled(true);
  Hit(enemy);
  EXPECT_FALSE(manager->targetsDict.empty());
}

// --- Health bar and distance label ---------------------------------------------------------

class FakeHealth : public kit::EnemyHealth {
 public:
  void ApplyDamage(const kit::DamageInfo& hit) override { hitPoints -= hit.amount; }
  void RagdollDeath(platform::Rigidbody*, glm::vec3) override {}
};

// Serves only as a position for the health bar to face.
class FakePlayer : public kit::Player {
 public:
  void ApplyDamage(float, platform::Transform*, bool) override {}
  void UpdateHitTime() override {}
  void StartSlowMotion(float) override {}
};

TEST(EnemyBloodTipsTest, TheBarFollowsHitPointsAndHidesAtZero) {
  platform::Engine engine;
  // The player stands 10 units up as well as in front of the bar. A bar that turned fully towards
  // them would tilt, so the zero x angle below shows that height is ignored.
  engine.CreateGameObject("Player").AddComponent<FakePlayer>().transform().SetPosition(
      {0.0f, 10.0f, -20.0f});
  platform::GameObject& enemy = engine.CreateGameObject("Enemy");
  FakeHealth& health = enemy.AddComponent<FakeHealth>();
  platform::GameObject& tips = engine.CreateGameObject("BloodTips", &enemy);
  tips.transform.SetLocalPosition({0.0f, 2.2f, 0.0f});
  platform::GameObject& bar = engine.CreateGameObject("Bar", &tips);
  platform::Image& fill = engine.CreateGameObject("Fill", &bar).AddComponent<platform::Image>();
  // The component is added after its parent and children are in place, and it is handed neither
  // the health nor the image; it has to find both from its position in the hierarchy.
  tips.AddComponent<EnemyBloodTips>();
  engine.Tick(kFrame);
  EXPECT_TRUE(bar.ActiveSelf());
  EXPECT_FLOAT_EQ(fill.fillAmount(), 1.0f);
  // Turned towards the player about its vertical axis only, upright.
  EXPECT_NEAR(tips.transform.LocalEulerAngles().x, 0.0f, 1e-3f);
  EXPECT_LT(tips.transform.Forward().z, -0.99f);

  health.hitPoints = 25.0f;
  engine.Tick(kFrame);
  EXPECT_FLOAT_EQ(fill.fillAmount(), 0.25f);
  // The spawn bonus raises both: a full bar.
  health.AddHealth(40.0f);
  engine.Tick(kFrame);
  EXPECT_FLOAT_EQ(fill.fillAmount(), 1.0f);
  health.hitPoints = 0.0f;
  engine.Tick(kFrame);
  EXPECT_FALSE(bar.ActiveSelf());
}

TEST(IndicatorTipsOnScreenTest, ShowsTheDistanceInWholeUnitsAndNeverBelowOne) {
  platform::Engine engine;
  platform::GameObject& label = engine.CreateGameObject("DistanceTips");
  platform::Text& text = engine.CreateGameObject("Text", &label).AddComponent<platform::Text>();
  auto& tips = label.AddComponent<IndicatorTipsOnScreen>();
  // Distance 0 is raised to 1, while 1 and above are shown as they are. The position goes to the
  // label's own transform, and the number to the text on its child.
  for (auto [distance, shown] :
       {std::pair{0, "1"}, std::pair{1, "1"}, std::pair{2, "2"}, std::pair{57, "57"}}) {
    tips.SetScreenPosition({100.0f, 50.0f, 0.0f}, distance);
    EXPECT_EQ(text.text, shown) << distance;
  }
  EXPECT_EQ(label.transform.Position(), glm::vec3(100.0f, 50.0f, 0.0f));
}

}  // namespace
