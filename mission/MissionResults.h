#pragma once

// What the end of a mission pays and how its result and loading sequences are timed: the
// cash of a win, the energy it adds, the waits before the result panels, and how long the
// loading panel stays up. Plain figures and functions; the mission controller (GameManager)
// runs the sequences and saves what they pay.
class MissionResults {
 public:
  // Game seconds of the complete and fail sequences before their panel shows.
  static constexpr float kCompletePanelDelay = 2.0f;
  static constexpr float kFailPanelDelay = 0.5f;
  // The loading panel stays up at least this long (real seconds from the request), then
  // kLoadingTail more.
  static constexpr float kMinimumLoadingSeconds = 2.0f;
  static constexpr float kLoadingTail = 0.1f;
  // What a won mission pays: the level bonus, per kill, and on top per head-shot kill.
  static constexpr int kRewardPerLevel = 100;
  static constexpr int kRewardBase = 1000;
  static constexpr int kRewardPerKill = 200;
  static constexpr int kRewardPerHeadShot = 400;
  static constexpr int kEnergyReward = 10;

  // The level bonus of a won mission at level.
  [[nodiscard]] static int LevelReward(int level) { return kRewardPerLevel * level + kRewardBase; }
  // The cash reward of a won mission at level with kills of which headShots were head shots.
  [[nodiscard]] static int MissionReward(int level, int kills, int headShots) {
    return LevelReward(level) + kRewardPerKill * kills + kRewardPerHeadShot * headShots;
  }
  // The game seconds the loading panel still waits once the scene has loaded, elapsed real
  // seconds after the request: the rest of the minimum, then the tail.
  [[nodiscard]] static float LoadingWait(float elapsed) {
    return elapsed < kMinimumLoadingSeconds ? kMinimumLoadingSeconds - elapsed + kLoadingTail
                                            : kLoadingTail;
  }
};
