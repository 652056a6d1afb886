/*
 * Plays missions in a simulated world: begin a level, win or lose it, click through the panels,
 * let frames pass, then compare the archive, the texts, the ad requests and the active scene. A
 * win is credited at once and its panel opens 2 seconds later; a loss credits nothing and its
 * panel opens after half a second. Both panels ask for an interstitial and then stop game time.
 * Quit and Next let time run again and show a loading panel until the menu scene takes over. Many
 * waits are chosen to end just before or just after these delays.
 */
#include <gtest/gtest.h>

#include <limits>
#include <set>
#include <string>
#include <vector>

#include "core/ArchiveData.h"
#include "mission/GameManager.h"
#include "mission/MissionKitGame.h"
#include "mission/MissionWorld.h"
#include "platform/standins/FirstAdNetworkSdk.h"
#include "platform/standins/SecondAdNetworkSdk.h"

namespace {

using missiontest::kFrame;
using missiontest::MissionWorld;
using platform::AdKind;
using platform::RewardedOutcome;

constexpr const char* kCompletePanel = "Canvas/LevelCompletePanel";
constexpr const char* kFailPanel = "Canvas/LevelFailPanel";
constexpr const char* kLoadingPanel = "Canvas/LoadingPanel";
// This button lies inside the complete panel, so the tests let the 2 s wait pass before they click
// it.
constexpr const char* kDoubleButton = "Canvas/LevelCompletePanel/DoubleRewardButton";

TEST(MissionRewards, FormulaPaysTheLevelBonusAndEachKill) {
  // The level bonus is 1000 plus 100 per level: 1100 for level 1, 4000 for level 30.
  EXPECT_EQ(GameManager::LevelReward(1), 1100);
  // 1100 for the level, 5 * 200 for the kills and 800 for the two head shots make 2900; a head
  // shot is paid on top of its kill.
  EXPECT_EQ(GameManager::MissionReward(1, 5, 2), 2900);
  EXPECT_EQ(GameManager::MissionReward(30, 40, 0), 4000 + 8000);
  EXPECT_EQ(GameManager::MissionReward(10, 0, 0), 2000);
}

TEST(MissionResults, LevelOneWonWithFiveKillsAndTwoHeadShotsPaysTwiceAfterAWatchedVideo) {
  MissionWorld world;
  ArchiveData& archive = ArchiveData::GetInstance();
  GameManager& manager = world.Begin(1);
  // The archive is one shared instance, so known starting balances make the sums below exact: 0 +
  // 2900 in cash and 5 + 10 in energy.
  archive.SetPlayerMoney(0);
  archive.SetEngeryNum(5);
  world.Run(2.1f);  // the first wave is out and the rewarded video has loaded
  // Five kills reported the kit's way, two of them head shots.
  MissionKitGame kit;
  // A head shot is reported in addition to the death, so the counts end at five kills and two head
  // shots, not at seven kills.
  for (int kill = 0; kill < 5; ++kill) {
    if (kill < 2) {
      kit.OnHeadShotKill();
    }
    kit.OnEnemyDeath();
  }
  world.engine.Tick(kFrame);
  ASSERT_EQ(manager.CurState(), GameStatu::SUCCESS);

  // Saved at once, before the panel.
  EXPECT_EQ(archive.GetPlayerMoney(), 2900);
  EXPECT_EQ(archive.GetEngeryNum(), 15);
  // The texts are filled at the win, before the panel shows. rewardText holds only the level
  // bonus, cashRewardText the whole 2900.
  EXPECT_EQ(manager.rewardText->text, "1100");
  EXPECT_EQ(manager.killText->text, "5");
  EXPECT_EQ(manager.headShotText1->text, "2");
  EXPECT_EQ(manager.cashRewardText->text, "2900");
  EXPECT_TRUE(manager.doubleRewardBtn->gameObject().ActiveSelf());
  // 1.9 s after the win is just short of the panel's wait, and the 0.2 s further down goes just
  // past it.
  world.Run(1.9f);
  EXPECT_FALSE(world.Active(kCompletePanel));
  EXPECT_TRUE(world.InterstitialRequests().empty());
  world.Run(0.2f);
  EXPECT_TRUE(world.Active(kCompletePanel));
  EXPECT_FLOAT_EQ(world.engine.GetTime().timeScale, 0.0f);
  // The interstitial was asked for with the panel up, then the game stopped.
  EXPECT_EQ(world.InterstitialRequests(), std::vector<float>{1.0f});

  ASSERT_TRUE(world.Click(kDoubleButton));
  world.Run(0.5f);  // ads play in real time while the game is stopped
  // The video pays the mission's reward a second time, 2900 + 2900. The 3 s run at the end shows
  // that it does not pay again.
  EXPECT_EQ(archive.GetPlayerMoney(), 5800);
  EXPECT_EQ(manager.cashRewardText->text, "5800");
  EXPECT_FALSE(world.Active(kDoubleButton));
  EXPECT_EQ(world.engine.Get<platform::FirstAdNetworkSdk>().ShownCount(AdKind::Rewarded), 1u);
  world.Run(3.0f);
  EXPECT_EQ(archive.GetPlayerMoney(), 5800);
}

TEST(MissionResults, AVideoNotWatchedPaysNothingAndTheButtonStays) {
  struct Case {
    const char* name;
    RewardedOutcome firstOutcome;
    platform::AdFill secondFill;
  };
  // A video closed early must not be replaced by one from the second network, although that
  // network has one to offer. A video that fails to show finds no replacement here. In both cases
  // nothing is paid.
  const Case cases[] = {
      {"closed early", RewardedOutcome::ClosedEarly, platform::AdFill::Always},
      {"failed, second network has none", RewardedOutcome::FailedToShow, platform::AdFill::Never},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MissionWorld world;
    platform::AdPolicy first;
    // Loading takes 1 s, so the 1.5 s run after the start is enough to have the video ready before
    // the win.
    first.loadSeconds = 1.0;
    first.rewardedOutcome = c.firstOutcome;
    world.engine.Get<platform::FirstAdNetworkSdk>().SetPolicy(AdKind::Rewarded, first);
    platform::AdPolicy second;
    second.fill = c.secondFill;
    world.engine.Get<platform::SecondAdNetworkSdk>().SetPolicy(AdKind::Rewarded, second);
    GameManager& manager = world.Begin(1);
    world.Run(1.5f);
    world.Win(5, 2);
    world.Run(2.1f);
    // Read after the win has paid, so only the video could still change it.
    const int money = ArchiveData::GetInstance().GetPlayerMoney();
    ASSERT_TRUE(world.Click(kDoubleButton));
    world.Run(1.0f);
    EXPECT_EQ(ArchiveData::GetInstance().GetPlayerMoney(), money);
    EXPECT_EQ(manager.cashRewardText->text, "2900");
    EXPECT_TRUE(world.Active(kDoubleButton));
  }
}

// The campaign ends at its last level: no win stores a level past it, and Next after the last
// comes back to it.
TEST(MissionResults, AWinUnlocksTheNextLevelOnlyFromTheHighestUnlockedAndNeverPastTheLast) {
  struct Case {
    int level;
    int unlocked;
    int expectedUnlock;
    int expectedCurrentAfterNext;
  };
  // Winning level 5 with 8 unlocked leaves 8, while winning level 8 opens 9. At level 30 the
  // unlock stays at 30 and Next comes back to 30. A save that already holds 31 is left as it is
  // and not lowered.
  const Case cases[] = {{5, 8, 8, 6},     {8, 8, 9, 9},     {1, 1, 2, 2},
                        {29, 29, 30, 30}, {30, 30, 30, 30}, {30, 31, 31, 30}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "level " << c.level << ", unlocked " << c.unlocked);
    MissionWorld world;
    ArchiveData& archive = ArchiveData::GetInstance();
    archive.SetUnlockLevel(c.unlocked);
    world.Begin(c.level);
    world.Win(3, 0);
    // Read before the panel opens, because the unlock comes with the win and does not wait for
    // Next.
    EXPECT_EQ(archive.GetUnlockLevel(), c.expectedUnlock);
    world.Run(2.1f);
    ASSERT_TRUE(world.Click("Canvas/LevelCompletePanel/NextButton"));
    EXPECT_EQ(archive.GetCurrentLevel(), c.expectedCurrentAfterNext);
  }
}

