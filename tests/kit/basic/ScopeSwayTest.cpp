#include "kit/basic/ScopeSway.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace kit::basic {
namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr float kAmplitude = 0.5f;
using Breath = ScopeSway::Breath;

struct Reach {
  float x = 0.0f;
  float y = 0.0f;
};

// Frames for seconds; the farthest the drift went on each axis.
Reach Breathe(ScopeSway& sway, float seconds, bool zoomed, bool hold,
              float amplitude = kAmplitude) {
  Reach reach;
  const auto frames = static_cast<int>(std::lround(seconds / kFrame));
  for (int frame = 0; frame < frames; ++frame) {
    sway.Advance(kFrame, zoomed, hold, amplitude);
    reach.x = std::max(reach.x, std::abs(sway.Offset().x));
    reach.y = std::max(reach.y, std::abs(sway.Offset().y));
  }
  return reach;
}

// Over a whole figure the drift reaches its amplitude across and half of it up and down, and
// never more; out of zoom it is 0.
TEST(ScopeSwayTest, TheDriftStaysWithinItsFigure) {
  ScopeSway sway;
  const Reach reach = Breathe(sway, 1.0f / ScopeSway::kFigureHz, true, false);
  EXPECT_LE(reach.x, kAmplitude + 1e-5f);
  EXPECT_GT(reach.x, kAmplitude * 0.95f);
  EXPECT_LE(reach.y, kAmplitude * 0.5f + 1e-5f);
  EXPECT_GT(reach.y, kAmplitude * 0.45f);
  Breathe(sway, kFrame, false, false);
  EXPECT_EQ(sway.Offset(), glm::vec2(0.0f));
  // It drifts slowly: no frame moves it by more than the figure's top speed allows.
  ScopeSway slow;
  glm::vec2 last{0.0f};
  for (int i = 0; i < 300; ++i) {
    slow.Advance(kFrame, true, false, kAmplitude);
    const float top = kAmplitude * 2.0f * 3.1415927f * ScopeSway::kFigureHz * kFrame * 1.01f;
    EXPECT_LE(std::abs(slow.Offset().x - last.x), top);
    last = slow.Offset();
  }
}

// Holding the breath steadies the aim for at most its seconds; then the sway grows while the
// player breathes, and the breath cannot be held again until that is over.
TEST(ScopeSwayTest, HoldingTheBreathSteadiesThenTheSwayGrowsForAMoment) {
  ScopeSway sway;
  Breathe(sway, 1.0f, true, false);
  Breathe(sway, kFrame, true, true);
  EXPECT_EQ(sway.BreathState(), Breath::Holding);
  const Reach held = Breathe(sway, ScopeSway::kHoldSeconds - 0.1f, true, true);
  EXPECT_EQ(sway.BreathState(), Breath::Holding);
  EXPECT_LE(held.x, kAmplitude * ScopeSway::kHeldShare + 1e-5f);
  Breathe(sway, 0.2f, true, true);
  EXPECT_EQ(sway.BreathState(), Breath::Recovering);
  const Reach breathing = Breathe(sway, ScopeSway::kRecoverSeconds - 0.1f, true, true);
  EXPECT_EQ(sway.BreathState(), Breath::Recovering);
  EXPECT_GT(breathing.x, kAmplitude);
  EXPECT_LE(breathing.x, kAmplitude * ScopeSway::kRecoverShare + 1e-5f);
  Breathe(sway, 0.2f, true, false);
  EXPECT_EQ(sway.BreathState(), Breath::Normal);
}

// Letting go early, or leaving the scope, ends the hold and starts the breathing; the breath
// is held only through the scope.
TEST(ScopeSwayTest, LettingGoOrLeavingTheScopeEndsTheHold) {
  struct Case {
    const char* name;
    bool zoomed;
    bool hold;
  };
  for (const Case c : {Case{"let go", true, false}, Case{"out of the scope", false, true}}) {
    SCOPED_TRACE(c.name);
    ScopeSway sway;
    Breathe(sway, 1.0f, true, true);
    ASSERT_EQ(sway.BreathState(), Breath::Holding);
    Breathe(sway, kFrame, c.zoomed, c.hold);
    EXPECT_EQ(sway.BreathState(), Breath::Recovering);
    EXPECT_NEAR(sway.BreathLeft(), ScopeSway::kRecoverSeconds, 1e-4f);
  }
  ScopeSway unzoomed;
  Breathe(unzoomed, 1.0f, false, true);
  EXPECT_EQ(unzoomed.BreathState(), Breath::Normal);
}

}  // namespace
}  // namespace kit::basic
