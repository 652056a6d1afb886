#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "FreshRun.h"
#include "app/lib/Console.h"
#include "app/lib/HeadlessRunner.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiInput.h"

namespace app {
namespace {

// A new player's whole road through the console, clicking by path as a person would: the
// first-run pack, level 1 from level selection, the briefing, the start, the mission won
// through the kit, the results and Next back to level selection.
class LevelRoad : public ::testing::Test {
 protected:
  // Uses EXPECT because gtest's ASSERT macros can't be used in a function that returns a value. A
  // failed line is recorded with its text, and the caller still gets the reply and goes on.
  std::string Run(const std::string& line) {
    const Reply reply = runner.GetConsole().Execute(line);
    EXPECT_FALSE(reply.IsError()) << line << ": " << reply.text;
    return reply.text;
  }
  // A reply that is not JSON makes parse throw, which ends the test there, after Run has recorded
  // any error reply.
  nlohmann::json Json(const std::string& line) { return nlohmann::json::parse(Run(line)); }
  int StoreInt(const std::string& key) { return std::stoi(Run("store get " + key)); }

  // Kills every enemy until the mission leaves INGAME; answers the state it ends in.
  std::string WinMission() {
    // The state is read anew each round, and 200 rounds is the cap. A mission that never ends
    // therefore comes back as INGAME and fails the caller's check, where an open loop would hang.
    for (int round = 0; round < 200 && Json("mission")["state"] == "INGAME"; ++round) {
      if (Json("kit enemies").empty()) {
        // With no enemy to hit yet, half a second passes and the round is used up. 200 such rounds
        // would be 100 s of waiting.
        Run("advance seconds 0.5");
        continue;
      }
      // The same index is hit every round, so the loop needs no count of the enemies or of the
      // hits one takes.
      Run("kit damage enemy 0");
      Run("advance seconds 0.2");
    }
    return Json("mission")["state"].get<std::string>();
  }

  // A press and release of the pointer at the centre of the object at path, as the window's
  // mouse gives them, then a frame: the object must be what the pointer finds there, not
  // something drawn over it.
  void PointerClick(const std::string& path) {
    platform::Engine& engine = runner.GetEngine();
    platform::GameObject* object = engine.Find(path);
    // A failed ASSERT leaves this helper alone, not the test that called it: no click is sent, no
    // frame runs, and the test's next line still executes.
    ASSERT_NE(object, nullptr) << path;
    const auto* rect = object->GetComponent<platform::RectTransform>();
    ASSERT_NE(rect, nullptr) << path;
    const glm::vec2 centre = rect->CanvasCenter();
    auto& input = engine.Get<platform::UiInput>();
    const platform::UiHit hit = input.HitTest(centre);
    // The comparison is by object identity on the hit's target. The graphic serves the failure
    // message, and it can be null, hence the fallback text.
    ASSERT_EQ(hit.target.Get(), object)
        << path << " is covered by "
        << (hit.graphic ? hit.graphic->Path() : std::string("nothing"));
    input.PointerMove(centre);
    input.PointerDown(centre);
    input.PointerUp(centre);
    Run("advance frames 1");
  }