// Every credit of a win holds at the largest balance the save keeps, as cash always did.
TEST(MissionResults, ARewardNearTheLimitFillsTheBalanceAndNeverWrapsIt) {
  constexpr int kMax = std::numeric_limits<int>::max();
  struct Case {
    const char* name;
    int energy;
    int cash;
    bool watchVideo;
    int expectedEnergy;
    int expectedCash;
  };
  // 1100 + 5 * 200 = 2100, without head shots.
  const int reward = GameManager::MissionReward(1, 5, 0);
  // A credit that would pass the limit stops there: kMax - 1 energy plus 10 gives kMax. With kMax
  // - 2101 in cash, the win brings the balance to kMax - 1 and the video's second 2100 fills it,
  // so that row tests the limit on the video's credit and not on the win's.
  const Case cases[] = {
      {"energy one short", kMax - 1, 0, false, kMax, reward},
      {"energy at the limit", kMax, 0, false, kMax, reward},
      {"cash one short", 0, kMax - 1, false, 10, kMax},
      {"cash short of the doubled reward", 0, kMax - reward - 1, true, 10, kMax},
      {"far from the limit", 5, 100, true, 15, 100 + 2 * reward},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MissionWorld world;
    ArchiveData& archive = ArchiveData::GetInstance();
    GameManager& manager = world.Begin(1);
    archive.SetEngeryNum(c.energy);
    archive.SetPlayerMoney(c.cash);
    world.Run(2.1f);  // the rewarded video has loaded
    world.Win(5, 0);
    world.Run(2.1f);
    if (c.watchVideo) {
      ASSERT_TRUE(world.Click(kDoubleButton));
      world.Run(0.5f);
      // The text shows the full 4200 earned, even in the row where the balance had room for less.
      EXPECT_EQ(manager.cashRewardText->text, std::to_string(2 * reward));
    }
    EXPECT_EQ(archive.GetEngeryNum(), c.expectedEnergy);
    EXPECT_EQ(archive.GetPlayerMoney(), c.expectedCash);
  }
}

