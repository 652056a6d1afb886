/*
 * Runs the crosshair, the auto-shooter, the frame-rate holder and the spinner in an engine ticked
 * by hand, with small fakes for the player, weapon set, enemy health and look. The AimRange
 * fixture builds a player whose camera looks along +z, and its subclasses add the component under
 * test and wire it to that player. Tests place enemies or walls, turn the camera or change an
 * option, run frames so the components see the change, then read their state. The auto-shooter's
 * result is read from the fire signal held in KitWorld. The layer mask test needs no engine.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "core/ArchiveData.h"
#include "core/Layers.h"
#include "kit/EnemyHealth.h"
#include "kit/KitWorld.h"
#include "kit/LookController.h"
#include "kit/Player.h"
#include "kit/Weapon.h"
#include "kit/WeaponSet.h"
#include "mission/AutoshooterJS.h"
#include "mission/Rotate.h"
#include "mission/TargetFrame.h"
#include "mission/UICrossHair.h"
#include "platform/engine/Engine.h"
#include "platform/input/TouchControls.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/Camera.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

class FakeWeapon : public kit::Weapon {};

class FakeWeaponSet : public kit::WeaponSet {
 public:
  // An empty reference stands for a weapon put away, which is a different case from a player with
  // no weapon set at all.
  platform::Ref<kit::Weapon> inHand;
  [[nodiscard]] kit::Weapon* CurrentWeapon() const override { return inHand.Get(); }
};

class FakePlayer : public kit::Player {
 public:
  void ApplyDamage(float amount, platform::Transform*, bool) override { hitPoints -= amount; }
  void UpdateHitTime() override {}
  void StartSlowMotion(float) override {}
};

class FakeHealth : public kit::EnemyHealth {
 public:
  void ApplyDamage(const kit::DamageInfo& hit) override { hitPoints -= hit.amount; }
  void RagdollDeath(platform::Rigidbody*, glm::vec3) override {}
};

class FakeLook : public kit::LookController {};

// A player with a weapon in hand whose camera at eye height looks along +z, and builders of
// enemies and walls ahead of it.
class AimRange : public ::testing::Test {
 protected:
  AimRange() {
    platform::GameObject& body = engine.CreateGameObject("Player");
    body.SetLayer(kLayerPlayer);
    player = &body.AddComponent<FakePlayer>();
    weapons = &body.AddComponent<FakeWeaponSet>();
    // The weapon sits on the player's own object, so a test that clears inHand can fetch it again
    // with GetComponent.
    weapons->inHand = &body.AddComponent<FakeWeapon>();
    player->weaponSet = weapons;
    look = &body.AddComponent<FakeLook>();
    platform::GameObject& eye = engine.CreateGameObject("MainCamera", &body);
    eye.SetTag(platform::Camera::kMainCameraTag);
    eye.transform.SetLocalPosition({0.0f, 1.6f, 0.0f});
    camera = &eye.AddComponent<platform::Camera>();
  }

  // An enemy root with its health and a round body on bodyLayer.
  FakeHealth& Enemy(glm::vec3 position, int bodyLayer = kLayerEnemy) {
    platform::GameObject& root = engine.CreateGameObject("Enemy");
    root.transform.SetPosition(position);
    FakeHealth& health = root.AddComponent<FakeHealth>();
    // The collider is on a child while the health is on the root, so whatever a ray hits here is
    // "Body" and the health has to be looked up from its parent.
    platform::GameObject& bodyPart = engine.CreateGameObject("Body", &root);
    bodyPart.SetLayer(bodyLayer);
    bodyPart.AddComponent<platform::SphereCollider>().SetRadius(0.5f);
    return health;
  }
  void Wall(glm::vec3 position) {
    platform::GameObject& wall = engine.CreateGameObject("Wall");
    wall.transform.SetPosition(position);
    // Centred on the eye line at z = 5, the box fills z 4.9 to 5.1 and reaches 2 to each side, so
    // it covers an enemy standing straight ahead at z = 10.
    wall.AddComponent<platform::BoxCollider>().SetSize({4.0f, 4.0f, 0.2f});
  }
  void Frame(int frames = 1) {
    for (int i = 0; i < frames; ++i) {
      engine.Tick(kFrame);
    }
  }

  // Declared ahead of the pointers, which own nothing: they point at components living on this
  // engine's objects.
  platform::Engine engine;
  FakePlayer* player = nullptr;
  FakeWeaponSet* weapons = nullptr;
  FakeLook* look = nullptr;
  platform::Camera* camera = nullptr;
};

// --- Layer masks ---------------------------------------------------------------------------

TEST(LayerMaskTest, ALayerIsInAMaskWhenItsBitIsSet) {
  struct Case {
    platform::LayerMask mask;
    int layer;
    bool in;
  };
  // The mask 13 is binary 1101, so layers 0, 2 and 3 are in it, but layer 13 is not: a mask is a
  // set of bits, not a layer number. Layer 45 matches bit 13 because layers wrap at 32 (45 - 32 =
  // 13). The cases for bit 31 guard the top bit, where signed arithmetic would go wrong.
  const Case cases[] = {
      {13, 0, true},         {13, 2, true},
      {13, 3, true},         {13, 13, false},
      {13, 1, false},        {1u << 13, 13, true},
      {1u << 31, 31, true},  {1u << 13, 45, true},
      {1u << 31, 30, false}, {platform::kAllLayers, 31, true},
      {1u << 30, 30, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsLayerInMask(c.mask, c.layer), c.in) << c.mask << " " << c.layer;
  }
}

// --- Crosshair -----------------------------------------------------------------------------

class CrossHairTest : public AimRange {
 protected:
  CrossHairTest() {
    platform::GameObject& object = engine.CreateGameObject("Crosshair");
    platform::RectTransform::Ensure(object);
    image = &object.AddComponent<platform::Image>();
    // White has a green of 1 and the enemy colour a green of 0, so the green channel alone tells
    // the tests whether the crosshair was tinted.
    image->color = platform::Color::white;
    cross = &object.AddComponent<UICrossHair>();
    cross->player = player;
    cross->smoothLook = look;
    cross->EnemyMask = platform::LayerBit(kLayerEnemy);
  }
  UICrossHair* cross = nullptr;
  platform::Image* image = nullptr;
};

TEST_F(CrossHairTest, TracksAnEnemyStraightAheadWhileTheWeaponIsOut) {
  Enemy({0.0f, 1.6f, 10.0f});
  Frame();
  EXPECT_TRUE(cross->m_Interacting);
  ASSERT_TRUE(cross->m_CurrentTrackedEnemy);
  EXPECT_EQ(cross->m_CurrentTrackedEnemy->gameObject().Name(), "Body");

  // Put away, the crosshair keeps what it had and stops looking.
  weapons->inHand = nullptr;
  // A yaw of 90 degrees points the camera along +x, off the enemy, so a reference that survives
  // the next frame shows that no new look was taken.
  camera->transform().SetLocalEulerAngles({0.0f, 90.0f, 0.0f});
  Frame();
  EXPECT_FALSE(cross->m_Interacting);
  EXPECT_TRUE(cross->m_CurrentTrackedEnemy);

  // Out again and looking away: nothing under it.
  weapons->inHand = player->gameObject().GetComponent<kit::Weapon>();
  Frame();
  EXPECT_FALSE(cross->m_CurrentTrackedEnemy);

  // Without a weapon set it is not interacting.
  player->weaponSet = nullptr;
  Frame();
  EXPECT_FALSE(cross->m_Interacting);
}

TEST_F(CrossHairTest, AColliderOffTheEnemyLayersIsNoEnemy) {
  // The body stands exactly where a tracked enemy would, so only its layer can keep it from being
  // tracked.
  Enemy({0.0f, 1.6f, 10.0f}, kLayerScenery);
  Frame();
  EXPECT_FALSE(cross->m_CurrentTrackedEnemy);
}

TEST_F(CrossHairTest, AnEnemyOnAnyLayerOfTheMaskIsTracked) {
  struct Case {
    int bodyLayer;
    platform::LayerMask mask;
    bool tracked;
  };
  // One matching bit is enough: layer 30 is tracked with bits 30 and 31 set, but not with bit 31
  // alone.
  const Case cases[] = {
      {kLayerEnemy, platform::LayerBit(kLayerEnemy), true},
      {31, platform::LayerBit(31), true},
      {31, platform::kAllLayers, true},
      {30, platform::LayerBit(30) | platform::LayerBit(31), true},
      {30, platform::LayerBit(31), false},
      {31, ~platform::LayerBit(31), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "layer " << c.bodyLayer << ", mask " << c.mask);
    cross->EnemyMask = c.mask;
    platform::GameObject& enemy = Enemy({0.0f, 1.6f, 10.0f}, c.bodyLayer).gameObject();
    Frame();
    EXPECT_EQ(static_cast<bool>(cross->m_CurrentTrackedEnemy), c.tracked);
    // Removes this case's enemy and runs a frame before the next one takes the same spot, so each
    // result comes from its own layer and mask.
    engine.Destroy(enemy);
    Frame();
  }
}

TEST_F(CrossHairTest, ADeadPlayersCrosshairLeavesTheTrackedEnemyAlone) {
  Enemy({0.0f, 1.6f, 10.0f});
  Frame();
  ASSERT_TRUE(cross->m_CurrentTrackedEnemy);
  // Half a hit point already counts as dead to the crosshair, although it is above zero. With a
  // living player, the turn below would clear the tracked enemy.
  player->hitPoints = 0.5f;
  camera->transform().SetLocalEulerAngles({0.0f, 90.0f, 0.0f});
  Frame();
  EXPECT_TRUE(cross->m_CurrentTrackedEnemy);
}

TEST_F(CrossHairTest, ZoomAndClimbHideTheCrosshairWhateverTheTracking) {
  Enemy({0.0f, 1.6f, 10.0f});
  Frame();
  cross->TrackEnemy();
  ASSERT_TRUE(cross->TrackingEnemy());
  EXPECT_FLOAT_EQ(cross->m_CrosshairColor().a, 1.0f);
  EXPECT_FLOAT_EQ(cross->m_CrosshairColor().g, 0.0f) << "the enemy colour while tracking";
  // Each pair holds member function pointers that hide the crosshair and show it again, so both
  // causes go through the same checks.
  for (auto [start, stop] : {std::pair{&UICrossHair::OnStart_Zoom, &UICrossHair::OnStop_Zoom},
                             std::pair{&UICrossHair::OnStart_Climb, &UICrossHair::OnStop_Climb}}) {
    (cross->*start)();
    EXPECT_FLOAT_EQ(cross->m_CrosshairColor().a, 0.0f);
    // Tracking tints the crosshair, and a tint that brought its own alpha along would make it
    // visible again in the middle of a zoom or climb.
    cross->TrackEnemy();
    EXPECT_FLOAT_EQ(cross->m_CrosshairColor().a, 0.0f);
    (cross->*stop)();
    EXPECT_FLOAT_EQ(cross->m_CrosshairColor().a, 1.0f);
  }
}

TEST_F(CrossHairTest, TrackingTurnsTheViewOnlyWhileThePlayerStandsStill) {
  Enemy({3.0f, 1.6f, 10.0f});
  // The enemy's bearing is atan(3/10), about 16.7 degrees. At 16 the view passes some 0.13 from
  // its centre, inside the 0.5 radius, so it is under the crosshair with a little turn left to
  // make.
  camera->transform().SetLocalEulerAngles({0.0f, 16.0f, 0.0f});
  Frame();
  ASSERT_TRUE(cross->m_CurrentTrackedEnemy);
  look->yawAngle = 16.0f;
  // Starts away from identity so that the reset done by tracking shows up in the check at the end.
  look->baseRotation = glm::angleAxis(0.3f, glm::vec3(0, 1, 0));

  platform::TouchControls& touch = engine.Get<platform::TouchControls>();
  touch.SetAxis("Horizontal", 1.0f);
  // The enemy stays tracked while the player moves; only the turn and the tint are held back.
  Frame();
  cross->TrackEnemy();
  EXPECT_TRUE(cross->TrackingEnemy());
  EXPECT_FLOAT_EQ(look->yawAngle, 16.0f);
  EXPECT_FLOAT_EQ(image->color.g, 1.0f) << "no colour change while moving";

  touch.SetAxis("Horizontal", 0.0f);
  // Sixty frames give one second of game time with the axis at zero before tracking is asked for
  // again.
  Frame(60);
  cross->TrackEnemy();
  EXPECT_TRUE(cross->TrackingEnemy());
  const float towards = glm::degrees(std::atan2(3.0f, 10.0f));
  EXPECT_GT(look->yawAngle, 16.0f);
  // One call turns the view only part of the way, so the yaw must end between 16 and about 16.7
  // degrees, without snapping to the enemy or passing it.
  EXPECT_LT(look->yawAngle, towards);
  EXPECT_EQ(look->baseRotation, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
  EXPECT_EQ(image->color, cross->EnemyColor);
}

TEST_F(CrossHairTest, TrackingLetsGoOfAnEnemyNoLongerUnderTheCrosshair) {
  Enemy({0.0f, 1.6f, 10.0f});
  Frame();
  camera->transform().SetLocalEulerAngles({0.0f, 90.0f, 0.0f});
  // No frame runs after the turn, so TrackEnemy itself has to look again and let go, not rely on
  // what the last frame found.
  cross->TrackEnemy();
  EXPECT_FALSE(cross->TrackingEnemy());
  EXPECT_FALSE(cross->m_CurrentTrackedEnemy);
}

TEST_F(CrossHairTest, RunningGrowsTheCrosshairAndStoppingShrinksItBack) {
  cross->OnStart_Run();
  // The cast drops any fraction of a frame; the two extra frames make sure the scaling has run to
  // its end.
  Frame(static_cast<int>(UICrossHair::kScaleSeconds / kFrame) + 2);
  EXPECT_FLOAT_EQ(cross->transform().LocalScale().x, 1.25f);
  cross->OnStop_Run();
  Frame(2);
  cross->OnStart_Run();  // replaces the shrinking on the same handle
  // Start and stop fall between the same two frames, and the later call must win: the scale
  // settles at 1, not 1.25.
  cross->OnStop_Run();
  Frame(static_cast<int>(UICrossHair::kScaleSeconds / kFrame) + 2);
  EXPECT_FLOAT_EQ(cross->transform().LocalScale().x, 1.0f);
}

// --- Auto-shooter --------------------------------------------------------------------------

class AutoShooterTest : public AimRange {
 protected:
  // What the auto-shooter looks for: an enemy whose body is on the auto-shoot layer.
  FakeHealth& Enemy(glm::vec3 position) { return AimRange::Enemy(position, kLayerAutoShootTarget); }

  AutoShooterTest() {
    shooter = &engine.CreateGameObject("AutoShooter").AddComponent<AutoshooterJS>();
    shooter->Player = player;
  }
  static ArchiveData& Save() { return ArchiveData::GetInstance(); }
  // The fire signal the weapon reads; -1 before it was ever set.
  [[nodiscard]] int Signal() { return engine.Get<kit::KitWorld>().AutoShootSignal().value_or(-1); }
  // The signal of each of frames frames.
  std::vector<int> Signals(int frames) {
    // Each value is read after its tick, so index i holds the signal after i + 1 frames.
    std::vector<int> seen;
    for (int i = 0; i < frames; ++i) {
      Frame();
      seen.push_back(Signal());
    }
    return seen;
  }
  AutoshooterJS* shooter = nullptr;
};

TEST_F(AutoShooterTest, SignalsAtMostEverySixHundredthsWhileALivingEnemyIsInTheLineOfFire) {
  Save().SetAutoShootIsOn(true);
  Enemy({0.0f, 1.6f, 10.0f});
  const std::vector<int> seen = Signals(30);
  std::vector<int> ones;
  for (int i = 0; i < static_cast<int>(seen.size()); ++i) {
    // Even the first frame must have written a signal: a -1, meaning never set, fails here.
    ASSERT_TRUE(seen[i] == 0 || seen[i] == 1) << i;
    if (seen[i] == 1) {
      ones.push_back(i);
    }
  }
  ASSERT_GE(ones.size(), 3u);
  // The clock of the last signal starts at 0: the first comes once game time passes 0.06.
  EXPECT_EQ(ones.front(), 3);
  // Three frames last 0.05 s and four about 0.067 s, so with an interval of 0.06 s two signals are
  // at least four frames apart.
  for (std::size_t i = 1; i < ones.size(); ++i) {
    EXPECT_GT((ones[i] - ones[i - 1]) * kFrame, AutoshooterJS::kMinimumInterval);
  }
}

TEST_F(AutoShooterTest, WhileTimeStandsStillOnlyZeroIsWritten) {
  Save().SetAutoShootIsOn(true);
  Enemy({0.0f, 1.6f, 10.0f});
  // Leaves game time at 1/60 s, short of the first signal, and the zero time scale then keeps it
  // there.
  Frame();
  engine.SetTimeScale(0.0f);
  EXPECT_EQ(Signals(20), std::vector<int>(20, 0));
}

struct LineCase {
  const char* name;
  float hitPoints;
  bool wall;
};
// GoogleTest finds this through the parameter's namespace and prints the case's name in failures
// instead of its raw bytes.
void PrintTo(const LineCase& c, std::ostream* out) { *out << c.name; }

class AutoShooterLine : public AutoShooterTest, public ::testing::WithParamInterface<LineCase> {};

TEST_P(AutoShooterLine, NoSignalWithoutALivingEnemyInPlainSight) {
  const LineCase& c = GetParam();
  Save().SetAutoShootIsOn(true);
  Enemy({0.0f, 1.6f, 10.0f}).hitPoints = c.hitPoints;
  if (c.wall) {
    Wall({0.0f, 1.6f, 5.0f});
  }
  // Ten frames last about 0.17 s, long enough for a living enemy in plain sight to raise a signal.
  // The expected zeros also show that the signal is written, just never raised.
  EXPECT_EQ(Signals(10), std::vector<int>(10, 0));
  if (c.wall) {
    EXPECT_FALSE(shooter->m_CurrentTrackedEnemy);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, AutoShooterLine,
                         ::testing::Values(LineCase{"DeadEnemy", 0.0f, false},
                                           LineCase{"BehindScenery", 100.0f, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AutoShooterTest, WithTheOptionOffTheSignalIsNeverSet) {
  Enemy({0.0f, 1.6f, 10.0f});
  Frame(10);
  // The option stops the signal, not the search: the enemy is still tracked. The test sets no
  // option itself and counts on auto-shoot being off at the start.
  EXPECT_TRUE(shooter->m_CurrentTrackedEnemy);
  EXPECT_EQ(Signal(), -1);
  camera->transform().SetLocalEulerAngles({0.0f, 90.0f, 0.0f});
  Frame(3);
  EXPECT_EQ(Signal(), -1);
}

// The signal flips with every shot; the save on disk would pay a write for each flip.
TEST_F(AutoShooterTest, TheSignalNeverReachesThePersistentStore) {
  Save().SetAutoShootIsOn(true);
  Enemy({0.0f, 1.6f, 10.0f});
  const std::vector<int> seen = Signals(30);
  // Without a raised signal in the run, the missing key below would prove nothing.
  ASSERT_NE(std::count(seen.begin(), seen.end(), 1), 0);
  EXPECT_FALSE(engine.GetStore().HasKey("OnAutoShoot"));
}

// --- Frame rate and spin -------------------------------------------------------------------

TEST_F(AimRange, TargetFrameHoldsTheRateAndRotateSpinsAboutZ) {
  platform::GameObject& object = engine.CreateGameObject("Spinner");
  object.AddComponent<TargetFrame>().rate = 30;
  object.AddComponent<Rotate>().speed = 10;
  Frame();
  EXPECT_EQ(engine.GetApplication().vSyncCount, 0);
  EXPECT_EQ(engine.GetApplication().targetFrameRate, 30);
  // Another part changing the rate is overruled: the component puts its own value back within the
  // next frames.
  engine.GetApplication().targetFrameRate = 60;
  Frame(2);
  EXPECT_EQ(engine.GetApplication().targetFrameRate, 30);
  // Speed is in degrees per frame, not per second: three frames at 10 make 30, where a rate per
  // second would give 0.5.
  EXPECT_NEAR(object.transform.LocalEulerAngles().z, 30.0f, 1e-3f);
}

}  // namespace
