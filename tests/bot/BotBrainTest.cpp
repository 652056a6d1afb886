#include "bot/BotBrain.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"

namespace {

using bot::BotBrain;
using bot::Controls;
using bot::Sighting;
using bot::Skill;
using bot::ValuesOf;
using bot::View;

constexpr float kFrame = 1.0f / 60.0f;
constexpr float kFov = 60.0f;
constexpr float kAspect = 16.0f / 9.0f;

// The viewport point of a direction (degrees right and up of the view's own), as a camera
// projects it: the inverse of BotBrain::AngleTo.
glm::vec2 ViewportOf(glm::vec2 angles, float fieldOfView = kFov) {
  const float tanHalf = std::tan(glm::radians(fieldOfView) * 0.5f);
  return {0.5f + 0.5f * std::tan(glm::radians(angles.x)) / (tanHalf * kAspect),
          0.5f + 0.5f * std::tan(glm::radians(angles.y)) / tanHalf};
}

// A standing figure with its head and body straight at angles, of apparent height (a share of
// the screen's height) and a head a tenth of that.
Sighting FigureAt(const platform::Ref<platform::Transform>& figure, glm::vec2 angles,
                  float height = 0.2f) {
  Sighting seen;
  seen.figure = figure;
  seen.head = ViewportOf(angles);
  seen.body = ViewportOf(angles - glm::vec2(0.0f, 2.0f));
  seen.head.y = std::max(seen.head.y, seen.body.y + height * 0.2f);
  seen.height = height;
  seen.headRadius = height * 0.06f;
  seen.headClear = true;
  seen.bodyClear = true;
  seen.plate = true;
  return seen;
}

View MissionView() {
  View view;
  view.inMission = true;
  view.fieldOfView = kFov;
  view.aspect = kAspect;
  view.magazine = 5;
  view.reserve = 20;
  view.health = 100;
  view.timeLeft = 200;
  view.kills = 0;
  view.totalEnemies = 5;
  view.healthKits = 0;
  return view;
}

// Figures need a transform to be told apart; objects of a bare engine give them.
class BotBrainTest : public ::testing::Test {
 protected:
  platform::Ref<platform::Transform> Figure(const char* name) {
    return &engine.CreateGameObject(name).transform;
  }
  platform::Engine engine;
};

TEST(BotBrainAngles, ViewportPointsGiveTheirAnglesFromTheCentre) {
  struct Case {
    glm::vec2 viewport;
    glm::vec2 degrees;
  };
  const float halfWidth = glm::degrees(std::atan(std::tan(glm::radians(30.0f)) * kAspect));
  const Case cases[] = {
      {{0.5f, 0.5f}, {0.0f, 0.0f}},       {{1.0f, 0.5f}, {halfWidth, 0.0f}},
      {{0.0f, 0.5f}, {-halfWidth, 0.0f}}, {{0.5f, 1.0f}, {0.0f, 30.0f}},
      {{0.5f, 0.0f}, {0.0f, -30.0f}},
  };
  for (const Case& c : cases) {
    const glm::vec2 got = BotBrain::AngleTo(c.viewport, kFov, kAspect);
    EXPECT_NEAR(got.x, c.degrees.x, 1e-3f) << c.viewport.x << "," << c.viewport.y;
    EXPECT_NEAR(got.y, c.degrees.y, 1e-3f) << c.viewport.x << "," << c.viewport.y;
  }
}

TEST(BotBrainAngles, TurnsAreCutToTheTurnRateAndSlowerZoomedIn) {
  const BotBrain brain(ValuesOf(Skill::Expert), 1);
  const float rate = ValuesOf(Skill::Expert).turnRate;
  const glm::vec2 big = brain.LimitTurn({90.0f, 40.0f}, kFrame, kFov);
  EXPECT_NEAR(glm::length(big), rate * kFrame, 1e-4f);
  EXPECT_NEAR(big.y / big.x, 40.0f / 90.0f, 1e-4f);  // the same direction
  const glm::vec2 small{0.1f, -0.2f};
  EXPECT_EQ(brain.LimitTurn(small, kFrame, kFov), small);
  const glm::vec2 zoomed = brain.LimitTurn({90.0f, 0.0f}, kFrame, 20.0f);
  EXPECT_LT(zoomed.x, big.x * 0.5f);
  const BotBrain novice(ValuesOf(Skill::Novice), 1);
  EXPECT_LT(novice.LimitTurn({90.0f, 0.0f}, kFrame, kFov).x, big.x);
}

// A view that turns by the look deltas times a scale the brain does not know; the figure stands
// still in the world.
struct Turning {
  float lookScale = 0.6f;
  glm::vec2 view{0.0f};           // the view's direction
  glm::vec2 figure{0.0f};         // the figure's direction
  std::vector<float> turns;       // the view's turn per frame, degrees
  std::vector<float> errors;      // how far the crosshair is from the figure's head, per frame
  std::vector<float> shotErrors;  // the same at each press of fire

