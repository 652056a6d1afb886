/*
 * Moves a figure over a gravel yard and counts the footstep sounds logged by the audio system.
 * Each frame the fixture places the figure and ticks the engine, so the component under test has
 * to derive strides from the change of position. The ground's clip is preferred and the figure's
 * own is the fallback. Jumps, vertical movement, missing ground, a disabled source and missing
 * clips must all stay silent.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include <glm/glm.hpp>

#include "core/Layers.h"
#include "kit/basic/BasicFootsteps.h"
#include "platform/audio/Audio.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Engine.h"
#include "platform/physics/BoxCollider.h"

using kit::basic::BasicFootsteps;
using kit::basic::BasicGround;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// A gravel yard round the origin and a figure that walks it; the listener stands at the origin
// looking along +z (no camera).
struct FootstepsFixture : ::testing::Test {
  // Members are initialized in this order: the engine first, then the audio and the objects taken
  // from it, then the components on those objects.
  platform::Engine engine;
  platform::Audio& audio = engine.Get<platform::Audio>();
  const platform::AudioClip& step = audio.AddClip("test_step", 0.2f);
  const platform::AudioClip& gravel = audio.AddClip("test_gravel", 0.2f);
  platform::GameObject& yard = engine.CreateGameObject("Yard");
  platform::GameObject& figure = engine.CreateGameObject("Figure");
  platform::AudioSource& source = figure.AddComponent<platform::AudioSource>();
  BasicFootsteps& steps = figure.AddComponent<BasicFootsteps>();

  FootstepsFixture() {
    yard.SetLayer(kLayerScenery);
    // With a height of 1 the box's top lies at y = 0, where the figure walks. Its edges are 30 m
    // from the origin.
    yard.transform.SetPosition({0.0f, -0.5f, 0.0f});
    yard.AddComponent<platform::BoxCollider>().SetSize({60.0f, 1.0f, 60.0f});
    yard.AddComponent<BasicGround>().footstepClip = &gravel;
    source.playOnAwake = false;
    steps.clip = &step;
    steps.stepLength = 1.5f;
    steps.volume = 0.4f;
    steps.groundMask = platform::LayerBit(kLayerScenery);
  }

  // Walks the figure from `from` by `by`, at 1.5 m/s.
  void Walk(glm::vec3 from, glm::vec3 by) {
    figure.transform.SetPosition(from);
    // Gives the placement at the start a frame of its own, so the jump there stays apart from the
    // steps of the walk.
    engine.Tick(kFrame);
    // A 6 m walk takes about 240 frames of 0.025 m. For a zero movement there are no frames, so
    // the loop and its division are skipped and only the tick above runs.
    const int frames = static_cast<int>(glm::length(by) / (1.5f * kFrame));
    for (int i = 1; i <= frames; ++i) {
      figure.transform.SetPosition(from +
                                   by * (static_cast<float>(i) / static_cast<float>(frames)));
      engine.Tick(kFrame);
    }
  }
  [[nodiscard]] long Heard(const std::string& clip) const {
    return std::count_if(audio.Played().begin(), audio.Played().end(),
                         [&](const platform::AudioPlay& p) { return p.clip == clip; });
  }
};

}  // namespace

TEST_F(FootstepsFixture, AFigureWalkingIsHeardStepByStepFromItsFeet) {
  Walk({-20.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 6.0f});
  EXPECT_EQ(Heard("test_gravel"), 4) << "6 m in strides of 1.5 m";
  EXPECT_EQ(Heard("test_step"), 0) << "the yard's own sound";
  for (const platform::AudioPlay& play : audio.Played()) {
    EXPECT_TRUE(play.atPoint);
    EXPECT_FLOAT_EQ(play.volume, 0.4f);
    EXPECT_NEAR(play.placement.position.y, 0.0f, 1e-4f) << "at the ground under the feet";
    EXPECT_LT(play.placement.pan, -0.9f) << "walking on the listener's left";
    EXPECT_LT(play.placement.attenuation, 0.25f) << "20 m off";
  }
}

TEST_F(FootstepsFixture, GroundWithoutASoundOfItsOwnPlaysTheFigures) {
  // The ground component remains and only its clip goes, so this tests the fallback to the
  // figure's clip. Two strides of 1.5 m make the 3 m.
  yard.GetComponent<BasicGround>()->footstepClip = nullptr;
  Walk({0.0f, 0.0f, 0.0f}, {3.0f, 0.0f, 0.0f});
  EXPECT_EQ(Heard("test_step"), 2);
}

TEST_F(FootstepsFixture, APlacementIsNoWalk) {
  // After the first frame the figure jumps 20 m at a time, many stride lengths, and none of it may
  // count as walking.
  for (int i = 0; i < 8; ++i) {
    figure.transform.SetPosition({i % 2 == 0 ? 10.0f : -10.0f, 0.0f, 0.0f});
    engine.Tick(kFrame);
  }
  EXPECT_TRUE(audio.Played().empty());
}

// Each case changes the fixture for good, so the later ones keep the earlier changes.
TEST_F(FootstepsFixture, SilentStandingOffTheGroundWithoutAClipOrWithoutASource) {
  struct Case {
    const char* name;
    void (*change)(FootstepsFixture&);
    glm::vec3 from;
    glm::vec3 by;
  };
  // The order matters: the source is switched off in one case and on again in the next, so that
  // the last case is silent for want of clips and not of a source. The start at x = 40 is 10 m
  // past the yard's edge.
  const Case cases[] = {
      {"standing still", [](FootstepsFixture&) {}, {0, 0, 0}, {0, 0, 0}},
      {"climbing straight up", [](FootstepsFixture&) {}, {0, 0, 0}, {0, 3, 0}},
      {"beyond the yard's edge", [](FootstepsFixture&) {}, {40, 0, 0}, {0, 0, 6}},
      {"high above the ground", [](FootstepsFixture&) {}, {0, 5, 0}, {0, 0, 6}},
      {"no source", [](FootstepsFixture& f) { f.source.SetEnabled(false); }, {0, 0, 0}, {0, 0, 6}},
      {"no clip anywhere",
       [](FootstepsFixture& f) {
         f.source.SetEnabled(true);
         f.steps.clip = nullptr;
         f.yard.GetComponent<BasicGround>()->footstepClip = nullptr;
       },
       {0, 0, 0},
       {0, 0, 6}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.change(*this);
    // Empties the log so that a sound from one case is not blamed on the next.
    audio.ClearLog();
    Walk(c.from, c.by);
    EXPECT_TRUE(audio.Played().empty());
  }
}
