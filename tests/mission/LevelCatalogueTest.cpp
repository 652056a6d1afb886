/*
 * Compares the level data shipped with the game with tables written out by hand, then feeds small
 * JSON texts to the parsers of levels and loading tips. A parse result is either true and holds a
 * value, or false and holds an error. The refusal tests compare the whole error message, so its
 * wording, JSON path and level number are fixed here. A change to the shipped levels therefore
 * needs the same change in kMissions or kLooks, and a reworded rule needs new text in the case
 * tables.
 */
#include "mission/LevelCatalogue.h"

#include <gtest/gtest.h>

#include <string>

#include "mission/LoadingTips.h"
#include "support/ShippedLevels.h"

namespace {

// The mission table and the looks as the game must play them.
struct MissionRow {
  // Times are in seconds: a target of 60 goes with the line "Target Time: 1:00" and 210 with
  // "Target Time->3:30".
  int totalTime;
  int targetTime;
  // Compared as exact text. Levels 1 to 10 write "Target Time: " and the later ones "Target
  // Time->", so both styles have to be kept as they are.
  const char* second;
  const char* third;
  // Tells whether the time is an objective. Rows with false hold 1000 in targetTime, longer than
  // any countdown in the table, so that number alone does not make a goal.
  bool timeGoal;
  // A 0 here or in headShotGoal means that the level has no such goal. Counting timeGoal, exactly
  // two of the three are set in each row.
  int healthGoal;
  int headShotGoal;
};
// Row 0 is level 1. The position is the level number, so a row inserted in the middle shifts the
// levels after it.
constexpr MissionRow kMissions[] = {
    {240, 60, "Target Time: 1:00", "Over 60% HP", true, 60, 0},
    {240, 1000, "Over 60% HP", "2 HeadShots", false, 60, 2},
    {300, 90, "Target Time: 1:30", "3 HeadShots", true, 0, 3},
    {300, 90, "Target Time: 1:30", "Over 55% HP", true, 55, 0},
    {300, 1000, "Over 50% HP", "4 HeadShots", false, 50, 4},
    {330, 1000, "Over 60% HP", "5 HeadShots", false, 60, 5},
    {330, 90, "Target Time: 1:30", "Over 60% HP", true, 60, 0},
    {330, 1000, "Over 60% HP", "5 HeadShots", false, 60, 5},
    {330, 90, "Target Time: 1:30", "5 HeadShots", true, 0, 5},
    {330, 1000, "Over 60% HP", "8 HeadShots", false, 60, 8},
    {360, 120, "Target Time->2:00", "Over 40% HP", true, 40, 0},
    {360, 120, "Target Time->2:00", "8 HeadShots", true, 0, 8},
    {360, 120, "Target Time->2:00", "Over 40% HP", true, 40, 0},
    {390, 150, "Target Time->2:30", "Over 40% HP", true, 40, 0},
    {390, 120, "Target Time->2:00", "10 HeadShots", true, 0, 10},
    {390, 120, "Target Time->2:00", "Over 40% HP", true, 40, 0},
    {390, 1000, "12 HeadShots", "Over 35% HP", false, 35, 12},
    {390, 120, "Target Time->2:00", "10 HeadShots", true, 0, 10},
    {420, 120, "Target Time->2:00", "Over 30% HP", true, 30, 0},
    {420, 150, "Target Time->2:30", "12 HeadShots", true, 0, 12},
    {420, 150, "Target Time->2:30", "12 HeadShots", true, 0, 12},
    {420, 180, "Target Time->3:00", "Over 30% HP", true, 30, 0},
    {450, 180, "Target Time->3:00", "14 HeadShots", true, 0, 14},
    {450, 180, "Target Time->3:00", "Over 30% HP", true, 30, 0},
    {450, 210, "Target Time->3:30", "15 HeadShots", true, 0, 15},
    {480, 180, "Target Time->3:00", "Over 30% HP", true, 30, 0},
    {480, 210, "Target Time->3:30", "16 HeadShots", true, 0, 16},
    {480, 180, "Target Time->3:00", "Over 20% HP", true, 20, 0},
    {480, 210, "Target Time->3:30", "18 HeadShots", true, 0, 18},
    {480, 300, "Target Time->5:00", "Over 20% HP", true, 20, 0},
};

struct LookRow {
  // The array behind this list lives as long as the row it was written in, here the static kLooks.
  // A copy of a row shares that array and must not outlive it.
  std::initializer_list<int> levels;
  bool fog;
  const char* fogColor;  // empty: unchanged
  float fogDensity;      // below 0: unchanged
  int sky;
  int environment;
};
// Together the rows name the levels 1 to 30 once each, so no level's look goes unchecked.
const LookRow kLooks[] = {
    {{1, 9, 16, 23}, true, "#585858FF", -1.0f, 1, 1},
    {{2, 8, 15, 22}, true, "#1C1A17FF", -1.0f, 0, 0},
    {{3, 10, 17, 24}, true, "#FFFFFFFF", 0.02f, 2, 2},
    {{4, 11, 18, 25}, true, "#1F221CFF", -1.0f, 0, 3},
    {{5, 12, 19, 26}, true, "#1F221CFF", -1.0f, 2, 4},
    {{7, 14, 21, 28, 30}, false, "", -1.0f, 0, 6},
    {{6, 13, 20, 27, 29}, true, "#41606CFF", -1.0f, 0, 5},
};

TEST(LevelCatalogueTest, TheShippedLevelsAreTheMissionTableAndTheLooks) {
  const LevelCatalogue& levels = *ShippedLevels();
  // Stops the test on a wrong count, since the loop below would read past the 30 rows of kMissions
  // if there were more levels.
  ASSERT_EQ(levels.Count(), 30);
  for (int level = 1; level <= levels.Count(); ++level) {
    SCOPED_TRACE(level);
    const MissionRow& row = kMissions[level - 1];
    const LevelMission& mission = levels.MissionOf(level);
    EXPECT_EQ(mission.totalTime, row.totalTime);
    EXPECT_EQ(mission.targetTime, row.targetTime);
    EXPECT_EQ(mission.secondObjective, row.second);
    EXPECT_EQ(mission.thirdObjective, row.third);
    EXPECT_EQ(mission.timeGoal, row.timeGoal);
    EXPECT_EQ(mission.healthGoal, row.healthGoal);
    EXPECT_EQ(mission.headShotGoal, row.headShotGoal);
  }
  for (const LookRow& row : kLooks) {
    for (int level : row.levels) {
      SCOPED_TRACE(level);
      const LevelLayout& look = levels.LayoutOf(level);
      EXPECT_EQ(look.fog, row.fog);
      // An empty colour and a density of -1 are compared as they stand, so the loaded look has to
      // carry the same "unchanged" markers.
      EXPECT_EQ(look.fogColor, row.fogColor);
      EXPECT_FLOAT_EQ(look.fogDensity, row.fogDensity);
      EXPECT_EQ(look.sky, row.sky);
      EXPECT_EQ(look.environment, row.environment);
    }
  }
}

TEST(LevelCatalogueTest, TheCountIsTheNumberOfLevelsInTheFile) {
  const std::string entry =
      R"({"level": N, "environment": 0, "look": {"fog": false, "sky": 0}, "mission": )"
      R"({"totalTime": 100, "targetTime": 50, "healthGoal": 10, "secondObjective": "A", )"
      R"("thirdObjective": "B"}})";
  std::string text = R"({"levels": [)";
  // The order 2, 1, 3 shows that a level is found by its number and not by its place in the file.
  for (int level : {2, 1, 3}) {
    std::string item = entry;
    // The first capital N in the entry is the placeholder, as only the key "level" stands before
    // it.
    item.replace(item.find('N'), 1, std::to_string(level));
    // Level 2 is written first, so it alone goes without a leading comma.
    text += (level == 2 ? "" : ",") + item;
  }
  const auto loaded = LevelCatalogue::Parse(text + "]}", "lvl.json");
  ASSERT_TRUE(loaded) << loaded.error->Message();
  EXPECT_EQ(loaded.value->Count(), 3);
  EXPECT_TRUE(loaded.value->Has(3));
  EXPECT_FALSE(loaded.value->Has(4));
  EXPECT_FALSE(loaded.value->Has(0));
  EXPECT_EQ(loaded.value->MissionOf(2).targetTime, 50);
}

TEST(LevelCatalogueTest, BadEntriesAreRefusedWithFileEntryAndRule) {
  // Holds two goals, time and health, the number a mission must have; cases drop one or add a
  // third to break that rule.
  const std::string goodMission =
      R"("totalTime": 240, "targetTime": 60, "secondObjective": "A", "thirdObjective": "B", )"
      R"("healthGoal": 60)";
  // The file spells the key "fogColour", while the loaded member is fogColor.
  const std::string goodLook = R"("fog": true, "fogColour": "#585858FF", "sky": 1)";
  // Builds a file with a single level from the inner text of its objects, so a case can change one
  // part and keep the rest valid.
  const auto file = [](const std::string& mission, const std::string& look,
                       const std::string& head = R"("level": 1, "environment": 1)") {
    return R"({"levels": [{)" + head + R"(, "mission": {)" + mission + R"(}, "look": {)" + look +
           "}}]}";
  };
  // The unchanged parts have to parse, or the refusals below could come from the template instead
  // of from what a case changes.
  ASSERT_TRUE(LevelCatalogue::Parse(file(goodMission, goodLook), "lvl.json"));

  struct Case {
    const char* name;
    std::string text;
    std::string message;
  };
  // Messages give the zero-based place in the array and then the level's own number: entry 0 is
  // level 1.
  const std::string place = "lvl.json: /levels/0/mission (level 1): ";
  const std::string lookPlace = "lvl.json: /levels/0/look (level 1): ";
  // Level 2 alone is refused because the numbers must run from 1 without a gap. The upper bound
  // for a target time is the entry's own countdown, so a target of 60 with a countdown of 50 "must
  // be from 1 to 50". The entry without a mission is written out in full because the helper puts
  // one in.
  const Case cases[] = {
      {"no levels", R"({"levels": []})", "lvl.json: /levels: must hold at least one level"},
      {"a level numbered 0", file(goodMission, goodLook, R"("level": 0, "environment": 1)"),
       "lvl.json: /levels/0: \"level\" must be 1 or more"},
      {"a gap in the numbers", file(goodMission, goodLook, R"("level": 2, "environment": 1)"),
       "lvl.json: /levels: level 1 is missing"},
      {"no mission",
       R"({"levels": [{"level": 1, "environment": 1, "look": {"sky": 0, "fog": true}}]})",
       "lvl.json: /levels/0 (level 1): field \"mission\" is required"},
      {"an unknown mission field", file(goodMission + R"(, "stars": 3)", goodLook),
       place + "unknown field \"stars\""},
      {"no countdown",
       file(R"("targetTime": 60, "secondObjective": "A", "thirdObjective": "B", "healthGoal": 60)",
            goodLook),
       place + "field \"totalTime\" is required"},
      {"a time goal beyond the countdown",
       file(
           R"("totalTime": 50, "targetTime": 60, "secondObjective": "A", "thirdObjective": "B", "healthGoal": 60)",
           goodLook),
       place + "\"targetTime\" must be from 1 to 50"},
      {"a health goal above full health",
       file(
           R"("totalTime": 240, "targetTime": 60, "secondObjective": "A", "thirdObjective": "B", "healthGoal": 101)",
           goodLook),
       place + "\"healthGoal\" must be from 1 to 100"},
      {"one objective only",
       file(R"("totalTime": 240, "targetTime": 60, "secondObjective": "A", "thirdObjective": "B")",
            goodLook),
       place + "a mission has exactly two of \"targetTime\", \"healthGoal\" and \"headShotGoal\""},
      {"three objectives", file(goodMission + R"(, "headShotGoal": 2)", goodLook),
       place + "a mission has exactly two of \"targetTime\", \"healthGoal\" and \"headShotGoal\""},
      {"an empty objective line",
       file(
           R"("totalTime": 240, "targetTime": 60, "secondObjective": "", "thirdObjective": "B", "healthGoal": 60)",
           goodLook),
       place + "field \"secondObjective\" must not be empty"},
      {"a fog colour that is no colour",
       file(goodMission, R"("fog": true, "fogColour": "#GG0000", "sky": 1)"),
       lookPlace + "field \"fogColour\" must be an HTML colour, not \"#GG0000\""},
      {"a negative fog density", file(goodMission, R"("fog": true, "fogDensity": -0.5, "sky": 1)"),
       lookPlace + "field \"fogDensity\" must be a finite number from 0"},
      {"no sky", file(goodMission, R"("fog": true)"), lookPlace + "field \"sky\" is required"},
      {"fog that is not a flag", file(goodMission, R"("fog": 1, "sky": 0)"),
       lookPlace + "field \"fog\" must be true or false"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto result = LevelCatalogue::Parse(c.text, "lvl.json");
    // Ends the test when a bad text is accepted, because the next check reads an error that would
    // not be there.
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error->Message(), c.message);
  }
}

TEST(LoadingTipsTest, TheShippedTipsLoadAndBadOnesAreRefused) {
  EXPECT_EQ(ShippedLoadingTips().size(), 5u);
  // One character over the limit, and it follows the constant if that moves. The messages below
  // spell out 200 and would have to be changed by hand.
  const std::string tooLong(LoadingTips::kMaxLength + 1, 'x');
  // Paths count from 0, so the 3 in ["A", 3] is reported at /tips/1. One bad tip refuses the file
  // even though the tip before it is good.
  const std::pair<std::string, std::string> cases[] = {
      {R"({"tips": []})", "tips.json: /tips: must hold at least one tip"},
      {R"({"tips": ["A", 3]})", "tips.json: /tips/1: must be text"},
      {R"({"tips": ["A", ""]})", "tips.json: /tips/1: a tip is 1 to 200 characters"},
      {R"({"tips": [")" + tooLong + R"("]})", "tips.json: /tips/0: a tip is 1 to 200 characters"},
      {R"({"tips": ["A"], "title": "B"})", "tips.json: unknown field \"title\""},
  };
  for (const auto& [text, message] : cases) {
    SCOPED_TRACE(message);
    const auto result = LoadingTips::Parse(text, "tips.json");
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error->Message(), message);
  }
}

}  // namespace
