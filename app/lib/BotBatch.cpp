/*
 * Plays a batch of bot runs, in this process or spread over worker processes, and writes one
 * report; it also joins the reports of shards into one. Control starts from a plan, an ordered
 * list that the same settings build alike in each process, so a place in that list is enough to
 * name a run. Workers print result lines that carry the place, pipes bring them back, and the
 * collector files them by place, which keeps the order of arrival out of the results. A shard is a
 * slice of the plan, and a worker's share is a stride through that slice. Merging checks that the
 * shard folders fit together before it builds the report's input from them.
 */
#include "app/lib/BotBatch.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <fstream>
#include <map>
#include <ostream>
#include <set>
#include <stdexcept>
#include <system_error>
#include <variant>

#include "app/lib/BotReport.h"
#include "app/lib/HeadlessRunner.h"
#include "core/weapons/WeaponCatalogue.h"
#include "mission/LevelCatalogue.h"

// Handed to posix_spawn, so that a worker runs in this process's environment.
extern char** environ;

namespace app {

// A worker writes one line per result, "<kind> <place in the batch> <CSV row>":
//   R  a level run (a runs.csv row);
//   M  a mission of the campaign at that place (a runs.csv row), in order;
//   C  that campaign's end (a campaigns.csv row), after its missions.
namespace {

// Both ends use these letters: ResultLine writes them and Collector::Accept compares them with the
// first character of a line, so each must stay a single character.
constexpr char kLevelRunLine = 'R';
constexpr char kMissionLine = 'M';
constexpr char kCampaignLine = 'C';
// Status 2 means that nothing was played or merged. Status 1 is for a batch that got further but
// lost runs or could not write its report.
constexpr int kBadReportStatus = 2;
constexpr int kBadAssetStatus = 2;
constexpr int kLostRunsStatus = 1;
constexpr int kProgressBarWidth = 30;
// A result line may be longer than this: ReadWorkers joins the chunks until a newline comes.
constexpr std::size_t kReadChunk = 4096;

// Takes a minus sign but no plus sign and no leading blank, and refuses a value that does not fit
// an int. The range is the caller's to check.
std::optional<int> WholeNumber(std::string_view text) {
  int value = 0;
  auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars stops at the first character it cannot use, so "12x" gives 12 with ptr on the x;
  // comparing ptr with the end refuses such text.
  if (text.empty() || ec != std::errc() || ptr != text.data() + text.size()) {
    return std::nullopt;
  }
  return value;
}

// "I/K" as two whole numbers.
std::optional<std::pair<int, int>> Fraction(std::string_view text) {
  // Splits at the first slash, so "1/2/3" leaves "2/3" as the second part, which is no whole
  // number.
  const std::size_t slash = text.find('/');
  if (slash == std::string_view::npos) {
    return std::nullopt;
  }
  const std::optional<int> first = WholeNumber(text.substr(0, slash));
  const std::optional<int> second = WholeNumber(text.substr(slash + 1));
  if (!first || !second) {
    return std::nullopt;
  }
  return std::pair{*first, *second};
}

// These words stand for the run in messages and in the report's failures, and through those in a
// shard's lost lines, which a merge carries on unchanged.
std::string ItemName(const BatchItem& item) {
  return item.level > 0
             ? "level " + std::to_string(item.level) + " seed " + std::to_string(item.seed)
             : "campaign seed " + std::to_string(item.seed);
}

// A result line of the batch's run at place index.
std::string ResultLine(char kind, std::size_t index, const std::string& row) {
  return std::string(1, kind) + " " + std::to_string(index) + " " + row;
}

// Plays the run at place index and answers its lines.
std::vector<std::string> PlayItem(const HeadlessOptions& options, const BatchItem& item,
                                  std::size_t index) {
  // The lines are gathered and returned together, so a run that throws part-way yields none of
  // them.
  std::vector<std::string> lines;
  if (item.level > 0) {
    LevelRunRequest request;
    request.level = item.level;
    request.seed = item.seed;
    request.skill = options.bot.skill;
    request.assetsDir = options.assetsDir;
    request.frameRate = options.frameRate;
    request.save = options.bot.save;
    request.damageSteps = options.bot.damageSteps;
    // The two zeros say that the row belongs to no campaign and is no mission of one.
    lines.push_back(ResultLine(kLevelRunLine, index, FormatRunRow({PlayLevelRun(request), 0, 0})));
    return lines;
  }
  CampaignRequest request;
  request.seed = item.seed;
  request.skill = options.bot.skill;
  request.assetsDir = options.assetsDir;
  request.frameRate = options.frameRate;
  request.lastLevel = options.bot.campaignTo;
  request.adFillRate = options.bot.adFill;
  const CampaignRecord campaign = PlayCampaign(request);
  int mission = 0;
  for (const BotRunRecord& run : campaign.runs) {
    // Missions count from 1, because MergeBotReports takes only rows with a mission above 0 as
    // part of a campaign.
    lines.push_back(ResultLine(kMissionLine, index, FormatRunRow({run, campaign.seed, ++mission})));
  }
  // This line has to come last: on reading it the collector closes the campaign with the missions
  // received so far.
  lines.push_back(ResultLine(kCampaignLine, index, FormatCampaignRow(campaign)));
  return lines;
}

// One line per finished run on standard error, or a bar redrawn in place on a terminal.
class Progress {
 public:
  Progress(std::ostream& err, std::size_t total, bool terminal)
      : err_(err), total_(total), terminal_(terminal) {}