TEST(MissionResults, LeavingDuringTheWaitAfterAWinKeepsTheRewards) {
  MissionWorld world;
  ArchiveData& archive = ArchiveData::GetInstance();
  world.Begin(4);
  world.Win(8, 1);
  // Half a second in, the complete panel is still 1.5 s away, so the rewards checked below cannot
  // depend on it.
  world.Run(0.5f);
  ASSERT_TRUE(world.Click("Canvas/HUD/GamePlayPanel/PauseButton"));
  ASSERT_TRUE(world.Click("Canvas/PausePanel/QuitButton"));
  world.Run(3.0f);
  ASSERT_EQ(world.engine.GetScenes().ActiveSceneName(), GameManager::kMenuScene);
  EXPECT_EQ(archive.GetPlayerMoney(), GameManager::MissionReward(4, 8, 1));
  EXPECT_EQ(archive.GetEngeryNum(), 10);
  EXPECT_EQ(archive.GetUnlockLevel(), 5);
  // A win gives at least one star whatever goals were met, so only that lower bound is checked.
  EXPECT_GE(archive.GetLevleStarsNum(4), 1);
  EXPECT_EQ(world.InterstitialRequests().size(), 1u);  // the quit's; the panel's never came
}

// The result panel due after leaving would stop game time and strand the loading panel.
TEST(MissionResults, LeavingBeforeTheFailPanelStillReachesTheMenu) {
  MissionWorld world;
  world.Begin(2);
  world.Run(0.5f);
  MissionKitGame().ShowLevelFail();
  // The fail panel is due 0.5 s after the loss, so the quit falls into the wait for it.
  world.Run(0.2f);
  ASSERT_TRUE(world.Click("Canvas/HUD/GamePlayPanel/PauseButton"));
  ASSERT_TRUE(world.Click("Canvas/PausePanel/QuitButton"));
  world.Run(3.0f);
  EXPECT_EQ(world.engine.GetScenes().ActiveSceneName(), GameManager::kMenuScene);
  EXPECT_FLOAT_EQ(world.engine.GetTime().timeScale, 1.0f);
}

