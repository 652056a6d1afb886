#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include <nlohmann/json.hpp>

#include "FreshRun.h"
#include "app/lib/Console.h"
#include "app/lib/HeadlessRunner.h"

namespace app {
namespace {

// Degrees the mission player's view turns in one second of real time with the look stick held
// at stickX, once the stick has settled at that value, at frameRate frames per second.
double TurnPerSecond(float frameRate, float stickX) {
  HeadlessOptions options = apptest::FreshRun();
  options.frameRate = frameRate;
  HeadlessRunner runner(options);
  Console& console = runner.GetConsole();
  EXPECT_FALSE(console.Execute("mission start 1").IsError());
  EXPECT_FALSE(
      console.Execute("touch axis \"Joystick Look X\" " + std::to_string(stickX)).IsError());
  const auto yaw = [&console] {
    const Reply reply = console.Execute("kit player");
    EXPECT_FALSE(reply.IsError()) << reply.text;
    return nlohmann::json::parse(reply.text).at("yaw").get<double>();
  };
  console.Execute("advance realtime 1");  // the stick eases in over a third of a second
  const double from = yaw();
  console.Execute("advance realtime 1");
  return std::remainder(yaw() - from, 360.0);
}

TEST(ConsoleLookTest, TheStickTurnsTheViewAsFastAtEveryFrameRate) {
  struct Case {
    float frameRate;
    float stickX;
    // Of the full stick's turn at 60 frames per second: past the dead zone of 0.2, a stick at
    // 0.4 is a quarter of the way out, and the turn grows as its square.
    double share;
  };
  const Case cases[] = {
      {30.0f, 1.0f, 1.0},    {60.0f, 1.0f, 1.0},    {120.0f, 1.0f, 1.0},    {144.0f, 1.0f, 1.0},
      {30.0f, 0.4f, 0.0625}, {60.0f, 0.4f, 0.0625}, {144.0f, 0.4f, 0.0625}, {60.0f, -1.0f, -1.0},
  };
  const double full = TurnPerSecond(60.0f, 1.0f);
  ASSERT_GT(full, 30.0);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.frameRate << " fps, stick " << c.stickX);
    EXPECT_NEAR(TurnPerSecond(c.frameRate, c.stickX), full * c.share,
                std::abs(full * c.share) * 0.01);
  }
}

}  // namespace
}  // namespace app
