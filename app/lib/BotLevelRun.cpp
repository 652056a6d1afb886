/*
 * Plays single missions with a bot on a headless runner and reports each one as a BotRunRecord. A
 * level run passes through three stages: prepare the save, start the mission with a bot attached,
 * then step frames until a result shows or a cap is hit. The stages share the runner's engine and
 * the ArchiveData singleton, so the save must be ready before the mission starts. The last stage
 * also works alone: a campaign that reached the mission through the menus calls just that one, and
 * a bot is attached there if needed.
 */
#include <algorithm>
#include <cstdint>
#include <optional>
#include <string_view>

#include "app/lib/BotRuns.h"
#include "app/lib/Console.h"
#include "app/lib/HeadlessRunner.h"
#include "bot/BotPlayer.h"
#include "core/ArchiveData.h"
#include "core/GameConfig.h"
#include "core/weapons/WeaponItem.h"
#include "core/weapons/WeaponManager.h"
#include "frontend/MainMenuManager.h"
#include "mission/LevelCatalogue.h"
#include "mission/MissionResults.h"
#include "platform/engine/Engine.h"

namespace app {

namespace {

// Game seconds past the level's time limit before a run that shows no result counts as stuck.
constexpr double kStuckMargin = 15.0;

bot::Skill ToBotSkill(BotSkill skill) {
  switch (skill) {
    case BotSkill::Novice:
      return bot::Skill::Novice;
    case BotSkill::Average:
      return bot::Skill::Average;
    case BotSkill::Expert:
      return bot::Skill::Expert;
  }
  // Reached only by a value outside the three enumerators, which then plays as Expert.
  return bot::Skill::Expert;
}

}  // namespace

BotRunRecord PlayLevelRun(const LevelRunRequest& request) {
  BotRunRecord record;
  record.level = request.level;
  record.seed = request.seed;
  record.skill = request.skill;
  // Set before anything can fail, so each early return below reports a stuck run.
  record.causeOfLoss = "stuck";
  HeadlessOptions options;
  options.headless = true;
  options.fresh = true;
  options.seed = request.seed;
  options.assetsDir = request.assetsDir;
  options.frameRate = request.frameRate;
  options.freshFrom = request.save;
  // Optional so that construction can happen inside the try while the runner outlives it.
  std::optional<HeadlessRunner> runner;
  try {
    runner.emplace(options);
  } catch (const SaveUnusable&) {
    return record;
  }
  if (runner->StartupError()) {
    return record;
  }
  // A given save keeps its own weapons and supplies; the level is unlocked either way.
  const bool saved =
      !request.save.empty() || GiveLevelRunSave(*runner, request.level, request.damageSteps);
  if (!saved || !StartMissionWithBot(*runner, request.level, request.seed, request.skill)) {
    return record;
  }
  return PlayMissionWithBot(*runner, request.level, request.seed, request.skill);
}

// Writes a starter save: both default weapons owned and equipped, their damage raised by up to
// damageSteps, starter supplies and no cash. Returns false without touching the archive when the
// catalogue is not loaded or lacks a default weapon.
bool GiveLevelRunSave(HeadlessRunner& runner, int level, int damageSteps) {
  WeaponManager* catalogue = WeaponManager::Instance.Get();
  if (catalogue && !catalogue->weapons.loaded()) {
    // Ownership is read from the save when the catalogue starts; granting before would be lost.
    runner.GetConsole().AdvanceFrames(1);
  }
  if (!catalogue || !catalogue->weapons.loaded()) {
    return false;
  }
  for (const int id : {GameConfig::defaultFirstWeaponId, GameConfig::defaultSecondWeaponId}) {
    // Ids count from 1 and positions from 0, so weapon 1 sits at position 0. An id of 0 would wrap
    // to a huge position and fail the range check.
    const auto position = static_cast<std::size_t>(id - 1);
    if (position >= catalogue->weapons.size()) {
      return false;
    }
    catalogue->weapons[position].owned = true;
  }
  catalogue->Save2File();
  ArchiveData& archive = ArchiveData::GetInstance();
  const std::string_view damage = kWeaponAttributeNames[0];
  for (const int id : {GameConfig::defaultFirstWeaponId, GameConfig::defaultSecondWeaponId}) {
    const WeaponItem& item = catalogue->weapons[static_cast<std::size_t>(id - 1)];
    // The panel's own arithmetic: each step adds its amount, the last one stops at the maximum.
    float value = archive.GetWeaponAttributeNum(id, damage);
    // Counts the steps really taken, so the saved count matches the saved value. From 10 with
    // steps of 4 and a maximum of 17, the value goes 14, 17 and stops at 2 steps even when 5 were
    // asked for.
    int steps = 0;
    while (steps < damageSteps && value < item.damageNumTotal) {
      value = std::min(value + GameConfig::u_damage_base, item.damageNumTotal);
      ++steps;
    }
    archive.SetWeaponAttributeNum(id, damage, value);
    archive.SetWeaponUpgradeTimes(id, damage, steps);
  }
  archive.SetFirstWeaponIndex(GameConfig::defaultFirstWeaponId);
  archive.SetSecondWeaponIndex(GameConfig::defaultSecondWeaponId);
  archive.SetGrenadeNum(MainMenuManager::kStarterGrenades);
  archive.SetHealthNum(MainMenuManager::kStarterHealthKits);
  archive.SetPlayerMoney(0);
  archive.SetUnlockLevel(std::max(archive.GetUnlockLevel(), level));
  return true;
}

bool StartMissionWithBot(HeadlessRunner& runner, int level, std::uint64_t seed, BotSkill skill) {
  ArchiveData& archive = ArchiveData::GetInstance();
  // Raises the unlock level but never lowers it; a run on a given save gets its level unlocked
  // here.
  archive.SetUnlockLevel(std::max(archive.GetUnlockLevel(), level));
  if (runner.GetConsole().Execute("mission start " + std::to_string(level)).IsError()) {
    return false;
  }
  bot::AttachBot(runner.GetEngine(), ToBotSkill(skill), seed);
  return true;
}

BotRunRecord PlayMissionWithBot(HeadlessRunner& runner, int level, std::uint64_t seed,
                                BotSkill skill) {
  BotRunRecord record;
  record.level = level;
  record.seed = seed;
  record.skill = skill;
  const LevelMission& mission = runner.Levels().MissionOf(level);
  record.timeLimit = mission.totalTime;
  record.timeGoal = mission.timeGoal ? mission.targetTime : 0.0;
  platform::Engine& engine = runner.GetEngine();
  Console& console = runner.GetConsole();
  // The bot StartMissionWithBot put on, or a new one.
  bot::BotPlayer* found = bot::FindBot(engine);
  // A bot with another skill or seed would make the record's own skill and seed untrue, so only an
  // exact match is kept.
  if (!found || found->skill != ToBotSkill(skill) || found->seed != seed) {
    found = &bot::AttachBot(engine, ToBotSkill(skill), seed);
  }
  const platform::Ref<bot::BotPlayer> bot(found);
  const double start = engine.GetTime().time;
  // With a 60 second limit the cap is 75 game seconds after the start; at 0.02 seconds a frame,
  // the frame cap is about 3750.
  const double cap = start + record.timeLimit + kStuckMargin;
  // Game time stands still while the game is paused; the frames still count towards the cap.
  const auto frameCap = static_cast<std::int64_t>((record.timeLimit + kStuckMargin) /
                                                  std::max(console.FrameDelta(), 1e-4f));
  std::optional<double> decided;  // when the display first showed the end
  bool headShotShown = false;
  int headShotNotices = 0;
  record.causeOfLoss = "stuck";
  for (std::int64_t frame = 0; bot && engine.GetTime().time < cap && frame < frameCap; ++frame) {
    console.AdvanceFrames(1);
    // A frame can take the bot away, so the reference is tested again before its view is read.
    if (!bot) {
      break;
    }
    const bot::View& view = bot->CurrentView();
    if (!view.inMission) {
      continue;
    }
    // Counts only the change from hidden to shown: a notice visible for 30 frames adds one.
    if (view.headShotShown && !headShotShown) {
      ++headShotNotices;
    }
    headShotShown = view.headShotShown;
    const bool over = (view.totalEnemies > 0 && view.kills >= view.totalEnemies) ||
                      view.health == 0 || view.timeLeft == 0;
    if (over && !decided) {
      decided = engine.GetTime().time;
    }
    if (view.won || view.lost) {
      record.won = view.won;
      const double panelDelay =
          view.won ? MissionResults::kCompletePanelDelay : MissionResults::kFailPanelDelay;
      // Measures to the moment the end was first seen, not to the panel. With a start at 10 and
      // the end at 52, the time is 42 even if the panel comes at 54. When no end was seen, the
      // panel's delay is subtracted instead.
      record.timeTaken = (decided ? *decided : engine.GetTime().time - panelDelay) - start;
      record.kills = view.won ? view.resultKills : std::max(view.kills, 0);
      record.headShots = view.won ? view.resultHeadShots : headShotNotices;
      record.hitPointsAtEnd = static_cast<float>(std::max(view.health, 0));
      record.stars = view.stars;
      record.cashEarned = view.won ? std::max(view.cash, 0) : 0;
      // A death stops the display's updates, so its last health may not read 0.
      record.causeOfLoss = view.won ? "" : (view.timeLeft == 0 ? "time" : "killed");
      break;
    }
    // Kept up to date each frame so that a run without a result still reports its last known
    // state.
    record.kills = std::max(view.kills, 0);
    record.hitPointsAtEnd = static_cast<float>(std::max(view.health, 0));
  }
  if (record.causeOfLoss == "stuck") {
    record.timeTaken = engine.GetTime().time - start;
  }
  if (bot) {
    record.shotsFired = bot->ShotsFired();
    record.shotsHit = bot->ShotsHit();
  }
  return record;
}

}  // namespace app
