/*
 * Copies a level's goals out of the catalogue, and rates a win by counting how many of those goals
 * it met.
 */
#include "mission/MissionRules.h"

#include <algorithm>
#include <vector>

#include "mission/LevelCatalogue.h"

namespace {

// Levels on which one objective of two earns two stars.
constexpr int kLastLenientLevel = 2;

}  // namespace

std::optional<MissionRules::Objectives> MissionRules::ObjectivesOf(const LevelCatalogue* levels,
                                                                   int level) {
  // Has is asked first because MissionOf would answer an unknown level with the nearest one.
  if (!levels || !levels->Has(level)) {
    return std::nullopt;
  }
  const LevelMission& mission = levels->MissionOf(level);
  return Objectives{static_cast<float>(mission.totalTime), static_cast<float>(mission.targetTime),
                    mission.secondObjective, mission.thirdObjective};
}

int MissionRules::StarsOfWin(const LevelMission& mission, int level, int stored, bool timeMet,
                             float hitPoints, int headShots) {
  std::vector<bool> conditions;
  if (mission.timeGoal) {
    conditions.push_back(timeMet);
  }
  if (mission.healthGoal > 0) {
    conditions.push_back(hitPoints >= static_cast<float>(mission.healthGoal));
  }
  if (mission.headShotGoal > 0) {
    conditions.push_back(headShots >= mission.headShotGoal);
  }
  const auto met = std::count(conditions.begin(), conditions.end(), true);
  // Compared with the number of goals set, so a mission without goals gives 3.
  if (met == static_cast<long>(conditions.size())) {
    return 3;
  }
  // With one of two goals met, level 2 turns a stored 1 into 2, while level 3 goes on to the
  // checks below and stays at 1.
  if (level <= kLastLenientLevel && met == 1) {
    return stored == 3 ? 3 : 2;
  }
  if (stored == 3) {
    return 3;
  }
  if (stored == 2) {
    return 2;
  }
  return 1;
}