// A win is final: the player dying in the 2 s before the complete panel (the kit's death
// path does not test for a win) neither fails the mission nor takes the panel away.
TEST(MissionResults, ADeathAfterAWinLeavesItAWin) {
  MissionWorld world;
  GameManager& manager = world.Begin(1);
  world.Win(5, 0);
  world.Run(1.0f);
  world.player->hitPoints = 0.0f;
  MissionKitGame().ShowLevelFail();
  // Together with the 1 s before, this passes the 2 s of the complete panel and also the 0.5 s a
  // fail panel would need, so either could have opened by now.
  world.Run(1.5f);
  EXPECT_EQ(manager.CurState(), GameStatu::SUCCESS);
  EXPECT_FALSE(manager.isLevelFail);
  EXPECT_TRUE(world.Active(kCompletePanel));
  EXPECT_FALSE(world.Active(kFailPanel));
  // The one request is the complete panel's; a fail panel would have added another.
  EXPECT_EQ(world.InterstitialRequests().size(), 1u);
  EXPECT_EQ(ArchiveData::GetInstance().GetPlayerMoney(), 2100);
}

TEST(MissionResults, ALossShowsTheFailPanelHalfASecondLaterAndGrantsNothing) {
  MissionWorld world;
  ArchiveData& archive = ArchiveData::GetInstance();
  archive.SetEngeryNum(5);
  archive.SetLevleStarsNum(2, 2);
  GameManager& manager = world.Begin(2);
  world.Run(0.5f);
  MissionKitGame().ShowLevelFail();
  // The state changes inside the call, without a frame; only the panel waits.
  EXPECT_EQ(manager.CurState(), GameStatu::FAILD);
  // 0.45 s ends just before the half second, and the next 0.1 s goes just past it.
  world.Run(0.45f);
  EXPECT_FALSE(world.Active(kFailPanel));
  world.Run(0.1f);
  EXPECT_TRUE(world.Active(kFailPanel));
  EXPECT_FALSE(world.Active("Canvas/HUD"));
  EXPECT_FLOAT_EQ(world.engine.GetTime().timeScale, 0.0f);
  EXPECT_EQ(world.InterstitialRequests(), std::vector<float>{1.0f});
  // A second report and the enemies dying afterwards change nothing.
  MissionKitGame().ShowLevelFail();
  // Sets the counters as if the whole level had come and died, the state closest to a win, and the
  // loss still has to stand.
  manager.enemyGenerated = manager.enemyKilled = manager.totalEnemies;
  world.Run(3.0f);
  EXPECT_EQ(manager.CurState(), GameStatu::FAILD);
  EXPECT_EQ(world.InterstitialRequests().size(), 1u);
  // Cash, energy, stars and unlock are what they were before the loss: 0, 5, 2 and 1.
  EXPECT_EQ(archive.GetPlayerMoney(), 0);
  EXPECT_EQ(archive.GetEngeryNum(), 5);
  EXPECT_EQ(archive.GetLevleStarsNum(2), 2);
  EXPECT_EQ(archive.GetUnlockLevel(), 1);
}

// Game seconds the loading panel is up from frame to frame until the menu scene takes over.
float SecondsUntilTheMenu(MissionWorld& world) {
  // Game time stands still at a time scale of 0, so the game has to be running when this is
  // called, or the measured time would stay 0.
  const double start = world.engine.GetTime().time;
  // The frame limit ends a load that hangs. The 0 returned then also fails the lower bound that
  // the callers check.
  for (int frame = 0; frame < 1000; ++frame) {
    world.engine.Tick(kFrame);
    // Tested before the panel, so the panel is not looked for in the frame where the menu has
    // already taken over.
    if (world.engine.GetScenes().ActiveSceneName() == GameManager::kMenuScene) {
      return static_cast<float>(world.engine.GetTime().time - start);
    }
    EXPECT_TRUE(world.Active(kLoadingPanel));
  }
  ADD_FAILURE() << "the menu never loaded";
  return 0.0f;
}

