#pragma once

#include <cstddef>
#include <optional>
#include <vector>

// The rules of the enemy force: how strong and how many a level sends, how many come in each
// wave, which spawn point each comes from, and when a death brings more. Plain functions of
// their arguments: the mission controller (GameManager) holds the counters, draws the random
// numbers and creates the enemies.
class EnemyWaves {
 public:
  // The force of one level.
  struct Force {
    float health = 0.0f;   // hit points added to every enemy
    float damage = 0.0f;   // damage added to every enemy's shot
    int total = 0;         // enemies to kill
    int eachPerEnemy = 0;  // most alive at once
  };
  // The force of level from the authored health bonus, the authored most-alive figure (above
  // 10 it is capped at 10, else the level's own figure applies) and the total of the last
  // levels.
  [[nodiscard]] static Force ForceOf(int level, float authoredHealth, int authoredEachPerEnemy,
                                     int enemiesMax);

  // How many enemies the next wave brings: up to the most alive at once and up to the total,
  // never below 0.
  [[nodiscard]] static int WaveSize(int total, int spawned, int eachPerEnemy, int alive);

  // The walk over the spawn points of one wave. Each pick starts at a random point and takes
  // the first point, cyclically, used fewer times than the limit; the limit rises after every
  // full round of refusals and holds for the rest of the wave. So every point gives an enemy
  // before any gives its second, and so on.
  class SpawnWalk {
   public:
    // The point to use from start (below uses.size()), or nothing when the walk gives up
    // (after kMaxSteps tests, or with no points).
    [[nodiscard]] std::optional<std::size_t> Pick(const std::vector<int>& uses, int start);
    static constexpr int kMaxSteps = 1000;

   private:
    int limit_ = 1;
  };

  // A death brings more while fewer than the most are alive and some are still to come.
  [[nodiscard]] static bool TopsUp(int alive, int eachPerEnemy, int spawned, int total) {
    return alive < eachPerEnemy && spawned < total;
  }
  // One enemy is left to kill: the kit's slow motion may play on it.
  [[nodiscard]] static bool OneLeft(int total, int killed) { return total - killed == 1; }
};
