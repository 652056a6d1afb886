/*
 * Replays scripted visits to the start-up and menu scenes and compares the console's whole
 * transcript with the expected one, byte for byte. Each table row supplies a script, its answers
 * and an exit status, and runs on a runner of its own, so stored values, clock and frame count
 * start afresh. Two further tests call commands directly: one collects refusals, the other checks
 * that `reward show` credits the store as well as opening the dialog. Order matters inside a
 * script, since values that steer the menu's opening have to be stored before frames are advanced
 * to it.
 */
#include <gtest/gtest.h>

#include <string>

#include "FreshRun.h"
#include "app/lib/Console.h"
#include "app/lib/HeadlessRunner.h"
#include "platform/engine/Engine.h"

namespace app {
namespace {

// A player's flows through the real start-up and menu scenes, clicked by path on a fresh
// install at the default seed and clock (2026-01-01 09:00:00): the menu is up from frame 13.
struct MenuScript {
  // Becomes the suffix of the test's name through the generator below, so it has to be unique in
  // the table and made of letters, digits or underscores, as GoogleTest requires.
  const char* name;
  // One command per line, each ended by a newline. Scripts that want the bare menu store FIRSTTIME
  // as 1 before the first advance; without it the first-run panel opens over the main one, as the
  // first row shows.
  const char* script;
  // The answers in order. A met `expect` answers nothing, so a transcript can have fewer lines
  // than its script; an unmet one would add an error line and stop the run. Frame numbers follow
  // from 60 frames per second: 0.3 seconds end at frame 18, and one more second at frame 78.
  const char* transcript;
  // 0 in every row: these scripts are expected to run to their end without an error.
  int status;
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter, so it has to stay
// in the struct's namespace. Without it a failure would show the struct's raw bytes, which say
// nothing about the case.
void PrintTo(const MenuScript& c, std::ostream* os) { *os << c.name; }

// Several rows test a limit from both sides. With the last sign-in 23 hours back `menu daily`
// answers false, and an hour later true. Four returns to the main menu leave the interstitial
// count at 0, the fifth makes it 1, the ninth still 1 and the tenth 2. A quit confirmed at frame
// 18 is not yet requested at frame 33 but is by frame 39, as 0.3 seconds are 18 frames. 500 gold
// buys the bundle, 499 opens the gold shop. `ads clear` comes first where requests are checked, so
// earlier ones don't count.
const MenuScript kScripts[] = {
    {"AFirstLaunchShowsTheFirstRunPanelAndNoDailyPanel",
     "advance seconds 0.3\n"
     "expect scene MainMenu\n"
     "expect menu daily false\n"
     "menu\n"
     "expect store get IsMusicOn 1\n"
     "expect store get IsSoundOn 1\n"
     "expect store get FIRSTTIME 1\n"
     "advance seconds 1\n"
     "expect active Canvas/DailyRewardPanel false\n"
     "click Canvas/FirstTimePanel/CollectButton\n"
     "menu\n"
     "weapons owned\n",
     "frame 18\n"
     "{\"character\":false,\"dailyDue\":false,\"header\":{\"cash\":\"0\",\"energy\":\"0\",\"gold\":"
     "\"0\"},\"isShowAds\":false,\"open\":[\"MainMenuPanel\",\"FirstTimePanel\"],\"playtimes\":0}\n"
     "frame 78\n"
     "ok\n"
     "{\"character\":true,\"dailyDue\":false,\"header\":{\"cash\":\"0\",\"energy\":\"20\",\"gold\":"
     "\"0\"},\"isShowAds\":false,\"open\":[\"MainMenuPanel\"],\"playtimes\":0}\n"
     "[{\"id\":1,\"kind\":\"assault\",\"name\":\"Recruit "
     "AR\",\"owned\":true},{\"id\":2,\"kind\":\"assault\",\"name\":\"Falcon "
     "AR\",\"owned\":true},{\"id\":11,\"kind\":\"sniper\",\"name\":\"Hunter "
     "SR\",\"owned\":true}]\n",
     0},
    {"NextFromAMissionWhileASignInIsDueOpensLevelSelectionThenTheDailyPanel",
     "store set int FIRSTTIME 1\n"
     "store set int NEXTBUTTONPRESSED 1\n"
     "store set text PLAYDATE \"2025-12-30 09:00:00\"\n"
     "advance seconds 0.3\n"
     "menu panel\n"
     "expect store get NEXTBUTTONPRESSED 0\n"
     "advance seconds 0.4\n"
     "expect active Canvas/DailyRewardPanel false\n"
     "advance seconds 0.2\n"
     "menu panel\n",
     "ok\n"
     "ok\n"
     "ok\n"
     "frame 18\n"
     "[\"MainMenuPanel\",\"LevelSelectionPanel\"]\n"
     "frame 42\n"
     "frame 54\n"
     "[\"MainMenuPanel\",\"DailyRewardPanel\"]\n",
     0},
    {"ASignInIsDueAfterAWholeDayUnlessTheCalendarIsOver",
     "store set int FIRSTTIME 1\n"
     "advance seconds 0.3\n"
     "store set text PLAYDATE \"2025-12-31 10:00:00\"\n"
     "menu daily\n"
     "clock advance hours 1\n"
     "menu daily\n"
     "store set int SignInOver 1\n"
     "menu daily\n"
     "store set int SignInOver 0\n"
     "store set text PLAYDATE yesterday\n"
     "menu daily\n"
     "log warning\n",
     "ok\n"
     "frame 18\n"
     "ok\n"
     "false\n"
     "2026-01-01 10:00:00\n"
     "true\n"
     "ok\n"
     "false\n"
     "ok\n"
     "ok\n"
     "false\n"
     "[{\"frame\":18,\"level\":\"warning\",\"text\":\"Stored PLAYDATE 'yesterday' is not a date "
     "and time; no sign-in reward is due\"}]\n",
     0},
    {"EveryFifthReturnAsksForOneInterstitial",
     "store set int FIRSTTIME 1\n"
     "advance seconds 0.3\n"
     "ads clear\n"
     "click Canvas/Header/SettingButton\n"
     "click Canvas/SettingPanel/BackButton\n"
     "click Canvas/MainMenuPanel/PlayButton\n"
     "click Canvas/LevelSelectionPanel/BackButton\n"
     "click Canvas/Header/SettingButton\n"
     "click Canvas/SettingPanel/BackButton\n"
     "click Canvas/MainMenuPanel/QuitButton\n"
     "click Canvas/QuitPanel/NoButton\n"
     "advance frames 5\n"
     "expect ads count request ShowInterstitial first 0\n"
     "click Canvas/MainMenuPanel/WeaponShopButton\n"
     "click Canvas/WeaponShopPanel/CloseButton\n"
     "advance frames 30\n"
     "expect ads count request ShowInterstitial first 1\n"
     "click Canvas/Header/SettingButton\n"
     "click Canvas/SettingPanel/BackButton\n"
     "advance frames 1\n"
     "menu\n"
     "click Canvas/Header/SettingButton\n"
     "click Canvas/SettingPanel/BackButton\n"
     "click Canvas/Header/SettingButton\n"
     "click Canvas/SettingPanel/BackButton\n"
     "click Canvas/Header/SettingButton\n"
     "click Canvas/SettingPanel/BackButton\n"
     "advance frames 1\n"
     "expect ads count request ShowInterstitial first 1\n"
     "click Canvas/Header/SettingButton\n"
     "click Canvas/SettingPanel/BackButton\n"
     "advance frames 3\n"
     "expect ads count request ShowInterstitial first 2\n"
     "menu\n",
     "ok\n"
     "frame 18\n"
     "ok\n"
     "ok\n"
     "ok\n"
     "ok\n"
     "ok\n"
     "ok\n"
     "ok\n"
     "ok\n"
     "ok\n"
     "frame 23\n"
     "ok\n"
     "ok\n"
     "frame 53\n"
     "ok\n"
     "ok\n"
     "frame 54\n"
     "{\"character\":true,\"dailyDue\":false,\"header\":{\"cash\":\"0\",\"energy\":\"0\",\"gold\":"
     "\"0\"},\"isShowAds\":false,\"open\":[\"MainMenuPanel\"],\"playtimes\":6}\n"
     "ok\n"
     "ok\n"
     "ok\n"
     "ok\n"
     "ok\n"
     "ok\n"
     "frame 55\n"
     "ok\n"
     "ok\n"
     "frame 58\n"
     "{\"character\":true,\"dailyDue\":false,\"header\":{\"cash\":\"0\",\"energy\":\"0\",\"gold\":"
     "\"0\"},\"isShowAds\":true,\"open\":[\"MainMenuPanel\"],\"playtimes\":10}\n",
     0},
    {"ToggleClicksAreHeardOnlyWithTheSoundOn",
     "store set int FIRSTTIME 1\n"
     "advance seconds 0.3\n"
     "click Canvas/Header/SettingButton\n"
     "click Canvas/SettingPanel/SoundButton\n"
     "expect active Canvas/SettingPanel/SoundButton/SoundOff true\n"
     "click Canvas/SettingPanel/SoundButton\n"
     "click Canvas/SettingPanel/MusicButton\n"
     "expect store get IsMusicOn 0\n"
     "recorded sounds\n",
     "ok\n"
     "frame 18\n"
     "ok\n"
     "ok\n"
     "ok\n"
     "ok\n"
     "[{\"audible\":true,\"clip\":\"menu_music\",\"frame\":13,\"oneShot\":false,\"source\":"
     "\"BackgroundMusic\"},{\"audible\":true,\"clip\":\"button_click\",\"frame\":18,\"oneShot\":"
     "true,\"source\":\"GameServices\"},{\"audible\":false,\"clip\":\"button_click\",\"frame\":18,"
     "\"oneShot\":true,\"source\":\"GameServices\"},{\"audible\":true,\"clip\":\"button_click\","
     "\"frame\":18,\"oneShot\":true,\"source\":\"GameServices\"},{\"audible\":true,\"clip\":"
     "\"button_click\",\"frame\":18,\"oneShot\":true,\"source\":\"GameServices\"}]\n",
     0},
    {"MenuMusicIsHeardFlatAndUnslowed",
     "advance seconds 0.3\n"
     "recorded sounds heard\n",
     "frame 18\n"
     "[{\"clip\":\"menu_music\",\"cutoff\":20000.0,\"dropped\":false,\"frame\":13,\"heard\":1.0,"
     "\"pan\":0.0,\"pitch\":1.0,\"source\":\"BackgroundMusic\"}]\n",
     0},
    {"GoldOfExactlyThePriceBuysAndOneLessOpensTheGoldShop",
     "store set int FIRSTTIME 1\n"
     "advance seconds 0.3\n"
     "store set int PlayerGold 500\n"
     "click Canvas/Header/CashShopButton\n"
     "click Canvas/CashShopPanel/CashBundle03\n"
     "expect store get PlayerGold 0\n"
     "expect store get PlayerMoney 50000\n"
     "reward last\n"
     "click Canvas/ReceiveRewardPlane/Card/CloseButton\n"
     "menu panel\n"
     "store set int PlayerGold 499\n"
     "click Canvas/Header/CashShopButton\n"
     "click Canvas/CashShopPanel/CashBundle03\n"
     "expect store get PlayerGold 499\n"
     "expect store get PlayerMoney 50000\n"
     "menu panel\n"
     "click Canvas/Header/CashShopButton\n"
     "menu panel\n",
     "ok\n"
     "frame 18\n"
     "ok\n"
     "ok\n"
     "ok\n"
     "{\"amountText\":\"x50000\",\"icons\":[\"CashImg\"],\"kind\":\"Cash\",\"nameText\":\"CASH\","
     "\"num\":50000,\"open\":true,\"weapon\":null}\n"
     "ok\n"
     "[\"MainMenuPanel\"]\n"
     "ok\n"
     "ok\n"
     "ok\n"
     "[\"MainMenuPanel\",\"GoldShopPanel\"]\n"
     "ok\n"
     "[\"MainMenuPanel\",\"CashShopPanel\"]\n",
     0},
    {"AShopOverTheWeaponShopRestoresItWhenClosed",
     "store set int FIRSTTIME 1\n"
     "advance seconds 0.3\n"
     "click Canvas/MainMenuPanel/WeaponShopButton\n"
     "click Canvas/Header/EnergyShopButton\n"
     "expect active Canvas/WeaponShopPanel/WeaponList false\n"
     "click Canvas/EnergyShopPanel/BackButton\n"
     "expect active Canvas/WeaponShopPanel/WeaponList true\n"
     "expect active Character false\n"
     "menu panel\n"
     "click Canvas/WeaponShopPanel/CloseButton\n"
     "expect active Character true\n",
     "ok\n"
     "frame 18\n"
     "ok\n"
     "ok\n"
     "ok\n"
     "[\"MainMenuPanel\",\"WeaponShopPanel\"]\n"
     "ok\n",
     0},
    {"AFreeGoldVideoPaysUnderFiftyAndASkippedOnePaysNothing",
     "store set int FIRSTTIME 1\n"
     "advance seconds 1.5\n"
     "click Canvas/Header/GoldShopButton\n"
     "click Canvas/GoldShopPanel/FreeGoldButton\n"
     "advance frames 2\n"
     "reward last\n"
     "player\n"
     "ads video first closed\n"
     "advance seconds 1.5\n"
     "click Canvas/ReceiveRewardPlane/Card/CloseButton\n"
     "click Canvas/Header/CashShopButton\n"
     "click Canvas/CashShopPanel/FreeCashButton\n"
     "advance frames 5\n"
     "expect store has PlayerMoney false\n"
     "expect active Canvas/ReceiveRewardPlane false\n",
     "ok\n"
     "frame 90\n"
     "ok\n"
     "ok\n"
     "frame 92\n"
     "{\"amountText\":\"x12\",\"icons\":[\"GoldImg\"],\"kind\":\"Gold\",\"nameText\":\"GOLD\","
     "\"num\":12,\"open\":true,\"weapon\":null}\n"
     "{\"autoShoot\":false,\"cash\":0,\"currentLevel\":1,\"energy\":0,\"firstWeapon\":1,\"gold\":"
     "12,\"grenades\":0,\"healthKits\":0,\"music\":true,\"secondWeapon\":10,\"sensitivity\":0.65,"
     "\"sound\":true,\"totalStars\":0,\"unlockLevel\":1}\n"
     "ok\n"
     "frame 182\n"
     "ok\n"
     "ok\n"
     "ok\n"
     "frame 187\n",
     0},
    {"QuitAsksForAnInterstitialAndQuitsThreeTenthsOfASecondLater",
     "store set int FIRSTTIME 1\n"
     "advance seconds 0.3\n"
     "click Canvas/MainMenuPanel/QuitButton\n"
     "expect active Canvas/QuitPanel true\n"
     "ads clear\n"
     "click Canvas/QuitPanel/YesButton\n"
     "ads requests first\n"
     "advance seconds 0.25\n"
     "application\n"
     "advance seconds 0.1\n"
     "application\n",
     "ok\n"
     "frame 18\n"
     "ok\n"
     "ok\n"
     "ok\n"
     "[\"first ShowInterstitial\"]\n"
     "frame 33\n"
     "{\"clipboard\":\"\",\"identifier\":\"com.tallowfen.quietridge\",\"paused\":false,"
     "\"productName\":"
     "\"Sniper\",\"quitRequested\":false,\"version\":\"0.1.0\"}\n"
     "frame 39\n"
     "{\"clipboard\":\"\",\"identifier\":\"com.tallowfen.quietridge\",\"paused\":false,"
     "\"productName\":"
     "\"Sniper\",\"quitRequested\":true,\"version\":\"0.1.0\"}\n",
     0},
    {"ShareNeedsANetworkAndRateOpensTheStorePage",
     "store set int FIRSTTIME 1\n"
     "advance seconds 0.3\n"
     "net reachability none\n"
     "click Canvas/MainMenuPanel/ShareButton\n"
     "advance frames 1\n"
     "recorded intents\n"
     "expect active Canvas/SharePanel false\n"
     "net reachability carrier\n"
     "click Canvas/MainMenuPanel/ShareButton\n"
     "advance frames 1\n"
     "recorded intents\n"
     "text Canvas/SharePanel/LinkText\n"
     "click Canvas/SharePanel/CopyButton\n"
     "application\n"
     "click Canvas/SharePanel/CloseButton\n"
     "click Canvas/MainMenuPanel/RateButton\n"
     "recorded urls\n",
     "ok\n"
     "frame 18\n"
     "none\n"
     "ok\n"
     "frame 19\n"
     "[]\n"
     "carrier\n"
     "ok\n"
     "frame 20\n"
     "[{\"frame\":20,\"text\":\"android.intent.action.CHOOSER android.intent.extra.TITLE=\\\"Share "
     "Via\\\" -> android.intent.action.SEND type=text/plain "
     "android.intent.extra.SUBJECT=\\\"Sniper\\\" "
     "android.intent.extra.TEXT=\\\"https://apps.example.com/store/apps/"
     "details?id=com.tallowfen.quietridge\\\"\",\"refused\":false}]\n"
     "https://apps.example.com/store/apps/details?id=com.tallowfen.quietridge\n"
     "ok\n"
     "{\"clipboard\":\"https://apps.example.com/store/apps/"
     "details?id=com.tallowfen.quietridge\",\"identifier\":\"com.tallowfen.quietridge\",\"paused\":"
     "false,"
     "\"productName\":\"Sniper\",\"quitRequested\":false,\"version\":\"0.1.0\"}\n"
     "ok\n"
     "ok\n"
     "[{\"frame\":20,\"text\":\"https://apps.example.com/store/apps/"
     "details?id=com.tallowfen.quietridge\",\"refused\":false}]\n",
     0},
};

// Holds no state; it lets the rows be instantiated as separate tests that pass or fail one by one.
class ConsoleMenuTest : public ::testing::TestWithParam<MenuScript> {};

TEST_P(ConsoleMenuTest, AnswersAsExpected) {
  HeadlessOptions options = apptest::FreshRun();
  // A runner per row keeps the rows independent: gold stored or a clock moved by one script can't
  // reach the next, and a row can be run alone with the same result.
  HeadlessRunner runner(options);
  // Starts at a value no row expects, so a status left unwritten fails instead of passing as
  // success.
  int status = -1;
  const std::string transcript = runner.GetConsole().RunScript(GetParam().script, &status);
  // EXPECT rather than ASSERT, so a failing script reports its transcript, where the error line
  // tells which command stopped it, and its status as well.
  EXPECT_EQ(transcript, GetParam().transcript);
  EXPECT_EQ(status, GetParam().status);
}

INSTANTIATE_TEST_SUITE_P(Scripts, ConsoleMenuTest, testing::ValuesIn(kScripts),
                         [](const testing::TestParamInfo<MenuScript>& info) {
                           // Replaces GoogleTest's default numeric suffix, so a filter can pick a
                           // row by name and adding a row doesn't rename the others.
                           return std::string(info.param.name);
                         });

// Checks the wording of refusals in two stages: first commands that need a scene object which a
// freshly started runner does not have, then bad arguments with the menu loaded. The messages list
// the accepted panels and reward kinds, so adding one of either means extending the expected text
// here.
TEST(ConsoleMenuCommandsTest, RefuseWhatTheyCannotTake) {
  HeadlessOptions options = apptest::FreshRun();
  struct Case {
    const char* line;
    const char* answer;
  };
  const Case cases[] = {
      {"menu", "error: line 1: menu: no menu is running\n"},
      {"reward last", "error: line 1: reward last: no reward dialog in this scene\n"},
      {"tips", "error: line 1: tips: no toast in this scene\n"},
  };
  for (const Case& c : cases) {
    // Each line needs a runner that has advanced no frame: that one is still in the start scene,
    // without menu, reward dialog or toast.
    HeadlessRunner runner(options);
    // The line has no newline at its end and is still run; the answer gets one all the same. The
    // status is not asked for here, since the error text already shows the failure.
    EXPECT_EQ(runner.GetConsole().RunScript(c.line), c.answer);
  }
  // From here on one runner serves several scripts. The menu scene loaded by the first stays
  // loaded for the rest, although that script ends in an error: an error stops the script, not the
  // console. Line numbers start again at 1 with each RunScript call.
  HeadlessRunner runner(options);
  EXPECT_EQ(runner.GetConsole().RunScript("scene load MainMenu\nmenu show Nowhere\n"),
            "MainMenu\nerror: line 2: menu show: bad PANEL 'Nowhere': expected one of "
            "MainMenuPanel, FirstTimePanel, SettingPanel, QuitPanel, CashShopPanel, "
            "GoldShopPanel, EnergyShopPanel, WeaponShopPanel, DailyRewardPanel, SpinWheelPanel, "
            "LevelSelectionPanel, WeaponUpgradePanel, ReceiveRewardPlane\n");
  EXPECT_EQ(runner.GetConsole().RunScript("reward show Jewel 3\n"),
            "error: line 1: reward show: bad KIND 'Jewel': expected Gold, Grenade, MedicalBag, "
            "Gun, Energy, Cash or Character\n");
  // For a gun the third argument is the weapon's id. 99 reads as a number but matches no weapon,
  // so this refusal comes from the catalogue and not from parsing.
  EXPECT_EQ(runner.GetConsole().RunScript("reward show Gun 0 99\n"),
            "error: line 1: reward show: bad WEAPON '99': no weapon with that id\n");
  // NaN is read as a number and then refused for not being finite, while -1 below is finite and
  // fails on the lower bound; hence two different messages for the same parameter.
  EXPECT_EQ(runner.GetConsole().RunScript("tips show NaN hello\n"),
            "error: line 1: tips show: bad SECONDS 'NaN': expected a finite number\n");
  EXPECT_EQ(runner.GetConsole().RunScript("tips show -1 hello\n"),
            "error: line 1: tips show: bad SECONDS '-1': expected a number of at least 0\n");
}

// Shows that the command goes through the real dialog, which both displays the reward and stores
// it. The two `expect` lines add nothing to the transcript when they hold, so the four expected
// lines are the load, the frame and the two dialogs.
TEST(ConsoleMenuCommandsTest, RewardShowCreditsThroughTheDialog) {
  HeadlessOptions options = apptest::FreshRun();
  HeadlessRunner runner(options);
  // Four grenades are shown as "x4" and found as 4 under QvShootGrenadeNum. The gun is shown
  // second while the dialog is still open: its answer has weapon 5 and a null amount text in place
  // of the grenades' values, and the grenade count read afterwards is still 4.
  EXPECT_EQ(runner.GetConsole().RunScript("scene load MainMenu\nadvance frames 1\n"
                                          "reward show Grenade 4\nreward show Gun 0 5\n"
                                          "expect store get QvShootGrenadeNum 4\n"
                                          "expect active Canvas/ReceiveRewardPlane true\n"),
            "MainMenu\nframe 1\n"
            "{\"amountText\":\"x4\",\"icons\":[\"GrenadeImg\"],\"kind\":\"Grenade\","
            "\"nameText\":\"GRENADE\",\"num\":4,\"open\":true,\"weapon\":null}\n"
            "{\"amountText\":null,\"icons\":[\"GunImg\"],\"kind\":\"Gun\",\"nameText\":\"Wolf "
            "AR\",\"num\":0,\"open\":true,\"weapon\":5}\n");
}

}  // namespace
}  // namespace app
