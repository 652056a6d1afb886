/*
 * Checks bot batches from the outside, by running the built executable as a child process, and
 * from the inside, by calling RunBotBatch with shell scripts in place of its workers. Many of the
 * tests compare report files byte for byte, across job counts, shards, merges and repeated runs.
 * Others make workers die or print prepared rows, then check the exit status, the messages and the
 * files left behind. Files go into the fixture's temporary folder, which GoogleTest's fresh
 * fixture object gives each test anew.
 */
#include "app/lib/BotBatch.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "app/lib/BotReport.h"
#include "app/lib/Console.h"
#include "app/lib/HeadlessRunner.h"
#include "support/TestFolder.h"

namespace app {
namespace {

namespace fs = std::filesystem;

using apptest::Quote;
using apptest::ReadFile;

// Uses EXPECT because ASSERT cannot be used in a function that returns a value. An unreadable file
// fails the test and gives no rows, so callers check the size before they index.
std::vector<RunRow> ReadRuns(const fs::path& file) {
  std::ifstream in(file);
  std::optional<std::vector<RunRow>> rows = ReadRunsCsv(in);
  EXPECT_TRUE(rows.has_value()) << file;
  return rows.value_or(std::vector<RunRow>{});
}

class BotBatchTest : public testing::Test {
 protected:
  // Runs the built executable with args; its status and standard error.
  std::pair<int, std::string> Sniper(const std::string& args) {
    // args joins the command line as it is, so callers must Quote the paths they put in it.
    const apptest::Outcome o = apptest::RunCaptured(Quote(SNIPER_BINARY) + " " + args, temp.path());
    return {o.status, o.err};
  }

  // A stand-in for the executable that the batch starts as its workers: for the worker whose
  // share is share it runs action (shell), for the others the real executable.
  fs::path FakeWorker(const std::string& share, const std::string& action) {
    // The name is fixed, so a second call within one test replaces the first script.
    fs::path script = temp / "worker.sh";
    // For share 1/2 and action "exit 7" the branch reads *"--bot-worker 1/2"*) exit 7 ;;. An
    // action that does not end the shell falls through to the real executable. exec replaces the
    // shell, so the batch sees that program's own exit status or signal.
    std::ofstream(script) << "#!/bin/sh\ncase \"$*\" in\n  *\"--bot-worker " << share << "\"*) "
                          << action << " ;;\nesac\nexec " << Quote(SNIPER_BINARY) << " \"$@\"\n";
    // A file made by std::ofstream has no execute permission, and the batch has to start this one
    // as a program.
    fs::permissions(script, fs::perms::owner_all);
    return script;
  }

  // Sets no seed, so the runs take the default ones; the worker test below relies on these being
  // 1, 2 and 3.
  HeadlessOptions LevelBatch(int runs, int jobs) {
    HeadlessOptions options;
    options.headless = true;
    options.assetsDir = SNIPER_ASSETS_DIR;
    options.bot.enabled = true;
    options.bot.levels = {1};
    options.bot.runs = runs;
    options.bot.jobs = jobs;
    options.bot.report = temp / "report";
    return options;
  }

