/*
 * Checks the bot reports from single CSV lines up to a whole report folder on disk. Small builder
 * functions make run records and feed one another: a plain record becomes a win or a loss on level
 * 4, which other builders move to another level, give poor aim or assemble into a report input.
 * The CSV tests write rows, read them back and compare the formatted text, while the analysis
 * tests pass runs with known counts to the summary, balance and curve functions. TestGoals gives
 * the balance and curve tests fixed goals, so their expected figures do not hang on the game's
 * level table. The folder tests run the full writer, and the two that need real plots are skipped
 * where the shell finds no gnuplot.
 */
#include "app/lib/BotReport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/ShippedLevels.h"
#include "support/TestFolder.h"

namespace app {
namespace {

namespace fs = std::filesystem;

// Fields not set here keep the defaults of BotRunRecord, so a test states just what matters to it.
// The bad-row test relies on the default skill being written as "expert".
BotRunRecord Record(int level, bool won, const std::string& cause, double time, int stars = 0) {
  BotRunRecord run;
  run.level = level;
  run.seed = 1;
  run.won = won;
  run.causeOfLoss = cause;
  run.timeTaken = time;
  run.stars = stars;
  return run;
}

TEST(BotReportTest, CsvLinesSplitIntoTheirFields) {
  using Fields = std::vector<std::string>;
  // A line with n separating commas gives n + 1 fields, so an empty line is one empty field, not
  // none. Inside quotes a comma is text and a doubled quote stands for one. The last three lines
  // are refused whole: a quote left open, a quote inside a bare field, and text after a closing
  // quote.
  const std::pair<const char*, std::optional<Fields>> cases[] = {
      {"a,b", Fields{"a", "b"}},
      {"", Fields{""}},
      {",", Fields{"", ""}},
      {"\"a,b\",c", Fields{"a,b", "c"}},
      {"\"say \"\"hi\"\"\",", Fields{"say \"hi\"", ""}},
      {"\"open", std::nullopt},
      {"a\"b", std::nullopt},
      {"\"a\"b", std::nullopt},
  };
  for (const auto& [line, fields] : cases) {
    EXPECT_EQ(SplitCsvLine(line), fields) << line;
  }
}

TEST(BotReportTest, RunRowsReadBackAsWritten) {
  BotRunRecord won = Record(7, true, "", 83.41666, 3);
  // The largest unsigned 64-bit value: a reader going through a signed integer or a double would
  // not bring it back exactly.
  won.seed = 18446744073709551615u;
  won.skill = BotSkill::Novice;
  won.timeLimit = 330;
  won.timeGoal = 90;
  won.kills = 9;
  won.headShots = 4;
  won.hitPointsAtEnd = 61.5f;
  won.cashEarned = 4300;
  won.shotsFired = 14;
  won.shotsHit = 10;
  // The comma and the quotes in the cause force the writer to quote the field and double the inner
  // quotes, so this row ties FormatRunRow to the rules of SplitCsvLine.
  BotRunRecord odd = Record(2, false, "killed, \"twice\"", 0.0);
  // Campaign 0 and mission 0 mark a run that belongs to no campaign; the middle row carries real
  // numbers for both.
  const RunRow rows[] = {{won, 0, 0}, {Record(30, false, "time", 480.0), 5, 12}, {odd, 0, 0}};
  for (const RunRow& row : rows) {
    const std::string line = FormatRunRow(row);
    SCOPED_TRACE(line);
    const std::optional<RunRow> back = ParseRunRow(line);
    ASSERT_TRUE(back.has_value());
    // Formatting the parsed row again must give the same text, which also covers written fields
    // that have no check of their own below, such as kills and cash.
    EXPECT_EQ(FormatRunRow(*back), line);
    EXPECT_EQ(back->run.level, row.run.level);
    EXPECT_EQ(back->run.seed, row.run.seed);
    EXPECT_EQ(back->run.skill, row.run.skill);
    EXPECT_EQ(back->run.won, row.run.won);
    EXPECT_EQ(back->run.causeOfLoss, row.run.causeOfLoss);
    // Times are written with three decimals, so 83.41666 comes back as 83.417. The difference of
    // 0.00034 is within half of the last written digit, 0.0005.
    EXPECT_NEAR(back->run.timeTaken, row.run.timeTaken, 0.0005);
    EXPECT_EQ(back->run.headShots, row.run.headShots);
    EXPECT_FLOAT_EQ(back->run.hitPointsAtEnd, row.run.hitPointsAtEnd);
    EXPECT_EQ(back->run.shotsHit, row.run.shotsHit);
    EXPECT_EQ(back->campaign, row.campaign);
    EXPECT_EQ(back->mission, row.mission);
  }
  // The hit rate is written for readers: 10 of 14.
  EXPECT_NE(FormatRunRow(rows[0]).find(",0.714,"), std::string::npos);
}

TEST(BotReportTest, BadRunRowsAreRefused) {
  const std::string good = FormatRunRow({Record(3, true, "", 50.0, 1), 0, 0});
  ASSERT_TRUE(ParseRunRow(good).has_value());
  // Changes the first match in a copy of the good row. The text looked for must occur in it,
  // because std::string::replace throws when find has returned npos; a change to the row format
  // means changing these search texts too.
  const auto replaced = [&](const std::string& from, const std::string& to) {
    std::string line = good;
    line.replace(line.find(from), from.size(), to);
    return line;
  };
  // Each line spoils the good row in one way: a field too many, a field too few, an unknown skill,
  // a won flag that is not a digit, a campaign with no mission, a level that is not a number, and
  // a time in words. The search text ",1,," finds the won flag because the empty cause follows it,
  // whereas the seed, also 1, is followed by the skill.
  const std::string cases[] = {
      good + ",extra",
      good.substr(0, good.rfind(',')),
      replaced("expert", "godlike"),
      replaced(",1,,", ",yes,,"),
      good.substr(0, good.size() - 1) + "4,",  // a campaign without its mission
      "x" + good,
      replaced("50.000", "fifty"),
  };
  for (const std::string& line : cases) {
    EXPECT_FALSE(ParseRunRow(line).has_value()) << line;
  }
}

TEST(BotReportTest, WholeFilesReadBackAndRefuseAForeignHeader) {
  std::vector<RunRow> rows = {{Record(1, true, "", 40.0, 2), 0, 0},
                              {Record(2, false, "time", 240.0), 3, 2}};
  std::stringstream runs;
  WriteRunsCsv(runs, rows);
  const std::optional<std::vector<RunRow>> back = ReadRunsCsv(runs);
  ASSERT_TRUE(back.has_value());
  ASSERT_EQ(back->size(), 2u);
  // The records are compared through their row text, so one check spans the written fields.
  EXPECT_EQ(FormatRunRow((*back)[1]), FormatRunRow(rows[1]));

  CampaignRecord campaign;
  campaign.seed = 4;
  campaign.skill = BotSkill::Average;
  campaign.stopReason = "out of energy, no video";
  campaign.missions = 17;
  campaign.playTime = 2400.5;
  campaign.highestLevelWon = 12;
  // Two purchases share one CSV field and must come back as two separate entries in the same
  // order.
  campaign.purchases = {"upgrade 10 damage", "buy 11"};
  campaign.energySpent = 85;
  campaign.unlockLevel = 13;
  campaign.currentLevel = 12;
  campaign.levelsPastLast = 2;
  campaign.totalStars = 30;
  campaign.bestStarsSum = 29;
  campaign.doubleTaps = 34;
  campaign.doubleTapEnergyLost = 5;
  campaign.doubleTapCashLost = 500;
  std::stringstream campaigns;
  // The default record stands for a campaign that bought nothing. Its empty purchases field must
  // read back as an empty list, not as a list holding one empty string.
  WriteCampaignsCsv(campaigns, {campaign, CampaignRecord{}});
  const std::optional<std::vector<CampaignRecord>> read = ReadCampaignsCsv(campaigns);
  ASSERT_TRUE(read.has_value());
  ASSERT_EQ(read->size(), 2u);
  EXPECT_EQ((*read)[0].stopReason, campaign.stopReason);
  EXPECT_EQ((*read)[0].purchases, campaign.purchases);
  EXPECT_EQ((*read)[0].highestLevelWon, 12);
  EXPECT_EQ(FormatCampaignRow((*read)[0]), FormatCampaignRow(campaign)) << "every field";
  EXPECT_EQ((*read)[0].levelsPastLast, 2);
  EXPECT_EQ((*read)[0].doubleTapCashLost, 500);
  EXPECT_TRUE((*read)[1].purchases.empty());

  std::stringstream foreign("level,seed\n1,2\n");
  EXPECT_FALSE(ReadRunsCsv(foreign).has_value());
  // The header is right for runs but the row belongs to a campaign, so one bad row is enough for
  // the reader to refuse the whole file instead of returning the rows it could read.
  std::stringstream swapped(RunsCsvHeader() + "\n" + FormatCampaignRow(campaign) + "\n");
  EXPECT_FALSE(ReadRunsCsv(swapped).has_value());
}

TEST(BotReportTest, ACampaignsMissionsFollowTheLevelRunsInOrder) {
  CampaignRecord campaign;
  campaign.seed = 9;
  campaign.runs = {Record(1, false, "killed", 30.0), Record(1, true, "", 70.0, 1)};
  // RowsOf puts the level runs first with mission 0, then each campaign's runs numbered from 1.
  // The campaign column holds the campaign's seed, here 9, not its position in the list.
  const std::vector<RunRow> rows = RowsOf({Record(5, true, "", 10.0)}, {campaign});
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].mission, 0);
  EXPECT_EQ(rows[1].campaign, 9u);
  EXPECT_EQ(rows[1].mission, 1);
  EXPECT_EQ(rows[2].mission, 2);
  EXPECT_TRUE(rows[2].run.won);
}