  void Run(BotBrain& brain, const platform::Ref<platform::Transform>& id, int frames) {
    View seen = MissionView();
    for (int i = 0; i < frames; ++i) {
      seen.yaw = view.x;
      seen.pitch = view.y;
      seen.enemies = {FigureAt(id, figure - view)};
      const glm::vec2 headAt = BotBrain::AngleTo(seen.enemies[0].head, kFov, kAspect);
      errors.push_back(glm::length(headAt));
      const Controls controls = brain.Think(seen, kFrame);
      if (controls.fire) {
        shotErrors.push_back(glm::length(headAt));
        seen.magazine = seen.magazine > 1 ? seen.magazine - 1 : 5;
      }
      const glm::vec2 turn = controls.look * lookScale;
      turns.push_back(glm::length(turn));
      view += turn;
    }
  }
};

TEST_F(BotBrainTest, AimConvergesOnTheHeadWithinTheTurnRateOnceItKnowsTheLookScale) {
  BotBrain brain(ValuesOf(Skill::Expert), 3);
  Turning world;
  world.figure = {25.0f, 4.0f};
  world.Run(brain, Figure("Rebel"), 240);
  EXPECT_NEAR(brain.LookScale(), world.lookScale, 0.05f);
  const float most = ValuesOf(Skill::Expert).turnRate * kFrame;
  // The first frames run on a guessed scale; after that no frame turns faster than a thumb.
  for (std::size_t i = 20; i < world.turns.size(); ++i) {
    EXPECT_LE(world.turns[i], most * 1.1f) << "frame " << i;
  }
  // Reaction time first: no turn at all.
  EXPECT_EQ(world.turns[0], 0.0f);
  EXPECT_LT(world.errors.back(), 0.1f);
  EXPECT_TRUE(brain.AimsAtHead());
  EXPECT_FALSE(world.shotErrors.empty());
}

TEST_F(BotBrainTest, AimErrorAtEachShotGrowsWithLessSkill) {
  const auto meanShotError = [&](Skill skill) {
    BotBrain brain(ValuesOf(skill), 11);
    Turning world;
    world.figure = {3.0f, 1.0f};
    world.Run(brain, Figure("Rebel"), 1800);
    EXPECT_GT(world.shotErrors.size(), 5u) << bot::NameOf(skill);
    float sum = 0.0f;
    for (const float e : world.shotErrors) {
      EXPECT_LE(e, ValuesOf(skill).aimNoise + 0.2f) << bot::NameOf(skill);
      sum += e;
    }
    return world.shotErrors.empty() ? 0.0f : sum / static_cast<float>(world.shotErrors.size());
  };
  const float expert = meanShotError(Skill::Expert);
  const float average = meanShotError(Skill::Average);
  EXPECT_LT(expert, average);
}

TEST_F(BotBrainTest, HeadOrBodyByTheHeadsSizeItsClearLineAndTheSkill) {
  struct Case {
    const char* what;
    Skill skill;
    float height;
    bool headClear;
    bool bodyClear;
    bool scopeSeen;
    bool head;
  };
  const Case cases[] = {
      {"a near figure", Skill::Expert, 0.5f, true, true, false, true},
      {"a far figure, open sight", Skill::Expert, 0.05f, true, true, false, false},
      {"a far figure, scoped", Skill::Expert, 0.05f, true, true, true, true},
      {"a speck even scoped", Skill::Expert, 0.005f, true, true, true, false},
      {"the head behind cover", Skill::Expert, 0.5f, false, true, false, false},
      {"only the head shows", Skill::Expert, 0.05f, true, false, false, true},
      {"a novice never prefers it", Skill::Novice, 0.5f, true, true, true, false},
  };
  for (const Case& c : cases) {
    BotBrain brain(ValuesOf(c.skill), 5);
    View view = MissionView();
    if (c.scopeSeen) {
      view.fieldOfView = 12.0f;
      (void)brain.Think(view, kFrame);
      view.fieldOfView = kFov;
    }
    Sighting seen = FigureAt(Figure("Rebel"), {0.0f, 0.0f}, c.height);
    seen.headClear = c.headClear;
    seen.bodyClear = c.bodyClear;
    view.enemies = {seen};
    for (int i = 0; i < 60; ++i) {
      (void)brain.Think(view, kFrame);
    }
    EXPECT_EQ(brain.AimsAtHead(), c.head) << c.what;
  }
}

TEST_F(BotBrainTest, PicksTheBiggestLiveFigureAndKeepsItsTarget) {
  BotBrain brain(ValuesOf(Skill::Expert), 1);
  View view = MissionView();
  Sighting far = FigureAt(Figure("Far"), {-5.0f, 0.0f}, 0.1f);
  Sighting near = FigureAt(Figure("Near"), {5.0f, 0.0f}, 0.3f);
  Sighting fallen = FigureAt(Figure("Fallen"), {0.0f, 0.0f}, 0.6f);
  fallen.plate = false;
  fallen.head.y = fallen.body.y;  // lying: the head no higher than the chest
  view.enemies = {far, fallen, near};
  EXPECT_EQ(brain.PickTarget(view), 2);
  (void)brain.Think(view, kFrame);
  EXPECT_EQ(brain.Target(), near.figure);
  // A bigger one walks in: it stays on the one it has.
  Sighting bigger = FigureAt(Figure("Bigger"), {1.0f, 0.0f}, 0.5f);
  view.enemies = {bigger, far, near};
  EXPECT_EQ(brain.PickTarget(view), 2);
  // Beyond the plates' range a standing figure still counts.
  Sighting unplated = far;
  unplated.plate = false;
  EXPECT_TRUE(BotBrain::LooksAlive(unplated));
  EXPECT_FALSE(BotBrain::LooksAlive(fallen));
}

TEST_F(BotBrainTest, ZoomsOnceForASmallFigureAndNotForABigOne) {
  struct Case {
    float height;
    int presses;
  };
  for (const Case c : {Case{0.05f, 1}, Case{0.2f, 1}, Case{0.4f, 0}}) {
    BotBrain brain(ValuesOf(Skill::Expert), 1);
    View view = MissionView();
    view.enemies = {FigureAt(Figure("Rebel"), {0.0f, 0.0f}, c.height)};
    int presses = 0;
    // While the zoom eases in (the view does not narrow here), it presses no more.
    for (int i = 0; i < 20; ++i) {
      presses += brain.Think(view, kFrame).zoom ? 1 : 0;
    }
    EXPECT_EQ(presses, c.presses) << c.height;
    EXPECT_EQ(BotBrain::WantsZoom(view.enemies[0]), c.presses > 0) << c.height;
  }
}

TEST_F(BotBrainTest, LearnsAOneStepZoomAndZoomsAgainWhenAReloadEndsIt) {
  BotBrain brain(ValuesOf(Skill::Expert), 1);
  View view = MissionView();
  view.enemies = {FigureAt(Figure("Rebel"), {0.0f, 0.0f}, 0.05f)};
  // An open sight's one zoom step: each press goes to the next step, the last back to none.
  int step = 0;
  const auto run = [&](int frames) {
    for (int i = 0; i < frames; ++i) {
      if (brain.Think(view, kFrame).zoom) {
        step = (step + 1) % 2;
      }
      view.fieldOfView = step == 1 ? 45.0f : kFov;
    }
  };
  run(240);
  EXPECT_EQ(step, 1);  // it found the one step and stayed there
  step = 0;            // a reload ends the zoom
  view.fieldOfView = kFov;
  run(120);
  EXPECT_EQ(step, 1);
}

TEST_F(BotBrainTest, ReloadsHealsAndTakesCoverWhenTheDisplaySaysSo) {
  struct Case {
    const char* what;
    int magazine;
    int reserve;
    int health;
    int kits;
    bool reload;
    bool heal;
  };
  const Case cases[] = {
      {"an empty magazine", 0, 20, 100, 0, true, false},
      {"nothing left to load", 0, 0, 100, 0, false, false},
      {"low health with a kit", 5, 20, 35, 2, false, true},
      {"low health, no kit", 5, 20, 35, 0, false, false},
      {"healthy", 5, 20, 80, 2, false, false},
  };
  for (const Case& c : cases) {
    BotBrain brain(ValuesOf(Skill::Expert), 1);
    View view = MissionView();
    view.magazine = c.magazine;
    view.reserve = c.reserve;
    view.health = c.health;
    view.healthKits = c.kits;
    const Controls controls = brain.Think(view, kFrame);
    EXPECT_EQ(controls.reload, c.reload) << c.what;
    EXPECT_EQ(controls.healthKit, c.heal) << c.what;
    EXPECT_EQ(controls.crouch || !c.reload, true) << c.what << ": crouched to reload";
  }
}

TEST_F(BotBrainTest, AHitWithNoTargetInViewSendsItToCoverAndTheArrowTurnsIt) {
  BotBrain brain(ValuesOf(Skill::Expert), 1);
  View view = MissionView();
  (void)brain.Think(view, kFrame);
  view.health = 90;
  view.damageArrows = 1;
  view.damageArrowAngle = 0.0f;  // pointing right
  const Controls controls = brain.Think(view, kFrame);
  EXPECT_TRUE(controls.crouch);
  EXPECT_EQ(brain.CurrentDoing(), BotBrain::Doing::Cover);
  // Once the first moments pass it turns the way the arrow points.
  Controls later;
  for (int i = 0; i < 90; ++i) {
    later = brain.Think(view, kFrame);
  }
  EXPECT_GT(later.look.x, 0.0f);
}

TEST_F(BotBrainTest, StandsUpWhenCrouchingHidesTheTarget) {
  BotBrain brain(ValuesOf(Skill::Expert), 1);
  View view = MissionView();
  view.enemies = {FigureAt(Figure("Rebel"), {0.0f, 0.0f})};
  EXPECT_TRUE(brain.Think(view, kFrame).crouch);  // it shoots crouched: the shots stray less
  view.enemies.clear();
  bool stood = false;
  for (int i = 0; i < 30; ++i) {
    stood = stood || !brain.Think(view, kFrame).crouch;
  }
  EXPECT_TRUE(stood);
}

TEST_F(BotBrainTest, AutoShootIsOnUnlessScopedHeadShotsAreAskedOfAHeadHunter) {
  struct Case {
    Skill skill;
    bool on;
    bool headShotObjective;
    bool scoped;
    bool tap;
  };
  const Case cases[] = {
      {Skill::Expert, false, false, false, true}, {Skill::Expert, false, true, false, true},
      {Skill::Expert, false, true, true, false},  {Skill::Expert, true, true, true, true},
      {Skill::Expert, true, false, true, false},  {Skill::Novice, false, true, true, true},
      {Skill::Average, false, true, true, false},
  };
  for (const Case& c : cases) {
    BotBrain brain(ValuesOf(c.skill), 1);
    View view = MissionView();
    view.fieldOfView = c.scoped ? 12.0f : kFov;  // a scoped weapon zoomed in
    view.autoShootOn = c.on;
    view.headShotObjective = c.headShotObjective;
    const bool tapped = brain.Think(view, kFrame).autoShoot;
    EXPECT_EQ(tapped, c.tap) << bot::NameOf(c.skill) << " on " << c.on << " objective "
                             << c.headShotObjective << " scoped " << c.scoped;
  }
}

TEST_F(BotBrainTest, FiresOnceSettledUnlessEmptyAutoShootOrASmallChestWithFewRounds) {
  struct Case {
    const char* what;
    int magazine;
    int reserve;
    float height;
    bool autoShoot;
    bool fires;
  };
  const Case cases[] = {
      {"loaded", 5, 20, 0.4f, false, true},
      {"empty", 0, 20, 0.4f, false, false},
      {"auto-shoot fires for it", 5, 20, 0.4f, true, false},
      {"a far chest, rounds to spare", 10, 600, 0.01f, false, true},
      {"a far chest, few rounds", 10, 40, 0.01f, false, false},
  };
  for (const Case& c : cases) {
    BotBrain brain(ValuesOf(Skill::Expert), 1);
    View view = MissionView();
    view.magazine = c.magazine;
    view.reserve = c.reserve;
    view.autoShootOn = c.autoShoot;
    view.fieldOfView = 45.0f;  // zoomed in already
    view.enemies = {FigureAt(Figure("Rebel"), {0.0f, 0.0f}, c.height)};
    // Centred on the body: a head aim still has to turn, so the body is where it settles.
    view.enemies[0].headClear = false;
    view.enemies[0].body = {0.5f, 0.5f};
    int shots = 0;
    for (int i = 0; i < 60; ++i) {
      shots += brain.Think(view, kFrame).fire ? 1 : 0;
    }
    EXPECT_EQ(shots > 0, c.fires) << c.what;
  }
}

TEST_F(BotBrainTest, AGrenadeGoesOnlyAtANearGroupAndTheWeaponComesBack) {
  struct Case {
    const char* what;
    int grenades;
    float spacing;  // degrees between the figures
    float height;
    bool throws;
  };
  const Case cases[] = {
      {"a near group", 2, 1.0f, 0.3f, true},
      {"no grenades", 0, 1.0f, 0.3f, false},
      {"spread out", 2, 15.0f, 0.3f, false},
      {"too far", 2, 0.3f, 0.05f, false},
  };
  for (const Case& c : cases) {
    BotBrain brain(ValuesOf(Skill::Expert), 1);
    View view = MissionView();
    view.grenades = c.grenades;
    for (int i = 0; i < 3; ++i) {
      view.enemies.push_back(
          FigureAt(Figure("Rebel"), {c.spacing * static_cast<float>(i - 1), 0.0f}, c.height));
    }
    std::vector<std::string> taps;
    for (int i = 0; i < 180; ++i) {
      const Controls controls = brain.Think(view, kFrame);
      if (controls.selectGrenade) {
        taps.push_back("grenade");
      }
      if (controls.fire && !taps.empty() && taps.back() == "grenade") {
        taps.push_back("throw");
      }
      if (controls.switchWeapon && !taps.empty() && taps.back() == "throw") {
        taps.push_back("back");
      }
    }
    const std::vector<std::string> thrown = {"grenade", "throw", "back"};
    if (c.throws) {
      ASSERT_GE(taps.size(), 3u) << c.what;
      EXPECT_EQ(std::vector<std::string>(taps.begin(), taps.begin() + 3), thrown) << c.what;
    } else {
      EXPECT_TRUE(taps.empty()) << c.what;
    }
  }
}

// The grenade in hand goes back to the weapon when the group leaves the view before the throw;
// left in hand it read as an empty weapon and the bot waited for a reload to the end.
TEST_F(BotBrainTest, AGroupGoneBeforeTheThrowBringsTheWeaponBack) {
  BotBrain brain(ValuesOf(Skill::Expert), 1);
  View view = MissionView();
  view.grenades = 2;
  for (int i = 0; i < 3; ++i) {
    view.enemies.push_back(FigureAt(Figure("Rebel"), {static_cast<float>(i - 1), 0.0f}, 0.3f));
  }
  int frame = 0;
  for (; frame < 180 && !brain.Think(view, kFrame).selectGrenade; ++frame) {
  }
  ASSERT_LT(frame, 180) << "no grenade taken";
  // The grenade is in hand: no rounds to show, and the group has gone behind cover.
  view.enemies.clear();
  view.magazine = 0;
  view.reserve = 2;
  bool back = false;
  bool threw = false;
  for (int i = 0; i < 120 && !back; ++i) {
    const Controls controls = brain.Think(view, kFrame);
    back = controls.switchWeapon;
    threw = threw || controls.fire;
  }
  EXPECT_TRUE(back);
  EXPECT_FALSE(threw);
}

}  // namespace