TEST(MissionLoading, QuittingInTheFirstSecondKeepsTheLoadingPanelUpForTwoSeconds) {
  MissionWorld world;
  world.Begin(1);
  world.Run(0.5f);
  ASSERT_TRUE(world.Click("Canvas/HUD/GamePlayPanel/PauseButton"));
  world.Run(0.3f);  // paused for a while: game time stands, real time goes on
  ASSERT_TRUE(world.Click("Canvas/PausePanel/QuitButton"));
  EXPECT_FLOAT_EQ(world.engine.GetTime().timeScale, 1.0f);
  EXPECT_TRUE(world.Active(kLoadingPanel));
  EXPECT_FALSE(world.Active("Canvas/PausePanel"));
  // Asked for after the load started, with the game running again.
  EXPECT_EQ(world.InterstitialRequests(), std::vector<float>{1.0f});
  const float shown = SecondsUntilTheMenu(world);
  // The two-second minimum plus a tenth gives 2.1 s. A thousandth is allowed for rounding, and the
  // upper bound leaves three frames because steps fall on whole frames.
  EXPECT_GE(shown, 2.1f - 1e-3f);
  EXPECT_LT(shown, 2.1f + 3 * kFrame);
  EXPECT_NE(world.engine.Find("MenuRoot"), nullptr);
}

TEST(MissionLoading, ALoadAlreadyLongerThanTwoSecondsWaitsOneTenthMore) {
  MissionWorld world;
  // Set before the load starts. With 3 s of loading the panel stays 3 + 0.1 = 3.1 s: the longer of
  // the load and the two seconds, plus a tenth.
  world.engine.GetScenes().loadSeconds = 3.0f;
  world.Begin(1);
  world.Manager().ShowLoading(GameManager::kMenuScene);
  const float shown = SecondsUntilTheMenu(world);
  EXPECT_GE(shown, 3.1f - 1e-3f);
  EXPECT_LT(shown, 3.1f + 3 * kFrame);
}

TEST(MissionLoading, NextGoesToLevelSelectionWithTheNextLevel) {
  MissionWorld world;
  ArchiveData& archive = ArchiveData::GetInstance();
  world.Begin(7);
  world.Win(12, 0);
  world.Run(2.1f);
  // Only the difference matters: Next has to add exactly one click.
  const std::size_t clicks = world.Clicks();
  ASSERT_TRUE(world.Click("Canvas/LevelCompletePanel/NextButton"));
  EXPECT_EQ(world.Clicks(), clicks + 1);
  EXPECT_FLOAT_EQ(world.engine.GetTime().timeScale, 1.0f);
  // Reading with a default of 0 makes the 1 proof that Next has written the flag.
  EXPECT_EQ(archive.GetLocalArchiveData(GameManager::kNextButtonPressedKey, 0), 1);
  EXPECT_EQ(archive.GetCurrentLevel(), 8);
  EXPECT_GE(SecondsUntilTheMenu(world), 2.1f - 1e-3f);
}

TEST(MissionLoading, TipsAreTheFiveShippedLinesDrawnEvenly) {
  MissionWorld world(7);
  GameManager& manager = world.Begin(1);
  std::multiset<std::string> drawn;
  for (int i = 0; i < 500; ++i) {
    // Overwritten before each draw, so a call that left the text alone would add "old" as a sixth
    // line and fail the last check.
    manager.loadingPanelText->text = "old";
    manager.InitLoadingText();
    drawn.insert(manager.loadingPanelText->text);
  }
  // The five tips as the game shows them, draws 2 to 6.
  constexpr std::string_view kTips[] = {
      "Tips: Options contains many useful settings,please take a look.",
      "Tips: You can adjust the sensitivity in the settings or game pause.",
      "Tips:Daily Bonus contains many free weapons,don't forget to claim!",
      "Tips: Hold the fire button to aim ,release to shoot!",
      "Tips: Upgrade your weapon can help you win the level!",
  };
  for (std::string_view tip : kTips) {
    SCOPED_TRACE(tip);
    // 500 draws over five tips give about 100 each. Chance moves that by roughly 9, so a bound of
    // 60 catches an uneven draw without failing on ordinary spread.
    EXPECT_GT(drawn.count(std::string(tip)), 60u);
  }
  // Exactly five different texts, together with the loop above, means that nothing but the listed
  // tips was drawn.
  EXPECT_EQ(std::set<std::string>(drawn.begin(), drawn.end()).size(), 5u);
}

}  // namespace
