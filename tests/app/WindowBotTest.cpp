// The window showing the bot at play (--bot without --headless), under the offscreen driver.

#include <stdlib.h>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "app/lib/HeadlessRunner.h"
#include "app/lib/WindowRunner.h"
#include "support/TestFolder.h"

namespace {

// Listed with the window's other in-process tests, which run without the leak check.
TEST(WindowPlayTest, WithTheBotTheWindowOpensTheLevelAskedForAndTheBotPlaysIt) {
  testsupport::TestFolder folder;
  // SDL reads the driver names when it starts, so they must be set before the window runs. The
  // final 1 replaces a value already in the environment.
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  setenv("MESA_SHADER_CACHE_DIR", folder.path().c_str(), 1);
  const std::string script = (folder.path() / "script.txt").string();
  // Each command answers with one line of output, in this order, and the stream closes here so the
  // file is complete before it is read.
  std::ofstream(script) << "advance seconds 8\nmission\nbot\n";
  app::HeadlessOptions options;
  options.fresh = true;
  options.assetsDir = SNIPER_ASSETS_DIR;
  options.windowWidth = 320;
  options.windowHeight = 180;
  options.script = script;
  options.bot.enabled = true;
  // Level 3 is not a new player's first level, so finding it in the mission shows that the option
  // was followed.
  options.bot.levels = {3};
  std::istringstream in;
  std::ostringstream out;
  std::ostringstream err;
  ASSERT_EQ(app::WindowRunner::Run(options, in, out, err), 0) << err.str();
  std::istringstream lines(out.str());
  std::string frame, missionLine, botLine;
  // The reply to advance comes first and is read just to step past it.
  std::getline(lines, frame);
  std::getline(lines, missionLine);
  std::getline(lines, botLine);
  const auto mission = nlohmann::json::parse(missionLine);
  EXPECT_EQ(mission.at("level"), 3);
  const auto bot = nlohmann::json::parse(botLine);
  EXPECT_EQ(bot.at("skill"), "expert");
  EXPECT_GT(bot.at("shotsFired").get<int>(), 0);
}

}  // namespace