TEST(BotReportTest, MedianOfTheMiddleValues) {
  // The values may come unsorted, and an even count gives the mean of the two middle ones: 9, 1,
  // 5, 2 sorts to 1, 2, 5, 9, and (2 + 5) / 2 is 3.5. An empty list gives 0 instead of failing.
  const std::pair<std::vector<double>, double> cases[] = {
      {{}, 0.0}, {{3.0}, 3.0}, {{1.0, 3.0}, 2.0}, {{3.0, 1.0, 2.0}, 2.0}, {{9, 1, 5, 2}, 3.5}};
  for (const auto& [values, median] : cases) {
    EXPECT_DOUBLE_EQ(Median(values), median);
  }
}

TEST(BotReportTest, ALevelsSummaryCountsItsRuns) {
  std::vector<BotRunRecord> runs = {
      Record(5, true, "", 100.0, 3), Record(5, true, "", 120.0, 1), Record(5, false, "time", 300.0),
      Record(5, false, "killed", 50.0), Record(2, false, "stuck", 10.0)};
  runs[0].cashEarned = 3000;
  runs[1].cashEarned = 2000;
  runs[0].shotsFired = 10;
  runs[0].shotsHit = 8;
  runs[1].shotsFired = 10;
  runs[1].shotsHit = 4;
  const std::vector<LevelSummary> levels = SummariseLevels(runs);
  ASSERT_EQ(levels.size(), 2u);
  // Summaries come in ascending level order, although the runs of level 5 were passed in first.
  EXPECT_EQ(levels[0].level, 2);
  EXPECT_EQ(levels[0].stuck, 1);
  EXPECT_DOUBLE_EQ(levels[0].medianTime, 10.0);  // none won: every run's
  const LevelSummary& five = levels[1];
  EXPECT_EQ(five.runs, 4);
  EXPECT_EQ(five.wins, 2);
  EXPECT_DOUBLE_EQ(five.WinRate(), 0.5);
  EXPECT_EQ(five.timeouts, 1);
  EXPECT_EQ(five.deaths, 1);
  EXPECT_DOUBLE_EQ(five.medianTime, 110.0);  // of the wins only
  // The index is the number of stars: the two losses count under 0, one win under 1 and one under
  // 3.
  EXPECT_EQ(five.stars, (std::array<int, 4>{2, 1, 0, 1}));
  // Cash is averaged over the lost runs as well: 3000 + 2000 over four runs is 1250.
  EXPECT_DOUBLE_EQ(five.meanCash, 1250.0);
  // The time of lost runs counts too: 100 + 120 + 300 + 50 is 570 s, or 9.5 minutes, for 5000
  // cash.
  EXPECT_NEAR(five.cashPerMinute, 5000.0 / (570.0 / 60.0), 1e-9);
  // The rates are 0.8 and 0.4, so the median is 0.6. Counting the two runs without shots as 0
  // would pull it down to 0.2.
  EXPECT_DOUBLE_EQ(five.medianHitRate, 0.6);  // the runs that never fired do not count
}