  testsupport::TestFolder temp{"sniper-batch"};
};

// Drawing the charts is most of a short batch's report: they are drawn when asked for, and
// otherwise their data and script are there to draw them with.
TEST_F(BotBatchTest, TheChartsAreDrawnOnlyWithPlots) {
  const std::string batch = "--headless --bot --levels 1 --report ";
  for (const bool plots : {false, true}) {
    SCOPED_TRACE(plots ? "--plots" : "no --plots");
    // Each setting gets its own folder, so charts drawn by one cannot be found by the other.
    const fs::path report = temp / (plots ? "drawn" : "data");
    const auto [status, err] = Sniper(batch + Quote(report) + (plots ? " --plots" : ""));
    ASSERT_EQ(status, 0) << err;
    EXPECT_TRUE(fs::exists(report / "plots/levels.dat"));
    EXPECT_TRUE(fs::exists(report / "plots/report.gp"));
    // Comparing with plots tests both directions: the chart must exist with the option and must be
    // absent without it.
    EXPECT_EQ(fs::exists(report / "plots/win-rate-and-stars.svg"), plots);
    const std::string md = ReadFile(report / "report.md");
    EXPECT_EQ(md.find("No plots: they are drawn with --plots; their data and script are in "
                      "plots/.") != std::string::npos,
              !plots)
        << md;
    EXPECT_EQ(md.find("](plots/win-rate-and-stars.svg)") != std::string::npos, plots) << md;
  }
}

TEST_F(BotBatchTest, AnyNumberOfJobsGivesTheSameReport) {
  const std::string batch = "--headless --bot --levels 1 --runs 3 --seed 5 --report ";
  // Gives no --jobs, so the default number is what three jobs are compared with.
  const auto [oneStatus, oneErr] = Sniper(batch + Quote(temp / "one"));
  ASSERT_EQ(oneStatus, 0) << oneErr;
  const auto [threeStatus, threeErr] = Sniper(batch + Quote(temp / "three") + " --jobs 3");
  ASSERT_EQ(threeStatus, 0) << threeErr;
  for (const char* file : {"runs.csv", "report.md", "plots/levels.dat"}) {
    EXPECT_EQ(ReadFile(temp / "one" / file), ReadFile(temp / "three" / file)) << file;
  }
  const std::vector<RunRow> rows = ReadRuns(temp / "one/runs.csv");
  ASSERT_EQ(rows.size(), 3u);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(rows[i].run.level, 1);
    // Rows stand in the order of the seeds 5, 6, 7, not in the order in which the runs finished.
    EXPECT_EQ(rows[i].run.seed, 5u + i);
  }
  // Standard error is no terminal here: a plain line per finished run.
  for (const std::string& err : {oneErr, threeErr}) {
    // An exact count also fails when something besides the progress lines is printed.
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 3) << err;
    // The match stops before the seed, because with three jobs the run that finishes last need not
    // be the one with the last seed.
    EXPECT_NE(err.find("run 3/3: level 1 seed "), std::string::npos) << err;
  }
}

// Every file below folder, by its path inside it, with its bytes.
std::map<std::string, std::string> FilesBelow(const fs::path& folder) {
  // A sorted map makes two folders comparable whatever order the directory iterator takes.
  // Comparing maps catches missing and extra files as well as changed bytes; empty folders do not
  // show.
  std::map<std::string, std::string> files;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
    if (entry.is_regular_file()) {
      files[fs::relative(entry.path(), folder).string()] = ReadFile(entry.path());
    }
  }
  return files;
}

