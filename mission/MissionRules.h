#pragma once

#include <optional>
#include <string>

struct LevelMission;
class LevelCatalogue;

// The rules that decide a mission from its counters: the objectives and countdown a level
// sets, when the mission is won, when its clock runs out, and the stars a win keeps. Plain
// functions of their arguments, with no engine and no save: the mission controller
// (GameManager) holds the counters, asks these rules and shows and saves the outcome.
class MissionRules {
 public:
  // The first objective line of every mission.
  static constexpr const char* kFirstObjective = "Mission Complete";

  // What a level sets at the start of its mission.
  struct Objectives {
    float totalTime = 0.0f;   // the countdown, seconds
    float targetTime = 0.0f;  // the time goal, seconds
    std::string second;
    std::string third;
  };
  // The objectives of level, or nothing for a level the catalogue (possibly none) lacks.
  [[nodiscard]] static std::optional<Objectives> ObjectivesOf(const LevelCatalogue* levels,
                                                              int level);

  // Won once every enemy of the mission has been created and killed.
  [[nodiscard]] static bool IsWon(int killed, int generated, int total) {
    return killed >= generated && generated >= total;
  }
  // The countdown runs while time is left and the mission is neither over nor paused.
  [[nodiscard]] static bool ClockRuns(float remaining, bool failed, bool complete, bool paused) {
    return remaining > 0.0f && !failed && !complete && !paused;
  }
  // When the countdown does not run, the mission is lost unless it is won or paused.
  [[nodiscard]] static bool TimeIsUp(bool complete, bool paused) { return !complete && !paused; }

  // The time objective holds when the game time taken (pauses excluded) is at most the goal.
  [[nodiscard]] static bool TimeGoalMet(float totalTime, float remaining, float targetTime) {
    return totalTime - remaining <= targetTime;
  }
  // The star count a win of level stores, 1 to 3, from the count stored before (0 to 3),
  // whether the time goal was met, the player's hit points and the head-shot kills, weighed
  // against the objectives of mission. Never below stored: a level keeps its best rating. All
  // of the level's objectives give 3; on levels 1 and 2 one of the two gives 2.
  [[nodiscard]] static int StarsOfWin(const LevelMission& mission, int level, int stored,
                                      bool timeMet, float hitPoints, int headShots);
};
