/*
 * Drives a whole player, from input fields to feet, camera and sound, and checks where the mover
 * takes it. MoverFixture builds an engine, level ground and a player; a test sets input, ticks the
 * engine through Run or Place, then reads Feet, the mover's state or the audio log. Scenery is
 * made of boxes whose faces are worked out by hand, so expected positions follow from a face and
 * the body's radius. Input keeps its values between ticks, so loops over cases reset it and put
 * the player back. The MoverData tests need no engine and check how the player data is parsed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>

#include "core/Layers.h"
#include "kit/Damage.h"
#include "kit/Input.h"
#include "kit/basic/BasicFootsteps.h"
#include "kit/basic/BasicLeanCollider.h"
#include "kit/basic/BasicLookController.h"
#include "kit/basic/BasicMover.h"
#include "kit/basic/BasicPlayer.h"
#include "kit/basic/PlayerData.h"
#include "platform/audio/Audio.h"
#include "platform/engine/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

using kit::basic::BasicMover;
using kit::basic::MoverValues;
using kit::basic::Stance;
using nlohmann::json;

namespace {

constexpr float kFrame = 1.0f / 60.0f;
// Set on the capsule and used again in the expected positions, so the two stay in step: against a
// face at z 3 the body's centre stops at 2.65.
constexpr float kRadius = 0.35f;
// Within this of where a body should rest counts as there (casts stop a millimetre short).
constexpr float kRest = 0.01f;

// Takes the defaults of MoverValues, not the shipped file, so tuning that file does not move the
// results of the movement tests.
MoverValues TestValues() { return MoverValues{}; }

// Moves its object at a constant velocity, every frame or every fixed step.
class Shuttle : public platform::Component {
 public:
  glm::vec3 velocity{0.0f};
  // Picks the one callback that moves the object. If both did, it would travel at twice the set
  // velocity.
  bool fixed = false;
  void Update() override {
    if (!fixed) {
      Step(GetEngine().GetTime().deltaTime);
    }
  }
  void FixedUpdate() override {
    if (fixed) {
      Step(GetEngine().GetTime().deltaTime);
    }
  }

 private:
  // Writes the position straight to the transform, without looking for anything in the way.
  void Step(float dt) { transform().SetPosition(transform().Position() + velocity * dt); }
};

// A player on level ground: input, kit player, body capsule, mover, look, and the camera as
// its lean object. Scenery is added by the tests.
struct MoverFixture : ::testing::Test {
  platform::Engine engine;
  // Block runs here before the constructor's body and before the later members exist. That works
  // because it uses nothing of the fixture but engine, which is declared first.
  platform::GameObject& ground = Block("Ground", {0.0f, -0.5f, 0.0f}, {100.0f, 1.0f, 100.0f});
  platform::GameObject& object = engine.CreateGameObject("Player");
  kit::Input& input = object.AddComponent<kit::Input>();
  kit::basic::BasicPlayer& player = object.AddComponent<kit::basic::BasicPlayer>();
  platform::CapsuleCollider& body = object.AddComponent<platform::CapsuleCollider>();
  BasicMover& mover = object.AddComponent<BasicMover>(TestValues());
  kit::basic::BasicLookController& look = object.AddComponent<kit::basic::BasicLookController>();
  platform::GameObject& camera = engine.CreateGameObject("MainCamera", &object);

  MoverFixture() {
    object.SetLayer(kLayerPlayer);
    body.SetRadius(kRadius);
    body.SetHeight(1.8f);
    // Half of the height 1.8, so the capsule's lowest point lies at the object's origin and Feet
    // can return the plain position.
    body.SetCenter({0.0f, 0.9f, 0.0f});
    camera.transform.SetLocalPosition({0.0f, 1.6f, 0.0f});
    look.cameraTransform = &camera.transform;
    player.mover = &mover;
  }

  // The position is the box's centre and the size is its full extent: the ground, 1 high at y
  // -0.5, has its top at 0.
  platform::GameObject& Block(const std::string& name, glm::vec3 at, glm::vec3 size,
                              glm::quat rotation = glm::quat(1.0f, 0.0f, 0.0f, 0.0f)) {
    platform::GameObject& block = engine.CreateGameObject(name);
    block.SetLayer(kLayerScenery);
    block.transform.SetPosition(at);
    block.transform.SetRotation(rotation);
    block.AddComponent<platform::BoxCollider>().SetSize(size);
    return block;
  }

  void Run(float seconds, float frame = kFrame) {
    // Rounds to whole frames. Plain truncation could lose one when the division lands just below a
    // whole number: 0.1 s at 60 a second must give 6 frames, not 5.
    const int frames = static_cast<int>(std::lround(seconds / frame));
    for (int i = 0; i < frames; ++i) {
      engine.Tick(frame);
    }
  }
  // Runs until done says so or seconds have passed.
  template <class Done>
  void RunUntil(Done done, float seconds) {
    // Asks done before each tick, so it may return without ticking at all. It also returns quietly
    // when time runs out, so the caller has to check the outcome itself.
    for (float t = 0.0f; t < seconds && !done(); t += kFrame) {
      engine.Tick(kFrame);
    }
  }
  [[nodiscard]] glm::vec3 Feet() const { return object.transform.Position(); }
  // Clears the input only. The look's angles stay as they were, so a test that turns the player
  // sets them for each case.
  void Release() {
    input.moveX = input.moveY = 0.0f;
    input.sprintHold = input.crouchHold = input.proneHold = input.jumpPress = false;
    input.leanLeftHold = input.leanRightHold = false;
  }
  // Moves the object outright and ticks once, so the mover has dealt with the new place before the
  // test goes on. That tick uses whatever input is set, which is why callers clear the movement
  // first.
  void Place(glm::vec3 feet) {
    object.transform.SetPosition(feet);
    engine.Tick(kFrame);
  }
};

}  // namespace

// Data

namespace {

const std::string kShipped =
    std::string(SNIPER_ASSETS_DIR) + "/" + std::string(kit::basic::kPlayerDataFile);

// A file that cannot be read gives a null document here, so the failure shows in the test that
// goes on to use it.
json ShippedDocument() {
  auto document = platform::ReadJsonAsset(kShipped);
  return document ? *document.value : json();
}

}  // namespace

// Checks only the order between the values, so the shipped numbers can be tuned as long as
// standing stays faster and taller than crouching, and crouching than prone.
TEST(MoverData, ShippedValuesKeepTheStancesInOrder) {
  const auto data = kit::basic::LoadPlayerData(kShipped);
  ASSERT_TRUE(data) << data.error->Message();
  const MoverValues& m = data.value->mover;
  EXPECT_GT(m.sprintSpeed, m.walkSpeed);
  EXPECT_GT(m.walkSpeed, m.crouchSpeed);
  EXPECT_GT(m.crouchSpeed, m.proneSpeed);
  EXPECT_GT(m.standingHeight, m.crouchingHeight);
  EXPECT_GT(m.crouchingHeight, m.proneHeight);
  EXPECT_LT(m.standingEyeHeight, m.standingHeight);
}

TEST(MoverData, EveryValueComesFromTheFile) {
  json document = ShippedDocument();
  // Replaces the whole entry, so no shipped value can stand in for a field that was not read. The
  // numbers still have to keep the rules tested below: prone height 0.6 is under crouching height
  // 1.1, and each eye is under the height of its stance.
  document["mover"] = {{"walkSpeed", 3.5},
                       {"sprintSpeed", 7},
                       {"crouchSpeed", 1.5},
                       {"proneSpeed", 0.5},
                       {"groundAcceleration", 30},
                       {"airAcceleration", 2},
                       {"gravity", 12},
                       {"jumpHeight", 0.8},
                       {"maximumFallSpeed", 30},
                       {"standingHeight", 1.9},
                       {"crouchingHeight", 1.1},
                       {"proneHeight", 0.6},
                       {"standingEyeHeight", 1.7},
                       {"crouchingEyeHeight", 0.9},
                       {"proneEyeHeight", 0.3},
                       {"eyeSpeed", 3},
                       {"stepHeight", 0.35},
                       {"slopeLimit", 40},
                       {"leanDistance", 0.3},
                       {"leanAngle", 10},
                       {"leanSeconds", 0.25},
                       {"leanColliderRadius", 0.15},
                       {"footstepClip", "step"},
                       {"stepLength", 1.2},
                       {"footstepVolume", 0.5}};
  const auto data = kit::basic::ParsePlayerData(document, "player.json");
  ASSERT_TRUE(data) << data.error->Message();
  const MoverValues& m = data.value->mover;
  EXPECT_EQ(m.footstepClip, "step");
  EXPECT_FLOAT_EQ(m.stepLength, 1.2f);
  EXPECT_FLOAT_EQ(m.footstepVolume, 0.5f);
  // A failure names only the index in this list, counted from 0: field 9 is standingHeight. New
  // values are best added at the end.
  const std::vector<std::pair<float, float>> pairs = {{m.walkSpeed, 3.5f},
                                                      {m.sprintSpeed, 7.0f},
                                                      {m.crouchSpeed, 1.5f},
                                                      {m.proneSpeed, 0.5f},
                                                      {m.groundAcceleration, 30},
                                                      {m.airAcceleration, 2},
                                                      {m.gravity, 12},
                                                      {m.jumpHeight, 0.8f},
                                                      {m.maximumFallSpeed, 30},
                                                      {m.standingHeight, 1.9f},
                                                      {m.crouchingHeight, 1.1f},
                                                      {m.proneHeight, 0.6f},
                                                      {m.standingEyeHeight, 1.7f},
                                                      {m.crouchingEyeHeight, 0.9f},
                                                      {m.proneEyeHeight, 0.3f},
                                                      {m.eyeSpeed, 3},
                                                      {m.stepHeight, 0.35f},
                                                      {m.slopeLimit, 40},
                                                      {m.leanDistance, 0.3f},
                                                      {m.leanAngle, 10},
                                                      {m.leanSeconds, 0.25f},
                                                      {m.leanColliderRadius, 0.15f}};
  for (std::size_t i = 0; i < pairs.size(); ++i) {
    EXPECT_FLOAT_EQ(pairs[i].first, pairs[i].second) << "field " << i;
  }
}

// Each case starts from the shipped document and spoils one field, so the reported rule must come
// from that field. The texts are compared whole, which makes their wording part of what the parser
// has to keep.
TEST(MoverData, BadDataIsRefusedNamingEntryAndRule) {
  struct Bad {
    const char* name;
    const char* field;
    json value;  // null removes the field
    const char* rule;
  };
  // The cases that compare two fields lean on shipped values: a proneHeight of 1.3 breaks its rule
  // only while the shipped crouchingHeight is below 1.3, and a standingEyeHeight of 1.9 only while
  // standingHeight is below 1.9.
  const std::vector<Bad> cases = {
      {"missing field", "walkSpeed", json(), "field \"walkSpeed\" is required"},
      {"unknown field", "flySpeed", 3, "unknown field \"flySpeed\""},
      {"standing still", "walkSpeed", 0, "field \"walkSpeed\" must be above 0 and at most 50"},
      {"no gravity", "gravity", 0, "field \"gravity\" must be above 0 and at most 100"},
      {"text for a number", "jumpHeight", "1", "field \"jumpHeight\" must be a number"},
      {"walls as ground", "slopeLimit", 90, "field \"slopeLimit\" must be from 0 to 89"},
      {"a step past a metre", "stepHeight", 1.5, "field \"stepHeight\" must be from 0 to 1"},
      {"a lean that never arrives", "leanSeconds", 0,
       "field \"leanSeconds\" must be above 0 and at most 2"},
      {"crouching taller than standing", "crouchingHeight", 2.0,
       "field \"crouchingHeight\" must be at most \"standingHeight\""},
      {"prone taller than crouching", "proneHeight", 1.3,
       "field \"proneHeight\" must be at most \"crouchingHeight\""},
      {"eye above the head", "standingEyeHeight", 1.9,
       "field \"standingEyeHeight\" must be at most \"standingHeight\""},
      {"prone eye above the body", "proneEyeHeight", 0.8,
       "field \"proneEyeHeight\" must be at most \"proneHeight\""},
  };
  for (const Bad& bad : cases) {
    SCOPED_TRACE(bad.name);
    json document = ShippedDocument();
    if (bad.value.is_null()) {
      document["mover"].erase(bad.field);
    } else {
      document["mover"][bad.field] = bad.value;
    }
    const auto data = kit::basic::ParsePlayerData(document, "player.json");
    // Must stop the test on failure, because the next lines read the error, which a successful
    // parse does not supply.
    ASSERT_FALSE(data);
    EXPECT_EQ(data.error->file, "player.json");
    EXPECT_EQ(data.error->entry, "/mover");
    EXPECT_EQ(data.error->rule, bad.rule);
  }
}

// Walking

TEST_F(MoverFixture, StandsStillOnTheGround) {
  Run(1.0f);
  EXPECT_TRUE(mover.IsGrounded());
  EXPECT_EQ(mover.Ground(), ground.GetComponent<platform::Collider>());
  // Height gets the wider tolerance because the body rests slightly above the surface. Sideways
  // there is no such gap, so hardly any drift is allowed.
  EXPECT_NEAR(Feet().y, 0.0f, kRest);
  EXPECT_NEAR(Feet().x, 0.0f, 1e-5f);
  EXPECT_NEAR(Feet().z, 0.0f, 1e-5f);
}

TEST_F(MoverFixture, WalksWhereThePlayerFacesAtTheSpeedOfItsStance) {
  struct Case {
    const char* name;
    float yaw;
    glm::vec2 move;
    bool sprint;
    bool crouch;
    bool prone;
    glm::vec3 direction;
    float speed;
  };
  const MoverValues v = TestValues();
  // Yaw 90 turns forward from +z to +x. The diagonal input (1, 1) is 1.41 long and must be cut to
  // 1, or the player would walk 41 percent faster. The crouched row also holds sprint, to show
  // that crouching wins.
  const std::vector<Case> cases = {
      {"forward", 0.0f, {0, 1}, false, false, false, {0, 0, 1}, v.walkSpeed},
      {"strafe right", 0.0f, {1, 0}, false, false, false, {1, 0, 0}, v.walkSpeed},
      {"forward turned right", 90.0f, {0, 1}, false, false, false, {1, 0, 0}, v.walkSpeed},
      {"back turned right", 90.0f, {0, -1}, false, false, false, {-1, 0, 0}, v.walkSpeed},
      {"diagonal, no faster",
       0.0f,
       {1, 1},
       false,
       false,
       false,
       {0.7071f, 0, 0.7071f},
       v.walkSpeed},
      {"sprint", 0.0f, {0, 1}, true, false, false, {0, 0, 1}, v.sprintSpeed},
      {"no sprinting backwards", 0.0f, {0, -1}, true, false, false, {0, 0, -1}, v.walkSpeed},
      {"crouched", 0.0f, {0, 1}, true, true, false, {0, 0, 1}, v.crouchSpeed},
      {"prone", 0.0f, {0, 1}, false, false, true, {0, 0, 1}, v.proneSpeed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Release();
    Place({0.0f, 0.0f, 0.0f});
    look.yawAngle = c.yaw;
    input.moveX = c.move.x;
    input.moveY = c.move.y;
    input.sprintHold = c.sprint;
    input.crouchHold = c.crouch;
    input.proneHold = c.prone;
    Run(1.0f);  // up to speed
    // Measured only after the first second, so the time spent accelerating does not pull the
    // average below the stance's speed.
    const glm::vec3 from = Feet();
    Run(1.0f);
    const glm::vec3 moved = Feet() - from;
    EXPECT_NEAR(glm::length(moved), c.speed, 0.05f);
    // A dot product above 0.999 allows the path to stray by about 2.5 degrees.
    EXPECT_GT(glm::dot(glm::normalize(moved), c.direction), 0.999f);
    EXPECT_NEAR(Feet().y, 0.0f, kRest);
  }
}

TEST_F(MoverFixture, FootstepsFollowTheDistanceWalkedSofterInLowerStances) {
  platform::Audio& audio = engine.Get<platform::Audio>();
  audio.AddClip("test_step", 0.2f);
  mover.values.footstepClip = "test_step";
  mover.values.stepLength = 1.5f;
  mover.values.footstepVolume = 0.4f;
  const auto steps = [&] {
    return std::count_if(audio.Played().begin(), audio.Played().end(),
                         [](const platform::AudioPlay& p) { return p.clip == "test_step"; });
  };
  Run(1.0f);
  EXPECT_EQ(steps(), 0) << "standing still makes no step";

  struct Case {
    const char* name;
    bool crouch;
    float volume;
  };
  for (const Case& c : {Case{"standing", false, 0.4f}, Case{"crouched", true, 0.2f}}) {
    SCOPED_TRACE(c.name);
    Release();
    Place({0.0f, 0.0f, 0.0f});
    input.crouchHold = c.crouch;
    Run(1.0f);  // the stance settles
    // Drops what was played while the stance settled, so the count and the distance start
    // together.
    audio.ClearLog();
    const glm::vec3 from = Feet();
    input.moveY = 1.0f;
    Run(3.0f);
    const float walked = glm::length(Feet() - from);
    // One step falls due for each 1.5 m: 10 m gives 6 whole steps. The slack of one covers the
    // part of a step left over at either end.
    EXPECT_NEAR(static_cast<float>(steps()), std::floor(walked / 1.5f), 1.0f);
    // Has to hold before back() is called, which is undefined on an empty list. The crouched
    // volume below is half the standing one, 0.2 against 0.4.
    ASSERT_FALSE(audio.Played().empty());
    EXPECT_FLOAT_EQ(audio.Played().back().volume, c.volume);
  }
}

TEST_F(MoverFixture, TakesNoInputWhileDeadRestartingOrPaused) {
  struct Case {
    const char* name;
    int condition;  // 0 dead, 1 restarting, 2 time scale 0
  };
  for (const Case c : {Case{"dead", 0}, Case{"restarting", 1}, Case{"paused", 2}}) {
    SCOPED_TRACE(c.name);
    // Each case gets an engine of its own, because a dead player, a restart or a stopped clock
    // would carry over into the next one.
    platform::Engine other;
    platform::GameObject& o = other.CreateGameObject("Player");
    o.SetLayer(kLayerPlayer);
    auto& in = o.AddComponent<kit::Input>();
    auto& p = o.AddComponent<kit::basic::BasicPlayer>();
    o.AddComponent<platform::CapsuleCollider>().SetCenter({0.0f, 0.9f, 0.0f});
    o.AddComponent<BasicMover>();
    platform::GameObject& floor = other.CreateGameObject("Floor");
    floor.transform.SetPosition({0.0f, -0.5f, 0.0f});
    floor.AddComponent<platform::BoxCollider>().SetSize({50.0f, 1.0f, 50.0f});
    other.Tick(kFrame);
    if (c.condition == 0) {
      p.ApplyDamage(1000.0f, nullptr, false);
    }
    if (c.condition == 1) {
      p.Restart();
    }
    if (c.condition == 2) {
      other.SetTimeScale(0.0f);
    }
    // Asks for a walk and a jump together: z would give away the first and y the second.
    in.moveY = 1.0f;
    in.jumpPress = true;
    for (int i = 0; i < 20; ++i) {
      other.Tick(kFrame);
    }
    EXPECT_NEAR(o.transform.Position().z, 0.0f, 1e-4f);
    EXPECT_NEAR(o.transform.Position().y, 0.0f, kRest);
  }
}

TEST_F(MoverFixture, SlidesAlongAWallItWalksIntoAtAnAngle) {
  Block("Wall", {0.0f, 1.5f, 3.1f}, {40.0f, 3.0f, 0.2f});  // its near face at z 3
  input.moveX = 1.0f;
  input.moveY = 1.0f;
  Run(3.0f);
  // The two bounds hold the centre between 2.60 and 2.66: not into the wall, and not kept away
  // from it either.
  EXPECT_LE(Feet().z, 3.0f - kRadius + kRest);
  EXPECT_GT(Feet().z, 3.0f - kRadius - 0.05f);
  // Against the wall only the motion along it is left: about walkSpeed times cos 45 degrees.
  const float from = Feet().x;
  Run(1.0f);
  EXPECT_NEAR(Feet().x - from, TestValues().walkSpeed * 0.7071f, 0.1f);
  EXPECT_LE(Feet().z, 3.0f - kRadius + kRest);
}

// Sliding along one wall leads into the other, so in the corner no motion may be left. The centre
// ends a radius from both faces, at z 2.65 and x 1.65.
TEST_F(MoverFixture, StopsInACornerWithoutJitteringThrough) {
  Block("Wall", {0.0f, 1.5f, 3.1f}, {40.0f, 3.0f, 0.2f});
  Block("Side", {2.1f, 1.5f, 0.0f}, {0.2f, 3.0f, 40.0f});  // near face at x 2
  input.moveX = 1.0f;
  input.moveY = 1.0f;
  Run(3.0f);
  EXPECT_NEAR(Feet().z, 3.0f - kRadius, kRest);
  EXPECT_NEAR(Feet().x, 2.0f - kRadius, kRest);
}

TEST_F(MoverFixture, WalksUpLowLedgesAndNotHighOnes) {
  struct Case {
    float height;
    bool climbs;
  };
  // 0.39 is climbed and 0.6 is not, so the step height in the default values has to lie between
  // them.
  for (const Case c : {Case{0.1f, true}, Case{0.3f, true}, Case{0.39f, true}, Case{0.6f, false},
                       Case{1.0f, false}}) {
    SCOPED_TRACE(c.height);
    platform::GameObject& ledge =
        Block("Ledge", {0.0f, c.height * 0.5f, 7.0f}, {10.0f, c.height, 10.0f});  // from z 2
    // Stopped before Place, whose tick would otherwise already walk the player forward. The player
    // may still stand where the last ledge was, inside the new one, so it is moved before the
    // engine ticks again.
    input.moveY = 0.0f;
    Place({0.0f, 0.0f, 0.0f});
    input.moveY = 1.0f;
    Run(2.0f);
    if (c.climbs) {
      EXPECT_NEAR(Feet().y, c.height, kRest);
      EXPECT_GT(Feet().z, 4.0f);
      EXPECT_TRUE(mover.IsGrounded());
    } else {
      EXPECT_NEAR(Feet().y, 0.0f, kRest);
      // In front of a ledge that is too high it stops as at a wall, a radius short of the face at
      // z 2.
      EXPECT_LE(Feet().z, 2.0f - kRadius + kRest);
    }
    // Removed so that the next, perhaps lower, ledge is not hidden inside this one.
    engine.Destroy(ledge);
  }
}

TEST_F(MoverFixture, KeepsToTheGroundWalkingDownAFlightOfSteps) {
  // Stairs of 0.3 down from a landing, then a 20-degree slope down to the ground.
  Block("Landing", {0.0f, 0.45f, -2.0f}, {4.0f, 0.9f, 4.0f});  // top 0.9, up to z 0
  Block("Stair1", {0.0f, 0.3f, 0.5f}, {4.0f, 0.6f, 1.0f});     // top 0.6, to z 1
  Block("Stair2", {0.0f, 0.15f, 1.5f}, {4.0f, 0.3f, 1.0f});    // top 0.3, to z 2
  Place({0.0f, 0.9f, -2.0f});
  input.moveY = 1.0f;
  // The mover has to be brought down with each 0.3 drop within the same frame. A body that simply
  // fell off the edge would spend several frames in the air and be counted here.
  int airborne = 0;
  for (int i = 0; i < 120; ++i) {
    engine.Tick(kFrame);
    if (!mover.IsGrounded()) {
      ++airborne;
    }
  }
  EXPECT_EQ(airborne, 0);
  EXPECT_NEAR(Feet().y, 0.0f, kRest);
  EXPECT_GT(Feet().z, 4.0f);
}

TEST_F(MoverFixture, ClimbsAGentleSlopeButNotASteepOne) {
  struct Case {
    float degrees;
    bool climbs;
  };
  for (const Case c :
       {Case{25.0f, true}, Case{40.0f, true}, Case{55.0f, false}, Case{70.0f, false}}) {
    SCOPED_TRACE(c.degrees);
    // A thick slab whose top face rises from the ground at z 2, away from the player.
    const float a = glm::radians(c.degrees);
    // These are the block's own up and forward after the turn by -a about x: the face leans back
    // towards the player and rises away from it. At 25 degrees the normal is about (0, 0.91,
    // -0.42).
    const glm::vec3 normal{0.0f, std::cos(a), -std::sin(a)};
    const glm::vec3 along{0.0f, std::sin(a), std::cos(a)};
    // The slab is 12 long and 4 thick, so the middle of its face lies 6 along from the low edge at
    // z 2, and its centre 2 below that against the normal.
    const glm::vec3 faceMiddle = glm::vec3(0.0f, 0.0f, 2.0f) + along * 6.0f;
    platform::GameObject& slope = Block("Slope", faceMiddle - normal * 2.0f, {10.0f, 4.0f, 12.0f},
                                        glm::angleAxis(-a, glm::vec3(1.0f, 0.0f, 0.0f)));
    input.moveY = 0.0f;
    Place({0.0f, 0.0f, 0.0f});
    input.moveY = 1.0f;
    Run(3.0f);
    if (c.climbs) {
      EXPECT_GT(Feet().y, 1.5f);
      EXPECT_TRUE(mover.IsGrounded());
    } else {
      EXPECT_LT(Feet().y, 0.15f);
    }
    // Let go: it stops and stays where it stands.
    input.moveY = 0.0f;
    Run(0.3f);
    // Taken after a short time to brake. From here the player may shift by no more than 2 cm in a
    // second, so gravity must not make it creep downhill.
    const glm::vec3 stood = Feet();
    Run(1.0f);
    EXPECT_NEAR(glm::distance(Feet(), stood), 0.0f, 0.02f);
    // And back down, never leaving the ground.
    input.moveY = -1.0f;
    int airborne = 0;
    for (int i = 0; i < 60; ++i) {
      engine.Tick(kFrame);
      if (!mover.IsGrounded()) {
        ++airborne;
      }
    }
    // Walking down has to follow the face. Moving level and then falling would leave the ground
    // again and again.
    EXPECT_EQ(airborne, 0);
    engine.Destroy(slope);
  }
}

TEST_F(MoverFixture, JumpingAgainstASteepSlopeGetsNoHigherThanAJump) {
  const float a = glm::radians(55.0f);
  const glm::vec3 normal{0.0f, std::cos(a), -std::sin(a)};
  const glm::vec3 along{0.0f, std::sin(a), std::cos(a)};
  Block("Slope", glm::vec3(0.0f, 0.0f, 2.0f) + along * 6.0f - normal * 2.0f, {10.0f, 4.0f, 12.0f},
        glm::angleAxis(-a, glm::vec3(1.0f, 0.0f, 0.0f)));
  input.moveY = 1.0f;
  float peak = 0.0f;
  // 600 frames hold 30 presses. If the steep face served as ground to jump from, each jump would
  // start higher than the last and the peak would soon pass the height of a single one.
  for (int i = 0; i < 600; ++i) {
    input.jumpPress = i % 20 == 0;  // jump again as soon as it is down
    engine.Tick(kFrame);
    peak = std::max(peak, Feet().y);
  }
  EXPECT_LE(peak, TestValues().jumpHeight + kRest);
}

TEST_F(MoverFixture, SlidesDownASlopeTooSteepToStandOn) {
  const float a = glm::radians(60.0f);
  const glm::vec3 normal{0.0f, std::cos(a), -std::sin(a)};
  // This rises sin(a) for each metre, so going 3 / sin(a) along it gains 3 m. The half metre along
  // the normal then keeps the body clear of the face at the start.
  const glm::vec3 along{0.0f, std::sin(a), std::cos(a)};
  Block("Slope", glm::vec3(0.0f, 0.0f, 2.0f) + along * 6.0f - normal * 2.0f, {10.0f, 4.0f, 12.0f},
        glm::angleAxis(-a, glm::vec3(1.0f, 0.0f, 0.0f)));
  // Dropped onto the face 3 m up.
  Place(glm::vec3(0.0f, 0.0f, 2.0f) + along * (3.0f / std::sin(a)) + normal * 0.5f);
  Run(3.0f);
  EXPECT_NEAR(Feet().y, 0.0f, kRest);
  // The slope begins at z 2, so a smaller z means the player slid off its foot. The last check
  // confirms that it stands on the ground and not on the slab.
  EXPECT_LT(Feet().z, 2.0f);
  EXPECT_TRUE(mover.IsGrounded());
  EXPECT_EQ(mover.Ground(), ground.GetComponent<platform::Collider>());
}

// Never through scenery

TEST_F(MoverFixture, NeverPassesThroughAThinWallOrFloorAtAnyFrameRate) {
  MoverValues fast = TestValues();
  // At 50 m/s and 15 frames a second one tick covers 3.3 m, while the wall is 2 cm thick. A mover
  // that only tested where it ends up would step right over it; at 1000 a second it nears the wall
  // in steps of 5 cm instead.
  fast.walkSpeed = 50.0f;
  fast.groundAcceleration = 1000.0f;
  fast.maximumFallSpeed = 200.0f;
  mover.values = fast;
  Block("Thin wall", {0.0f, 1.5f, 5.0f}, {40.0f, 3.0f, 0.02f});
  Block("Thin floor", {30.0f, 0.0f, 0.0f}, {4.0f, 0.02f, 4.0f});  // top at 0.01
  for (const float rate : {15.0f, 30.0f, 60.0f, 144.0f, 1000.0f}) {
    SCOPED_TRACE(rate);
    const float frame = 1.0f / rate;
    // Flat out at the wall.
    input.moveY = 0.0f;
    Place({0.0f, 0.0f, 0.0f});
    input.moveY = 1.0f;
    float furthest = 0.0f;
    for (int i = 0; i < static_cast<int>(rate); ++i) {
      engine.Tick(frame);
      furthest = std::max(furthest, Feet().z);
    }
    EXPECT_GT(furthest, 4.0f);  // it got there
    // The wall's near face is at z 4.99, so the centre may reach 4.64 plus the tolerance.
    EXPECT_LE(furthest, 5.0f - 0.01f - kRadius + kRest);
    // A long fall onto the thin floor, over a hole in the ground.
    input.moveY = 0.0f;
    // The ground lies only 1 cm below the top of the thin floor and would catch a body that went
    // through it, hiding the failure.
    ground.SetActive(false);
    Place({30.0f, 60.0f, 0.0f});
    float lowest = 60.0f;
    for (int i = 0; i < static_cast<int>(4.0f * rate); ++i) {
      engine.Tick(frame);
      lowest = std::min(lowest, Feet().y);
    }
    EXPECT_GE(lowest, 0.01f - kRest);
    EXPECT_TRUE(mover.IsGrounded());
    // Needed again by the next rate, whose run at the wall starts on it.
    ground.SetActive(true);
  }
}

TEST_F(MoverFixture, IsPushedOutOfWhatItWasPutInside) {
  struct Case {
    const char* name;
    glm::vec3 at;
    glm::vec3 expected;
  };
  Block("Wall", {0.0f, 1.5f, 5.0f}, {10.0f, 3.0f, 1.0f});  // z 4.5 to 5.5
  // The body leaves by the shortest way. At z 5.1 it is past the wall's middle at 5.0, so it comes
  // out on the far side at 5.85. At 5.7 its centre is already outside, but its radius still
  // reaches in, and it ends at 5.85 too.
  const std::vector<Case> cases = {
      {"sunk into the ground", {0.0f, -0.3f, 0.0f}, {0.0f, 0.0f, 0.0f}},
      {"half into a wall", {0.0f, 0.0f, 4.3f}, {0.0f, 0.0f, 4.5f - kRadius}},
      {"right inside a wall", {0.0f, 0.0f, 5.1f}, {0.0f, 0.0f, 5.5f + kRadius}},
      {"just inside the far side", {0.0f, 0.0f, 5.7f}, {0.0f, 0.0f, 5.5f + kRadius}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Place(c.at);
    Run(0.1f);
    EXPECT_NEAR(glm::distance(Feet(), c.expected), 0.0f, kRest);
    // Being near the expected place is not enough: a standing body must also fit there without
    // touching anything.
    EXPECT_TRUE(mover.HasRoom(Feet(), mover.HeightOf(Stance::Standing)));
  }
}

// Jumping and falling

TEST_F(MoverFixture, JumpsToItsHeightAndLandsAtAnyFrameRate) {
  // Coarse steps can change a jump. Updating speed first and position after loses about half a
  // step of take-off speed: at 4 m/s and 15 frames a second that is 0.13 m, well over the 0.05
  // allowed below.
  for (const float rate : {15.0f, 60.0f, 240.0f}) {
    SCOPED_TRACE(rate);
    Place({0.0f, 0.0f, 0.0f});
    Run(0.5f, 1.0f / rate);
    input.jumpPress = true;
    engine.Tick(1.0f / rate);
    // Pressed for a single tick, so what follows is one jump and its landing.
    input.jumpPress = false;
    EXPECT_FALSE(mover.IsGrounded());
    float peak = 0.0f;
    for (int i = 0; i < static_cast<int>(1.5f * rate); ++i) {
      engine.Tick(1.0f / rate);
      peak = std::max(peak, Feet().y);
    }
    EXPECT_NEAR(peak, TestValues().jumpHeight, 0.05f);
    EXPECT_TRUE(mover.IsGrounded());
    EXPECT_NEAR(Feet().y, 0.0f, kRest);
  }
}

TEST_F(MoverFixture, JumpsOnlyWhenStandingOnTheGround) {
  Run(0.2f);
  // A press while crouched must not lift the player.
  input.crouchHold = true;
  Run(0.2f);
  input.jumpPress = true;
  engine.Tick(kFrame);
  input.jumpPress = false;
  Run(0.2f);
  EXPECT_NEAR(Feet().y, 0.0f, kRest);
  // Nor again in mid-air, however long jump stays pressed.
  input.crouchHold = false;
  Run(0.2f);
  input.jumpPress = true;
  float peak = 0.0f;
  for (int i = 0; i < 30; ++i) {
    engine.Tick(kFrame);
    peak = std::max(peak, Feet().y);
  }
  input.jumpPress = false;
  Run(2.0f);
  // The lower bound shows that a jump did happen, and the upper one that holding the button added
  // no second jump in the air.
  EXPECT_GT(peak, 0.5f);
  EXPECT_LE(peak, TestValues().jumpHeight + kRest);
  EXPECT_NEAR(Feet().y, 0.0f, kRest);
}

// Stances

TEST_F(MoverFixture, StancesSetTheBodyAndEaseTheEye) {
  struct Case {
    const char* name;
    bool crouch;
    bool prone;
    Stance stance;
  };
  const std::vector<Case> cases = {
      {"crouch", true, false, Stance::Crouching},
      {"prone", false, true, Stance::Prone},
      {"both: prone", true, true, Stance::Prone},
      {"neither: standing", false, false, Stance::Standing},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A second with both keys up brings each case back to a settled standing eye, so the easing
    // starts from the same height.
    input.crouchHold = false;
    input.proneHold = false;
    Run(1.0f);
    input.crouchHold = c.crouch;
    input.proneHold = c.prone;
    engine.Tick(kFrame);
    EXPECT_EQ(mover.CurrentStance(), c.stance);
    EXPECT_EQ(mover.crouched, c.stance == Stance::Crouching);
    EXPECT_EQ(mover.prone, c.stance == Stance::Prone);
    // The capsule changes at once, within the tick that changes the stance, while the eye takes
    // its time.
    EXPECT_FLOAT_EQ(body.height(), mover.HeightOf(c.stance));
    // The centre has to change along with the height. A body of height 1.2 left centred at 0.9
    // would hang with its feet 0.3 above the ground.
    EXPECT_NEAR(body.ShapeInWorld().Aabb().min().y, 0.0f, kRest);  // the feet stay down
    // The eye is on its way after one frame, there after a second.
    const float eye = camera.transform.LocalPosition().y;
    // Left out for standing, where the eye is already at its height and has nowhere to move.
    if (c.stance != Stance::Standing) {
      EXPECT_LT(eye, mover.EyeHeightOf(Stance::Standing));
      EXPECT_GT(eye, mover.EyeHeightOf(c.stance));
    }
    Run(1.0f);
    // The eye has to arrive exactly. An easing that only ever came closer would need a wider
    // tolerance.
    EXPECT_FLOAT_EQ(camera.transform.LocalPosition().y, mover.EyeHeightOf(c.stance));
  }
}

TEST_F(MoverFixture, PassesUnderALowBeamOnlyCrouchedAndStandsUpOnlyWhenClear) {
  Block("Beam", {0.0f, 1.6f, 3.0f}, {10.0f, 0.4f, 0.6f});  // 1.4 to 1.8 up, z 2.7 to 3.3
  input.moveY = 1.0f;
  Run(2.0f);
  EXPECT_LE(Feet().z, 2.7f - kRadius + kRest);  // standing: the head meets it

  input.crouchHold = true;
  // Stops with the centre past the beam's middle, so the whole beam is still over the body when
  // the crouch key is let go.
  RunUntil([&] { return Feet().z > 3.0f; }, 2.0f);
  input.moveY = 0.0f;
  input.crouchHold = false;
  Run(1.0f);
  EXPECT_TRUE(mover.crouched);  // no room to stand under the beam
  EXPECT_FLOAT_EQ(body.height(), mover.HeightOf(Stance::Crouching));
  // The eye stays under the beam's lower face at 1.4, so the camera does not end up inside it.
  EXPECT_LT(camera.transform.LocalPosition().y, 1.4f);

  // The crouch key is already up, so the player has to rise by itself as soon as the room above
  // allows. That is when the body's back edge clears the beam at z 3.3, with the centre at 3.65.
  input.moveY = 1.0f;
  RunUntil([&] { return !mover.crouched; }, 3.0f);
  EXPECT_FALSE(mover.crouched);
  EXPECT_GE(Feet().z, 3.3f + kRadius - kRest);  // stood up once clear of it
}

TEST_F(MoverFixture, RisesFromProneOnlyAsFarAsThereIsRoom) {
  input.proneHold = true;
  Run(0.5f);
  // Added only once the player is prone, since it would cut through a standing body. Its lower
  // face at 1.4 leaves too little for the standing 1.8 but enough to crouch, so the rise ends
  // halfway.
  Block("Shelf", {0.0f, 1.5f, 0.0f}, {4.0f, 0.2f, 4.0f});  // 1.4 to 1.6 up, over the player
  input.proneHold = false;
  Run(0.5f);
  EXPECT_EQ(mover.CurrentStance(), Stance::Crouching);
  EXPECT_TRUE(mover.crouched);
  EXPECT_FALSE(mover.prone);
}

// Leaning

TEST_F(MoverFixture, LeansTheCameraAndItsColliderSidewaysAndBack) {
  struct Case {
    const char* name;
    bool left;
    float side;
  };
  const MoverValues v = TestValues();
  for (const Case c : {Case{"right", false, 1.0f}, Case{"left", true, -1.0f}}) {
    SCOPED_TRACE(c.name);
    look.pitchAngle = 10.0f;  // the look turns the camera every frame; the roll goes on top
    input.leanLeftHold = c.left;
    input.leanRightHold = !c.left;
    // Long enough for a whole lean at the default speed, so the lean can be expected to be exactly
    // 1 or -1.
    Run(0.5f);
    EXPECT_FLOAT_EQ(mover.Lean(), c.side);
    EXPECT_NEAR(camera.transform.LocalPosition().x, c.side * v.leanDistance, 1e-4f);
    // Rolled towards the lean about the line of sight: the camera's up tips that way and the
    // view still points 10 degrees up.
    EXPECT_NEAR(camera.transform.Up().x * c.side, std::sin(glm::radians(v.leanAngle)), 1e-3f);
    // Rolling about any axis other than the line of sight would shift the view up or down here.
    EXPECT_NEAR(glm::degrees(std::asin(camera.transform.Forward().y)), 10.0f, 1e-3f);
    ASSERT_TRUE(mover.leanCollider);
    // The player stands at x 0, so the collider's world position can be compared with the camera's
    // local offset: both move out by the same distance.
    EXPECT_NEAR(mover.leanCollider->transform().Position().x, c.side * v.leanDistance, 1e-4f);

    input.leanLeftHold = input.leanRightHold = false;
    Run(0.5f);
    EXPECT_FLOAT_EQ(mover.Lean(), 0.0f);
    EXPECT_NEAR(camera.transform.LocalPosition().x, 0.0f, 1e-6f);
    EXPECT_NEAR(camera.transform.Up().x, 0.0f, 1e-5f);
    EXPECT_NEAR(mover.leanCollider->transform().Position().x, 0.0f, 1e-5f);
  }
}

TEST_F(MoverFixture, LeansShortOfAWallOnThatSide) {
  Block("Wall", {0.55f, 1.5f, 0.0f}, {0.2f, 3.0f, 4.0f});  // near face at x 0.45
  input.leanRightHold = true;
  Run(0.5f);
  // The collider is a ball around the leaning head, so its radius comes off the distance to the
  // wall: a radius of 0.15 would leave 0.30.
  const float room = 0.45f - TestValues().leanColliderRadius;
  EXPECT_NEAR(camera.transform.LocalPosition().x, room, 0.01f);
  // Shows that the wall did cut the lean short. Without this the line above could also pass on a
  // full lean that happened to match.
  EXPECT_LT(camera.transform.LocalPosition().x, TestValues().leanDistance);
}

TEST_F(MoverFixture, AHitOnTheLeanColliderHurtsThePlayer) {
  input.leanRightHold = true;
  Run(0.5f);
  ASSERT_TRUE(mover.leanCollider);
  auto* collider = mover.leanCollider->gameObject().GetComponent<platform::Collider>();
  ASSERT_NE(collider, nullptr);
  EXPECT_EQ(collider->gameObject().Layer(), kLayerPlayer);
  kit::DamageInfo hit;
  hit.amount = 15.0f;
  // The collider is on an object of its own, so the hit has to find its way to the player. It
  // arrives unscaled: 15 in, 15 off the hit points.
  EXPECT_GT(kit::Damage(*collider, hit).taken, 0);
  EXPECT_FLOAT_EQ(player.hitPoints, player.maximumHitPoints - 15.0f);
  // An enemy's ray from the side meets the leaned-out head.
  const glm::vec3 head = mover.leanCollider->transform().Position();
  const auto seen = engine.Get<platform::Physics>().Raycast(head + glm::vec3(3.0f, 0.0f, 0.0f),
                                                            {-1.0f, 0.0f, 0.0f});
  ASSERT_TRUE(seen);
  // The ray comes from the side the player leans to and reports the first collider it meets, which
  // must be the lean collider and not the body behind it.
  EXPECT_EQ(seen->collider.Get(), collider);
}

// Moving ground

TEST_F(MoverFixture, RidesMovingGround) {
  struct Case {
    const char* name;
    glm::vec3 velocity;
    bool body;  // a kinematic body moved at the fixed step, else a bare collider each frame
  };
  const std::vector<Case> cases = {
      {"a sliding body", {2.0f, 0.0f, 0.0f}, true},
      {"a sliding collider", {0.0f, 0.0f, -1.5f}, false},
      {"a lift going up", {0.0f, 1.0f, 0.0f}, false},
      {"a lift going down", {0.0f, -1.0f, 0.0f}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The variable has the same name as the namespace. Lookup before :: skips variables, so
    // platform::Rigidbody below still names the type. The box's top is at 3.0, where the player is
    // placed.
    platform::GameObject& platform = Block("Platform", {0.0f, 2.9f, 0.0f}, {3.0f, 0.2f, 3.0f});
    if (c.body) {
      platform.AddComponent<platform::Rigidbody>().isKinematic = true;
    }
    Place({0.0f, 3.0f, 0.0f});
    Run(0.5f);
    ASSERT_EQ(mover.Ground(), platform.GetComponent<platform::Collider>());
    // Added only after the player is known to stand on the platform, so the whole ride is measured
    // from rest.
    Shuttle& shuttle = platform.AddComponent<Shuttle>();
    shuttle.velocity = c.velocity;
    shuttle.fixed = c.body;
    const glm::vec3 from = Feet();
    const glm::vec3 platformFrom = platform.transform.Position();
    Run(1.5f);
    const glm::vec3 carried = platform.transform.Position() - platformFrom;
    // At 2 m/s the platform moves 0.033 in a frame, so the tolerance allows the player to trail by
    // less than two frames and not to fall steadily behind.
    EXPECT_NEAR(glm::distance(Feet() - from, carried), 0.0f, 0.06f);
    EXPECT_TRUE(mover.IsGrounded());
    EXPECT_NEAR(Feet().y, platform.transform.Position().y + 0.1f, 0.06f);
    engine.Destroy(platform);
    Run(0.5f);
  }
}

TEST_F(MoverFixture, KeepsTheSpeedOfMovingGroundWhenJumpingOff) {
  platform::GameObject& platform = Block("Platform", {0.0f, 0.1f, 0.0f}, {3.0f, 0.2f, 3.0f});
  Place({0.0f, 0.2f, 0.0f});
  Shuttle& shuttle = platform.AddComponent<Shuttle>();
  shuttle.velocity = {3.0f, 0.0f, 0.0f};
  Run(0.3f);
  input.jumpPress = true;
  engine.Tick(kFrame);
  input.jumpPress = false;
  // With the platform stopped, any sideways speed left in the air is the player's own, kept from
  // the moment of take-off. The bound of 2 leaves room for some loss from the original 3.
  shuttle.velocity = glm::vec3(0.0f);
  Run(0.1f);
  EXPECT_FALSE(mover.IsGrounded());
  EXPECT_GT(mover.Velocity().x, 2.0f);
}

TEST_F(MoverFixture, ATeleportForgetsTheOldSpeed) {
  ground.SetActive(false);
  Run(1.0f);  // falling
  // Makes sure there is a real falling speed to forget; otherwise the check after the move would
  // prove nothing.
  ASSERT_LT(mover.Velocity().y, -5.0f);
  // Switched back on before Place, so the tick in there already finds ground under the new
  // position.
  ground.SetActive(true);
  Place({5.0f, 0.0f, 5.0f});
  EXPECT_GT(mover.Velocity().y, -1.0f);
  Run(0.5f);
  EXPECT_NEAR(glm::distance(Feet(), glm::vec3(5.0f, 0.0f, 5.0f)), 0.0f, kRest);
}

TEST_F(MoverFixture, FootstepsSoundAsTheGroundWalkedOn) {
  platform::Audio& audio = engine.Get<platform::Audio>();
  audio.AddClip("test_step", 0.2f);
  const platform::AudioClip& snow = audio.AddClip("test_snow", 0.2f);
  mover.values.footstepClip = "test_step";
  mover.values.stepLength = 1.0f;
  // The ground's kind sits on the environment above it, as the scenes build it.
  platform::GameObject& environment = engine.CreateGameObject("Environment");
  auto& kind = environment.AddComponent<kit::basic::BasicGround>();
  // The collider stood on has no ground component itself, so the mover has to look for one further
  // up the hierarchy.
  ground.SetParent(&environment);
  struct Case {
    const char* name;
    const platform::AudioClip* groundClip;
    const char* heard;
  };
  const Case cases[] = {{"on snow", &snow, "test_snow"},
                        {"on ground without a sound of its own", nullptr, "test_step"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Null means the ground has no sound of its own, and the mover falls back to the clip in its
    // values.
    kind.footstepClip = c.groundClip;
    Release();
    Place({0.0f, 0.0f, 0.0f});
    Run(0.5f);
    audio.ClearLog();
    input.moveY = 1.0f;
    Run(2.0f);
    // An empty log would let the loop below pass without checking anything.
    ASSERT_FALSE(audio.Played().empty());
    for (const platform::AudioPlay& play : audio.Played()) {
      EXPECT_EQ(play.clip, c.heard);
    }
  }
}
