// The bot playing whole levels from a fresh save, and its console commands.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "FreshRun.h"
#include "app/lib/BotRuns.h"
#include "app/lib/Console.h"
#include "app/lib/HeadlessRunner.h"
#include "core/ArchiveData.h"
#include "core/GameConfig.h"
#include "core/weapons/WeaponManager.h"
#include "frontend/MainMenuManager.h"
#include "mission/GameManager.h"
#include "platform/engine/Engine.h"
#include "platform/input/TouchControls.h"

namespace {

using app::BotRunRecord;
using app::BotSkill;

// The level and the seed are all that can differ between two requests built here, so tests that
// compare runs know what made them differ.
app::LevelRunRequest Level(int level, std::uint64_t seed) {
  app::LevelRunRequest request;
  request.level = level;
  request.seed = seed;
  request.skill = BotSkill::Expert;
  request.assetsDir = SNIPER_ASSETS_DIR;
  return request;
}

// One run is played and its record is then checked against itself and against level 1's fixed
// figures, so a record that mixes up two values fails even when the bot's play changes.
TEST(BotLevelRunTest, TheExpertWinsLevelOneAndTheRecordIsWhatTheResultShowed) {
  const BotRunRecord record = PlayLevelRun(Level(1, 7));
  ASSERT_TRUE(record.won) << record.causeOfLoss;
  EXPECT_EQ(record.causeOfLoss, "");
  EXPECT_EQ(record.level, 1);
  EXPECT_EQ(record.seed, 7u);
  EXPECT_EQ(record.kills, 5);  // level 1's whole force
  // The pay is worked out again from the record's own kills and head shots, so the record must
  // agree with the game's formula and not with a fixed sum.
  EXPECT_EQ(record.cashEarned, GameManager::MissionReward(1, record.kills, record.headShots));
  EXPECT_GE(record.stars, 1);
  EXPECT_LE(record.stars, 3);
  EXPECT_GT(record.timeTaken, 0.0);
  // A win has to come strictly before the time limit, here 240 seconds.
  EXPECT_LT(record.timeTaken, record.timeLimit);
  EXPECT_EQ(record.timeLimit, 240.0);
  EXPECT_EQ(record.timeGoal, 60.0);
  EXPECT_GT(record.hitPointsAtEnd, 0.0f);
  // Mines and barrels on the approach kill too, so a kill needs no shot of its own.
  EXPECT_GE(record.shotsHit, 1);
  EXPECT_LE(record.shotsHit, record.shotsFired);
}

TEST(BotLevelRunTest, TheSameSeedPlaysTheSameRunAndAnotherSeedAnother) {
  // Ten outcome fields are compared with plain equality, the times and hit points too: a repeated
  // run must match to the last bit, with no tolerance. The seed is left out, as it would make runs
  // on two seeds differ however they were played.
  const auto same = [](const BotRunRecord& a, const BotRunRecord& b) {
    return a.won == b.won && a.causeOfLoss == b.causeOfLoss && a.timeTaken == b.timeTaken &&
           a.kills == b.kills && a.headShots == b.headShots &&
           a.hitPointsAtEnd == b.hitPointsAtEnd && a.stars == b.stars &&
           a.cashEarned == b.cashEarned && a.shotsFired == b.shotsFired && a.shotsHit == b.shotsHit;
  };
  const BotRunRecord first = PlayLevelRun(Level(2, 3));
  // The second run follows the first in the same process, so anything the first left behind that
  // changes play would show up here.
  EXPECT_TRUE(same(first, PlayLevelRun(Level(2, 3))));
  EXPECT_FALSE(same(first, PlayLevelRun(Level(2, 4))));
}

TEST(BotLevelRunTest, AMissionThatShowsNoResultEndsAsStuckAtTheFrameCap) {
  app::HeadlessRunner runner(apptest::FreshRun());
  // The mission has to be under way before time is stopped on the next step; the bot then plays on
  // from that frozen state with the same level, seed and skill.
  ASSERT_TRUE(app::StartMissionWithBot(runner, 1, 1, BotSkill::Expert));
  // Game time stopped: nothing can happen, but the frames still run out.
  ASSERT_FALSE(runner.GetConsole().Execute("time scale 0").IsError());
  const BotRunRecord record = PlayMissionWithBot(runner, 1, 1, BotSkill::Expert);
  EXPECT_FALSE(record.won);
  EXPECT_EQ(record.causeOfLoss, "stuck");
  // With the clock at a standstill the bot never gets a shot off, so the loss comes from the frame
  // cap alone.
  EXPECT_EQ(record.shotsFired, 0);
}

TEST(BotConsoleTest, TheBotGoesOnAndOffAndTellsWhatItSees) {
  app::HeadlessRunner runner(apptest::FreshRun());
  app::Console& console = runner.GetConsole();
  // Asking for the bot or turning it off is an error while there is none, and so is a skill that
  // does not exist.
  EXPECT_TRUE(console.Execute("bot").IsError());
  EXPECT_TRUE(console.Execute("bot off").IsError());
  EXPECT_TRUE(console.Execute("bot on master").IsError());
  ASSERT_FALSE(console.Execute("mission start 1").IsError());
  // With no skill named the bot is an expert.
  EXPECT_EQ(console.Execute("bot on").text, "bot expert");
  ASSERT_FALSE(console.Execute("advance seconds 5").IsError());
  const auto seen = nlohmann::json::parse(console.Execute("bot").text);
  EXPECT_EQ(seen.at("skill"), "expert");
  EXPECT_GT(seen.at("health").get<int>(), 0);
  EXPECT_GT(seen.at("shotsFired").get<int>(), 0);  // it found a target and fired at it
  EXPECT_FALSE(seen.at("enemies").empty());
  // The skill can be changed without turning the bot off first; a frame is played before the
  // report is read again.
  EXPECT_EQ(console.Execute("bot on novice").text, "bot novice");
  ASSERT_FALSE(console.Execute("advance frames 1").IsError());
  EXPECT_EQ(nlohmann::json::parse(console.Execute("bot").text).at("skill"), "novice");
  EXPECT_EQ(console.Execute("bot off").text, "ok");
  EXPECT_TRUE(console.Execute("bot").IsError());
  // With the bot gone the look rests.
  ASSERT_FALSE(console.Execute("advance frames 2").IsError());
  // Two frames after the bot is off its last inputs must be gone: a look axis left at some value
  // would go on turning the view, and a held Crouch would keep the player down.
  EXPECT_EQ(runner.GetEngine().Get<platform::TouchControls>().GetAxisRaw("Mouse X"), 0.0f);
  EXPECT_FALSE(runner.GetEngine().Get<platform::TouchControls>().GetButton("Crouch"));
}

}  // namespace

