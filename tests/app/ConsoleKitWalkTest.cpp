/*
 * Walks the player with the console's kit walk command, in the firing range and in a mission, and
 * judges the result by the position in the JSON answers. The command runs the frames itself and
 * lets go of the input at the end, so the tests advance time once more to see that the player or
 * the stick is at rest. Arguments it cannot honour must be refused with an exact message.
 */
#include <gtest/gtest.h>

#include <string>

#include <glm/vec3.hpp>
#include <nlohmann/json.hpp>

#include "FreshRun.h"
#include "app/lib/Console.h"
#include "app/lib/HeadlessRunner.h"
#include "platform/engine/Engine.h"
#include "platform/input/TouchControls.h"

namespace app {
namespace {

// Throws when the answer is not JSON or has no position, so the tests assert that a walk succeeded
// before they read it.
glm::vec3 PositionIn(const Reply& reply) {
  const nlohmann::json state = nlohmann::json::parse(reply.text);
  const auto& p = state.at("position");
  return {p[0].get<float>(), p[1].get<float>(), p[2].get<float>()};
}

TEST(ConsoleKitWalkTest, WalksTheRangePlayerForTheGameTimeAsked) {
  HeadlessRunner runner(apptest::FreshRun());
  Console& console = runner.GetConsole();
  ASSERT_FALSE(console.Execute("scene load FiringRange").IsError());
  const double before = runner.GetEngine().GetTime().time;
  const Reply walked = console.Execute("kit walk 0 1 2");
  ASSERT_FALSE(walked.IsError()) << walked.text;
  // Time moves in whole frames, so the walk may miss its two seconds by up to one frame of 1/60 s.
  EXPECT_NEAR(runner.GetEngine().GetTime().time - before, 2.0, 1.0 / 60.0);
  const glm::vec3 at = PositionIn(walked);
  EXPECT_GT(at.z, 7.0f);  // about 4 m/s
  EXPECT_LT(at.z, 8.1f);
  EXPECT_NEAR(at.x, 0.0f, 1e-3f);
  // Let go: it stops.
  console.Execute("advance seconds 1");
  // The first second lets any leftover motion die away; after the next one the position must be
  // exactly equal, not just close.
  const glm::vec3 stopped = PositionIn(console.Execute("kit player"));
  console.Execute("advance seconds 1");
  EXPECT_EQ(PositionIn(console.Execute("kit player")), stopped);
}

TEST(ConsoleKitWalkTest, WalksTheMissionPlayerThroughTheMoveStick) {
  HeadlessRunner runner(apptest::FreshRun());
  Console& console = runner.GetConsole();
  ASSERT_FALSE(console.Execute("mission start 1").IsError());
  console.Execute("advance seconds 1");
  const glm::vec3 from = PositionIn(console.Execute("kit player"));
  const Reply walked = console.Execute("kit walk 1 0 0.5");
  ASSERT_FALSE(walked.IsError()) << walked.text;
  EXPECT_GT(PositionIn(walked).x, from.x + 0.3f);  // strafed right along the roof
  EXPECT_NEAR(PositionIn(walked).y, from.y, 0.01f);
  // The stick is let go, as the next frame sees.
  console.Execute("advance frames 1");
  const auto& touch = runner.GetEngine().Get<platform::TouchControls>();
  EXPECT_EQ(touch.GetAxisRaw("Joystick Move X"), 0.0f);
  EXPECT_EQ(touch.GetAxisRaw("Joystick Move Y"), 0.0f);
}

TEST(ConsoleKitWalkTest, RefusesWhatItCannotDo) {
  struct Case {
    const char* line;
    const char* error;
  };
  HeadlessRunner runner(apptest::FreshRun());
  Console& console = runner.GetConsole();
  ASSERT_FALSE(console.Execute("scene load FiringRange").IsError());
  // At 60 frames a second, 1e12 seconds would need 6e13 frames, far over the limit of 1e8.
  const Case cases[] = {
      {"kit walk 2 0 1", "kit walk: bad X '2': expected -1 to 1"},
      {"kit walk 0 -1.5 1", "kit walk: bad Y '-1.5': expected -1 to 1"},
      {"kit walk 0 1 -1", "kit walk: bad SECONDS '-1': expected a number of at least 0"},
      {"kit walk 0 1 1e12", "kit walk: bad SECONDS '1e12': more than 100000000 frames"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const Reply reply = console.Execute(c.line);
    EXPECT_TRUE(reply.IsError());
    EXPECT_EQ(reply.text, c.error);
  }
  // Kept to the end because the runner is shared: the scale stays at 0, and a walk measured in
  // game time could not finish on a stopped clock.
  console.Execute("time scale 0");
  const Reply paused = console.Execute("kit walk 0 1 1");
  EXPECT_TRUE(paused.IsError());
  EXPECT_EQ(paused.text, "kit walk: game time is stopped (time scale 0)");
}

}  // namespace
}  // namespace app
