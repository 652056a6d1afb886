/*
 * Checks how a command line becomes the options of a bot run, and how such options become the list
 * of runs in a batch. Most tests pass a line through one helper, which builds the argument array,
 * calls the parser and keeps the options, the status and the error text together. An accepted line
 * gives options, while a refused one gives none, status 2 and a single line of error. The planning
 * test at the end skips the parser and fills in the options by hand. No mission is played here.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "app/lib/BotBatch.h"
#include "app/lib/HeadlessRunner.h"
#include "platform/store/SettingsStore.h"
#include "support/TestFolder.h"

namespace app {
namespace {

// The command line split on spaces, after the program's name and the source tree's assets
// (the bot's levels are checked against the campaign they hold).
struct Parsed {
  // Empty when the program is not to go on, which is so for a refused line and for a request for
  // help; the status tells the two apart.
  std::optional<HeadlessOptions> options;
  // Starts at a value that no test expects, so a parser that leaves the status alone is caught.
  int status = -1;
  std::string err;
};

// Words are split on white space only and quotes mean nothing, so a path with a space in it cannot
// be passed through here. What the parser prints to the normal output is dropped.
Parsed Parse(const std::string& line) {
  std::vector<std::string> words = {"sniper", "--assets-dir", SNIPER_ASSETS_DIR};
  std::istringstream in(line);
  for (std::string word; in >> word;) {
    words.push_back(word);
  }
  // These pointers lead into the strings of words, so they are taken only once that vector is
  // complete: a later push_back could move the strings and leave them dangling.
  std::vector<const char*> argv;
  argv.reserve(words.size());
  for (const std::string& word : words) {
    argv.push_back(word.c_str());
  }
  std::ostringstream out;
  std::ostringstream err;
  Parsed parsed;
  parsed.options =
      HeadlessRunner::ParseOptions(int(argv.size()), argv.data(), out, err, parsed.status);
  parsed.err = err.str();
  return parsed;
}

// Read as binary so that files can be compared byte for byte. A file that cannot be opened reads
// as an empty string.
std::string ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Both ends are included, so 9 to 11 gives three levels, and a last below the first gives none.
std::vector<int> Range(int first, int last) {
  std::vector<int> levels;
  for (int level = first; level <= last; ++level) {
    levels.push_back(level);
  }
  return levels;
}

// A command line and the settings it must lead to. Settings the line does not name are spelled out
// as well, which pins the defaults: one run, expert, one job, seed 1.
struct GoodCase {
  const char* line;
  std::vector<int> levels;
  int runs;
  BotSkill skill;
  bool campaign;
  int jobs;
  std::uint64_t seed;
};

TEST(BotOptionsTest, GoodCommandLinesGiveTheirBatch) {
  // Levels keep the order they were written in: 9,1-3 becomes 9, 1, 2, 3 and is not sorted.
  const GoodCase cases[] = {
      {"--headless --bot --levels 1-30 --report r", Range(1, 30), 1, BotSkill::Expert, false, 1, 1},
      {"--headless --bot --levels 3 --runs 5 --bot-skill novice --seed 7 --report r",
       {3},
       5,
       BotSkill::Novice,
       false,
       1,
       7},
      {"--headless --bot --levels 1,4,7 --jobs 3 --bot-skill average --report r",
       {1, 4, 7},
       1,
       BotSkill::Average,
       false,
       3,
       1},
      {"--headless --bot --levels 9,1-3 --report r",
       {9, 1, 2, 3},
       1,
       BotSkill::Expert,
       false,
       1,
       1},
      {"--headless --bot --campaign --runs 4 --jobs 2 --report r",
       {},
       4,
       BotSkill::Expert,
       true,
       2,
       1},
      // The window shows the bot; the batch's own options are not needed there.
      {"--bot --levels 3", {3}, 1, BotSkill::Expert, false, 1, 1},
  };
  for (const GoodCase& c : cases) {
    SCOPED_TRACE(c.line);
    const Parsed parsed = Parse(c.line);
    ASSERT_TRUE(parsed.options.has_value()) << parsed.err;
    EXPECT_EQ(parsed.status, 0);
    const BotOptions& bot = parsed.options->bot;
    EXPECT_TRUE(bot.enabled);
    EXPECT_EQ(bot.levels, c.levels);
    EXPECT_EQ(bot.runs, c.runs);
    EXPECT_EQ(bot.skill, c.skill);
    EXPECT_EQ(bot.campaign, c.campaign);
    EXPECT_EQ(bot.jobs, c.jobs);
    EXPECT_EQ(parsed.options->seed, c.seed);
    EXPECT_FALSE(bot.IsWorker());
    // The last level of a campaign is 30 unless the line says otherwise, and the option holds that
    // value even when no campaign is asked for.
    EXPECT_EQ(bot.campaignTo, 30);
  }
  const Parsed shortCampaign = Parse("--headless --bot --campaign --campaign-to 4 --report r");
  ASSERT_TRUE(shortCampaign.options.has_value()) << shortCampaign.err;
  EXPECT_EQ(shortCampaign.options->bot.campaignTo, 4);
  // The share used when the line has no --ad-fill.
  EXPECT_EQ(shortCampaign.options->bot.adFill, 0.8);
  // Zero is the lower end of the range and a real choice, so it must not be mistaken for an option
  // left out and turned back into 0.8.
  const Parsed noAds = Parse("--headless --bot --campaign --ad-fill 0 --report r");
  ASSERT_TRUE(noAds.options.has_value()) << noAds.err;
  EXPECT_EQ(noAds.options->bot.adFill, 0.0);
}

TEST(BotOptionsTest, HelpListsTheBotsOptionsButNotTheWorkers) {
  const char* argv[] = {"sniper", "--help"};
  std::ostringstream out;
  std::ostringstream err;
  int status = -1;
  // Help gives no options, as there is nothing to run, but the status is 0 because nothing went
  // wrong.
  EXPECT_FALSE(HeadlessRunner::ParseOptions(2, argv, out, err, status).has_value());
  EXPECT_EQ(status, 0);
  // The space after --bot matters: without it --bot-skill would match and hide a missing --bot.
  for (const char* option :
       {"--bot ", "--levels", "--runs", "--bot-skill", "--report", "--campaign", "--jobs"}) {
    EXPECT_NE(out.str().find(option), std::string::npos) << option;
  }
  EXPECT_EQ(out.str().find("--bot-worker"), std::string::npos);
}

TEST(BotOptionsTest, TheHiddenWorkerOptionGivesTheShare) {
  // Workers count from 0, so 1/3 is the second of three shares. A worker's line is accepted
  // without --report, which other headless batches must have.
  const Parsed parsed = Parse("--headless --bot --levels 2 --bot-worker 1/3");
  ASSERT_TRUE(parsed.options.has_value()) << parsed.err;
  EXPECT_TRUE(parsed.options->bot.IsWorker());
  EXPECT_EQ(parsed.options->bot.workerIndex, 1);
  EXPECT_EQ(parsed.options->bot.workerCount, 3);
}

TEST(BotOptionsTest, BadCommandLinesAreRefusedOnOneLine) {
  // A file that is there in the source tree, given where --report wants a folder.
  const std::string notAFolder = std::string(SNIPER_SOURCE_DIR) + "/CMakeLists.txt";
  // Each line is paired with a piece of the message it must cause, sometimes the full wording and
  // sometimes just the option to blame. Shares count differently in the two options that take
  // them: --bot-worker runs from 0, so 3/3 is out of range, while --shard runs from 1, so 0/4 is
  // refused.
  const std::pair<std::string, const char*> cases[] = {
      {"--headless --bot --levels 0 --report r", "levels are 1 to 30, got 0"},
      {"--headless --bot --levels 2-31 --report r", "levels are 1 to 30, got 31"},
      {"--headless --bot --levels 5-3 --report r", "a range of levels runs upwards, got 5-3"},
      {"--headless --bot --levels 1-3,2 --report r", "level 2 is named twice"},
      {"--headless --bot --levels 1, --report r", "expected levels as 1-30, 3 or 1,4,7"},
      {"--headless --bot --levels x --report r", "expected levels as 1-30, 3 or 1,4,7"},
      {"--headless --bot --levels 3 --runs 0 --report r", "--runs"},
      {"--headless --bot --levels 3 --jobs 0 --report r", "--jobs"},
      {"--headless --bot --levels 3 --bot-skill god --report r", "--bot-skill"},
      {"--headless --levels 3 --report r", "--bot"},
      {"--headless --runs 2", "--bot"},
      {"--headless --bot --report r", "needs --levels LIST or --campaign"},
      {"--headless --bot --levels 3", "needs --report DIR"},
      {"--headless --bot --campaign --levels 3 --report r", "--levels"},
      {"--headless --bot --levels 3 --script - --report r",
       "plays on saves of its own, without --script, --data-dir or --fresh"},
      {"--headless --bot --levels 3 --data-dir d --report r",
       "plays on saves of its own, without --script, --data-dir or --fresh"},
      // Every run of a batch starts on a save of its own already.
      {"--headless --bot --levels 1 --fresh --report r",
       "plays on saves of its own, without --script, --data-dir or --fresh"},
      {"--headless --bot --levels 3 --report " + notAFolder, "is not a folder"},
      {"--bot --levels 3 --jobs 2", "are for --bot --headless batches"},
      {"--bot --campaign", "are for --bot --headless batches"},
      {"--headless --bot --levels 3 --bot-save /no/such/save.db --report r", "--bot-save"},
      {"--headless --bot --levels 3 --campaign-to 5 --report r", "--campaign"},
      {"--headless --bot --campaign --campaign-to 31 --report r", "--campaign-to"},
      {"--headless --bot --levels 3 --ad-fill 0.5 --report r", "--campaign"},
      {"--headless --bot --campaign --ad-fill 1.5 --report r", "--ad-fill"},
      // A range check alone let these through: NaN compares false both ways.
      {"--headless --bot --campaign --ad-fill nan --report r",
       "--ad-fill: expected a share from 0 to 1, got nan"},
      {"--headless --bot --campaign --ad-fill -nan --report r", "--ad-fill"},
      {"--headless --bot --campaign --ad-fill inf --report r", "--ad-fill"},
      {"--headless --bot --campaign --ad-fill -inf --report r", "--ad-fill"},
      {"--headless --bot --campaign --ad-fill 1e999 --report r", "--ad-fill"},
      {"--headless --bot --levels 3 --fps inf --report r", "--fps"},
      {"--headless --bot --levels 3 --runs nan --report r", "--runs"},
      {"--headless --bot --levels 3 --jobs inf --report r", "--jobs"},
      {"--headless --bot --campaign --campaign-to nan --report r", "--campaign-to"},
      {"--headless --bot --levels 3 --seed inf --report r", "--seed"},
      {"--headless --bot --campaign --campaign-to 0 --report r", "--campaign-to"},
      {"--headless --bot --levels 3 --bot-worker 3/3", "expected I/K"},
      // CLI11 leaves a hidden option's name out of its messages.
      {"--headless --bot --levels 3 --bot-worker x",
       "sniper: --bot-worker: expected I/K with 0 <= I < K, got x"},
      {"--headless --bot-worker 0/2", "sniper: --bot-worker requires --bot"},
      {"--headless --bot --levels 3 --bot-worker", "sniper: --bot-worker: "},
      {"--bot --levels 3 --bot-worker 0/2", "--headless"},
      {"--headless --bot --levels 3 --bot-worker 0/2 --jobs 2", "without --report or --jobs"},
      {"--headless --bot --levels 3 --shard 0/4 --report r", "expected I/N with 1 <= I <= N"},
      {"--headless --bot --levels 3 --shard 5/4 --report r", "expected I/N with 1 <= I <= N"},
      {"--headless --bot --levels 3 --shard 2 --report r", "expected I/N with 1 <= I <= N"},
      {"--bot --levels 3 --shard 1/2", "--headless"},
      {"--merge-report a b", "--merge-report needs --report DIR"},
      {"--merge-report a --bot --levels 3 --report r", "--bot"},
      {"--report r", "--report needs --bot or --merge-report"},
      {"--headless --bot --campaign --bot-damage-steps 2 --report r", "--levels"},
      {"--headless --bot --levels 3 --bot-damage-steps -1 --report r", "--bot-damage-steps"},
  };
  for (const auto& [line, message] : cases) {
    SCOPED_TRACE(line);
    const Parsed parsed = Parse(line);
    EXPECT_FALSE(parsed.options.has_value());
    EXPECT_EQ(parsed.status, 2);
    EXPECT_NE(parsed.err.find(message), std::string::npos) << parsed.err;
    // Exactly one line break means the message fills one line, with no usage text after it.
    EXPECT_EQ(std::count(parsed.err.begin(), parsed.err.end(), '\n'), 1) << parsed.err;
  }
}

// In the window the bot plays on the player's save; --fresh keeps that save out of it.
TEST(BotOptionsTest, TheWindowsBotMayPlayOnAFreshSave) {
  // There is no --headless here, so this is the window's bot; the same --fresh in a headless batch
  // is refused by the test above.
  const Parsed parsed = Parse("--bot --levels 3 --fresh");
  ASSERT_TRUE(parsed.options.has_value()) << parsed.err;
  EXPECT_TRUE(parsed.options->fresh);
}

// --bot-save names a save a batch starts from: anything the store would set aside or start
// afresh from is refused at once, in one line naming the option and the file, with status 2.
TEST(BotOptionsTest, ABotSaveThatIsNoReadableSaveIsRefused) {
  testsupport::TestFolder folder{"sniper-bot-save"};
  const std::filesystem::path good = folder / "good";
  std::filesystem::create_directory(good);
  {
    // The block ends the store's life before its file is read and compared further down.
    platform::SettingsStore::OpenResult made = platform::SettingsStore::Open(good);
    ASSERT_TRUE(made.store);
    made.store->SetInt("Cash", 40);
    // Committed at once, so the value is in the file and does not wait for a later write.
    ASSERT_TRUE(made.store->CommitNow());
  }
  // Longer than the header of an SQLite database but with none of its content. The stream is a
  // temporary, so the file is written and closed by the end of the statement.
  std::ofstream(folder / "garbage.db") << std::string(5000, 'x');
  // Opening the stream is enough to create the file; nothing is ever written to it.
  const std::ofstream empty(folder / "empty.db");
  // Opening a pipe for reading waits until someone opens it for writing, and nobody does here. The
  // file's type has to be looked at before it is opened, or the test would hang.
  ASSERT_EQ(::mkfifo((folder / "pipe.db").c_str(), 0600), 0);
  std::filesystem::create_directory(folder / "folder.db");
  {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((folder / "foreign.db").c_str(), &db), SQLITE_OK);
    // A sound SQLite database that holds a table but not a save, so being able to open it is not
    // enough for it to be accepted.
    ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE people(name TEXT)", nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
  }
  // The first two messages stop at the opening bracket, which leaves the reason that follows it
  // free to change.
  const std::pair<const char*, std::string> cases[] = {
      {"garbage.db", "garbage.db is not a save the game can read ("},
      {"foreign.db", "foreign.db is not a save the game can read ("},
      {"empty.db", "empty.db is empty, not a save"},
      {"pipe.db", "pipe.db is not a file"},
      {"folder.db", "folder.db is not a file"},
      {"missing.db", "missing.db does not exist"},
  };
  for (const auto& [name, message] : cases) {
    SCOPED_TRACE(name);
    const std::string file = (folder / name).string();
    const Parsed parsed = Parse("--headless --bot --levels 3 --report r --bot-save " + file);
    EXPECT_FALSE(parsed.options.has_value());
    EXPECT_EQ(parsed.status, 2);
    // Searching backwards from position 0 can only match at the very start, so the error has to
    // begin with this text. Joining the folder to the message puts the full path of the file in
    // front of the words, as in folder/empty.db is empty, not a save.
    EXPECT_EQ(parsed.err.rfind("sniper: --bot-save: " + (folder / message).string(), 0), 0u)
        << parsed.err;
    EXPECT_EQ(std::count(parsed.err.begin(), parsed.err.end(), '\n'), 1) << parsed.err;
  }
  // Trying a file changes nothing of it.
  EXPECT_EQ(ReadAll(folder / "garbage.db"), std::string(5000, 'x'));
  const std::filesystem::path save = good / platform::SettingsStore::kFileName;
  // The bytes are taken before the save is tried and compared again afterwards: checking a good
  // save must not change it, not even by opening it as a store would.
  const std::string before = ReadAll(save);
  const Parsed parsed = Parse("--headless --bot --levels 3 --report r --bot-save " + save.string());
  ASSERT_TRUE(parsed.options.has_value()) << parsed.err;
  EXPECT_EQ(parsed.options->bot.save, save);
  EXPECT_EQ(ReadAll(save), before);
  // A sound save, but campaigns start from a fresh install.
  const Parsed campaign =
      Parse("--headless --bot --campaign --report r --bot-save " + save.string());
  EXPECT_FALSE(campaign.options.has_value());
  EXPECT_NE(campaign.err.find("--levels"), std::string::npos) << campaign.err;
}

// Levels come in the order given and each starts again from the first seed: levels 4 and 2 with
// two runs from seed 10 give 4 on 10 and 11, then 2 on 10 and 11. Every level thus meets the same
// seeds.
TEST(BotOptionsTest, ABatchIsPlannedLevelByLevelOnSeedsFromTheFirst) {
  HeadlessOptions options;
  options.seed = 10;
  options.bot.levels = {4, 2};
  options.bot.runs = 2;
  const std::vector<BatchItem> plan = PlanBatch(options);
  ASSERT_EQ(plan.size(), 4u);
  const std::pair<int, std::uint64_t> expected[] = {{4, 10}, {4, 11}, {2, 10}, {2, 11}};
  for (std::size_t i = 0; i < plan.size(); ++i) {
    EXPECT_EQ(plan[i].level, expected[i].first) << i;
    EXPECT_EQ(plan[i].seed, expected[i].second) << i;
  }
  // The two levels are still set from above, yet the plan has three items and not six: for
  // campaigns only the number of runs counts.
  options.bot.campaign = true;
  options.bot.runs = 3;
  // The largest seed there is, so the next one overflows. Unsigned arithmetic wraps round, which
  // makes the three seeds the maximum, 0 and 1.
  options.seed = UINT64_MAX;
  const std::vector<BatchItem> campaigns = PlanBatch(options);
  ASSERT_EQ(campaigns.size(), 3u);
  // A campaign is not tied to one level, so its items carry 0, which is outside the valid 1 to 30.
  EXPECT_EQ(campaigns[0].level, 0);
  EXPECT_EQ(campaigns[1].seed, 0u);  // the seeds wrap
  EXPECT_EQ(campaigns[2].seed, 1u);
}

}  // namespace
}  // namespace app