TEST(BotLevelRunTest, TheLevelRunSaveHoldsTheDefaultWeaponsAndTheNewPlayersSupplies) {
  app::HeadlessRunner runner(apptest::FreshRun());
  ArchiveData& archive = ArchiveData::GetInstance();
  // Money is put in before the save is given, so the zero checked at the end has to come from
  // GiveLevelRunSave and not from the fresh start.
  archive.SetPlayerMoney(900);
  ASSERT_TRUE(app::GiveLevelRunSave(runner, 12));
  const WeaponManager* catalogue = WeaponManager::Instance.Get();
  ASSERT_NE(catalogue, nullptr);
  for (const int id : {GameConfig::defaultFirstWeaponId, GameConfig::defaultSecondWeaponId}) {
    SCOPED_TRACE(id);
    // Weapon ids count from 1 and the catalogue from 0, so id 1 is entry 0; the ownership text
    // below uses the same offset.
    EXPECT_TRUE(catalogue->weapons[static_cast<std::size_t>(id - 1)].owned);
    // Written to the save as the game writes ownership, one character per entry.
    EXPECT_EQ(archive.GetLocalArchiveData(WeaponManager::kOwnershipKey, std::string_view())
                  .at(static_cast<std::size_t>(id - 1)),
              '1');
  }
  EXPECT_EQ(archive.GetFirstWeaponIndex(), GameConfig::defaultFirstWeaponId);
  EXPECT_EQ(archive.GetSecondWeaponIndex(), GameConfig::defaultSecondWeaponId);
  EXPECT_EQ(archive.GetGrenadeNum(), MainMenuManager::kStarterGrenades);
  EXPECT_EQ(archive.GetHealthNum(), MainMenuManager::kStarterHealthKits);
  EXPECT_EQ(archive.GetPlayerMoney(), 0);
  EXPECT_EQ(archive.GetUnlockLevel(), 12);
}

// Both weapons gain 200 damage a step but have different room to grow: (1600 - 400) / 200 gives
// the rifle 6 steps, (2500 - 1500) / 200 gives the sniper 5. Asking for 100 therefore ends at 6
// and 5, each weapon stopping on its own maximum.
TEST(BotLevelRunTest, DamageStepsAreBoughtForEachDefaultWeaponUpToItsMaximum) {
  struct Case {
    int asked;
    int rifleSteps;  // the Recruit AR: 400 to 1600 in steps of 200
    float rifleDamage;
    int sniperSteps;  // the Marksman SR: 1500 to 2500
    float sniperDamage;
  };
  const Case cases[] = {
      {0, 0, 400.0f, 0, 1500.0f},
      {2, 2, 800.0f, 2, 1900.0f},
      {4, 4, 1200.0f, 4, 2300.0f},
      {100, 6, 1600.0f, 5, 2500.0f},  // no step past the maximum
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.asked);
    // Each case gets a fresh runner, or the steps bought in one case would count towards the next.
    app::HeadlessRunner runner(apptest::FreshRun());
    ASSERT_TRUE(app::GiveLevelRunSave(runner, 25, c.asked));
    ArchiveData& archive = ArchiveData::GetInstance();
    const std::string_view damage = kWeaponAttributeNames[0];
    // The count of steps and the damage they lead to are both read back, so a step counted without
    // its damage, or the reverse, fails.
    EXPECT_EQ(archive.GetWeaponUpgradeTimes(GameConfig::defaultFirstWeaponId, damage),
              c.rifleSteps);
    EXPECT_FLOAT_EQ(archive.GetWeaponAttributeNum(GameConfig::defaultFirstWeaponId, damage),
                    c.rifleDamage);
    EXPECT_EQ(archive.GetWeaponUpgradeTimes(GameConfig::defaultSecondWeaponId, damage),
              c.sniperSteps);
    EXPECT_FLOAT_EQ(archive.GetWeaponAttributeNum(GameConfig::defaultSecondWeaponId, damage),
                    c.sniperDamage);
  }
}