namespace {

// Frames of a scoped aim at a small far figure; how many of them held the breath, and whether
// the last did.
struct Held {
  int frames = 0;
  bool last = false;
};
Held HoldFor(BotBrain& brain, const View& view, float seconds) {
  Held held;
  for (float t = 0.0f; t < seconds - 1e-4f; t += kFrame) {
    held.last = brain.Think(view, kFrame).holdBreath;
    held.frames += held.last ? 1 : 0;
  }
  return held;
}

}  // namespace

TEST_F(BotBrainTest, HoldsItsBreathThroughTheScopeLetsGoInTimeAndBreathesBeforeTheNext) {
  BotBrain brain(ValuesOf(Skill::Expert), 1);
  View wide = MissionView();
  View scoped = MissionView();
  scoped.fieldOfView = BotBrain::kScopeFieldOfView * 0.5f;
  const auto rebel = Figure("Rebel");
  wide.enemies = {FigureAt(rebel, {0.0f, 0.0f}, 0.05f)};
  scoped.enemies = wide.enemies;
  // Learns the widest view, then the reaction time passes before any hold.
  (void)HoldFor(brain, wide, 0.5f);
  EXPECT_FALSE(brain.HoldsBreath()) << "no scope, no breath held";
  const Held first = HoldFor(brain, scoped, BotBrain::kHoldBreathSeconds + 1.0f);
  EXPECT_GT(first.frames, 0);
  EXPECT_LE(static_cast<float>(first.frames) * kFrame, BotBrain::kHoldBreathSeconds + 2.0f * kFrame)
      << "let go before the breath gives out";
  EXPECT_FALSE(first.last) << "breathing";
  const Held breathing = HoldFor(brain, scoped, BotBrain::kBreatheSeconds - 1.0f);
  EXPECT_EQ(breathing.frames, 0);
  const Held again = HoldFor(brain, scoped, 1.5f);
  EXPECT_GT(again.frames, 0) << "held again after breathing";
  EXPECT_TRUE(again.last);

  struct Case {
    const char* name;
    void (*change)(View&);
  };
  const Case letGo[] = {
      {"the target is gone", [](View& v) { v.enemies.clear(); }},
      {"the scope is off", [](View& v) { v.fieldOfView = kFov; }},
      {"the magazine is empty", [](View& v) { v.magazine = 0, v.reserve = 10; }},
      {"the mission is over", [](View& v) { v.won = true; }},
  };
  for (const Case& c : letGo) {
    SCOPED_TRACE(c.name);
    BotBrain holding(ValuesOf(Skill::Expert), 1);
    (void)HoldFor(holding, wide, 0.5f);
    ASSERT_TRUE(HoldFor(holding, scoped, 1.0f).last);
    View changed = scoped;
    c.change(changed);
    EXPECT_FALSE(HoldFor(holding, changed, kFrame).last);
  }
}