  void Finished(const std::string& what) {
    ++done_;
    const std::string count = std::to_string(done_) + "/" + std::to_string(total_);
    if (!terminal_) {
      err_ << "run " << count << ": " << what << "\n" << std::flush;
      return;
    }
    // With 7 of 20 runs done, 7 * 30 / 20 gives 10 marks and leaves 20 dots. Multiplying first
    // matters, as 7 / 20 in whole numbers is 0.
    const int filled = int(done_ * kProgressBarWidth / std::max<std::size_t>(total_, 1));
    std::string line = "\r[" + std::string(filled, '#') +
                       std::string(kProgressBarWidth - filled, '.') + "] " + count + " " + what;
    // Clears what a longer line before left behind.
    const std::size_t width = line.size();
    // Both widths count the leading carriage return and leave out the padding, so their difference
    // is the number of stale characters: after a line of 60, one of 52 gets 8 blanks.
    line += std::string(lastWidth_ > width ? lastWidth_ - width : 0, ' ');
    lastWidth_ = width;
    err_ << line << std::flush;
    if (done_ == total_) {
      err_ << "\n";
    }
  }

  // Ends a bar left part-way, so that a message written next starts on a line of its own.
  void Break() {
    // Plain lines end themselves, and a full bar has already had its newline from Finished, so
    // only a bar that is drawn and not yet full needs one.
    if (terminal_ && done_ > 0 && done_ < total_) {
      err_ << "\n";
      // The next bar starts on an empty line, with nothing of an older one to blank out.
      lastWidth_ = 0;
    }
  }

 private:
  std::ostream& err_;
  std::size_t total_;
  bool terminal_;
  std::size_t done_ = 0;
  std::size_t lastWidth_ = 0;
};

std::string RunSummary(const BotRunRecord& run) {
  std::string text =
      "level " + std::to_string(run.level) + " seed " + std::to_string(run.seed) + ": " +
      (run.won ? "won, " + std::to_string(run.stars) + " stars" : "lost (" + run.causeOfLoss + ")");
  return text;
}

std::string CampaignSummary(const CampaignRecord& campaign) {
  return "campaign seed " + std::to_string(campaign.seed) + ": " +
         (campaign.finished ? "finished" : "stopped (" + campaign.stopReason + ")") + " after " +
         std::to_string(campaign.missions) + " missions";
}

// The results as they arrive, by place in the batch.
class Collector {
 public:
  // Both lists get a slot for each place of the batch, and the kind of line decides which one is
  // filled. The Progress is held by reference and must outlive the collector.
  Collector(std::size_t size, Progress& progress)
      : levelRuns_(size), campaigns_(size), progress_(progress) {}

  // Takes one worker line; false when it is no result line of this batch.
  bool Accept(std::string_view line) {
    // The letter, a blank, one digit and a blank make 4 characters, the least a line can have
    // before its row.
    if (line.size() < 4 || line[1] != ' ') {
      return false;
    }
    const char kind = line[0];
    const std::size_t space = line.find(' ', 2);
    if (space == std::string_view::npos) {
      return false;
    }
    // In "R 12 ..." the second blank is at 4, so the number is the 4 - 2 = 2 characters from
    // position 2.
    const std::optional<int> index = WholeNumber(line.substr(2, space - 2));
    // The place indexes the lists below without another check, so one outside the batch has to be
    // refused here.
    if (!index || *index < 0 || std::size_t(*index) >= levelRuns_.size()) {
      return false;
    }
    const std::string_view row = line.substr(space + 1);
    const std::size_t place = std::size_t(*index);
    if (kind == kLevelRunLine || kind == kMissionLine) {
      std::optional<RunRow> run = ParseRunRow(row);
      if (!run) {
        return false;
      }
      if (kind == kLevelRunLine) {
        // The summary is made first, because the next line moves the record away.
        progress_.Finished(RunSummary(run->run));
        levelRuns_[place] = std::move(run->run);
      } else {
        // A mission does not move the progress on: the batch counts a campaign as one run,
        // finished by its end line.
        missions_[place].push_back(std::move(run->run));
      }
      return true;
    }
    if (kind == kCampaignLine) {
      std::optional<CampaignRecord> campaign = ParseCampaignRow(row);
      if (!campaign) {
        return false;
      }
      // A campaign with no mission lines gets an empty list here, since the map makes the missing
      // entry. The entry is then dropped, as its contents have moved into the campaign.
      campaign->runs = std::move(missions_[place]);
      missions_.erase(place);
      progress_.Finished(CampaignSummary(*campaign));
      campaigns_[place] = std::move(*campaign);
      return true;
    }
    return false;
  }

