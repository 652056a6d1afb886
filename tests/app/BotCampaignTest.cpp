#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

#include "app/lib/BotRuns.h"
#include "app/lib/Console.h"
#include "app/lib/HeadlessRunner.h"

namespace app {
namespace {

constexpr int kStarterSniper = 11;

CampaignRequest ShortCampaign(int lastLevel) {
  CampaignRequest request;
  request.seed = 7;
  request.assetsDir = SNIPER_ASSETS_DIR;
  request.lastLevel = lastLevel;
  request.maxMissions = 20;
  return request;
}

// A player who loses every mission: shot down at once, then waits for the result to show.
BotRunRecord LoseAtOnce(HeadlessRunner& runner, int level, std::uint64_t seed, BotSkill skill) {
  Console& console = runner.GetConsole();
  (void)console.Execute("advance seconds 3");
  (void)console.Execute("kit damage player 100000");
  BotRunRecord record;
  record.level = level;
  record.seed = seed;
  record.skill = skill;
  record.causeOfLoss = "killed";
  return record;
}

// A player who wins every mission at once, each enemy shot down as it comes, and is given
// three stars for it (the shots name no hit zone, so no head-shot objective is ever met).
BotRunRecord WinAtOnce(HeadlessRunner& runner, int level, std::uint64_t seed, BotSkill skill) {
  Console& console = runner.GetConsole();
  (void)console.Execute("store set int LevelStars" + std::to_string(level) + " 3");
  (void)console.Execute("advance seconds 3");
  for (int round = 0; round < 400; ++round) {
    const Reply state = console.Execute("mission");
    if (state.IsError() || state.text.find("\"state\":\"INGAME\"") == std::string::npos) {
      break;
    }
    (void)console.Execute("kit damage enemy 0");
    (void)console.Execute("advance seconds 0.2");
  }
  BotRunRecord record;
  record.level = level;
  record.seed = seed;
  record.skill = skill;
  return record;
}

// Through the last level and back to the menu: nothing in the save names a level past it, the
// star total is the best stars added up, and no double tap cost more than one tap.
TEST(BotCampaign, TheWholeCampaignEndsOnTheLastLevelAndItsRecordShowsTheSave) {
  CampaignRequest request = ShortCampaign(30);
  request.maxMissions = 60;
  request.playMission = WinAtOnce;
  const CampaignRecord record = PlayCampaign(request);
  ASSERT_TRUE(record.finished) << record.stopReason;
  EXPECT_EQ(record.highestLevelWon, 30);
  EXPECT_EQ(record.unlockLevel, 30);
  EXPECT_EQ(record.currentLevel, 30);
  EXPECT_EQ(record.levelsPastLast, 0);
  EXPECT_GT(record.bestStarsSum, 32);
  EXPECT_EQ(record.totalStars, record.bestStarsSum);
  EXPECT_EQ(record.doubleTaps, 2 * record.missions) << "Start, then Next or Quit";
  EXPECT_EQ(record.doubleTapEnergyLost, 0);
  EXPECT_EQ(record.doubleTapCashLost, 0);
  EXPECT_EQ(record.energySpent, 5 * record.missions);
}

TEST(BotCampaign, AShortCampaignWinsItsLevelsAndRecordsWhatItTook) {
  const CampaignRecord record = PlayCampaign(ShortCampaign(3));
  ASSERT_TRUE(record.finished) << record.stopReason;
  EXPECT_EQ(record.stopReason, "");
  EXPECT_EQ(record.highestLevelWon, 3);
  EXPECT_GE(record.missions, 3);
  ASSERT_EQ(record.runs.size(), static_cast<std::size_t>(record.missions));
  EXPECT_EQ(record.energySpent, 5 * record.missions);
  EXPECT_GT(record.playTime, 0.0);
  double runTime = 0.0;
  for (std::size_t i = 0; i < record.runs.size(); ++i) {
    const BotRunRecord& run = record.runs[i];
    EXPECT_TRUE(run.won) << "mission " << i;
    EXPECT_GT(run.cashEarned, 0) << "mission " << i;
    EXPECT_GT(run.timeTaken, 0.0) << "mission " << i;
    EXPECT_GE(run.stars, 1) << "mission " << i;
    runTime += run.timeTaken;
  }
  EXPECT_EQ(record.runs.front().level, 1);
  EXPECT_EQ(record.runs.back().level, 3);
  // Played in order, each level once it was unlocked.
  EXPECT_TRUE(std::is_sorted(
      record.runs.begin(), record.runs.end(),
      [](const BotRunRecord& a, const BotRunRecord& b) { return a.level < b.level; }));
  // The first day of the calendar on the first visit.
  ASSERT_FALSE(record.rewards.empty());
  EXPECT_EQ(record.rewards.front(), "calendar day 1");
}

// Five levels earn enough for the first damage step. Every damage step is bought for the rifle
// in the sniper slot (the starter pack's 11 until a better one is bought and equipped).
TEST(BotCampaign, PurchasesUpgradeTheEquippedRifleAndBuyOnlyBetterOnes) {
  const CampaignRecord record = PlayCampaign(ShortCampaign(5));
  ASSERT_TRUE(record.finished) << record.stopReason;
  ASSERT_FALSE(record.purchases.empty());
  EXPECT_EQ(record.purchases.front(), "upgrade 11 damage");
  int equipped = kStarterSniper;
  for (const std::string& purchase : record.purchases) {
    int weapon = 0;
    char attribute[16] = {};
    if (std::sscanf(purchase.c_str(), "upgrade %d %15s", &weapon, attribute) == 2) {
      EXPECT_EQ(weapon, equipped) << purchase;
      EXPECT_STREQ(attribute, "damage") << purchase;
    } else if (std::sscanf(purchase.c_str(), "buy %d", &weapon) == 1) {
      EXPECT_GT(weapon, equipped) << purchase;
      equipped = weapon;
    } else {
      EXPECT_TRUE(purchase == "buy energy" || purchase == "buy health kits" ||
                  purchase == "buy grenades")
          << purchase;
    }
  }
}

// Missions use up the first-run pack's kits; the next round restocks them with cash before any
// upgrade, and only when a pack is affordable.
TEST(BotCampaign, SpentHealthKitsAreRestockedBeforeUpgrades) {
  CampaignRequest request = ShortCampaign(3);
  request.playMission = [](HeadlessRunner& runner, int level, std::uint64_t seed, BotSkill skill) {
    BotRunRecord run = PlayMissionWithBot(runner, level, seed, skill);
    (void)runner.GetConsole().Execute("store set int QvShootHealthNum 1");
    return run;
  };
  const CampaignRecord record = PlayCampaign(request);
  ASSERT_TRUE(record.finished) << record.stopReason;
  const auto restock =
      std::find(record.purchases.begin(), record.purchases.end(), std::string("buy health kits"));
  ASSERT_NE(restock, record.purchases.end());
  EXPECT_EQ(restock, record.purchases.begin()) << "restocked after an upgrade";
  EXPECT_EQ(std::count(record.purchases.begin(), record.purchases.end(), "buy health kits"),
            static_cast<long>(record.missions - 1))
      << "one pack after each mission but the last";
}

TEST(BotCampaign, TheSameSeedGivesTheSameRecord) {
  const CampaignRecord first = PlayCampaign(ShortCampaign(2));
  const CampaignRecord second = PlayCampaign(ShortCampaign(2));
  ASSERT_TRUE(first.finished) << first.stopReason;
  EXPECT_EQ(first.missions, second.missions);
  EXPECT_EQ(first.playTime, second.playTime);
  EXPECT_EQ(first.purchases, second.purchases);
  EXPECT_EQ(first.rewards, second.rewards);
  ASSERT_EQ(first.runs.size(), second.runs.size());
  for (std::size_t i = 0; i < first.runs.size(); ++i) {
    EXPECT_EQ(first.runs[i].cashEarned, second.runs[i].cashEarned) << "mission " << i;
    EXPECT_EQ(first.runs[i].timeTaken, second.runs[i].timeTaken) << "mission " << i;
    EXPECT_EQ(first.runs[i].stars, second.runs[i].stars) << "mission " << i;
  }
}

// Losing drains the starter energy five at a time; with no video to watch and no gold the
// player cannot start again.
TEST(BotCampaign, OutOfEnergyWithNoAdsToWatchItStops) {
  CampaignRequest request = ShortCampaign(1);
  request.adFillRate = 0.0;
  request.playMission = LoseAtOnce;
  const CampaignRecord record = PlayCampaign(request);
  EXPECT_FALSE(record.finished);
  EXPECT_EQ(record.stopReason, "no energy");
  EXPECT_EQ(record.missions, 4);  // the starter pack's 20 energy
  EXPECT_EQ(record.highestLevelWon, 0);
  EXPECT_EQ(record.doubleTaps, 2 * record.missions) << "Start, then Quit";
  EXPECT_EQ(record.doubleTapEnergyLost, 0);
  EXPECT_EQ(record.doubleTapCashLost, 0);
  for (const BotRunRecord& run : record.runs) {
    EXPECT_FALSE(run.won);
    EXPECT_EQ(run.cashEarned, 0);
  }
  for (const std::string& reward : record.rewards) {
    EXPECT_FALSE(reward.starts_with("video")) << reward;
  }
}

// With videos filling, the same losses are paid for with free energy until the level counts
// as one the player is stuck on.
TEST(BotCampaign, VideosPayForRetriesUntilTheLevelCountsAsStuck) {
  CampaignRequest request = ShortCampaign(1);
  request.adFillRate = 1.0;
  request.playMission = LoseAtOnce;
  const CampaignRecord record = PlayCampaign(request);
  EXPECT_FALSE(record.finished);
  EXPECT_EQ(record.stopReason, "stuck on level 1 after 5 tries");
  EXPECT_EQ(record.missions, 5);
  EXPECT_NE(std::find(record.rewards.begin(), record.rewards.end(), "video energy 10"),
            record.rewards.end());
}

// A day of missions moves the clock past the calendar's next day, which is collected once.
TEST(BotCampaign, ADayPassingCollectsTheCalendar) {
  CampaignRequest request = ShortCampaign(3);
  request.hoursPerMission = 12.0;
  const CampaignRecord record = PlayCampaign(request);
  ASSERT_TRUE(record.finished) << record.stopReason;
  std::vector<std::string> calendar;
  std::copy_if(record.rewards.begin(), record.rewards.end(), std::back_inserter(calendar),
               [](const std::string& r) { return r.starts_with("calendar"); });
  // Day 1 at the start, day 2 after the second mission (24 hours on).
  EXPECT_EQ(calendar, (std::vector<std::string>{"calendar day 1", "calendar day 2"}));
}

}  // namespace
}  // namespace app
