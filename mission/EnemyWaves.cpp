/*
 * Works out a level's bonus health, bonus damage and head count in steps, sizes each wave from the
 * mission's counters, and walks the spawn points under a rising limit on their use.
 */
#include "mission/EnemyWaves.h"

#include <algorithm>

namespace {

// Up to this level the force grows gently; from the next one it is a veteran force.
constexpr int kLastRecruitLevel = 5;
constexpr float kRecruitHealthPerLevel = 10.0f;
constexpr float kVeteranHealthPerLevel = 25.0f;
constexpr int kFirstEliteLevel = 19;
constexpr float kEliteHealth = 100.0f;
constexpr float kRecruitDamagePerLevel = 0.02f;
constexpr float kVeteranDamagePerLevel = 0.15f;
constexpr int kMostAliveCap = 10;

}  // namespace

EnemyWaves::Force EnemyWaves::ForceOf(int level, float authoredHealth, int authoredEachPerEnemy,
                                      int enemiesMax) {
  const int l = level;
  const auto fl = static_cast<float>(l);
  Force force;
  // The rate applies to the whole level, so the bonus jumps at a border: level 5 adds 50, level 6
  // adds 150, and level 19 adds 475 + 100 = 575.
  force.health = authoredHealth +
                 (l <= kLastRecruitLevel ? kRecruitHealthPerLevel : kVeteranHealthPerLevel) * fl;
  if (l >= kFirstEliteLevel) {
    force.health += kEliteHealth;
  }
  force.damage = (l <= kLastRecruitLevel ? kRecruitDamagePerLevel : kVeteranDamagePerLevel) * fl;
  if (l <= 4) {
    force.total = l + 4;
  } else if (l <= 9) {
    force.total = l + 5;
  } else if (l <= 19) {
    force.total = l / 2 + 10;
  } else if (l <= 24) {
    force.total = l / 2 + 20;
  } else {
    force.total = enemiesMax;
  }
  force.eachPerEnemy = authoredEachPerEnemy > kMostAliveCap ? kMostAliveCap : l / 10 + 3;
  return force;
}

int EnemyWaves::WaveSize(int total, int spawned, int eachPerEnemy, int alive) {
  // With 8 in all, 3 spawned, 3 allowed at once and 2 alive, this is min(5, 1) = 1.
  return std::max(std::min(total - spawned, eachPerEnemy - alive), 0);
}

std::optional<std::size_t> EnemyWaves::SpawnWalk::Pick(const std::vector<int>& uses, int start) {
  const int points = static_cast<int>(uses.size());
  if (points == 0) {
    return std::nullopt;
  }
  int index = start;
  int failed = 0;
  for (int step = 0; step < kMaxSteps; ++step) {
    if (uses[static_cast<std::size_t>(index)] < limit_) {
      return static_cast<std::size_t>(index);
    }
    ++failed;
    // A full round refused every point, so the limit rises by one: uses {1, 1, 1} from start 2
    // fail three times, then point 2 passes under limit 2.
    if (failed % points == 0) {
      ++limit_;
    }
    index = (index + 1) % points;
  }
  return std::nullopt;
}
