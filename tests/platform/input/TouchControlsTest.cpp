/*
 * Feeds buttons and axes to TouchControls, ticks the engine, and reads back what that frame
 * latched. The order matters throughout: feed, then Frame, then read, because input fed between
 * frames is invisible until the next tick. Smoothing, edges and replayed input are all checked
 * through this same cycle.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/input/TouchControls.h"

using namespace platform;

namespace {

struct TouchFixture : ::testing::Test {
  // Declared before controls, whose initializer asks this engine for the system; members are
  // initialized in declaration order.
  Engine engine;
  TouchControls& controls = engine.Get<TouchControls>();

  void Frame(float dt = 0.1f) { engine.Tick(dt); }
};

}  // namespace

TEST_F(TouchFixture, ButtonEdgesOverFrames) {
  struct Step {
    std::function<void(TouchControls&)> feed;  // between the previous frame and this one
    bool held;
    bool down;
    bool up;
  };
  const auto press = [](TouchControls& c) { c.Press("Fire"); };
  const auto release = [](TouchControls& c) { c.Release("Fire"); };
  const auto nothing = [](TouchControls&) {};
  const auto tap = [](TouchControls& c) {
    c.Press("Fire");
    c.Release("Fire");
  };
  const auto pressTwice = [](TouchControls& c) {
    c.Press("Fire");
    c.Press("Fire");
  };
  // Each row is one frame. The tap in row 7 presses and releases between two frames, so it is
  // shown as held and down first, and its release comes out as the up edge of row 8. Two presses
  // need just one release (rows 9 and 10), and releasing a button that is already up gives no edge
  // (row 11).
  const Step steps[] = {
      {nothing, false, false, false},  {press, true, true, false},
      {nothing, true, false, false},   {press, true, false, false},  // already down
      {release, false, false, true},   {nothing, false, false, false},
      {tap, true, true, false},        {nothing, false, false, true},  // a tap is never lost
      {pressTwice, true, true, false}, {release, false, false, true},
      {release, false, false, false},
  };
  int frame = 0;
  for (const Step& s : steps) {
    s.feed(controls);
    Frame();
    ++frame;
    SCOPED_TRACE(testing::Message() << "frame " << frame);
    EXPECT_EQ(controls.GetButton("Fire"), s.held);
    EXPECT_EQ(controls.GetButtonDown("Fire"), s.down);
    EXPECT_EQ(controls.GetButtonUp("Fire"), s.up);
  }
}

TEST_F(TouchFixture, FeedingTakesEffectAtTheNextFrameOnly) {
  controls.Press("Jump");
  controls.SetAxis("Mouse X", 4.0f);
  EXPECT_FALSE(controls.GetButton("Jump"));
  EXPECT_EQ(controls.GetAxisRaw("Mouse X"), 0.0f);
  Frame();
  EXPECT_TRUE(controls.GetButtonDown("Jump"));
  EXPECT_EQ(controls.GetAxisRaw("Mouse X"), 4.0f);
  // A name that was never fed reads as not held or as zero, and reading it needs no prior
  // definition.
  EXPECT_FALSE(controls.GetButton("Never Fed"));
  EXPECT_EQ(controls.GetAxis("Never Fed"), 0.0f);
}

// At 3 units per second a frame of 0.1 s moves the value by at most 0.3, and the last step stops
// on the target: 0.9 goes to 1.0, not 1.2, and 0.2 goes to 0. On the reversal 0.3 first drops to
// zero and then moves to -0.3; without the snap it would only reach 0.
TEST_F(TouchFixture, AxisMovesTowardRawAndComesBackToExactlyZero) {
  struct Step {
    float raw;
    float smoothed;
  };
  // Defaults: 3 units per second each way, snapping through zero on a reversal.
  const Step steps[] = {{1.0f, 0.3f}, {1.0f, 0.6f},   {1.0f, 0.9f}, {1.0f, 1.0f},
                        {0.5f, 0.7f}, {0.5f, 0.5f},   {0.0f, 0.2f}, {0.0f, 0.0f},
                        {1.0f, 0.3f}, {-1.0f, -0.3f}, {0.0f, 0.0f}, {0.0f, 0.0f}};
  int frame = 0;
  for (const Step& s : steps) {
    controls.SetAxis("Horizontal", s.raw);
    Frame();
    ++frame;
    SCOPED_TRACE(testing::Message() << "frame " << frame);
    EXPECT_EQ(controls.GetAxisRaw("Horizontal"), s.raw);
    EXPECT_NEAR(controls.GetAxis("Horizontal"), s.smoothed, 1e-5f);
  }
  EXPECT_EQ(controls.GetAxis("Horizontal"), 0.0f);  // exactly, for "not moving" tests
}

TEST_F(TouchFixture, DefinedAxisUsesItsOwnRates) {
  controls.DefineAxis("Joystick Move X", {TouchControls::kInstant, TouchControls::kInstant, false});
  controls.DefineAxis("Vertical", {10.0f, 1.0f, false});
  controls.SetAxis("Joystick Move X", 0.4f);
  controls.SetAxis("Vertical", 1.0f);
  // A frame of no length moves a rated axis by 10 * 0 = 0, while an instant axis still jumps to
  // its raw value.
  Frame(0.0f);
  EXPECT_EQ(controls.GetAxis("Joystick Move X"), 0.4f);
  EXPECT_EQ(controls.GetAxis("Vertical"), 0.0f);
  Frame();
  EXPECT_NEAR(controls.GetAxis("Vertical"), 1.0f, 1e-6f);
  controls.SetAxis("Vertical", 0.0f);
  controls.SetAxis("Joystick Move X", NAN);
  Frame();
  // The first rate applies away from zero and the second back toward it: 10 * 0.1 covers the whole
  // unit on the way up, but 1 * 0.1 takes off only 0.1 on the way down.
  EXPECT_NEAR(controls.GetAxis("Vertical"), 0.9f, 1e-6f);
  // A NaN fed to an axis is read as zero, so it cannot stick in the smoothed value.
  EXPECT_EQ(controls.GetAxis("Joystick Move X"), 0.0f);
}

TEST_F(TouchFixture, SmoothingRunsOnRealTimeWhilePaused) {
  engine.SetTimeScale(0.0f);
  controls.SetAxis("Horizontal", 1.0f);
  Frame();
  // The same 0.3 as in an unpaused frame, since smoothing uses the unscaled 0.1 s.
  EXPECT_NEAR(controls.GetAxis("Horizontal"), 0.3f, 1e-5f);
}

TEST_F(TouchFixture, ReleaseAllLetsGoOfEverything) {
  controls.Press("Fire");
  controls.Press("Zoom");
  controls.SetAxis("Joystick Look X", 1.0f);
  Frame();
  // Takes effect at the next frame like other input, so held buttons still give their up edge.
  controls.ReleaseAll();
  Frame();
  EXPECT_TRUE(controls.GetButtonUp("Fire"));
  EXPECT_TRUE(controls.GetButtonUp("Zoom"));
  EXPECT_EQ(controls.GetAxisRaw("Joystick Look X"), 0.0f);
}

// A replay latches what the recording says and nothing fed meanwhile (an on-screen button's
// handler, a bot still attached): the frames see exactly the recorded state, with its edges.
TEST_F(TouchFixture, ReplayingLatchesTheReplayedStateAndDropsWhatIsFed) {
  // Instant rates make the smoothed value equal the raw one in the same frame, so GetAxis can be
  // compared with the replayed -1 directly.
  controls.DefineAxis("Move", AxisSettings{TouchControls::kInstant, TouchControls::kInstant, true});
  controls.BeginReplay();
  controls.Press("Fire");
  controls.SetAxis("Move", 0.5f);
  Frame();
  EXPECT_FALSE(controls.GetButton("Fire"));
  EXPECT_EQ(controls.GetAxisRaw("Move"), 0.0f);

  controls.ReplayButton("Fire", true);
  controls.ReplayAxis("Move", -1.0f);
  controls.Release("Fire");
  Frame();
  EXPECT_TRUE(controls.GetButtonDown("Fire"));
  EXPECT_EQ(controls.GetAxis("Move"), -1.0f);
  // Nothing is replayed before this frame, and the last replayed state persists: the button is
  // still held but no longer newly down.
  Frame();
  EXPECT_TRUE(controls.GetButton("Fire"));
  EXPECT_FALSE(controls.GetButtonDown("Fire"));
  controls.ReplayButton("Fire", false);
  controls.ReplayAxis("Move", std::nanf(""));
  Frame();
  EXPECT_TRUE(controls.GetButtonUp("Fire"));
  EXPECT_EQ(controls.GetAxisRaw("Move"), 0.0f);
}

TEST_F(TouchFixture, VisitLatchedGivesEveryButtonAndAxisAsThisFrameLatchedThem) {
  controls.Press("Fire");
  controls.Press("Zoom");
  controls.SetAxis("Move", 0.25f);
  Frame();
  controls.Release("Zoom");  // fed, not yet latched
  std::vector<std::pair<std::string, bool>> buttons;
  std::vector<std::pair<std::string, float>> axes;
  controls.VisitLatched(
      [&](std::string_view name, bool held) { buttons.emplace_back(std::string(name), held); },
      [&](std::string_view name, float raw) { axes.emplace_back(std::string(name), raw); });
  // The complete lists are compared, so an extra name, a repeated one or a different order fails
  // as well. Zoom is still held because its release waits for the next frame.
  EXPECT_EQ(buttons, (std::vector<std::pair<std::string, bool>>{{"Fire", true}, {"Zoom", true}}));
  EXPECT_EQ(axes, (std::vector<std::pair<std::string, float>>{{"Move", 0.25f}}));
}
