#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "FreshRun.h"
#include "app/lib/Console.h"
#include "app/lib/HeadlessRunner.h"

namespace app {
namespace {

constexpr int kLastLevel = 30;
constexpr const char* kLevels = "Canvas/LevelSelectionPanel/LevelScrollView/Content/";

// The end of the campaign through the menus, clicked by path: the last levels won, Next, and
// what the menu and the save hold after, on a save with page 1 open (15 levels at 3 stars).
class CampaignEnd : public ::testing::Test {
 protected:
  std::string Run(const std::string& line) {
    const Reply reply = runner.GetConsole().Execute(line);
    EXPECT_FALSE(reply.IsError()) << line << ": " << reply.text;
    return reply.text;
  }
  nlohmann::json Json(const std::string& line) { return nlohmann::json::parse(Run(line)); }
  int StoreInt(const std::string& key) { return std::stoi(Run("store get " + key)); }

  void SaveProgress(int unlockLevel, int currentLevel) {
    Run("store set int FIRSTTIME 1");
    Run("store set int QvShootEngeryNum 50");
    Run("store set int UnlockLevelNum " + std::to_string(unlockLevel));
    Run("store set int SELECTEDLEVELINDEX " + std::to_string(currentLevel));
    Run("store set int LastSelectedLevel " + std::to_string(currentLevel));
    for (int level = 1; level <= 15; ++level) {
      Run("store set int LevelStars" + std::to_string(level) + " 3");
    }
    Run("advance seconds 1");
  }
  // Level selection from the main menu, then the level's tile.
  void PickLevel(int level) {
    Run("click Canvas/MainMenuPanel/PlayButton");
    Run(std::string("click ") + kLevels + (level > 15 ? "Page1" : "Page0") + "/Level" +
        std::to_string(level));
  }
  // Start, the mission's first seconds; answers the level the mission plays.
  int StartMission() {
    Run("click Canvas/LevelSelectionPanel/Briefing/StartButton");
    Run("advance seconds 2");
    EXPECT_EQ(Run("scene"), "Game");
    Run("advance seconds 3");
    const nlohmann::json mission = Json("mission");
    EXPECT_EQ(mission["state"], "INGAME");
    return mission["level"].get<int>();
  }
  // Kills every enemy until the mission leaves INGAME, waits for the panel, presses Next and
  // waits for the menu.
  void WinAndNext() {
    for (int round = 0; round < 400 && Json("mission")["state"] == "INGAME"; ++round) {
      if (Json("kit enemies").empty()) {
        Run("advance seconds 0.5");
        continue;
      }
      Run("kit damage enemy 0");
      Run("advance seconds 0.2");
    }
    ASSERT_EQ(Json("mission")["state"], "SUCCESS");
    Run("advance realtime 4");
    Run("click Canvas/LevelCompletePanel/NextButton");
    Run("advance seconds 3");
    ASSERT_EQ(Run("scene"), "MainMenu");
  }
  // No saved value and no key names a level past the last.
  void ExpectNothingPastTheLastLevel() {
    const nlohmann::json save = Json("store dump");
    for (const char* key : {"UnlockLevelNum", "SELECTEDLEVELINDEX", "LastSelectedLevel"}) {
      EXPECT_LE(save.value(key, 1), kLastLevel) << key;
    }
    for (const auto& [key, value] : save.items()) {
      EXPECT_EQ(key.find(std::to_string(kLastLevel + 1)), std::string::npos) << key;
    }
  }

  HeadlessRunner runner{apptest::FreshRun()};
};

TEST_F(CampaignEnd, TheLastWinsLeadBackToTheLastLevelShownWonAndNothingPastIt) {
  struct Case {
    const char* name;
    int unlockLevel;
    int play;
  };
  const Case cases[] = {
      {"the level before the last", kLastLevel - 1, kLastLevel - 1},
      {"the last level", kLastLevel, kLastLevel},
      {"the last level again", kLastLevel, kLastLevel},
  };
  SaveProgress(cases[0].unlockLevel, cases[0].unlockLevel);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(StoreInt("UnlockLevelNum"), c.unlockLevel);
    PickLevel(c.play);
    ASSERT_EQ(StartMission(), c.play);
    WinAndNext();
    // Next opens level selection on the level after the one won, the last after the last.
    const nlohmann::json levels = Json("levels");
    EXPECT_EQ(Json("menu panel").back(), "LevelSelectionPanel");
    EXPECT_EQ(levels["unlock"], kLastLevel);
    EXPECT_EQ(levels["current"], kLastLevel);
    EXPECT_EQ(levels["lastSelected"], kLastLevel);
    const nlohmann::json& last = levels["levels"][kLastLevel - 1];
    EXPECT_FALSE(last["locked"].get<bool>());
    EXPECT_TRUE(last["selected"].get<bool>());
    EXPECT_EQ(last["stars"].get<int>() > 0, c.play == kLastLevel) << "shown won";
    EXPECT_EQ(Json("briefing")["mission"], "Mission 30");
    ExpectNothingPastTheLastLevel();
  }
  // A start from there plays the last level.
  EXPECT_EQ(StartMission(), kLastLevel);
}

// A save from before the campaign stopped at its last level holds 31 as unlock and current
// level: the menu reads it as the last level, and the save keeps its unlock level.
TEST_F(CampaignEnd, ASaveHoldingALevelPastTheLastOpensAndPlaysTheLast) {
  SaveProgress(kLastLevel + 1, kLastLevel + 1);
  Run("click Canvas/MainMenuPanel/PlayButton");
  const nlohmann::json levels = Json("levels");
  EXPECT_EQ(levels["current"], kLastLevel);
  EXPECT_TRUE(levels["levels"][kLastLevel - 1]["selected"].get<bool>());
  EXPECT_FALSE(levels["levels"][kLastLevel - 1]["locked"].get<bool>());
  EXPECT_EQ(Json("briefing")["mission"], "Mission 30");
  EXPECT_EQ(StoreInt("UnlockLevelNum"), kLastLevel + 1);
  EXPECT_EQ(StartMission(), kLastLevel);
}

}  // namespace
}  // namespace app
