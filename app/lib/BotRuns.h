#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace app {

// How well the bot plays: reaction time, aim noise and how much it goes for the head.
enum class BotSkill { Novice, Average, Expert };

[[nodiscard]] const char* BotSkillName(BotSkill skill);
[[nodiscard]] std::optional<BotSkill> ParseBotSkill(const std::string& text);

// One mission played by the bot, as a row of the report.
struct BotRunRecord {
  int level = 0;
  std::uint64_t seed = 0;
  BotSkill skill = BotSkill::Expert;
  bool won = false;
  std::string causeOfLoss;  // "", "killed", "time" or "stuck" (no result within the frame cap)
  double timeTaken = 0.0;   // game seconds from the mission's start to its result
  double timeLimit = 0.0;   // the level's time limit
  double timeGoal = 0.0;    // the time objective, 0 when the level has none
  int kills = 0;
  int headShots = 0;
  float hitPointsAtEnd = 0.0f;
  int stars = 0;
  int cashEarned = 0;
  int shotsFired = 0;
  int shotsHit = 0;  // hit rate = shotsHit / shotsFired
};

// A level run: one level from a save with that level unlocked and the catalogue's default
// weapons, played by the bot alone.
struct LevelRunRequest {
  int level = 1;
  std::uint64_t seed = 1;
  BotSkill skill = BotSkill::Expert;
  std::filesystem::path assetsDir;
  float frameRate = 60.0f;
  // A save to start from (a settings.db, copied), its weapons and supplies kept; empty for the
  // default weapons and supplies.
  std::filesystem::path save;
  // Without a save: damage upgrades each default weapon has bought, as the upgrade panel buys
  // them, up to the weapon's maximum.
  int damageSteps = 0;
};

[[nodiscard]] BotRunRecord PlayLevelRun(const LevelRunRequest& request);

class HeadlessRunner;

// Writes the level run's save into runner's fresh store: level unlocked, the catalogue's default
// weapons (GameConfig::defaultFirstWeaponId and defaultSecondWeaponId) owned and carried in the
// two slots, the new player's supplies (grenades and health kits as the first-run pack gives) and
// no cash; with damageSteps, that many damage upgrades bought for each default weapon (fewer
// where its maximum comes first). False when the runner has no weapon catalogue to own them in.
bool GiveLevelRunSave(HeadlessRunner& runner, int level, int damageSteps = 0);

// Opens level in the save (unlocked and current), loads the mission scene at once and puts the
// bot on it; it plays from the next frame. False when the scene could not be loaded.
bool StartMissionWithBot(HeadlessRunner& runner, int level, std::uint64_t seed, BotSkill skill);

// Plays the mission scene that runner's engine has just loaded ("Game") with the bot until its
// result shows (won or lost) or a frame cap passes; clicks nothing on the result. The record's
// cash and stars are what the result shows.
[[nodiscard]] BotRunRecord PlayMissionWithBot(HeadlessRunner& runner, int level, std::uint64_t seed,
                                              BotSkill skill);

// Plays one loaded mission to its result, as PlayMissionWithBot does.
using MissionPlayer = std::function<BotRunRecord(HeadlessRunner& runner, int level,
                                                 std::uint64_t seed, BotSkill skill)>;

// A campaign: a new player from a fresh install through the menus, mission after mission.
struct CampaignRequest {
  std::uint64_t seed = 1;
  BotSkill skill = BotSkill::Expert;
  std::filesystem::path assetsDir;
  float frameRate = 60.0f;
  int lastLevel = 30;            // stops once this level is won
  int maxMissions = 200;         // stops when it cannot go on
  double adFillRate = 0.8;       // share of video requests the ad stand-ins fill
  double hoursPerMission = 2.0;  // the run's clock moves this far after each mission
  MissionPlayer playMission;     // who plays the missions; empty: PlayMissionWithBot
};

struct CampaignRecord {
  std::uint64_t seed = 0;
  BotSkill skill = BotSkill::Expert;
  bool finished = false;   // the last level was won
  std::string stopReason;  // why it stopped when not finished
  int missions = 0;
  double playTime = 0.0;  // game seconds in missions
  int highestLevelWon = 0;
  std::vector<std::string> purchases;  // "buy 11", "upgrade 11 damage", ... in order
  std::vector<BotRunRecord> runs;      // every mission played, in order
  // What came free, in order: "calendar day 1", "video energy 10".
  std::vector<std::string> rewards;
  int energySpent = 0;  // on the briefings' starts
  // The save as the campaign left it.
  int unlockLevel = 0;     // "UnlockLevelNum"
  int currentLevel = 0;    // "SELECTEDLEVELINDEX"
  int levelsPastLast = 0;  // saved level numbers and level keys past the game's last level
  int totalStars = 0;      // "TotalStarNum"
  int bestStarsSum = 0;    // the levels' saved best stars ("LevelStars1" on), added up
  // Start, Next and Quit are each pressed twice in quick succession: how many such double
  // taps, and the energy and cash they left short of what one tap leaves.
  int doubleTaps = 0;
  int doubleTapEnergyLost = 0;
  int doubleTapCashLost = 0;
};

[[nodiscard]] CampaignRecord PlayCampaign(const CampaignRequest& request);

}  // namespace app
