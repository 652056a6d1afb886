/*
 * Plays level 1 by console commands, fires one scoped shot and reads back from the JSON of `kit
 * effects` which surface it struck. Each aim point gets a runner of its own, so no effect, held
 * touch or stored value carries over. The set-up order counts: weapons are stored before the
 * mission starts, and the effects are cleared last, just before the shot.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "FreshRun.h"
#include "app/lib/Console.h"
#include "app/lib/HeadlessRunner.h"

namespace app {
namespace {

// The surfaces of the impacts `kit effects` lists, oldest first.
std::vector<std::string> ImpactSurfaces(Console& console) {
  const Reply reply = console.Execute("kit effects");
  EXPECT_FALSE(reply.IsError()) << reply.text;
  std::vector<std::string> surfaces;
  for (const nlohmann::json& effect : nlohmann::json::parse(reply.text)) {
    if (effect.at("kind") == "impact") {
      surfaces.push_back(effect.at("surface").get<std::string>());
    }
  }
  return surfaces;
}

// A scoped shot from level 1's rooftop at a barrel, and one at the ground short of it.
TEST(ConsoleKitEffectsTest, AnImpactTellsTheSurfaceItStruck) {
  struct Case {
    const char* aim;
    const char* surface;
  };
  for (const Case& c :
       {Case{"kit aim -55.4 0.6 28.3", "metal"}, Case{"kit aim -57 0 19", "ground"}}) {
    SCOPED_TRACE(c.surface);
    HeadlessRunner runner(apptest::FreshRun());
    Console& console = runner.GetConsole();
    // `touch hold` advances frames by itself, so the scope and the held breath are already under
    // way when the aim is set.
    for (const char* line :
         {"store set text weapon 1111111111111111111111111", "advance seconds 1", "mission start 1",
          "advance seconds 3", "kit weapon 15", "advance seconds 1.5", "touch hold Zoom 2",
          "advance frames 6", "touch hold \"Hold Breath\" 2", "advance frames 2",
          "kit effects clear"}) {
      ASSERT_FALSE(console.Execute(line).IsError()) << line;
    }
    ASSERT_FALSE(console.Execute(c.aim).IsError());
    ASSERT_FALSE(console.Execute("kit fire").IsError());
    console.Execute("advance frames 2");
    // Comparing the whole list also fails on a second impact.
    EXPECT_EQ(ImpactSurfaces(console), std::vector<std::string>{c.surface});
  }
}

}  // namespace
}  // namespace app
