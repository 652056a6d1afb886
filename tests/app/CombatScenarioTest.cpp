#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

#include "FreshRun.h"
#include "app/lib/Console.h"
#include "app/lib/HeadlessRunner.h"

namespace app {
namespace {

// A mission played through the console as a script would: the player walks up to each enemy in
// turn, aims at its head, and the auto-shooter does the firing.
class CombatScenario : public ::testing::Test {
 protected:
  std::string Run(const std::string& line) {
    const Reply reply = runner.GetConsole().Execute(line);
    EXPECT_FALSE(reply.text.starts_with("error")) << line << ": " << reply.text;
    return reply.text;
  }
  nlohmann::json Json(const std::string& line) { return nlohmann::json::parse(Run(line)); }

  static glm::vec3 Vec(const nlohmann::json& v) {
    return {v[0].get<float>(), v[1].get<float>(), v[2].get<float>()};
  }
  static std::string Words(glm::vec3 v) {
    return std::to_string(v.x) + " " + std::to_string(v.y) + " " + std::to_string(v.z);
  }

  // Stands the player kStandOff from the first live enemy, on a side with a clear view of it;
  // false when there is none.
  bool WalkUpToAnEnemy() {
    const nlohmann::json enemies = Json("kit enemies");
    if (enemies.empty()) {
      return false;
    }
    const glm::vec3 at = Vec(enemies[0]["position"]);
    for (const glm::vec3 side :
         {glm::vec3(0, 0, -1), glm::vec3(0, 0, 1), glm::vec3(1, 0, 0), glm::vec3(-1, 0, 0),
          glm::vec3(0.7f, 0, 0.7f), glm::vec3(-0.7f, 0, -0.7f)}) {
      Run("kit move " + Words(at + side * kStandOff));
      Run("kit aim " + Words(at + glm::vec3(0.0f, kHeadHeight, 0.0f)));
      if (Json("kit enemies")[0]["visible"].get<bool>()) {
        return true;
      }
    }
    return true;
  }

  static constexpr float kStandOff = 5.0f;
  static constexpr float kHeadHeight = 1.68f;

  HeadlessRunner runner{apptest::FreshRun()};
};

TEST_F(CombatScenario, LevelTwoWonWithAutoShootCountsHeadShotsAndRatesTheStars) {
  Run("advance seconds 1");
  Run("store set int AutoShootOn 1");
  Run("mission start 2");
  Run("advance seconds 2.5");
  ASSERT_EQ(Json("mission")["state"], "INGAME");

  int signals = 0;
  for (int round = 0; round < 400 && Json("mission")["state"] == "INGAME"; ++round) {
    if (!WalkUpToAnEnemy()) {
      Run("advance seconds 1");
      continue;
    }
    // Keep the head in the sights while it moves; the auto-shooter fires on its own.
    for (int frame = 0; frame < 20; ++frame) {
      const nlohmann::json enemies = Json("kit enemies");
      if (enemies.empty()) {
        break;
      }
      Run("kit aim " + Words(Vec(enemies[0]["position"]) + glm::vec3(0.0f, kHeadHeight, 0.0f)));
      Run("advance frames 1");
      const nlohmann::json shooter = Json("autoshoot");
      if (shooter["signal"].is_number() && shooter["signal"].get<int>() == 1) {
        ++signals;
      }
    }
  }
  const nlohmann::json mission = Json("mission");
  ASSERT_EQ(mission["state"], "SUCCESS") << mission.dump();
  EXPECT_GT(signals, 0);
  const int headShots = mission["headShots"].get<int>();
  EXPECT_GE(headShots, 2) << "shots at the head from close by count";

  Run("advance seconds 2.2");
  ASSERT_EQ(Run("active Canvas/LevelCompletePanel"), "true");
  EXPECT_EQ(Run("text Canvas/LevelCompletePanel/HeadShotText"), std::to_string(headShots));
  // Level 2 asks for 60% health and 2 head shots: both give three stars, one gives two.
  const bool healthy = mission["health"].get<int>() >= 60;
  const int stars = healthy && headShots >= 2 ? 3 : (healthy || headShots >= 2 ? 2 : 1);
  EXPECT_EQ(Run("store get LevelStars2"), std::to_string(stars));
  EXPECT_EQ(Run("active Canvas/LevelCompletePanel/Star3"), stars == 3 ? "true" : "false");
}

}  // namespace
}  // namespace app