struct ShardCase {
  const char* name;
  const char* batch;  // more runs than shards, and fewer, so that a slice can be empty
  const char* extra;  // options each shard adds
  bool plots;         // the charts drawn, by the whole batch and by the merge
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case by name instead
// of dumping its bytes.
void PrintTo(const ShardCase& c, std::ostream* out) { *out << c.name; }

class ShardedBatch : public BotBatchTest, public testing::WithParamInterface<ShardCase> {};

TEST_P(ShardedBatch, FourShardsMergedInAnyOrderGiveTheWholeBatchsFiles) {
  const ShardCase& c = GetParam();
  const std::string plots = c.plots ? " --plots" : "";
  const std::string batch = std::string("--headless --bot ") + c.batch + plots + " --report ";
  const auto [wholeStatus, wholeErr] = Sniper(batch + Quote(temp / "whole"));
  ASSERT_EQ(wholeStatus, 0) << wholeErr;
  std::string folders;
  // The folders reach the merge in this shuffled order, so it has to restore the batch's order
  // itself. With three campaigns over four shards at least one shard has nothing to play, and it
  // must still succeed and write its shard file.
  for (int i : {3, 1, 4, 2}) {
    const fs::path shard = temp / ("shard" + std::to_string(i));
    const auto [status, err] =
        Sniper(batch + Quote(shard) + " --shard " + std::to_string(i) + "/4 " + c.extra);
    ASSERT_EQ(status, 0) << err;
    EXPECT_TRUE(fs::exists(shard / kShardFile));
    folders += " " + Quote(shard);
  }
  const auto [status, err] =
      Sniper("--merge-report" + folders + plots + " --report " + Quote(temp / "merged"));
  ASSERT_EQ(status, 0) << err;
  const std::map<std::string, std::string> whole = FilesBelow(temp / "whole");
  EXPECT_EQ(whole.count("plots/win-rate-and-stars.svg"), c.plots ? 1u : 0u);
  // The merged folder must hold the same set of files as the whole batch, so a shard file carried
  // over into it would fail here too.
  EXPECT_EQ(FilesBelow(temp / "merged"), whole);
}

// The last argument names each case in the test's full name; GoogleTest accepts only letters,
// digits and underscores there, and the names must differ.
INSTANTIATE_TEST_SUITE_P(
    BotBatchTest, ShardedBatch,
    testing::Values(ShardCase{"LevelRuns", "--levels 1,3 --runs 3 --seed 4 --bot-damage-steps 1",
                              "--jobs 2", false},
                    ShardCase{"Campaigns", "--campaign --campaign-to 2 --runs 3 --seed 2", "",
                              true}),
    [](const testing::TestParamInfo<ShardCase>& info) { return info.param.name; });

TEST_F(BotBatchTest, AMergeTakesEachSliceOfOneBatchOnce) {
  const std::string level = "--headless --bot --levels 1 --runs 2 --report ";
  for (const char* shard : {"1/2", "2/2"}) {
    // The first character of the shard is its number, so 1/2 goes to a1 and 2/2 to a2.
    const fs::path folder = temp / ("a" + std::string(1, shard[0]));
    ASSERT_EQ(Sniper(level + Quote(folder) + " --shard " + shard).first, 0);
  }
  // Differs from a2 by its seed. Together a1 and b2 cover both slices, so the merge can refuse
  // them only by noticing that they come from different batches.
  ASSERT_EQ(Sniper(level + Quote(temp / "b2") + " --seed 9 --shard 2/2").first, 0);
  ASSERT_EQ(Sniper(level + Quote(temp / "whole")).first, 0);
  const std::pair<std::string, std::string> cases[] = {
      {"a1", "shard 2/2 is missing from the folders to merge"},
      {"a1 a1", "holds shard 1/2, as"},
      {"a1 b2", "holds a shard of another batch than"},
      {"a1 whole", "has no shard.txt: it is no shard's report"},
  };
  for (const auto& [names, message] : cases) {
    SCOPED_TRACE(names);
    std::string folders;
    std::istringstream words(names);
    for (std::string name; words >> name;) {
      folders += " " + Quote(temp / name);
    }
    const auto [status, err] =
        Sniper("--merge-report" + folders + " --report " + Quote(temp / "merged"));
    EXPECT_EQ(status, 2);
    EXPECT_NE(err.find(message), std::string::npos) << err;
    // A refused merge must leave no folder behind. This also means each later case starts without
    // one, though all share the name.
    EXPECT_FALSE(fs::exists(temp / "merged"));
  }
}

// Level runs from a given save play on copies of it: the file itself is left as it was,
// whatever the runs change.
TEST_F(BotBatchTest, AFreshRunFromASaveStartsWithItsValues) {
  HeadlessOptions options;
  options.headless = true;
  options.assetsDir = SNIPER_ASSETS_DIR;
  options.dataDir = temp / "data";
  {
    // The inner block destroys the writer before its settings.db is used as the source of the
    // copy.
    HeadlessRunner writer(options);
    ASSERT_EQ(writer.GetConsole().Execute("store set int Money 250").text, "ok");
    writer.GetConsole().AdvanceFrames(1);
  }
  // With the data folder cleared, the 250 read below can only have come through freshFrom.
  options.dataDir.clear();
  options.fresh = true;
  options.freshFrom = temp / "data/settings.db";
  HeadlessRunner copy(options);
  EXPECT_EQ(copy.GetConsole().Execute("store get Money").text, "250");
  EXPECT_NE(copy.DataFolder(), temp / "data");
}

TEST_F(BotBatchTest, LevelRunsFromASavePlayOnCopiesOfIt) {
  const fs::path data = temp / "data";
  const auto [madeStatus, madeErr] =
      Sniper("--headless --data-dir " + Quote(data) + " --script " +
             Quote(std::string(SNIPER_SOURCE_DIR) + "/examples/new-player.txt"));
  ASSERT_EQ(madeStatus, 0) << madeErr;
  const fs::path save = data / "settings.db";
  const std::string before = ReadFile(save);
  // Two empty strings would compare equal below and prove nothing about the save.
  ASSERT_FALSE(before.empty());
  const auto [status, err] = Sniper("--headless --bot --levels 1 --runs 2 --jobs 2 --bot-save " +
                                    Quote(save) + " --report " + Quote(temp / "saved"));
  ASSERT_EQ(status, 0) << err;
  EXPECT_EQ(ReadFile(save), before);
  const std::vector<RunRow> rows = ReadRuns(temp / "saved/runs.csv");
  ASSERT_EQ(rows.size(), 2u);
  for (const RunRow& row : rows) {
    // The runs may be lost, but not by the bot getting stuck.
    EXPECT_NE(row.run.causeOfLoss, "stuck") << row.run.seed;
  }
}

TEST_F(BotBatchTest, AShortCampaignPlaysTheSameEveryTimeWithSaneFigures) {
  const std::string batch = "--headless --bot --campaign --campaign-to 3 --seed 11 --report ";
  // The same command with the same seed runs twice, differing only in the report folder, so any
  // difference between the files is chance in the play.
  for (const char* name : {"first", "second"}) {
    const auto [status, err] = Sniper(batch + Quote(temp / name));
    ASSERT_EQ(status, 0) << err;
  }
  for (const char* file : {"runs.csv", "campaigns.csv"}) {
    EXPECT_EQ(ReadFile(temp / "first" / file), ReadFile(temp / "second" / file)) << file;
  }
  std::ifstream campaignsFile(temp / "first/campaigns.csv");
  const std::optional<std::vector<CampaignRecord>> campaigns = ReadCampaignsCsv(campaignsFile);
  ASSERT_TRUE(campaigns.has_value());
  ASSERT_EQ(campaigns->size(), 1u);
  const CampaignRecord& campaign = campaigns->front();
  EXPECT_TRUE(campaign.finished) << campaign.stopReason;
  EXPECT_EQ(campaign.highestLevelWon, 3);
  const std::vector<RunRow> rows = ReadRuns(temp / "first/runs.csv");
  // missions counts lost attempts as well as wins, one row each. Winning levels 1 to 3 takes at
  // least three.
  ASSERT_EQ(static_cast<int>(rows.size()), campaign.missions);
  ASSERT_GE(rows.size(), 3u);
  double playTime = 0.0;
  int nextLevel = 1;
  for (const RunRow& row : rows) {
    const BotRunRecord& run = row.run;
    SCOPED_TRACE("mission " + std::to_string(row.mission) + " level " + std::to_string(run.level));
    // Levels come in order: a loss plays the same level again.
    EXPECT_EQ(run.level, nextLevel);
    // A campaign that wins 1, loses 2, then wins 2 and 3 gives the levels 1, 2, 2, 3 and leaves
    // nextLevel at 4.
    nextLevel = run.won ? run.level + 1 : run.level;
    EXPECT_GT(run.timeTaken, 0.0);
    EXPECT_LE(run.timeTaken, run.timeLimit);
    EXPECT_GE(run.shotsFired, run.shotsHit);
    EXPECT_GE(run.kills, run.headShots);
    EXPECT_GE(run.hitPointsAtEnd, 0.0f);
    EXPECT_LE(run.hitPointsAtEnd, 100.0f);
    if (run.won) {
      EXPECT_GE(run.stars, 1);
      EXPECT_LE(run.stars, 3);
      EXPECT_GT(run.cashEarned, 0);
      EXPECT_GT(run.kills, 0);
    } else {
      EXPECT_EQ(run.stars, 0);
      EXPECT_FALSE(run.causeOfLoss.empty());
    }
    playTime += run.timeTaken;
  }
  // The missions' sum is a lower bound: the campaign's own figure may be larger, but must not fall
  // short of it.
  EXPECT_GE(campaign.playTime, playTime);
}

TEST_F(BotBatchTest, AWorkerThatDiesIsNamedWithTheRunsItLost) {
  // Three runs on two workers: the first plays seeds 1 and 3, the second seed 2.
  const std::string seedOne = "R 0 " + FormatRunRow({[] {
                                                       BotRunRecord run;
                                                       run.level = 1;
                                                       run.seed = 1;
                                                       run.causeOfLoss = "time";
                                                       return run;
                                                     }(),
                                                     0, 0});
  // share counts workers from 0 and message counts them from 1, so share 1/2 is reported as worker
  // 2 of 2. delivered lists the seeds that must still reach runs.csv.
  struct Case {
    const char* share;
    std::string action;
    std::string message;
    std::vector<std::uint64_t> delivered;
  };
  // The first three cases lose seed 2 by a status, a signal and an unreadable line; the third
  // shows that status 0 does not excuse missing results. In the last, worker 1 hands in seed 1
  // before it exits, so only seed 3 is lost.
  const Case cases[] = {
      {"1/2",
       "exit 7",
       "worker 2 of 2 exited with status 7; runs not delivered: level 1 seed 2",
       {1, 3}},
      {"1/2",
       "kill -9 $$",
       "worker 2 of 2 was killed by signal 9; runs not delivered: level 1 seed 2",
       {1, 3}},
      {"1/2",
       "echo nonsense; exit 0",
       "worker 2 of 2 exited with status 0, after a line that is no result; runs not "
       "delivered: level 1 seed 2",
       {1, 3}},
      {"0/2",
       "echo '" + seedOne + "'; exit 3",
       "worker 1 of 2 exited with status 3; runs not delivered: level 1 seed 3",
       {1, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.action);
    // Rows left by the case before could otherwise pass for this one's.
    fs::remove_all(temp / "report");
    BatchSetup setup;
    setup.executable = FakeWorker(c.share, c.action);
    std::ostringstream out;
    std::ostringstream err;
    EXPECT_EQ(RunBotBatch(LevelBatch(3, 2), setup, out, err), 1);
    // The newline right after the message pins the end of the list, so a further run wrongly named
    // as lost would fail the match.
    EXPECT_NE(err.str().find("sniper: " + c.message + "\n"), std::string::npos) << err.str();
    // What was delivered is written, in the batch's order, and the report names the loss.
    std::vector<std::uint64_t> seeds;
    for (const RunRow& row : ReadRuns(temp / "report/runs.csv")) {
      seeds.push_back(row.run.seed);
    }
    EXPECT_EQ(seeds, c.delivered);
    const std::string md = ReadFile(temp / "report/report.md");
    EXPECT_NE(md.find("## Runs lost"), std::string::npos);
    EXPECT_NE(md.find("- " + c.message), std::string::npos) << md;
  }
}

TEST_F(BotBatchTest, CampaignsFromWorkersKeepTheirMissionsAndTheirOrder) {
  // Rows are built with the same formatter that runs.csv lines are read back from in spirit of
  // RunRow: run, campaign, mission. The campaign is identified by its seed, and its missions count
  // from 1.
  const auto mission = [](std::uint64_t campaign, int number, int level, bool won) {
    BotRunRecord run;
    run.level = level;
    run.seed = campaign;
    run.won = won;
    run.causeOfLoss = won ? "" : "killed";
    return FormatRunRow({run, campaign, number});
  };
  const auto ending = [](std::uint64_t seed, int missions) {
    CampaignRecord campaign;
    campaign.seed = seed;
    campaign.missions = missions;
    campaign.stopReason = "test";
    campaign.purchases = {"upgrade 10 damage"};
    return FormatCampaignRow(campaign);
  };
  // The second campaign's worker answers for place 1, the first's for place 0; neither plays.
  const fs::path script = temp / "campaigns.sh";
  // printf puts each quoted argument on its own line: M lines carry missions and the C line closes
  // the campaign, each with the campaign's place counted from 0. The rows sit in single quotes, so
  // they must not contain one. The last branch catches every other call, so the real executable is
  // never started.
  std::ofstream(script) << "#!/bin/sh\ncase \"$*\" in\n"
                        << "  *\"--bot-worker 1/2\"*) printf '%s\\n' 'M 1 "
                        << mission(2, 1, 1, false) << "' 'M 1 " << mission(2, 2, 1, true)
                        << "' 'C 1 " << ending(2, 2) << "' ;;\n"
                        << "  *) printf '%s\\n' 'M 0 " << mission(1, 1, 1, true) << "' 'C 0 "
                        << ending(1, 1) << "' ;;\nesac\n";
  fs::permissions(script, fs::perms::owner_all);
  HeadlessOptions options = LevelBatch(2, 2);
  // LevelBatch fills in level 1, which has to go before the options can describe a campaign batch.
  options.bot.levels.clear();
  options.bot.campaign = true;
  BatchSetup setup;
  setup.executable = script;
  std::ostringstream out;
  std::ostringstream err;
  ASSERT_EQ(RunBotBatch(options, setup, out, err), 0) << err.str();

  std::ifstream campaignsFile(temp / "report/campaigns.csv");
  const std::optional<std::vector<CampaignRecord>> campaigns = ReadCampaignsCsv(campaignsFile);
  ASSERT_TRUE(campaigns.has_value());
  ASSERT_EQ(campaigns->size(), 2u);
  EXPECT_EQ((*campaigns)[0].seed, 1u);
  EXPECT_EQ((*campaigns)[1].seed, 2u);
  // The purchase holds spaces, so it also shows that such text survives the worker's line and the
  // CSV file.
  EXPECT_EQ((*campaigns)[1].purchases, std::vector<std::string>{"upgrade 10 damage"});
  const std::vector<RunRow> rows = ReadRuns(temp / "report/runs.csv");
  ASSERT_EQ(rows.size(), 3u);
  // Campaign and mission of each row: the one mission of campaign 1, then both of campaign 2,
  // whichever worker answered first.
  const std::pair<std::uint64_t, int> places[] = {{1, 1}, {2, 1}, {2, 2}};
  for (std::size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(rows[i].campaign, places[i].first) << i;
    EXPECT_EQ(rows[i].mission, places[i].second) << i;
  }
  EXPECT_NE(ReadFile(temp / "report/report.md").find("## Campaigns"), std::string::npos);
  const std::string progress = err.str();  // a line per campaign
  // Three missions were delivered but two lines are expected, since progress counts campaigns
  // here.
  EXPECT_EQ(std::count(progress.begin(), progress.end(), '\n'), 2) << progress;
}

TEST_F(BotBatchTest, AReportFolderThatCannotBeMadeStopsTheBatchFirst) {
  // A plain file takes the name the report folder needs. The temporary stream closes at the end of
  // the statement, so the file is in place before the batch starts.
  std::ofstream(temp / "report") << "a file";
  std::ostringstream out;
  std::ostringstream err;
  // Status 2 means the batch was refused, as for a refused merge; a batch that ran but lost runs
  // gives 1.
  EXPECT_EQ(RunBotBatch(LevelBatch(1, 1), BatchSetup{}, out, err), 2);
  EXPECT_NE(err.str().find("cannot make the report folder"), std::string::npos) << err.str();
}

}  // namespace
}  // namespace app