// One level's goals for the balance cases: 300 s to play, 90 s for the time goal, 50 hit
// points and 3 head shots for three stars.
LevelGoals TestGoals(int) { return {300.0, 90.0, 50, 3}; }

// The defaults keep a win free of side causes: 9 of 10 shots hit, so a case shows a problem just
// through the time, hit points or head shots it passes in. The one star leaves the three-star
// condition unmet unless a test raises it.
BotRunRecord Win(double time, float hitPoints, int headShots, int kills = 6) {
  BotRunRecord run = Record(4, true, "", time, 1);
  run.hitPointsAtEnd = hitPoints;
  run.headShots = headShots;
  run.kills = kills;
  run.shotsFired = 10;
  run.shotsHit = 9;
  return run;
}

BotRunRecord Loss(const std::string& cause) {
  // A timeout lasts the full 300 s that TestGoals allows; other losses end early, at 60 s.
  BotRunRecord run = Record(4, false, cause, cause == "time" ? 300.0 : 60.0);
  // One head shot in two kills keeps these losses from suggesting that heads are out of reach,
  // although one is below the goal of three.
  run.kills = 2;
  run.headShots = 1;
  return run;
}

// Works on its own copy and lowers the hits to 2 of 10. In the case that uses it the three head
// shots meet the goal, so the head-shot cause expected there has to come from something other than
// that count.
BotRunRecord Aimless(BotRunRecord run) {
  run.shotsHit = 2;
  return run;
}

