#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "mission/EnemyWaves.h"
#include "mission/LevelCatalogue.h"
#include "mission/MissionRules.h"
#include "platform/base/Random.h"
#include "support/ShippedLevels.h"

namespace {

// Over waves of every size, from random starts, the spawn points are used evenly: after any
// pick, no point has been used twice more than another.
TEST(EnemyWavesTest, TheSpawnWalkUsesEveryPointBeforeAnyAgain) {
  platform::Random random(17);
  for (int points = 1; points <= 9; ++points) {
    SCOPED_TRACE(points);
    std::vector<int> uses(static_cast<std::size_t>(points), 0);
    for (int wave = 0; wave < 12; ++wave) {
      EnemyWaves::SpawnWalk walk;
      const int size = random.Range(1, 7);
      for (int e = 0; e < size; ++e) {
        const auto picked = walk.Pick(uses, random.Range(0, points));
        ASSERT_TRUE(picked.has_value());
        ++uses[*picked];
        const auto [fewest, most] = std::minmax_element(uses.begin(), uses.end());
        EXPECT_LE(*most - *fewest, 1);
      }
    }
  }
  EnemyWaves::SpawnWalk empty;
  EXPECT_FALSE(empty.Pick({}, 0).has_value());
}

TEST(EnemyWavesTest, AWaveStaysWithinTheTotalAndTheMostAlive) {
  struct Case {
    int total, spawned, eachPerEnemy, alive, expected;
  };
  const Case cases[] = {
      {5, 0, 3, 0, 3},  // the first wave of level 1
      {5, 3, 3, 2, 1},  // a death tops up by one
      {5, 5, 3, 1, 0},  // everyone has come
      {5, 4, 3, 3, 0},  // the most are alive
      {5, 2, 3, 4, 0},  // more alive than the most: none, not fewer than none
  };
  for (const Case& c : cases) {
    EXPECT_EQ(EnemyWaves::WaveSize(c.total, c.spawned, c.eachPerEnemy, c.alive), c.expected)
        << c.total << " " << c.spawned << " " << c.eachPerEnemy << " " << c.alive;
  }
}

// Whatever a win meets, the stored rating never falls and all objectives always give three.
TEST(MissionRulesTest, AWinNeverLowersTheStoredStars) {
  const LevelCatalogue& levels = *ShippedLevels();
  ASSERT_GT(levels.Count(), 0);
  for (int level = 1; level <= levels.Count(); ++level) {
    const LevelMission& mission = levels.MissionOf(level);
    for (int stored = 0; stored <= 3; ++stored) {
      for (const bool timeMet : {false, true}) {
        for (const float hitPoints : {0.0f, 100.0f}) {
          for (const int headShots : {0, 100}) {
            SCOPED_TRACE(testing::Message() << "level " << level << ", stored " << stored);
            const int stars =
                MissionRules::StarsOfWin(mission, level, stored, timeMet, hitPoints, headShots);
            EXPECT_GE(stars, std::max(stored, 1));
            EXPECT_LE(stars, 3);
            if (timeMet && hitPoints == 100.0f && headShots == 100) {
              EXPECT_EQ(stars, 3);
            }
          }
        }
      }
    }
  }
}

TEST(MissionRulesTest, ALevelOutsideTheCatalogueSetsNoObjectives) {
  EXPECT_FALSE(MissionRules::ObjectivesOf(nullptr, 1).has_value());
  EXPECT_FALSE(MissionRules::ObjectivesOf(ShippedLevels().get(), 0).has_value());
  const auto first = MissionRules::ObjectivesOf(ShippedLevels().get(), 1);
  ASSERT_TRUE(first.has_value());
  EXPECT_FLOAT_EQ(first->totalTime, 240.0f);
  EXPECT_FLOAT_EQ(first->targetTime, 60.0f);
}

}  // namespace
