/*
 * Drives a headless game by console commands and reads the weapon in hand and an enemy's pose back
 * from JSON replies. The fixture brings each test three seconds into mission 3 before its own
 * commands run. A command goes through Run, which fails the test on an error reply, and Json
 * parses what Run returns. Clips move on with game time, so the advance commands between steps
 * decide which clip a reply shows.
 */
#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "FreshRun.h"
#include "app/lib/Console.h"
#include "app/lib/HeadlessRunner.h"

namespace app {
namespace {

// The figures and the weapon in hand as the console reads them in a headless mission: the
// poses are game state there too.
class ModelCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    Run("store set text weapon 1111111111111111111111111");
    Run("store set int QvShootGrenadeNum 3");
    Run("advance seconds 1");
    Run("mission start 3");
    Run("advance seconds 3");
  }
  std::string Run(const std::string& line) {
    const Reply reply = runner.GetConsole().Execute(line);
    EXPECT_FALSE(reply.IsError()) << line << ": " << reply.text;
    return reply.text;
  }
  nlohmann::json Json(const std::string& line) { return nlohmann::json::parse(Run(line)); }

  HeadlessRunner runner{apptest::FreshRun()};
};

TEST_F(ModelCommands, TheWeaponInHandIsTheEquippedClassAndPlaysWhatTheWeaponDoes) {
  Run("kit weapon 1");
  Run("advance seconds 1.5");
  nlohmann::json view = Json("weapon view");
  EXPECT_EQ(view["model"], "weapon_assault");
  EXPECT_EQ(view["clip"], "idle");
  EXPECT_TRUE(view["shown"].get<bool>());
  Run("kit aim 0 30 100");
  Run("kit fire");
  EXPECT_EQ(Json("weapon view")["clip"], "fire");
  Run("advance seconds 0.5");
  EXPECT_EQ(Json("weapon view")["clip"], "idle");
  Run("touch hold Reload 2");
  Run("advance frames 10");
  EXPECT_EQ(Json("weapon view")["clip"], "reload");

  struct Case {
    int slot;
    const char* model;
  };
  for (const Case c : {Case{15, "weapon_sniper"}, Case{24, "weapon_grenade"}}) {
    // The old weapon goes down first; the new one comes up with the switch clip.
    Run("kit weapon " + std::to_string(c.slot));
    // Going one frame at a time stops on the first frame that shows the new model, while its
    // switch clip still plays; a longer step could pass over it. The limit of 120 frames ends the
    // loop if the model never changes, and the checks below then fail.
    for (int frame = 0; frame < 120 && Json("weapon view")["model"] != c.model; ++frame) {
      Run("advance frames 1");
    }
    view = Json("weapon view");
    EXPECT_EQ(view["model"], c.model) << c.slot;
    EXPECT_EQ(view["clip"], "switch") << c.slot;
    Run("advance seconds 1.5");
    EXPECT_EQ(Json("weapon view")["clip"], "idle") << c.slot;
  }
  // The scope up, the rifle is out of sight.
  Run("kit weapon 15");
  Run("advance seconds 1.5");
  Run("touch hold Zoom 2");
  Run("advance frames 10");
  view = Json("weapon view");
  EXPECT_FALSE(view["shown"].get<bool>());
  EXPECT_EQ(view["clip"], "");
}

TEST_F(ModelCommands, AnEnemyPoseIsReadHeldAndFreed) {
  const nlohmann::json enemies = Json("kit enemies");
  ASSERT_FALSE(enemies.empty());
  nlohmann::json pose = Json("enemy pose 0");
  EXPECT_EQ(pose["model"].get<std::string>().rfind("figure_", 0), 0u);
  EXPECT_FALSE(pose["clip"].get<std::string>().empty());
  EXPECT_FALSE(pose["held"].get<bool>());
  // Naming a clip poses the figure at once, so the idle head height, element 1 of head, can be
  // read here as the measure for the crouch.
  const float standing = Json("enemy pose 0 idle")["head"][1].get<float>();
  pose = Json("enemy pose 0 crouch 0.5");
  EXPECT_EQ(pose["clip"], "crouch");
  EXPECT_FLOAT_EQ(pose["time"].get<float>(), 0.5f);
  EXPECT_TRUE(pose["held"].get<bool>());
  EXPECT_LT(pose["head"][1].get<float>(), standing - 0.3f);
  // A held pose stands still while game time runs: a second later it is still crouch at 0.5.
  Run("advance seconds 1");
  EXPECT_EQ(Json("enemy pose 0")["clip"], "crouch");
  EXPECT_FLOAT_EQ(Json("enemy pose 0")["time"].get<float>(), 0.5f);
  EXPECT_FALSE(Json("enemy pose 0 free")["held"].get<bool>());

  // These replies must be errors, so they bypass Run, which would count each as a failure.
  EXPECT_TRUE(runner.GetConsole().Execute("enemy pose 0 tango").IsError());
  EXPECT_TRUE(runner.GetConsole().Execute("enemy pose 0 crouch -1").IsError());
  EXPECT_TRUE(runner.GetConsole().Execute("enemy pose 99").IsError());
}

}  // namespace
}  // namespace app