TEST(BotReportTest, BalanceProblemsNameTheirLikelyCause) {
  struct Case {
    const char* name;
    std::vector<BotRunRecord> runs;
    bool problem;
    bool neverWon;
    std::vector<std::string> causes;  // the start of each cause, in order
  };
  BotRunRecord threeStars = Win(80.0, 70.0f, 4);
  threeStars.stars = 3;
  // A level is a problem when none of its runs earned three stars, so a single such run clears it
  // even beside a poor win. Causes are ordered by weight: with two deaths and one timeout, enemy
  // damage comes before the time limit. The values sit close to the goals on purpose, such as 49.9
  // hit points against 50 and 95 s against 90.
  const Case cases[] = {
      {"three stars once is enough", {Win(200.0, 10.0f, 0), threeStars}, false, false, {}},
      {"out of time", {Loss("time"), Loss("time")}, true, true, {"time limit too short"}},
      {"mostly killed",
       {Loss("killed"), Loss("time"), Loss("killed")},
       true,
       true,
       {"enemy damage too high", "time limit too short"}},
      {"stuck", {Loss("stuck")}, true, true, {"the bot got stuck"}},
      {"slow wins",
       {Win(120.0, 80.0f, 5), Win(95.0, 80.0f, 5)},
       true,
       false,
       {"time goal too short"}},
      {"hurt wins",
       {Win(60.0, 20.0f, 5), Win(60.0, 49.9f, 5)},
       true,
       false,
       {"enemy damage too high"}},
      {"no head shots",
       {Win(60.0, 80.0f, 0), Win(60.0, 80.0f, 2)},
       true,
       false,
       {"enemies out of head-shot range"}},
      {"long and aimless",
       {Aimless(Win(200.0, 80.0f, 3)), Aimless(Win(180.0, 80.0f, 3))},
       true,
       false,
       {"time goal too short", "enemies out of head-shot range"}},
      {"losses without a kill say nothing of head shots",
       {[] {
         // Loss sets two kills and one head shot, so both are cleared: without a kill there is
         // nothing to judge head shots by, and the cause must not appear.
         BotRunRecord run = Loss("killed");
         run.kills = 0;
         run.headShots = 0;
         return run;
       }()},
       true,
       true,
       {"enemy damage too high"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<BalanceProblem> problems = FindBalanceProblems(c.runs, TestGoals);
    // The runs in these cases are all on level 4, so there is at most one problem. The assertion
    // also guards the access to problems[0] below.
    ASSERT_EQ(problems.size(), c.problem ? 1u : 0u);
    if (!c.problem) {
      continue;
    }
    EXPECT_EQ(problems[0].level, 4);
    EXPECT_EQ(problems[0].neverWon, c.neverWon);
    ASSERT_EQ(problems[0].causes.size(), c.causes.size());
    for (std::size_t i = 0; i < c.causes.size(); ++i) {
      // rfind with position 0 can match at the start only, so this is a prefix test; the wording
      // after the prefix may change freely.
      EXPECT_EQ(problems[0].causes[i].rfind(c.causes[i], 0), 0u) << problems[0].causes[i];
    }
  }
}

BotRunRecord OnLevel(int level, BotRunRecord run) {
  run.level = level;
  return run;
}

// n runs of a level: wins of them won, threeStars of the wins with three stars, the rest of
// the wins with two, the losses out of time.
std::vector<BotRunRecord> Runs(int level, int n, int wins, int threeStars) {
  std::vector<BotRunRecord> runs;
  for (int i = 0; i < n; ++i) {
    BotRunRecord run = i < wins ? Win(60.0, 80.0f, 4) : Loss("time");
    // threeStars must not exceed wins, or a lost run would be given three stars. Runs(2, 10, 10,
    // 8) makes eight wins with three stars and two wins with two.
    run.stars = i < threeStars ? 3 : (i < wins ? 2 : 0);
    runs.push_back(OnLevel(level, run));
  }
  return runs;
}

TEST(BotReportTest, LevelsOutsideTheCurveAreNamedWithWhatItAsks) {
  struct Case {
    const char* name;
    BotSkill skill;
    std::vector<BotRunRecord> runs;
    std::vector<std::string> misses;  // the start of each, in order
  };
  // Five or ten runs give round rates to hold against the bands: 4 of 5 is 80 %, under the 95 %
  // asked of the novice early on, while 3 of 5 is 60 %, inside 40 % to 70 %. The expert is judged
  // on wins and on three stars separately, so one level can miss twice, with the win rate first.
  const Case cases[] = {
      {"an early level the novice always wins", BotSkill::Novice, Runs(3, 5, 5, 0), {}},
      {"an early level the novice loses",
       BotSkill::Novice,
       Runs(3, 5, 4, 0),
       {"the novice won 80 % of 5 runs; the curve asks at least 95 % on levels 1-5"}},
      {"a middle level has no band for the novice", BotSkill::Novice, Runs(12, 5, 1, 0), {}},
      {"a late level inside the novice's slope", BotSkill::Novice, Runs(25, 5, 3, 0), {}},
      {"a late level too easy for the novice",
       BotSkill::Novice,
       Runs(25, 5, 5, 0),
       {"the novice won 100 % of 5 runs; the curve asks 40 % to 70 % on levels 21-30"}},
      {"a late level too hard for the average player",
       BotSkill::Average,
       Runs(22, 5, 2, 0),
       {"the average player won 40 % of 5 runs; the curve asks 60 % to 90 %"}},
      {"an early expert level short of three stars",
       BotSkill::Expert,
       Runs(2, 10, 10, 8),
       {"the expert earned three stars in 80 % of 10 runs; the curve asks at least 90 % on "
        "levels 1-10"}},
      {"a late expert level where three stars are a given",
       BotSkill::Expert,
       Runs(28, 10, 10, 10),
       {"the expert earned three stars in 100 % of 10 runs; the curve asks 30 % to 70 %"}},
      {"a late expert level lost and starless misses two bands",
       BotSkill::Expert,
       Runs(28, 10, 5, 0),
       {"the expert won 50 % of 10 runs", "the expert earned three stars in 0 % of 10 runs"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<CurveMiss> misses = FindCurveMisses(c.runs, c.skill, TestGoals);
    ASSERT_EQ(misses.size(), c.misses.size());
    for (std::size_t i = 0; i < misses.size(); ++i) {
      EXPECT_EQ(misses[i].level, c.runs.front().level);
      EXPECT_EQ(misses[i].what.rfind(c.misses[i], 0), 0u) << misses[i].what;
      // This shortcut fits the cases above, where a level is too easy exactly when its rate is 100
      // %. A new case that is too easy at a lower rate would need its own expected flag.
      EXPECT_EQ(misses[i].tooEasy, misses[i].what.find("100 %") != std::string::npos);
    }
  }
  // Too hard names why: these losses ran out of time; the starless wins were too slow.
  const std::vector<CurveMiss> late = FindCurveMisses(
      {OnLevel(28, Loss("time")), OnLevel(28, Win(120.0, 80.0f, 4))}, BotSkill::Expert, TestGoals);
  // One win in two runs misses the win band, and no run with three stars misses the star band.
  // Each miss has its own causes: the first comes from the loss, the second from the win that took
  // 120 s against a goal of 90 s.
  ASSERT_EQ(late.size(), 2u);
  EXPECT_EQ(late[0].causes.front().rfind("time limit too short", 0), 0u) << late[0].causes[0];
  EXPECT_EQ(late[1].causes.front().rfind("time goal too short", 0), 0u) << late[1].causes[0];
}

// An objective that a level does not set reads as 0: level 1 has no head-shot goal and level 2 no
// time goal.
TEST(BotReportTest, TheGamesOwnGoalsComeFromItsLevelTable) {
  const LevelGoals first = GameLevelGoals(*ShippedLevels(), 1);  // T and HP >= 60
  EXPECT_DOUBLE_EQ(first.timeLimit, 240.0);
  EXPECT_DOUBLE_EQ(first.timeGoal, 60.0);
  EXPECT_EQ(first.healthGoal, 60);
  EXPECT_EQ(first.headShotGoal, 0);
  const LevelGoals second = GameLevelGoals(*ShippedLevels(), 2);  // no time objective
  EXPECT_DOUBLE_EQ(second.timeGoal, 0.0);
  EXPECT_EQ(second.headShotGoal, 2);
}

TEST(BotReportTest, UpgradeCostsFollowTheCatalogueAndTheEconomy) {
  std::vector<WeaponItem> catalogue(15);
  for (std::size_t i = 0; i < catalogue.size(); ++i) {
    catalogue[i].id = int(i) + 1;
    catalogue[i].displayName = "W" + std::to_string(i + 1);
    catalogue[i].isSniper = i >= 9;
    catalogue[i].cash = 1000 * int(i + 1);
  }
  catalogue[9].damageNum = 1500.0f;
  // The gap is 550, so the third step covers just the last 150, yet it is listed and priced like a
  // full step: the costs rise evenly by 1000.
  catalogue[9].damageNumTotal = 2050.0f;  // two steps of 200 and a part step
  catalogue[11].isSniper = false;         // an assault weapon among the rifles
  catalogue[11].isAssual = true;
  const std::vector<UpgradeCost> costs = NextUpgradeCosts(catalogue);
  // The order is checked as well as the prices. The first rifle, W10, appears through its upgrades
  // and later ones through their purchase price; W12 drops out because it is now an assault
  // weapon, and W15 has no entry either.
  const std::pair<const char*, int> expected[] = {
      {"W10 damage 1", 8450},    {"W10 damage 2", 9450},   {"W10 damage 3", 10450},
      {"W10 fire rate 1", 9950}, {"W10 accuracy 1", 9450}, {"W10 capacity 1", 6950},
      {"buy W11", 11000},        {"buy W13", 13000},       {"buy W14", 14000},
  };
  ASSERT_EQ(costs.size(), std::size(expected));
  for (std::size_t i = 0; i < costs.size(); ++i) {
    EXPECT_EQ(costs[i].name, expected[i].first);
    EXPECT_EQ(costs[i].cash, expected[i].second) << costs[i].name;
  }
}

ReportInput SmallInput() {
  ReportInput input;
  input.goals = TestGoals;
  BotRunRecord best = Win(80.0, 70.0f, 4);
  best.stars = 3;
  best.cashEarned = 2500;
  // Copied after the cash is set, so both wins earn 2500. The upgrade figure in the report test
  // rests on that sum of 5000.
  BotRunRecord other = best;
  other.level = 6;
  other.stars = 1;
  input.levelRuns = {best, Loss("time"), other};
  input.upgrades = {{"rifle damage 1", 5000}};
  return input;
}

TEST(BotReportTest, TheReportPutsBalanceProblemsFirstAndTablesAfter) {
  ReportInput input = SmallInput();
  CampaignRecord campaign;
  campaign.seed = 3;
  campaign.missions = 2;
  campaign.playTime = 150.0;
  campaign.stopReason = "no energy";
  campaign.purchases = {"upgrade 10 damage"};
  campaign.runs = {Loss("killed")};
  input.campaigns = {campaign};
  const std::string md = ReportMarkdown(input, "");
  const std::size_t problems = md.find("## Balance problems");
  const std::size_t levels = md.find("## Levels");
  ASSERT_NE(problems, std::string::npos);
  ASSERT_NE(levels, std::string::npos);
  EXPECT_LT(problems, levels);
  const std::size_t curve = md.find("## Outside the curve");
  ASSERT_NE(curve, std::string::npos);
  EXPECT_LT(problems, curve);
  EXPECT_LT(curve, levels);
  const std::size_t six = md.find("- Level 6: no run earned three stars.");
  // Checks presence as well as order: a missing sentence would give npos, the largest size_t,
  // which is not less than curve.
  EXPECT_LT(six, curve);
  // Three stars once: no balance problem, but the expert won one run of three.
  const std::size_t four = md.find("- Level 4:");
  // find returns the first match, so a position after the curve heading shows that level 4 is not
  // listed among the balance problems.
  EXPECT_GT(four, curve);
  EXPECT_NE(md.find("- Level 4: the expert won 33 % of 3 runs; the curve asks at least 90 % on "
                    "levels 1-30. Likely cause: "),
            std::string::npos)
      << md;
  // Level 4: a win, a timeout and the campaign's death; median of the one win.
  EXPECT_NE(md.find("| 4 | 3 | 33 % | 80.0 s | 300.0 s | 90.0 s | 2 | 0 | 0 | 1 |"),
            std::string::npos)
      << md;
  // Four runs (the campaign's mission too) paid 5000 in all: 1250 a run, four missions.
  EXPECT_NE(md.find("| rifle damage 1 | 5000 | 4 |"), std::string::npos) << md;
  // The row takes the mission count from the record's own field, 2, even though just one run is
  // attached. The 150 s of play are shown as 2.5 minutes, and the purchases are preceded by their
  // number.
  EXPECT_NE(md.find("| 3 | no | 2 | 2.5 min | 0 | 1: upgrade 10 damage | no energy |"),
            std::string::npos)
      << md;
  EXPECT_NE(md.find("](plots/cash.svg)"), std::string::npos);
}

// A file that cannot be opened gives an empty string, so a missing file shows up as a failed
// search in the calling test instead of an exception.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(BotReportTest, WithoutGnuplotTheReportSaysSoAndWritesTheRest) {
  testsupport::TestFolder folder("sniper-report");
  std::ostringstream err;
  // The last argument names the gnuplot program to run, here a path with nothing at it. That is
  // not treated as a failure: the call still returns true and leaves err empty, and the report
  // itself mentions the lack of plots.
  ASSERT_TRUE(
      WriteReportFolder(folder / "out", SmallInput(), err, (folder / "no-gnuplot").string()));
  EXPECT_EQ(err.str(), "");
  const std::string md = ReadFile(folder / "out/report.md");
  EXPECT_NE(md.find("No plots: gnuplot was not found"), std::string::npos) << md;
  EXPECT_EQ(md.find("](plots/"), std::string::npos);
  std::ifstream runs(folder / "out/runs.csv");
  const std::optional<std::vector<RunRow>> rows = ReadRunsCsv(runs);
  ASSERT_TRUE(rows.has_value());
  EXPECT_EQ(rows->size(), 3u);
  // The gnuplot script is written even when it cannot be run.
  EXPECT_TRUE(fs::exists(folder / "out/plots/report.gp"));
  EXPECT_FALSE(fs::exists(folder / "out/campaigns.csv"));  // level runs only
}

// A report folder named relative to the working folder, as `make balance` names it: gnuplot
// runs inside the plots folder, so its log must not be looked for relative to that.
TEST(BotReportTest, GnuplotDrawsThePlotsOfARelativeReportFolder) {
  if (std::system("command -v gnuplot >/dev/null 2>&1") != 0) {
    GTEST_SKIP() << "gnuplot is not installed (scripts/install-deps installs gnuplot-nox)";
  }
  testsupport::TestFolder folder("sniper-report");
  const std::filesystem::path before = std::filesystem::current_path();
  // The working folder belongs to the whole process, so the old one is saved first and put back
  // afterwards.
  std::filesystem::current_path(folder.path());
  std::ostringstream err;
  const bool written = WriteReportFolder("reports/expert", SmallInput(), err);
  // Restored before the assertion, because a failing ASSERT_TRUE returns from the test at once and
  // would leave later tests running in this folder.
  std::filesystem::current_path(before);
  ASSERT_TRUE(written) << err.str();
  const std::string md = ReadFile(folder / "reports/expert/report.md");
  EXPECT_EQ(md.find("No plots"), std::string::npos) << md;
  EXPECT_NE(ReadFile(folder / "reports/expert/plots/time.svg").find("<svg"), std::string::npos);
}

TEST(BotReportTest, GnuplotDrawsThePlotsTheReportLinks) {
  if (std::system("command -v gnuplot >/dev/null 2>&1") != 0) {
    GTEST_SKIP() << "gnuplot is not installed (scripts/install-deps installs gnuplot-nox)";
  }
  testsupport::TestFolder folder("sniper-report");
  std::ostringstream err;
  ReportInput input = SmallInput();
  CampaignRecord campaign;
  campaign.seed = 2;
  // Both missions reuse the win that paid 2500, so the running total in the data file is 2500
  // after the first and 5000 after the second.
  campaign.runs = {input.levelRuns[0], input.levelRuns[0]};
  input.campaigns = {campaign};
  ASSERT_TRUE(WriteReportFolder(folder.path(), input, err));
  const std::string md = ReadFile(folder / "report.md");
  EXPECT_EQ(md.find("No plots"), std::string::npos) << md;
  // The cash through the campaign adds up mission by mission.
  EXPECT_NE(ReadFile(folder / "plots/campaigns.dat").find("\n1 2500.0\n2 5000.0\n"),
            std::string::npos);
  // The campaign cash plot is expected because this input has a campaign. Each plot is checked
  // twice, as a link in the report and as a file with SVG content, so a link to an absent or empty
  // image fails.
  for (const char* plot : {"win-rate-and-stars.svg", "time.svg", "cash.svg", "campaign-cash.svg"}) {
    EXPECT_NE(md.find(std::string("](plots/") + plot + ")"), std::string::npos) << plot;
    EXPECT_NE(ReadFile(folder / "plots" / plot).find("<svg"), std::string::npos) << plot;
  }
}

TEST(BotReportTest, AReportFolderInTheWayOfAFileIsAnError) {
  testsupport::TestFolder folder("sniper-report");
  // The temporary stream closes at the end of this statement, so a regular file already stands at
  // the path when the writer tries to make a folder there.
  std::ofstream(folder / "file") << "x";
  std::ostringstream err;
  EXPECT_FALSE(WriteReportFolder(folder / "file", SmallInput(), err));
  EXPECT_NE(err.str().find("cannot make the report folder"), std::string::npos) << err.str();
}

}  // namespace
}  // namespace app