  // Missions alone do not count: a campaign whose end line never came is lost as a whole, and Fill
  // leaves it out too.
  [[nodiscard]] bool Delivered(std::size_t place) const {
    return levelRuns_[place].has_value() || campaigns_[place].has_value();
  }

  // What arrived, in the batch's order.
  void Fill(ReportInput& input) const {
    // Places without a result are passed over, so the lists can be shorter than the plan but keep
    // its order.
    for (const std::optional<BotRunRecord>& run : levelRuns_) {
      if (run) {
        input.levelRuns.push_back(*run);
      }
    }
    for (const std::optional<CampaignRecord>& campaign : campaigns_) {
      if (campaign) {
        input.campaigns.push_back(*campaign);
      }
    }
  }

 private:
  std::vector<std::optional<BotRunRecord>> levelRuns_;
  std::vector<std::optional<CampaignRecord>> campaigns_;
  // Missions of campaigns still under way. Lines of several workers mix on arrival, and the place
  // as key keeps their campaigns apart, while the lines of one campaign stay in the order they
  // were written.
  std::map<std::size_t, std::vector<BotRunRecord>> missions_;
  Progress& progress_;
};

// The shortest text that reads back as the same float, so a worker steps as this process would.
std::string ExactText(float value) {
  // std::to_string keeps six decimals and would turn 0.0000001 into zero, so it serves only if
  // to_chars fails.
  char buffer[32];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  return ec == std::errc() ? std::string(buffer, end) : std::to_string(value);
}

// Ranges come out level by level: the list read from "1-3,7" becomes "1,2,3,7", which
// ParseLevelList reads back to the same levels in the same order.
std::string JoinLevels(const std::vector<int>& levels) {
  std::string text;
  for (int level : levels) {
    text += (text.empty() ? "" : ",") + std::to_string(level);
  }
  return text;
}

// The settings that make a batch what it is, as command-line arguments: the runs, their seeds
// and how they are played, without the folders (which differ from host to host).
std::vector<std::string> BatchSettings(const HeadlessOptions& options) {
  // Workers get these words as arguments, and a shard's file stores them as its batch line. A
  // merge compares that line as plain text, and IsCampaignBatch and SkillOf search it, so order
  // and spelling matter. The job count and the shard number stay out, since shards of one batch
  // may differ in them.
  std::vector<std::string> args = {
      "--seed",      std::to_string(options.seed),    "--fps",  ExactText(options.frameRate),
      "--bot-skill", BotSkillName(options.bot.skill), "--runs", std::to_string(options.bot.runs)};
  if (options.bot.campaign) {
    // The shortest text that reads back as the same rate, so workers play what one process would.
    std::array<char, 32> fill{};
    const auto written = std::to_chars(fill.data(), fill.data() + fill.size(), options.bot.adFill);
    args.insert(args.end(), {"--campaign", "--campaign-to", std::to_string(options.bot.campaignTo),
                             "--ad-fill", std::string(fill.data(), written.ptr)});
  } else {
    args.insert(args.end(), {"--levels", JoinLevels(options.bot.levels)});
    if (options.bot.damageSteps > 0) {
      args.insert(args.end(), {"--bot-damage-steps", std::to_string(options.bot.damageSteps)});
    }
  }
  return args;
}

// Turns the 0-based index back into the form ParseShard reads: index 0 of 4 is "1/4".
std::string ShardText(int index, int count) {
  return std::to_string(index + 1) + "/" + std::to_string(count);
}

// The worker's command line: the batch's own settings and its share.
std::vector<std::string> WorkerArguments(const HeadlessOptions& options,
                                         const std::filesystem::path& executable, int index,
                                         int count) {
  // The first word is also the program StartWorker runs. The worker's share is 0-based, unlike the
  // shard's number.
  std::vector<std::string> args = {executable.string(), "--headless", "--bot", "--bot-worker",
                                   std::to_string(index) + "/" + std::to_string(count)};
  const std::vector<std::string> settings = BatchSettings(options);
  args.insert(args.end(), settings.begin(), settings.end());
  // The worker must cut the same slice from the batch as this process, or the places in its lines
  // would mean other runs here.
  if (options.bot.IsShard()) {
    args.insert(args.end(), {"--shard", ShardText(options.bot.shardIndex, options.bot.shardCount)});
  }
  if (!options.assetsDir.empty()) {
    args.insert(args.end(), {"--assets-dir", options.assetsDir.string()});
  }
  // A campaign run makes no use of a save, so PlayItem reads it for level runs only.
  if (!options.bot.campaign && !options.bot.save.empty()) {
    args.insert(args.end(), {"--bot-save", options.bot.save.string()});
  }
  return args;
}

std::string JoinWords(const std::vector<std::string>& words) {
  std::string text;
  for (const std::string& word : words) {
    text += (text.empty() ? "" : " ") + word;
  }
  return text;
}

// What the report weighs the runs against: the level catalogue's goals and the weapon
// catalogue's next upgrades. False, with the line on err, when the levels cannot be read.
bool AddCatalogues(const std::filesystem::path& assets, ReportInput& input, std::ostream& err) {
  auto levels = LevelCatalogue::Load(assets);
  if (!levels) {
    err << "sniper: " << levels.error->Message() << "\n";
    return false;
  }
  // The function is called after this one has returned, so it takes the catalogue over instead of
  // pointing at a local.
  input.goals = [catalogue = std::move(*levels.value)](int level) {
    return GameLevelGoals(catalogue, level);
  };
  const platform::AssetResult<WeaponCatalogue> catalogue =
      WeaponCatalogue::Load(assets / WeaponCatalogue::kFile);
  // The upgrades are optional: without a readable weapon catalogue they stay unset and the report
  // is still made.
  if (catalogue) {
    input.upgrades = NextUpgradeCosts(catalogue.value->weapons);
  }
  return true;
}

// shard.txt: "shard I/N", "batch <settings>", then "lost <run>" for each run the shard lost.
std::string ShardFileText(const HeadlessOptions& options, const std::vector<std::string>& lost) {
  std::string text = "shard " + ShardText(options.bot.shardIndex, options.bot.shardCount) + "\n";
  text += "batch " + JoinWords(BatchSettings(options)) + "\n";
  for (const std::string& line : lost) {
    text += "lost " + line + "\n";
  }
  return text;
}

bool IsCampaignBatch(const std::string& batch) {
  // The blanks on both sides make this a whole-word search: "--campaign-to" does not match, and
  // the word is also found at either end of the line.
  return (" " + batch + " ").find(" --campaign ") != std::string::npos;
}

// One shard's report folder, read back.
struct ShardReport {
  std::filesystem::path folder;
  int index = 0;  // 0-based
  int count = 0;
  std::string batch;  // the settings line
  std::vector<std::string> lost;
  std::vector<RunRow> rows;
  std::vector<CampaignRecord> campaigns;
};

// Reads a shard's folder; the reason it cannot be merged otherwise.
std::variant<ShardReport, std::string> ReadShard(const std::filesystem::path& folder) {
  ShardReport shard;
  shard.folder = folder;
  std::ifstream file(folder / kShardFile);
  if (!file) {
    return folder.string() + " has no " + kShardFile + ": it is no shard's report (--shard I/N)";
  }
  std::string line;
  std::optional<std::pair<int, int>> place;
  // rfind with position 0 tries only the start of the line, which makes it a test for a prefix.
  // The 6 below skips "shard " and, later, "batch ".
  if (std::getline(file, line) && line.rfind("shard ", 0) == 0) {
    place = ParseShard(std::string_view(line).substr(6));
  }
  // The order of the tests matters: the second line is read only once the first has given a place,
  // and line then holds the batch text.
  if (!place || !std::getline(file, line) || line.rfind("batch ", 0) != 0) {
    return (folder / kShardFile).string() + " is not a shard file (shard I/N, then batch ...)";
  }
  shard.index = place->first;
  shard.count = place->second;
  shard.batch = line.substr(6);
  while (std::getline(file, line)) {
    // One unknown line, even an empty one, refuses the whole folder.
    if (line.rfind("lost ", 0) != 0) {
      return (folder / kShardFile).string() + " has a line that is no lost run: " + line;
    }
    shard.lost.push_back(line.substr(5));
  }
  std::ifstream runs(folder / "runs.csv");
  std::optional<std::vector<RunRow>> rows = ReadRunsCsv(runs);
  if (!rows) {
    return (folder / "runs.csv").string() + " is missing or not a runs table";
  }
  shard.rows = std::move(*rows);
  if (IsCampaignBatch(shard.batch)) {
    std::ifstream campaigns(folder / "campaigns.csv");
    // A campaigns table that cannot be opened counts as holding no campaigns; one that opens but
    // does not parse refuses the folder.
    std::optional<std::vector<CampaignRecord>> records =
        campaigns ? ReadCampaignsCsv(campaigns) : std::vector<CampaignRecord>{};
    if (!records) {
      return (folder / "campaigns.csv").string() + " is not a campaigns table";
    }
    shard.campaigns = std::move(*records);
  }
  return shard;
}

// The skill a batch's settings line names.
BotSkill SkillOf(const std::string& batch) {
  const std::string key = "--bot-skill ";
  const std::size_t at = batch.find(key);
  // A line that names no skill, or one ParseBotSkill does not know, counts as Expert.
  if (at == std::string::npos) {
    return BotSkill::Expert;
  }
  const std::size_t start = at + key.size();
  // When the skill is the last word, find gives npos; the count is then larger than what is left,
  // and substr stops at the end of the text.
  return ParseBotSkill(batch.substr(start, batch.find(' ', start) - start))
      .value_or(BotSkill::Expert);
}

// One started process and its output. A negative fd means there is nothing left to read, because
// the worker never started or has closed its end. Each worker has its own pending text, so chunks
// of different workers cannot mix, and badLine, once set, makes the worker count as failed even if
// it exits with 0.
struct Worker {
  pid_t pid = -1;
  int fd = -1;
  std::string pending;  // a line not yet ended
  bool badLine = false;
};

// Starts a worker writing to a pipe this end reads; false when it could not start.
bool StartWorker(const std::vector<std::string>& args, Worker& worker) {
  int fds[2];
  // Close-on-exec keeps these ends out of the other workers. A write end held open by one of them
  // would delay the end of file of this pipe.
  if (pipe2(fds, O_CLOEXEC) != 0) {
    return false;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  // The copy made by dup2 does not carry the close-on-exec flag, so standard output stays open in
  // the worker while both pipe ends close. Standard error is left as it is, so a worker's messages
  // go where this process's do.
  posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
  std::vector<char*> argv;
  argv.reserve(args.size() + 1);
  for (const std::string& arg : args) {
    // The pointers borrow the strings' own storage, so args must stay unchanged until the spawn
    // returns.
    argv.push_back(const_cast<char*>(arg.c_str()));
  }
  argv.push_back(nullptr);
  const int spawned =
      posix_spawn(&worker.pid, args[0].c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // This process must give up its own write end, or read would never report the end of the output
  // after the worker exits.
  close(fds[1]);
  if (spawned != 0) {
    close(fds[0]);
    return false;
  }
  worker.fd = fds[0];
  return true;
}

std::string ExitText(int status) {
  // The exit code and the signal number mean something only after the matching test has passed.
  if (WIFEXITED(status)) {
    return "exited with status " + std::to_string(WEXITSTATUS(status));
  }
  if (WIFSIGNALED(status)) {
    return "was killed by signal " + std::to_string(WTERMSIG(status));
  }
  return "ended";
}

// Reads every worker's lines until all have closed their output; the lines go to collector.
void ReadWorkers(std::vector<Worker>& workers, Collector& collector) {
  for (;;) {
    // Built anew on each pass, as workers drop out when their output ends. open[i] is the worker
    // behind polls[i], and its pointer holds because the workers vector is not resized meanwhile.
    std::vector<pollfd> polls;
    std::vector<Worker*> open;
    for (Worker& worker : workers) {
      if (worker.fd >= 0) {
        polls.push_back({worker.fd, POLLIN, 0});
        open.push_back(&worker);
      }
    }
    if (polls.empty()) {
      return;
    }
    // Waits without a time limit; a signal that interrupts the wait just starts another pass.
    if (poll(polls.data(), polls.size(), -1) < 0) {
      if (errno == EINTR) {
        continue;
      }
      throw std::system_error(errno, std::generic_category(), "waiting for the bot's workers");
    }
    for (std::size_t i = 0; i < polls.size(); ++i) {
      // Any event leads to a read, not only POLLIN: a worker's exit shows as a hang-up, and the
      // read then gives the bytes still in the pipe, or 0 at their end.
      if (polls[i].revents == 0) {
        continue;
      }
      Worker& worker = *open[i];
      char buffer[kReadChunk];
      const ssize_t got = read(worker.fd, buffer, sizeof buffer);
      if (got < 0 && errno == EINTR) {
        continue;
      }
      // An end of file and a read error both close this worker's output. A last line without its
      // newline stays in pending and never reaches the collector, so a run cut off there counts as
      // not delivered.
      if (got <= 0) {
        close(worker.fd);
        worker.fd = -1;
        continue;
      }
      worker.pending.append(buffer, std::size_t(got));
      std::size_t end = 0;
      // A chunk may hold several lines or only part of one: after "R 0 a", a newline and "R 2",
      // the first goes to the collector and "R 2" waits for the next read.
      while ((end = worker.pending.find('\n')) != std::string::npos) {
        if (!collector.Accept(std::string_view(worker.pending).substr(0, end))) {
          // Reading goes on after a bad line, so the worker's later results are still taken and it
          // does not block on a full pipe.
          worker.badLine = true;
        }
        worker.pending.erase(0, end + 1);
      }
    }
  }
}

}  // namespace

std::variant<std::vector<int>, std::string> ParseLevelList(std::string_view text, int levelCount) {
  const std::string expected = "expected levels as 1-30, 3 or 1,4,7, got " + std::string(text);
  std::vector<int> levels;
  std::set<int> seen;
  std::size_t start = 0;
  // The test is <= so that an empty last item is looked at too: "1," leaves start at 2, equal to
  // the size, and the empty item is refused, as is an empty text.
  while (start <= text.size()) {
    const std::size_t comma = std::min(text.find(',', start), text.size());
    const std::string_view item = text.substr(start, comma - start);
    const std::size_t dash = item.find('-');
    const std::optional<int> first = WholeNumber(item.substr(0, dash));
    const std::optional<int> last =
        dash == std::string_view::npos ? first : WholeNumber(item.substr(dash + 1));
    if (!first || !last) {
      return expected;
    }
    if (*last < *first) {
      return "a range of levels runs upwards, got " + std::string(item);
    }
    // Both ends are checked before the range is walked, so "1-2000000000" is refused at once.
    for (int level : {*first, *last}) {
      if (level < 1 || level > levelCount) {
        return "levels are 1 to " + std::to_string(levelCount) + ", got " + std::to_string(level);
      }
    }
    for (int level = *first; level <= *last; ++level) {
      // The set spans all the items, so "1-5,3" is refused at its second 3.
      if (!seen.insert(level).second) {
        return "level " + std::to_string(level) + " is named twice in " + std::string(text);
      }
      levels.push_back(level);
    }
    // After the last item comma equals the size, so start moves past it and the loop ends.
    start = comma + 1;
  }
  return levels;
}

std::optional<std::pair<int, int>> ParseWorkerShare(std::string_view text) {
  const std::optional<std::pair<int, int>> share = Fraction(text);
  // A first number from 0 up to below the second also means that the second is at least 1, so
  // "0/0" is refused.
  if (!share || share->first < 0 || share->first >= share->second) {
    return std::nullopt;
  }
  return share;
}

std::optional<std::pair<int, int>> ParseShard(std::string_view text) {
  const std::optional<std::pair<int, int>> shard = Fraction(text);
  if (!shard || shard->first < 1 || shard->first > shard->second) {
    return std::nullopt;
  }
  // "3/3" becomes {2, 3}, so the first number can index a list with one entry per shard.
  return std::pair{shard->first - 1, shard->second};
}

std::vector<BatchItem> PlanBatch(const HeadlessOptions& options) {
  std::vector<BatchItem> plan;
  // A negative count of runs plans nothing.
  const auto runs = std::uint64_t(std::max(options.bot.runs, 0));
  if (options.bot.campaign) {
    for (std::uint64_t i = 0; i < runs; ++i) {
      plan.push_back({0, options.seed + i});
    }
  } else {
    for (int level : options.bot.levels) {
      for (std::uint64_t i = 0; i < runs; ++i) {
        plan.push_back({level, options.seed + i});
      }
    }
  }
  if (!options.bot.IsShard()) {
    return plan;
  }
  const auto count = std::size_t(options.bot.shardCount);
  const auto index = std::size_t(options.bot.shardIndex);
  // Ten runs in 3 shards have their bounds at 0, 3, 6 and 10, which gives slices of 3, 3 and 4.
  // The end of one slice and the start of the next come from the same formula, so no run is left
  // out or played twice.
  const std::size_t first = index * plan.size() / count;
  const std::size_t last = (index + 1) * plan.size() / count;
  return {plan.begin() + std::ptrdiff_t(first), plan.begin() + std::ptrdiff_t(last)};
}

int RunBotWorker(const HeadlessOptions& options, std::ostream& out, std::ostream& err) {
  const std::vector<BatchItem> plan = PlanBatch(options);
  const auto count = std::size_t(options.bot.workerCount);
  // Of 10 runs, share 1 of 4 plays places 1, 5 and 9. RunBotBatch takes the same steps to find
  // what a worker failed to deliver, so the two loops must change together.
  for (std::size_t i = std::size_t(options.bot.workerIndex); i < plan.size(); i += count) {
    try {
      for (const std::string& line : PlayItem(options, plan[i], i)) {
        out << line << '\n';
      }
      // Once flushed, a finished run has left this process, and a later crash cannot take it back.
      out << std::flush;
    } catch (const std::exception& e) {
      err << "sniper: " << ItemName(plan[i]) << ": " << e.what() << "\n";
      // A throw ends the worker, so the rest of its share is not delivered either.
      return 1;
    }
  }
  return 0;
}

int RunBotBatch(const HeadlessOptions& options, const BatchSetup& setup, std::ostream& out,
                std::ostream& err) {
  std::error_code ec;
  // With the error code these calls report a failure instead of throwing. The second test also
  // catches a path that exists but is no folder.
  std::filesystem::create_directories(options.bot.report, ec);
  if (ec || !std::filesystem::is_directory(options.bot.report, ec)) {
    err << "sniper: cannot make the report folder " << options.bot.report.string() << "\n";
    return kBadReportStatus;
  }
  const std::vector<BatchItem> plan = PlanBatch(options);
  Progress progress(err, plan.size(), setup.progressOnTerminal);
  Collector collector(plan.size(), progress);
  // The report weighs every level's runs against that level's goals.
  ReportInput input;
  input.skill = options.bot.skill;
  // Done before any run, so unreadable levels do not cost a whole batch of play.
  if (!AddCatalogues(options.assetsDir, input, err)) {
    return kBadAssetStatus;
  }
  // More workers than runs would leave some idle. The inner maximum keeps the upper bound at 1 for
  // an empty plan, as clamp needs a range that is not upside down.
  const int jobs = std::clamp<int>(options.bot.jobs, 1, int(std::max<std::size_t>(plan.size(), 1)));

  if (jobs == 1) {
    // The same lines as a worker's, read back, so a report never depends on the job count.
    for (std::size_t i = 0; i < plan.size(); ++i) {
      try {
        for (const std::string& line : PlayItem(options, plan[i], i)) {
          (void)collector.Accept(line);
        }
      } catch (const std::exception& e) {
        // In this process a throw loses only the run it came from, and the loop goes on with the
        // next.
        input.failures.push_back(ItemName(plan[i]) + ": " + e.what());
        progress.Break();
        err << "sniper: " << input.failures.back() << "\n";
      }
    }
  } else {
    std::vector<Worker> workers(static_cast<std::size_t>(jobs));
    for (int k = 0; k < jobs; ++k) {
      // A worker that does not start does not stop the batch: the others still play, and its share
      // is named as not delivered below.
      if (!StartWorker(WorkerArguments(options, setup.executable, k, jobs), workers[k])) {
        err << "sniper: cannot start a worker from " << setup.executable.string() << "\n";
      }
    }
    // Reading comes before waiting: a worker with a full pipe blocks until someone reads, so
    // waiting for its exit first could hang both sides.
    ReadWorkers(workers, collector);
    for (int k = 0; k < jobs; ++k) {
      Worker& worker = workers[std::size_t(k)];
      int status = 0;
      if (worker.pid > 0) {
        // A signal can interrupt the wait, which is then taken up again; otherwise status would
        // still hold its starting 0.
        while (waitpid(worker.pid, &status, 0) < 0 && errno == EINTR) {
        }
      }
      std::vector<std::string> lost;
      for (std::size_t i = std::size_t(k); i < plan.size(); i += std::size_t(jobs)) {
        if (!collector.Delivered(i)) {
          lost.push_back(ItemName(plan[i]));
        }
      }
      const bool clean = worker.pid > 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
      // All three are needed: a worker can exit with 0 and still have written a line that was
      // refused or left a run out.
      if (clean && lost.empty() && !worker.badLine) {
        continue;
      }
      std::string what = "worker " + std::to_string(k + 1) + " of " + std::to_string(jobs) + " ";
      what += worker.pid > 0 ? ExitText(status) : "did not start";
      if (worker.badLine) {
        what += ", after a line that is no result";
      }
      if (!lost.empty()) {
        std::string runs;
        for (const std::string& name : lost) {
          runs += (runs.empty() ? "" : ", ") + name;
        }
        what += "; runs not delivered: " + runs;
      }
      // A worker adds one entry however many runs it lost, with their names inside it.
      input.failures.push_back(what);
      progress.Break();
      err << "sniper: " << what << "\n";
    }
  }

  collector.Fill(input);
  if (!WriteReportFolder(options.bot.report, input, err, options.bot.plots ? "gnuplot" : "")) {
    return kLostRunsStatus;
  }
  // Comes after the report, so a report that could not be written gets no new shard file beside
  // it.
  if (options.bot.IsShard()) {
    std::ofstream shard(options.bot.report / kShardFile, std::ios::binary | std::ios::trunc);
    shard << ShardFileText(options, input.failures);
    // The explicit flush brings a write error to light here; the destructor would close the file
    // without a word.
    if (!shard.flush()) {
      err << "sniper: cannot write " << (options.bot.report / kShardFile).string() << "\n";
      return kLostRunsStatus;
    }
  }
  out << "report: " << (options.bot.report / "report.md").string() << "\n";
  // Lost runs do not hold back the report, but they do show in the status.
  return input.failures.empty() ? 0 : kLostRunsStatus;
}

int MergeBotReports(const HeadlessOptions& options, std::ostream& out, std::ostream& err) {
  std::vector<std::optional<ShardReport>> slices;
  std::string batch;  // the settings every shard must share: the first folder's
  std::filesystem::path firstFolder;
  for (const std::filesystem::path& folder : options.bot.mergeReports) {
    std::variant<ShardReport, std::string> read = ReadShard(folder);
    if (const std::string* why = std::get_if<std::string>(&read)) {
      err << "sniper: " << *why << "\n";
      return kBadReportStatus;
    }
    ShardReport& shard = std::get<ShardReport>(read);
    // True for the first folder only, since ParseShard lets no count below 1 through. That folder
    // sets the number of slots and the settings the others must match.
    if (slices.empty()) {
      slices.resize(std::size_t(shard.count));
      batch = shard.batch;
      firstFolder = folder;
    }
    if (std::size_t(shard.count) != slices.size() || shard.batch != batch) {
      err << "sniper: " << folder.string() << " holds a shard of another batch than "
          << firstFolder.string() << "\n";
      return kBadReportStatus;
    }
    // The index is within the slots: ParseShard keeps it below the shard's count, and the count
    // was just found equal to their number.
    std::optional<ShardReport>& place = slices[std::size_t(shard.index)];
    if (place) {
      err << "sniper: " << folder.string() << " holds shard " << ShardText(shard.index, shard.count)
          << ", as " << place->folder.string() << " does\n";
      return kBadReportStatus;
    }
    place = std::move(shard);
  }
  for (std::size_t i = 0; i < slices.size(); ++i) {
    if (!slices[i]) {
      err << "sniper: shard " << ShardText(int(i), int(slices.size()))
          << " is missing from the folders to merge\n";
      return kBadReportStatus;
    }
  }

  ReportInput input;
  input.skill = SkillOf(batch);
  if (!AddCatalogues(options.assetsDir, input, err)) {
    return kBadAssetStatus;
  }
  // Walks the shards by number, whatever order the folders were given in. Their slices follow one
  // another in the plan, so this brings back the order of the whole batch.
  for (const std::optional<ShardReport>& slice : slices) {
    input.failures.insert(input.failures.end(), slice->lost.begin(), slice->lost.end());
    if (!IsCampaignBatch(slice->batch)) {
      for (const RunRow& row : slice->rows) {
        input.levelRuns.push_back(row.run);
      }
      continue;
    }
    // Each campaign's missions, in order, are the rows that name its seed.
    for (CampaignRecord campaign : slice->campaigns) {
      // The seed is enough to tell campaigns apart, because PlanBatch gives campaign i of a batch
      // seed + i.
      for (const RunRow& row : slice->rows) {
        if (row.mission > 0 && row.campaign == campaign.seed) {
          campaign.runs.push_back(row.run);
        }
      }
      input.campaigns.push_back(std::move(campaign));
    }
  }
  if (!WriteReportFolder(options.bot.report, input, err, options.bot.plots ? "gnuplot" : "")) {
    return kLostRunsStatus;
  }
  out << "report: " << (options.bot.report / "report.md").string() << "\n";
  return input.failures.empty() ? 0 : kLostRunsStatus;
}

}  // namespace app