  // gtest builds a new fixture for each test, so each one gets a runner of its own.
  HeadlessRunner runner{apptest::FreshRun()};
};

TEST_F(LevelRoad, ANewPlayerWinsLevelOneAndComesBackToLevelTwoSelected) {
  Run("advance seconds 1");
  ASSERT_EQ(Run("scene"), "MainMenu");
  Run("click Canvas/FirstTimePanel/CollectButton");
  const int energy = StoreInt("QvShootEngeryNum");
  // Starting a mission costs 5 energy, as checked below, so with less than that the rest of the
  // road could not be walked.
  ASSERT_GE(energy, 5);

  Run("click Canvas/MainMenuPanel/PlayButton");
  nlohmann::json levels = Json("levels");
  EXPECT_EQ(levels["unlock"], 1);
  // The array counts from 0 and the levels from 1: index 0 is level 1, open from the start, and
  // index 1 is level 2, still locked.
  EXPECT_FALSE(levels["levels"][0]["locked"].get<bool>());
  EXPECT_TRUE(levels["levels"][1]["locked"].get<bool>());
  Run("click Canvas/LevelSelectionPanel/LevelScrollView/Content/Page0/Level01");
  const nlohmann::json briefing = Json("briefing");
  EXPECT_EQ(briefing["mission"], "Mission 1");
  EXPECT_EQ(briefing["objectives"][0], "Mission Complete");
  EXPECT_FALSE(briefing["objectives"][1].get<std::string>().empty());

  Run("click Canvas/LevelSelectionPanel/Briefing/StartButton");
  // No time is advanced between the click and this check, so the cost must be taken at the click
  // itself and not when the mission loads.
  EXPECT_EQ(StoreInt("QvShootEngeryNum"), energy - 5);
  Run("advance seconds 2");
  ASSERT_EQ(Run("scene"), "Game");
  Run("advance seconds 3");
  ASSERT_EQ(Json("mission")["state"], "INGAME");
  ASSERT_EQ(WinMission(), "SUCCESS");
  Run("advance realtime 4");
  // How many stars the win earns is not fixed here, so any number above zero passes.
  EXPECT_GT(StoreInt("LevelStars1"), 0);
  EXPECT_EQ(StoreInt("UnlockLevelNum"), 2);

  Run("click Canvas/LevelCompletePanel/NextButton");
  Run("advance seconds 3");
  ASSERT_EQ(Run("scene"), "MainMenu");
  levels = Json("levels");
  EXPECT_EQ(levels["current"], 2);
  EXPECT_FALSE(levels["levels"][1]["locked"].get<bool>());
  EXPECT_TRUE(levels["levels"][1]["selected"].get<bool>());
  EXPECT_GT(levels["levels"][0]["stars"].get<int>(), 0);
  // Level 1 is the one level won, so the total must equal its stars, whatever their number.
  EXPECT_EQ(levels["totalStars"], levels["levels"][0]["stars"]);
}

TEST_F(LevelRoad, ThePointerAloneWalksTheRoadAndTheCalendar) {
  Run("advance seconds 1");
  PointerClick("Canvas/FirstTimePanel/CollectButton");
  // The first menu visit recommends a game over everything; a player closes it first.
  ASSERT_EQ(Run("active Canvas/AdHighlyRecommented/RecommentedSonTrans"), "true");
  PointerClick("Canvas/AdHighlyRecommented/RecommentedSonTrans/AnimationLayerTrans/Button_Close");
  PointerClick("Canvas/MainMenuPanel/PlayButton");
  PointerClick("Canvas/LevelSelectionPanel/LevelScrollView/Content/Page0/Level01");
  // Read right before the start, so that the difference of 5 covers the start button and nothing
  // collected earlier.
  const int energy = StoreInt("QvShootEngeryNum");
  PointerClick("Canvas/LevelSelectionPanel/Briefing/StartButton");
  EXPECT_EQ(StoreInt("QvShootEngeryNum"), energy - 5);
  Run("advance seconds 2");
  ASSERT_EQ(Run("scene"), "Game");
  Run("advance seconds 3");
  // The pointer covers the menus and panels; the fight itself still goes through the console's kit
  // commands.
  ASSERT_EQ(WinMission(), "SUCCESS");
  Run("advance realtime 4");
  PointerClick("Canvas/LevelCompletePanel/NextButton");
  Run("advance seconds 3");
  ASSERT_EQ(Run("scene"), "MainMenu");
  // No play button is pressed first: Next has to leave level selection open and uncovered, or the
  // hit test in PointerClick fails.
  PointerClick("Canvas/LevelSelectionPanel/LevelScrollView/Content/Page0/Level02");
  EXPECT_EQ(Json("briefing")["mission"], "Mission 2");
  PointerClick("Canvas/LevelSelectionPanel/BackButton");

  PointerClick("Canvas/MainMenuPanel/DailyBonusButton");
  PointerClick("Canvas/DailyRewardPanel/CollectButton");
  EXPECT_EQ(Json("signin")["nextDay"], 2);
  PointerClick("Canvas/ReceiveRewardPlane/Card/CloseButton");
  // The reply lists the open panels, so the one-element array also proves that the reward panels
  // have closed.
  EXPECT_EQ(Json("menu panel"), nlohmann::json::parse(R"(["MainMenuPanel"])"));
}

// The recommended-game popup shows over the bare main menu only: walked with the pointer
// through the road, the calendar, the header's settings and shops and the more-games panel,
// it is never on show while another panel of the menu is.
class PopupWalk : public LevelRoad {
 protected:
  // Clicks with the pointer, then checks the popup against the other panels on show.
  void Step(const std::string& path) {
    PointerClick(path);
    Check(path);
  }
  void Check(const std::string& after) {
    platform::Engine& engine = runner.GetEngine();
    if (engine.GetScenes().ActiveSceneName() != "MainMenu") {
      return;
    }
    const platform::GameObject* popup = engine.Find(kPopup);
    ASSERT_NE(popup, nullptr);
    const bool shown = popup->ActiveInHierarchy();
    seen += shown && !wasShown ? 1 : 0;
    wasShown = shown;
    if (!shown) {
      return;
    }
    for (const platform::GameObject* panel : engine.Find("Canvas")->Children()) {
      const std::string& name = panel->Name();
      if (panel->ActiveSelf() && name != "AdHighlyRecommented" && name != "MainMenuPanel" &&
          name != "Header" && name != "Tips") {
        ADD_FAILURE() << "after " << after << " the popup is on show over " << name;
      }
    }
  }

