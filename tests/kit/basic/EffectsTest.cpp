/*
 * Drives the basic effects component and checks the three things each effect leaves behind: a
 * record in a short list of recent effects, a sound in the audio log, and shapes drawn under a
 * root object named EffectShapes. Records and sounds are read straight after the call, while
 * shapes need engine ticks to expire. Clips have to be registered before a component is added,
 * because it looks their names up then. Tests that need other clips or an audio source of their
 * own add a second component beside the fixture's.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/EnemyHealth.h"
#include "kit/basic/BasicEffects.h"
#include "platform/audio/Audio.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Engine.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/Camera.h"
#include "platform/render/Shape.h"

using kit::basic::BasicEffects;
using kit::basic::EffectKind;
using kit::basic::EffectRecord;
using kit::basic::EffectsValues;

namespace {

// The volumes all differ, so a sound played with another effect's volume is caught. The capacity
// of 4 is small enough for a test to overflow.
EffectsValues TestValues() {
  EffectsValues values;
  values.recentCapacity = 4;
  values.impactClip = "test_impact";
  values.whizClip = "test_whiz";
  values.explosionClip = "test_boom";
  values.impactVolume = 0.8f;
  values.whizVolume = 0.6f;
  values.explosionVolume = 1.0f;
  return values;
}

// The clips must exist before the effects look them up.
platform::Audio& WithClips(platform::Engine& engine) {
  platform::Audio& audio = engine.Get<platform::Audio>();
  audio.AddClip("test_impact", 0.3f);
  audio.AddClip("test_whiz", 0.2f);
  audio.AddClip("test_boom", 1.5f);
  return audio;
}

// Marks an object as an enemy's body.
class StandInHealth : public kit::EnemyHealth {
 public:
  using kit::EnemyHealth::EnemyHealth;
  void ApplyDamage(const kit::DamageInfo&) override {}
  void RagdollDeath(platform::Rigidbody*, glm::vec3) override {}
};

// The members are initialised in the order they are declared, and that order matters: the engine
// first, then the clips, then the component that looks them up.
struct EffectsFixture : ::testing::Test {
  platform::Engine engine;
  platform::Audio& audio = WithClips(engine);
  platform::GameObject& object = engine.CreateGameObject("Effects");
  BasicEffects& effects = object.AddComponent<BasicEffects>(TestValues());
};

}  // namespace

TEST_F(EffectsFixture, KeepsTheLatestUpToItsCapacity) {
  // The loop number goes in as the distance and serves as a label. Of 0 to 5, a capacity of 4
  // leaves 2, 3, 4 and 5, oldest in front.
  for (int i = 0; i < 6; ++i) {
    effects.Tracer({0, 0, 1}, {0, 0, 0}, static_cast<float>(i), 0.0f, true);
  }
  ASSERT_EQ(effects.Recent().size(), 4u);
  EXPECT_EQ(effects.Recent().front().distance, 2.0f);  // the two oldest went
  EXPECT_EQ(effects.Recent().back().distance, 5.0f);
  effects.ClearRecent();
  EXPECT_TRUE(effects.Recent().empty());
}

TEST_F(EffectsFixture, RecordsWhatEachEffectWasGiven) {
  platform::GameObject& crate = engine.CreateGameObject("Crate");
  auto& collider = crate.AddComponent<platform::SphereCollider>();
  // One tick moves the engine to frame 1, so the frame stored in a record can be told from a
  // default of 0.
  engine.Tick(0.1f);
  // This is the first of five effects in a list of four, so it is pushed out; it is fired again
  // further down to look at its record.
  effects.Tracer({0, 0, 4}, {1, 2, 3}, -3.0f, 0.0f, false);
  effects.Impact(&collider, {0, 1, 5}, true, true, {0, 0, -1});
  effects.Impact(nullptr, {0, 0, 0}, false, false, {0, 1, 0});
  effects.Explosion({4, 0, 4}, 6.0f);
  effects.MuzzleFlash({0, 1.5f, 0.5f});
  ASSERT_EQ(effects.Recent().size(), 4u);  // capacity 4: the tracer went first

  const EffectRecord& hit = effects.Recent()[0];
  EXPECT_EQ(hit.kind, EffectKind::Impact);
  EXPECT_EQ(hit.collider, "Crate");
  EXPECT_EQ(hit.point, glm::vec3(0, 1, 5));
  EXPECT_EQ(hit.direction, glm::vec3(0, 0, -1));
  EXPECT_TRUE(hit.byEnemy);
  EXPECT_FALSE(hit.byPlayer);
  EXPECT_TRUE(hit.melee);
  EXPECT_EQ(hit.frame, 1);
  // An impact without a collider is still recorded, with an empty name.
  EXPECT_EQ(effects.Recent()[1].collider, "");
  EXPECT_TRUE(effects.Recent()[1].byPlayer);
  EXPECT_EQ(effects.Recent()[2].kind, EffectKind::Explosion);
  EXPECT_EQ(effects.Recent()[2].distance, 6.0f);
  EXPECT_EQ(effects.Recent()[3].kind, EffectKind::MuzzleFlash);
  // MuzzleFlash takes only a point, and its record counts as the player's.
  EXPECT_TRUE(effects.Recent()[3].byPlayer);

  effects.ClearRecent();
  effects.Tracer({0, 0, 4}, {1, 2, 3}, -3.0f, 0.0f, false);
  const EffectRecord& tracer = effects.Recent().back();
  EXPECT_EQ(tracer.kind, EffectKind::Tracer);
  EXPECT_EQ(tracer.point, glm::vec3(1, 2, 3));
  // The direction went in with length 4. The negative distance below is kept exactly as given.
  EXPECT_EQ(tracer.direction, glm::vec3(0, 0, 1));  // made a unit vector
  EXPECT_EQ(tracer.distance, -3.0f);
  EXPECT_TRUE(tracer.byEnemy);
}

TEST_F(EffectsFixture, EachEffectPlaysItsSound) {
  struct Case {
    const char* name;
    // A plain function pointer is enough because the lambdas in the table capture nothing.
    void (*play)(BasicEffects&);
    const char* clip;  // nullptr: nothing plays
    float volume;
  };
  // A player's tracer and a muzzle flash are silent. An enemy's tracer has to whiz even here,
  // where the scene has no camera to judge its path against.
  const Case cases[] = {
      {"impact",
       [](BasicEffects& e) {
         e.Impact(nullptr, {}, true, false, {0, 1, 0});
       },
       "test_impact", 0.8f},
      {"enemy tracer",
       [](BasicEffects& e) {
         e.Tracer({0, 0, 1}, {}, 0.0f, 0.0f, false);
       },
       "test_whiz", 0.6f},
      {"player tracer",
       [](BasicEffects& e) {
         e.Tracer({0, 0, 1}, {}, 0.0f, 0.0f, true);
       },
       nullptr, 0.0f},
      {"explosion", [](BasicEffects& e) { e.Explosion({}, 5.0f); }, "test_boom", 1.0f},
      {"muzzle flash", [](BasicEffects& e) { e.MuzzleFlash({}); }, nullptr, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Cleared for each case, so that the single play expected below can only come from this
    // effect.
    audio.ClearLog();
    c.play(effects);
    if (!c.clip) {
      EXPECT_TRUE(audio.Played().empty());
      continue;
    }
    ASSERT_EQ(audio.Played().size(), 1u);
    const platform::AudioPlay& play = audio.Played().back();
    EXPECT_EQ(play.clip, c.clip);
    EXPECT_EQ(play.source, "Effects");
    EXPECT_TRUE(play.oneShot);
    EXPECT_FLOAT_EQ(play.volume, c.volume);
  }
}

TEST_F(EffectsFixture, PlaysThroughTheSourceAlreadyOnItsObject) {
  platform::GameObject& other = engine.CreateGameObject("Weapon");
  auto& source = other.AddComponent<platform::AudioSource>();
  // Set to half so that the source's own volume shows in the result: 0.5 * 0.8 for the impact
  // gives 0.4. The source is added before the effects, which must take it over and not make
  // another.
  source.volume = 0.5f;
  auto& weaponEffects = other.AddComponent<BasicEffects>(TestValues());
  EXPECT_EQ(weaponEffects.audioSource.Get(), &source);
  weaponEffects.Impact(nullptr, {}, false, false, {});
  ASSERT_FALSE(audio.Played().empty());
  EXPECT_FLOAT_EQ(audio.Played().back().volume, 0.4f);
}

TEST_F(EffectsFixture, UnknownOrNoClipsStayQuiet) {
  EffectsValues values = TestValues();
  values.impactClip = "no_such_clip";
  values.whizClip = "";
  values.explosionClip = "";
  // Cleared before the component is added, since the warning about the unknown clip comes up while
  // it is being set up.
  engine.GetLog().Clear();
  platform::GameObject& other = engine.CreateGameObject("Quiet");
  auto& quiet = other.AddComponent<BasicEffects>(values);
  audio.ClearLog();
  // Nine effects in all. Being silent does not stop them from being recorded, so the list is full
  // at 4, and three impacts with the unknown clip must not raise three warnings.
  for (int i = 0; i < 3; ++i) {
    quiet.Impact(nullptr, {}, true, false, {});
    quiet.Tracer({0, 0, 1}, {}, 0.0f, 0.0f, false);
    quiet.Explosion({}, 1.0f);
  }
  EXPECT_TRUE(audio.Played().empty());
  EXPECT_EQ(quiet.Recent().size(), 4u);
  // The unknown name is reported once, when looked up; an empty one means no sound at all.
  int warnings = 0;
  for (const platform::LogLine& line : engine.GetLog().Lines()) {
    // Counts errors as well as warnings, so nothing worse can slip by unnoticed.
    if (line.level >= platform::LogLevel::Warning) {
      ++warnings;
    }
  }
  EXPECT_EQ(warnings, 1);
}

// Each effect is drawn as a shape for a moment at the scene's root, then hidden and reused.
TEST_F(EffectsFixture, EffectsAreDrawnForAMomentAndTheirShapesReused) {
  effects.Tracer({0.0f, 0.0f, 1.0f}, {0.0f, 1.6f, 0.0f}, 0.0f, 0.0f, true);
  EXPECT_EQ(effects.ShowingCount(), 1u);
  effects.Impact(nullptr, {0.0f, 1.0f, 20.0f}, false, false, {0.0f, 0.0f, -1.0f});
  // The tracer and at least one shape for the impact. The number is kept so that the explosion's
  // own shapes can be counted on top of it.
  const std::size_t shot = effects.ShowingCount();
  EXPECT_GE(shot, 2u);
  // An explosion is a flash, a fireball, smoke and debris: several shapes, the largest a
  // sphere at the point about as wide as the blast reaches.
  const glm::vec3 point{5.0f, 0.0f, 5.0f};
  effects.Explosion(point, 3.0f);
  EXPECT_GE(effects.ShowingCount(), shot + 4u);
  platform::GameObject* root = engine.Find("EffectShapes");
  ASSERT_NE(root, nullptr);
  const platform::Shape* widest = nullptr;
  for (const platform::GameObject* child : root->Children()) {
    const auto* shape = child->GetComponent<platform::Shape>();
    // Children that are switched off are spare shapes waiting for reuse; their old sizes must not
    // count.
    if (child->ActiveSelf() && (!widest || shape->size.x > widest->size.x)) {
      widest = shape;
    }
  }
  ASSERT_NE(widest, nullptr);
  EXPECT_EQ(widest->primitive, platform::PrimitiveType::Sphere);
  // The blast radius given was 3, so the accepted width runs from one radius to the full diameter
  // of 6.
  EXPECT_GE(widest->size.x, 3.0f);
  EXPECT_LE(widest->size.x, 6.0f);
  EXPECT_LT(glm::distance(widest->transform().Position(), point), 1e-4f);
  // Counts every shape made so far, shown or hidden, for comparison once a new effect has been
  // drawn.
  const int made = root->ChildCount();
  // Ninety ticks of a sixtieth are 1.5 seconds, enough for every shape of the explosion to run
  // out.
  for (int i = 0; i < 90; ++i) {
    engine.Tick(1.0f / 60.0f);
  }
  EXPECT_EQ(effects.ShowingCount(), 0u);
  effects.MuzzleFlash({0.0f, 1.5f, 0.5f});
  EXPECT_EQ(effects.ShowingCount(), 1u);
  EXPECT_EQ(root->ChildCount(), made);  // a spare shape was reused
}

TEST_F(EffectsFixture, ImpactsSoundOfWhatWasHitFromWhereTheyLanded) {
  EffectsValues values = TestValues();
  values.fleshImpactClip = "test_flesh";
  values.groundImpactClip = "test_ground";
  values.metalImpactClip = "test_metal";
  // An empty surface clip differs from an empty impactClip: the first falls back to the general
  // sound, the second means silence.
  values.woodImpactClip = "";  // falls back to impactClip
  for (const char* clip : {"test_flesh", "test_ground", "test_metal"}) {
    audio.AddClip(clip, 0.2f);
  }
  platform::GameObject& other = engine.CreateGameObject("SurfaceEffects");
  // Added only after the three extra clips are registered; otherwise their names would be unknown
  // to it.
  auto& surfaces = other.AddComponent<BasicEffects>(values);
  platform::GameObject& enemy = engine.CreateGameObject("Enemy");
  enemy.AddComponent<StandInHealth>();
  // The head carries no health itself. It counts as flesh because an object above it does.
  platform::GameObject& head = engine.CreateGameObject("Head", &enemy);
  struct Case {
    platform::GameObject* owner;  // the collider's object; null for no collider
    const char* clip;
  };
  // Apart from flesh, the surface follows from the object's name, with a number allowed at the
  // end. The crate is wood, whose clip is empty, and the building and the missing collider have no
  // clip of their own, so all three end at the general impact clip.
  const Case cases[] = {
      {&head, "test_flesh"},
      {&engine.CreateGameObject("Ground"), "test_ground"},
      {&engine.CreateGameObject("barrel3"), "test_metal"},
      {&engine.CreateGameObject("mine0"), "test_metal"},
      {&engine.CreateGameObject("crate12"), "test_impact"},
      {&engine.CreateGameObject("building2"), "test_impact"},
      {nullptr, "test_impact"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.clip);
    platform::Collider* collider =
        c.owner ? &c.owner->AddComponent<platform::SphereCollider>() : nullptr;
    audio.ClearLog();
    // The point lies far to the left, 30 sideways against 2 ahead. The pan and the low attenuation
    // checked below therefore show that the sound was placed where the shot landed and not at the
    // effects object.
    surfaces.Impact(collider, {-30.0f, 0.0f, 2.0f}, false, false, {0, 1, 0});
    ASSERT_EQ(audio.Played().size(), 1u);
    const platform::AudioPlay& play = audio.Played().back();
    EXPECT_EQ(play.clip, c.clip);
    EXPECT_EQ(play.source, "SurfaceEffects");
    EXPECT_TRUE(play.atPoint);
    EXPECT_LT(play.placement.pan, -0.9f) << "heard from the left, where it landed";
    EXPECT_LT(play.placement.attenuation, 0.2f);
  }
}

TEST_F(EffectsFixture, AnEnemyShotWhizzesFromWhereItPassesTheListener) {
  // The listener stands away from the origin, so a whiz heard from the source would be far off.
  platform::GameObject& eye = engine.CreateGameObject("Main Camera");
  // The tag makes this the main camera, whose position serves as the listener's.
  eye.SetTag(platform::Camera::kMainCameraTag);
  eye.AddComponent<platform::Camera>();
  const glm::vec3 listener{100.0f, 1.6f, 0.0f};
  eye.transform.SetPosition(listener);
  struct Case {
    const char* name;
    glm::vec3 origin;  // from the listener
    glm::vec3 direction;
    bool heard;
    float pan;
    float attenuation;
  };
  // What counts is the nearest point of the shot's path to the listener. The shot from (-1.5, 0,
  // 40) along -z passes 1.5 to the left at full strength; the one 6 to the left is weakened to 4 /
  // 6. One passing 20 away is dropped, and so is one that starts 3 ahead and flies off, since its
  // path never comes nearer.
  const Case cases[] = {
      {"on the left", {-1.5f, 0.0f, 40.0f}, {0, 0, -1}, true, -1.0f, 1.0f},
      {"on the right", {2.0f, 0.0f, 40.0f}, {0, 0, -1}, true, 1.0f, 1.0f},
      {"overhead, from behind", {0.0f, 1.0f, -30.0f}, {0, 0, 1}, true, 0.0f, 1.0f},
      {"wide on the left, quieter", {-6.0f, 0.0f, 40.0f}, {0, 0, -1}, true, -1.0f, 4.0f / 6.0f},
      {"too far off to hear", {-20.0f, 0.0f, 40.0f}, {0, 0, -1}, false, 0.0f, 0.0f},
      {"fired away from the listener", {0.0f, 0.0f, 3.0f}, {0, 0, 1}, false, 0.0f, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    audio.ClearLog();
    // The direction is stretched to length 50 to show that its length has no effect on where the
    // shot passes. The origin is turned from listener-relative into a world position.
    effects.Tracer(c.direction * 50.0f, listener + c.origin, 0.0f, 0.0f, false);
    if (!c.heard) {
      EXPECT_TRUE(audio.Played().empty());
      continue;
    }
    ASSERT_EQ(audio.Played().size(), 1u);
    const platform::AudioPlay& play = audio.Played().back();
    EXPECT_EQ(play.clip, "test_whiz");
    EXPECT_TRUE(play.atPoint);
    EXPECT_NEAR(play.placement.pan, c.pan, 1e-4f);
    EXPECT_NEAR(play.placement.attenuation, c.attenuation, 1e-4f);
    EXPECT_FLOAT_EQ(play.volume, 0.6f);
  }
}

namespace {

// The shapes showing now under the effects' root.
std::vector<const platform::Shape*> Showing(platform::Engine& engine) {
  std::vector<const platform::Shape*> shapes;
  if (const platform::GameObject* root = engine.Find("EffectShapes")) {
    for (const platform::GameObject* child : root->Children()) {
      if (child->ActiveSelf()) {
        shapes.push_back(child->GetComponent<platform::Shape>());
      }
    }
  }
  return shapes;
}

}  // namespace

// Where a shot lands it throws up what the surface is made of: a wide dust cloud off the
// ground, a spray of thin bright sparks off metal, wooden splinters, a red puff off a figure;
// each out of the surface, and gone within half a second.
TEST_F(EffectsFixture, ImpactsLookLikeWhatTheyStruck) {
  platform::GameObject& enemy = engine.CreateGameObject("Enemy");
  enemy.AddComponent<StandInHealth>();
  // The two limits are minimums: 0 pieces means that none are required, not that none may appear.
  struct Case {
    const char* name;
    platform::GameObject* owner;
    kit::basic::Surface surface;
    std::size_t pieces;                      // thin boxes thrown out, at least
    float widest;                            // the widest sphere, at least
    bool (*colour)(const platform::Color&);  // the colour of the largest shape
  };
  // These tests accept a range of shades and not one exact colour, so tints can be tuned without
  // breaking them. Dust, for example, needs more red than blue but has to stay below 0.8 red,
  // which keeps it apart from bright sparks.
  const auto dusty = [](const platform::Color& c) { return c.r > c.b && c.r < 0.8f; };
  const auto bright = [](const platform::Color& c) { return c.r > 0.9f && c.g > 0.7f; };
  const auto woody = [](const platform::Color& c) { return c.r > c.g && c.g > c.b; };
  const auto red = [](const platform::Color& c) { return c.r > 0.5f && c.g < 0.2f && c.b < 0.2f; };
  // As with the sounds, names pick ground, metal and wood, while the chest is flesh through the
  // health on its parent.
  const Case cases[] = {
      {"ground", &engine.CreateGameObject("Ground"), kit::basic::Surface::Ground, 0, 0.4f, dusty},
      {"metal", &engine.CreateGameObject("barrel2"), kit::basic::Surface::Metal, 5, 0.1f, bright},
      {"wood", &engine.CreateGameObject("crate7"), kit::basic::Surface::Wood, 4, 0.15f, woody},
      {"flesh", &engine.CreateGameObject("Chest", &enemy), kit::basic::Surface::Flesh, 0, 0.25f,
       red},
  };
  const glm::vec3 point{2.0f, 1.0f, 10.0f};
  const glm::vec3 normal{0.0f, 0.0f, -1.0f};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto& collider = c.owner->AddComponent<platform::SphereCollider>();
    effects.Impact(&collider, point, false, false, normal);
    // Checks the surface chosen before the look, so a wrong choice can be told from a wrongly
    // drawn effect.
    EXPECT_EQ(effects.Recent().back().surface, c.surface);
    std::size_t pieces = 0;
    const platform::Shape* widest = nullptr;
    for (const platform::Shape* shape : Showing(engine)) {
      const glm::vec3 at = shape->transform().Position();
      // The normal points along -z and the point is at z = 10, so no shape may lie behind z = 10;
      // the small tolerance is for rounding. No tick has passed yet, so these are the shapes as
      // first placed.
      EXPECT_GE(glm::dot(at - point, normal), -1e-4f) << "thrown out of the surface";
      EXPECT_LT(glm::distance(at, point), 1.0f);
      if (shape->primitive == platform::PrimitiveType::Box) {
        // A box counts as a splinter or spark only when it is more than twice as long in z as it
        // is wide in x. Boxes never compete for the widest shape, whose colour is checked below.
        pieces += shape->size.z > 2.0f * shape->size.x ? 1 : 0;
      } else if (!widest || shape->size.x > widest->size.x) {
        widest = shape;
      }
    }
    EXPECT_GE(pieces, c.pieces);
    ASSERT_NE(widest, nullptr);
    EXPECT_GE(widest->size.x, c.widest);
    EXPECT_TRUE(c.colour(widest->color))
        << widest->color.r << " " << widest->color.g << " " << widest->color.b;
    // Forty-five ticks are 0.75 seconds. Nothing may be left after them, which also keeps one
    // case's shapes out of the next case's list.
    for (int i = 0; i < 45; ++i) {
      engine.Tick(1.0f / 60.0f);
    }
    EXPECT_EQ(effects.ShowingCount(), 0u) << "gone within 0.75 s";
  }
}