  static constexpr const char* kPopup = "Canvas/AdHighlyRecommented/RecommentedSonTrans";
  int seen = 0;  // showings met by the checks
  bool wasShown = false;
};

TEST_F(PopupWalk, ThePopupIsNeverOnShowOverAnotherPanel) {
  Run("advance seconds 1");
  Step("Canvas/FirstTimePanel/CollectButton");
  Run("advance frames 1");
  Check("the welcome card");
  ASSERT_EQ(Run("active " + std::string(kPopup)), "true") << "the bare menu's first showing";
  Step("Canvas/AdHighlyRecommented/RecommentedSonTrans/AnimationLayerTrans/Button_Close");
  for (const char* path :
       {"Canvas/Header/SettingButton", "Canvas/SettingPanel/BackButton",
        "Canvas/Header/GoldShopButton", "Canvas/GoldShopPanel/BackButton",
        "Canvas/MainMenuPanel/DailyBonusButton", "Canvas/DailyRewardPanel/CollectButton",
        "Canvas/ReceiveRewardPlane/Card/CloseButton", "Canvas/MainMenuPanel/PlayButton",
        "Canvas/LevelSelectionPanel/LevelScrollView/Content/Page0/Level01"}) {
    Step(path);
  }
  // Shown by force while the briefing is open, the popup gives way at the next frame.
  Run("promotion popup show");
  Run("advance frames 1");
  Check("a forced showing");
  EXPECT_EQ(Run("active " + std::string(kPopup)), "false");
  Step("Canvas/LevelSelectionPanel/Briefing/StartButton");
  Run("advance seconds 2");
  ASSERT_EQ(Run("scene"), "Game");
  Run("advance seconds 3");
  ASSERT_EQ(WinMission(), "SUCCESS");
  Run("advance realtime 4");
  PointerClick("Canvas/LevelCompletePanel/NextButton");
  for (int frame = 0; frame < 180; ++frame) {
    Run("advance frames 1");
    Check("the way back");
  }
  ASSERT_EQ(Run("scene"), "MainMenu");
  Step("Canvas/LevelSelectionPanel/BackButton");
  Step("Canvas/Header/SettingButton");
  Step("Canvas/SettingPanel/BackButton");
  EXPECT_EQ(seen, 1) << "one showing: the menu's first";
}

TEST_F(LevelRoad, AMissionLostAndQuitReturnsToTheMenuWithNothingUnlocked) {
  Run("advance seconds 1");
  Run("click Canvas/FirstTimePanel/CollectButton");
  Run("click Canvas/MainMenuPanel/PlayButton");
  // No level is clicked before the start, so this relies on the briefing already being there when
  // level selection opens.
  Run("click Canvas/LevelSelectionPanel/Briefing/StartButton");
  Run("advance seconds 2");
  ASSERT_EQ(Run("scene"), "Game");
  Run("advance seconds 3");
  ASSERT_EQ(Json("mission")["state"], "INGAME");
  // Damage is repeated until the state changes, for at most 50 rounds, which is 10 s of game time.
  for (int round = 0; round < 50 && Json("mission")["state"] == "INGAME"; ++round) {
    Run("kit damage player 1000");
    Run("advance seconds 0.2");
  }
  ASSERT_EQ(Json("mission")["state"], "FAILD");
  Run("advance realtime 4");
  Run("click Canvas/LevelFailPanel/QuitButton");
  Run("advance realtime 3");
  ASSERT_EQ(Run("scene"), "MainMenu");
  EXPECT_EQ(Json("levels")["unlock"], 1) << "nothing unlocked";
  EXPECT_EQ(Json("menu panel"), nlohmann::json::parse(R"(["MainMenuPanel"])"));
}

TEST_F(LevelRoad, TheSignInCalendarStartsWithDayOneOpen) {
  Run("advance seconds 1");
  Run("click Canvas/FirstTimePanel/CollectButton");
  Run("click Canvas/MainMenuPanel/DailyBonusButton");
  nlohmann::json state = Json("signin");
  // A day's entry goes from 1 while it can be collected to -1 once it has been, and nextDay moves
  // from 1 to 2 with it.
  EXPECT_EQ(state["days"][0], 1);
  EXPECT_EQ(state["nextDay"], 1);
  EXPECT_TRUE(state["playDate"].is_null());
  Run("click Canvas/DailyRewardPanel/CollectButton");
  state = Json("signin");
  EXPECT_EQ(state["days"][0], -1);
  EXPECT_EQ(state["nextDay"], 2);
  EXPECT_FALSE(state["due"].get<bool>());
}

}  // namespace
}  // namespace app
