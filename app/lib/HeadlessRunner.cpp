/*
 * Turns a command line into one run of the game and an exit status. Main parses the arguments into
 * options, finds the assets folder, then hands over to a replay, a report merge, a bot worker, a
 * bot batch, the window or a headless console run, in that order of precedence. Parsing has three
 * stages: each option's own checks, the combination rules, then the checks that need the level
 * catalogue. A HeadlessRunner opens the settings store, builds the engine around it, loads the
 * content and registers the scenes. Its Run drives the console and ends in Finish, which commits
 * the store and may replace the status.
 */
#include "app/lib/HeadlessRunner.h"

#include <stdlib.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <iostream>
#include <istream>
#include <ostream>
#include <stdexcept>
#include <system_error>
#include <variant>

#include "app/lib/Assets.h"
#include "app/lib/BotBatch.h"
#include "app/lib/Console.h"
#include "app/lib/ConsoleCommands.h"
#include "app/lib/Replay.h"
#include "app/lib/WindowRunner.h"
#include "core/ArchiveData.h"
#include "platform/base/EnumTable.h"
#include "platform/engine/Engine.h"
#include "platform/engine/ExitSignals.h"
#include "scenes/FiringRange.h"
#include "scenes/MenuScene.h"
#include "scenes/MissionScene.h"

namespace app {

namespace {

// Goes to DefaultDataFolder when neither --data-dir nor --fresh picks the save's folder, so a
// change here can change where saves are looked for.
constexpr const char* kProductName = "Sniper";
// Both ends are allowed. The lower one also keeps the console's step, 1 / frameRate, finite and at
// most one second.
constexpr float kMinFrameRate = 1.0f;
constexpr float kMaxFrameRate = 100'000.0f;
// The install rules put the executable in bin/ and the content in share/sniper/assets.
constexpr const char* kBuildTreeAssets = "assets";
// Joined to the executable's folder and then normalised as text, so the ".." steps out of bin/
// without the disk being asked.
constexpr const char* kInstalledAssets = "../share/sniper/assets";
constexpr int kBadStartStatus = 2;  // as for a bad command line: the run never began
// The save cannot be used (another instance holds it, or something in its way cannot be moved
// aside): the run never began, and nothing was written.
constexpr int kSaveUnusableStatus = 1;
// The run ended with changes that could not be saved (a full disk, a read-only folder).
constexpr int kUnsavedStatus = 3;

// The limits from here on are inclusive, and the option checks and their messages share them, so
// changing a number here changes both.
constexpr int kMinWindowSide = 64;
constexpr int kMaxWindowSide = 16384;
constexpr std::int64_t kMaxFrames = 100'000'000;
constexpr int kMaxBotRuns = 100'000;
constexpr int kMaxBotJobs = 256;
constexpr int kMaxDamageSteps = 100;

// This program's file; the content is found relative to it, not to the working folder.
std::filesystem::path SelfExecutable() {
  // A link that cannot be read gives an empty path and no exception; the error code itself is
  // dropped.
  std::error_code ec;
  return std::filesystem::read_symlink("/proc/self/exe", ec);
}

// "1280x720": the width and height, each a whole number in range.
std::optional<std::pair<int, int>> ParseWindowSize(std::string_view text) {
  // Splits at the first 'x'. In "1280x720x2" the second part is "720x2", which the whole-text test
  // in side then refuses.
  const std::size_t x = text.find('x');
  if (x == std::string_view::npos) {
    return std::nullopt;
  }
  const auto side = [](std::string_view digits) -> std::optional<int> {
    int value = 0;
    auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // The end pointer must reach the end of the digits, or "720px" would pass as 720. An empty
    // side, as in "1280x", and a number too large for an int are refused here too.
    if (digits.empty() || ec != std::errc() || ptr != digits.data() + digits.size()) {
      return std::nullopt;
    }
    // A negative side such as "-64" parses as a number and is stopped by this range.
    if (value < kMinWindowSide || value > kMaxWindowSide) {
      return std::nullopt;
    }
    return value;
  };
  const std::optional<int> width = side(text.substr(0, x));
  const std::optional<int> height = side(text.substr(x + 1));
  if (!width || !height) {
    return std::nullopt;
  }
  return std::pair{*width, *height};
}

// Without a line break, find gives npos and substr returns the whole text, so a one-line message
// comes through unchanged.
std::string FirstLine(const std::string& text) { return text.substr(0, text.find('\n')); }

// An asset's message on one line, whatever its keys hold.
std::string OneLine(std::string text) {
  // Each break becomes one space, so "\r\n" leaves two. Unlike FirstLine, nothing after the break
  // is lost.
  std::replace(text.begin(), text.end(), '\n', ' ');
  std::replace(text.begin(), text.end(), '\r', ' ');
  return text;
}

// A new, empty, private folder under the system's temporary folder; empty on failure.
std::filesystem::path MakeTemporaryFolder() {
  std::error_code ec;
  std::filesystem::path base = std::filesystem::temp_directory_path(ec);
  if (ec) {
    return {};
  }
  // mkdtemp writes the name it chose over the six X's, so pattern holds the real folder after the
  // call. The folder is created in the same step with access for its owner alone, which leaves no
  // gap in which another process could take the name.
  std::string pattern = (base / "sniper-XXXXXX").string();
  if (!mkdtemp(pattern.data())) {
    return {};
  }
  return pattern;
}

// text as a whole finite number; a range check alone lets "nan" through, as it compares false
// both ways, and "inf" is no number of anything.
std::optional<double> FiniteNumber(const std::string& text) {
  double value = 0.0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  // The end test refuses trailing text such as "60fps". A value outside double's range comes back
  // as an error code, and isfinite stops the "inf" and "nan" that from_chars accepts.
  if (text.empty() || ec != std::errc() || ptr != end || !std::isfinite(value)) {
    return std::nullopt;
  }
  return value;
}

// Why the file at path is not a save a batch can start from, or nothing: it must be a regular
// file that the store opens as it is, not one it would set aside or start afresh from. It is
// tried on a copy in a folder of its own, so the file itself is never written.
std::optional<std::string> WhyNotASave(const std::filesystem::path& path) {
  std::error_code ec;
  // status follows symbolic links, so a link to a regular file passes as the file it points to.
  const std::filesystem::file_status status = std::filesystem::status(path, ec);
  if (ec || !std::filesystem::exists(status)) {
    return path.string() + " does not exist";
  }
  if (!std::filesystem::is_regular_file(status)) {
    return path.string() + " is not a file";
  }
  // file_size runs first and sets ec, so the ec test beside it belongs to this call. An empty file
  // gets its own message before any copy is made.
  if (std::filesystem::file_size(path, ec) == 0 || ec) {
    return path.string() + " is empty, not a save";
  }
  const std::filesystem::path folder = MakeTemporaryFolder();
  if (folder.empty()) {
    return "no temporary folder to try " + path.string() + " in";
  }
  std::optional<std::string> why;
  // Open is given a folder and not a file, so the copy must carry the store's own file name to be
  // found, whatever the original is called.
  std::filesystem::copy_file(path, folder / platform::SettingsStore::kFileName, ec);
  if (ec) {
    why = path.string() + " cannot be read: " + ec.message();
  } else {
    // The opened store lives inside this branch and is closed at its end, before the folder is
    // removed below. Any status but Opened counts as a refusal, even Recovered, because a
    // recovered store is not the file as it was given.
    platform::SettingsStore::OpenResult opened = platform::SettingsStore::Open(
        folder, nullptr, platform::SettingsStore::Durability::Throwaway);
    if (opened.status != platform::SettingsStore::OpenStatus::Opened) {
      why = path.string() + " is not a save the game can read";
      if (!opened.message.empty()) {
        // The store's own words name its copy; what it found wrong is in the brackets.
        const std::size_t open = opened.message.find('(');
        // The first '(' and the last ')' bound the cut, so nested brackets stay whole: from "copy
        // (bad page (3)) moved" it keeps "(bad page (3))". Without a proper pair the message ends
        // at the general reason.
        const std::size_t close = opened.message.rfind(')');
        if (open != std::string::npos && close != std::string::npos && close > open) {
          why = *why + " " + opened.message.substr(open, close - open + 1);
        }
      }
    }
  }
  // Runs whether the trial passed or failed. The reason is already in why, so a failed removal
  // does not change the answer.
  std::filesystem::remove_all(folder, ec);
  return why;
}

using OpenStatus = platform::SettingsStore::OpenStatus;
// Supplies the word for the log's note on how the store opened; NameOf is given "failed" as its
// fallback.
constexpr platform::EnumName<OpenStatus> kOpenStatusNames[] = {
    {OpenStatus::Opened, "opened"},       {OpenStatus::Created, "created"},
    {OpenStatus::Recovered, "recovered"}, {OpenStatus::Locked, "locked"},
    {OpenStatus::Failed, "failed"},       {OpenStatus::ReadOnly, "read-only"},
};

// The command line while it is read: the options as they will be, the texts that become
// options once their own rules pass, and the handles the combination rules ask about.
struct CommandLine {
  // CLI11 keeps references to the members bound to options and writes to them during parse. The
  // object must therefore stay where it is until parsing ends. Options bound straight into this
  // member need no later conversion.
  HeadlessOptions options;
  std::string dataDir;
  std::string assetsDir;
  std::string clock;
  std::string echo;
  std::string window;
  // Held apart from options.frames, so that ToOptions sets that one just when --frames was given
  // and leaves it alone otherwise.
  std::int64_t frames = 0;
  std::string levels;
  std::string skill;
  std::string report;
  std::string save;
  std::string worker;
  std::string shard;
  std::vector<std::string> merge;
  // These handles point to options that the CLI::App owns, so they are good while it lives. The
  // combination rules use count() on them, because a value alone cannot tell an option given from
  // one left at its default.
  CLI::Option* headless = nullptr;
  CLI::Option* dataDirOption = nullptr;
  CLI::Option* scriptOption = nullptr;
  CLI::Option* framesOption = nullptr;
  CLI::Option* bot = nullptr;
  CLI::Option* levelsOption = nullptr;
  CLI::Option* reportOption = nullptr;
  CLI::Option* campaignOption = nullptr;
  CLI::Option* saveOption = nullptr;
  CLI::Option* jobsOption = nullptr;
  CLI::Option* workerOption = nullptr;
  CLI::Option* shardOption = nullptr;
  CLI::Option* mergeOption = nullptr;
};

// The run's own options: headless or not, the frame rate and the seed.
void AddRunOptions(CLI::App& cli, CommandLine& line) {
  // This handle must be set before the window and bot options are added, as they name it in
  // excludes and needs.
  line.headless = cli.add_flag("--headless", line.options.headless,
                               "run without a window at a fixed frame step");
  // A validator returns an empty string to accept and a message to refuse. It sees the text before
  // CLI11 converts it, so "nan" or "1e9" never reaches the frame rate.
  cli.add_option("--fps", line.options.frameRate, "frames per second of real time")
      ->check(CLI::Validator(
          [](std::string& text) -> std::string {
            const std::optional<double> value = FiniteNumber(text);
            if (value && *value >= kMinFrameRate && *value <= kMaxFrameRate) {
              return {};
            }
            return "expected a number of frames per second from " +
                   std::to_string(static_cast<int>(kMinFrameRate)) + " to " +
                   std::to_string(static_cast<int>(kMaxFrameRate)) + ", got " + text;
          },
          "FPS"))
      ->capture_default_str();
  cli.add_option("--seed", line.options.seed, "seed of the run's generator")
      ->check(CLI::Validator(
          [](std::string& text) -> std::string {
            std::uint64_t seed = 0;
            const char* end = text.data() + text.size();
            // from_chars takes no minus sign for an unsigned type, so "-1" is refused and cannot
            // wrap round to 2^64-1. A number of 2^64 or more fails with an error code.
            auto [ptr, ec] = std::from_chars(text.data(), end, seed);
            bool whole = !text.empty() && ec == std::errc() && ptr == end;
            return whole ? "" : "expected a whole number from 0 to 2^64-1, got " + text;
          },
          "N"))
      ->capture_default_str();
}

// The save's and the content's folders, and the script.
void AddFolderOptions(CLI::App& cli, CommandLine& line) {
  // The environment variable counts as the option being given when the flag is absent, so the
  // rules against combining --data-dir with --fresh or a headless batch hold for it too.
  line.dataDirOption =
      cli.add_option("--data-dir", line.dataDir, "folder of the settings store (default: per user)")
          ->envname("SNIPER_DATA_DIR")
          ->type_name("DIR")
          ->check(CLI::Validator(
              [](std::string& path) -> std::string {
                // An empty name would quietly fall back to the real save folder.
                if (path.empty()) {
                  return "a data folder needs a name";
                }
                std::error_code ec;
                const auto status = std::filesystem::status(path, ec);
                // A path that does not exist passes, so a new save folder can be named; just an
                // existing path of another kind is refused.
                if (!ec && std::filesystem::exists(status) &&
                    !std::filesystem::is_directory(status)) {
                  return path + " is not a folder";
                }
                return {};
              },
              "DIR"));
  cli.add_option("--assets-dir", line.assetsDir,
                 "folder of the game's content (default: assets/ beside the executable, else "
                 "../share/sniper/assets)")
      ->type_name("DIR")
      ->check(CLI::Validator(
          [](std::string& path) -> std::string {
            std::error_code ec;
            // Unlike the data folder, this one must exist already, since content is read from it
            // and never created.
            if (std::filesystem::is_directory(path, ec)) {
              return {};
            }
            return "no assets folder at " + path;
          },
          "DIR"));
  cli.add_flag("--fresh", line.options.fresh,
               "start on an empty store in a temporary folder, removed at the end")
      ->excludes(line.dataDirOption);
  // The window options use this handle to keep --frames and --script apart, so it must be set
  // before they are added.
  line.scriptOption =
      cli.add_option("--script", line.options.script,
                     "run the console commands in FILE ('-': standard input) and exit; without it, "
                     "standard input is the interactive console")
          ->type_name("FILE")
          ->check(CLI::Validator(
              [](std::string& path) -> std::string {
                if (path == "-") {
                  return {};
                }
                std::error_code ec;
                // Tested before the stream is opened, because on Linux a folder can open for
                // reading and fail just at the first read.
                if (std::filesystem::is_directory(path, ec)) {
                  return path + " is a folder, not a script";
                }
                // Opens the file once as a trial, so an unreadable script is refused before the
                // engine starts. Run opens it again and checks again, as the file may change in
                // between.
                if (std::ifstream(path)) {
                  return {};
                }
                return "cannot read the script " + path;
              },
              "FILE"));
}

// The clock at start and the log's echo.
void AddClockAndLogOptions(CLI::App& cli, CommandLine& line) {
  cli.add_option("--clock", line.clock,
                 "local date and time at start (default 2026-01-01 09:00:00)")
      ->type_name("\"yyyy-MM-dd HH:mm:ss\"")
      ->check(CLI::Validator(
          [](std::string& text) -> std::string {
            return platform::DateTime::Parse(text) ? "" : "expected yyyy-MM-dd HH:mm:ss";
          },
          "DATETIME"));
  cli.add_option("--echo-log", line.echo, "echo log lines at or above LEVEL to standard error")
      ->check(CLI::IsMember({"debug", "info", "warning", "error"}))
      ->type_name("LEVEL");
}

// The window's options: size, full screen, a screenshot and a frame count.
void AddWindowOptions(CLI::App& cli, CommandLine& line) {
  cli.add_option("--window", line.window, "the window's size in pixels (default 1280x720)")
      ->type_name("WxH")
      ->check(CLI::Validator(
          [](std::string& text) -> std::string {
            return ParseWindowSize(text)
                       ? ""
                       : "expected WIDTHxHEIGHT, each from " + std::to_string(kMinWindowSide) +
                             " to " + std::to_string(kMaxWindowSide);
          },
          "WxH"))
      ->excludes(line.headless);
  cli.add_flag("--fullscreen", line.options.fullscreen, "start full screen (F11 toggles)")
      ->excludes(line.headless);
  cli.add_option("--screenshot", line.options.screenshot,
                 "write the last frame to FILE (PNG) when the run ends")
      ->type_name("FILE")
      ->excludes(line.headless);
  // Refused with --headless and with --script, where the length of the run is set by the console's
  // commands.
  line.framesOption =
      cli.add_option("--frames", line.frames, "end the run after N frames, each 1/fps seconds")
          ->type_name("N")
          ->check(CLI::Range(std::int64_t{1}, kMaxFrames))
          ->excludes(line.headless)
          ->excludes(line.scriptOption);
}

// The bot's options: its levels or campaigns, runs, skill, report, save and jobs.
void AddBotOptions(CLI::App& cli, CommandLine& line) {
  line.bot =
      cli.add_flag("--bot", line.options.bot.enabled,
                   "the bot plays: with --headless a batch of runs and its report, else in the "
                   "window");
  // Kept as text, because the highest level number is unknown until ParseOptions has loaded the
  // catalogue.
  line.levelsOption =
      cli.add_option("--levels", line.levels, "levels the bot plays: 1-30, 3 or 1,4,7")
          ->type_name("LIST")
          ->needs(line.bot);
  // With seed 100 and 3 runs, the runs of a level use seeds 100, 101 and 102 if counting starts at
  // 0.
  cli.add_option("--runs", line.options.bot.runs,
                 "runs of each level (with --campaign: campaigns); run i plays on seed + i")
      ->type_name("N")
      ->needs(line.bot)
      ->check(CLI::Range(1, kMaxBotRuns))
      ->capture_default_str();
  cli.add_option("--bot-skill", line.skill, "how well the bot plays (default expert)")
      ->type_name("SKILL")
      ->needs(line.bot)
      ->check(CLI::IsMember({"novice", "average", "expert"}));
  line.reportOption =
      cli.add_option("--report", line.report, "folder of the bot's runs.csv, report.md and plots")
          ->type_name("DIR")
          ->check(CLI::Validator(
              [](std::string& path) -> std::string {
                std::error_code ec;
                const auto status = std::filesystem::status(path, ec);
                if (!ec && std::filesystem::exists(status) &&
                    !std::filesystem::is_directory(status)) {
                  return path + " is not a folder";
                }
                return path.empty() ? "a report folder needs a name" : "";
              },
              "DIR"));
  cli.add_flag("--plots", line.options.bot.plots,
               "with --report: draw the report's charts with gnuplot (else only their data)")
      ->needs(line.reportOption);
  // Excludes --levels, so a batch is either level runs or campaigns. The handle also ties
  // --campaign-to and --ad-fill to this mode.
  line.campaignOption =
      cli.add_flag("--campaign", line.options.bot.campaign,
                   "the bot plays campaigns from a fresh install through the menus")
          ->needs(line.bot)
          ->excludes(line.levelsOption);
  cli.add_option("--campaign-to", line.options.bot.campaignTo,
                 "a campaign ends once it has won this level (default: the last level)")
      ->type_name("LEVEL")
      ->needs(line.campaignOption)
      ->check(CLI::PositiveNumber);
  cli.add_option("--ad-fill", line.options.bot.adFill,
                 "share of a campaign's video requests the ad networks fill, 0 to 1 (default 0.8)")
      ->type_name("RATE")
      ->needs(line.campaignOption)
      ->check(CLI::Validator(
          [](std::string& text) -> std::string {
            // FiniteNumber comes first for the same reason as with --fps; both 0 and 1 are
            // accepted, so no request or every request can be filled.
            const std::optional<double> value = FiniteNumber(text);
            if (value && *value >= 0.0 && *value <= 1.0) {
              return {};
            }
            return "expected a share from 0 to 1, got " + text;
          },
          "RATE"));
  line.saveOption =
      cli.add_option("--bot-save", line.save,
                     "level runs start from a copy of this save (a settings.db) instead of the "
                     "default weapons and supplies")
          ->type_name("FILE")
          ->needs(line.levelsOption)
          ->check(CLI::Validator(
              [](std::string& path) -> std::string {
                // This check does real work on disk: it copies the save and opens the copy in a
                // temporary folder. An empty reason means accepted.
                return WhyNotASave(path).value_or(std::string());
              },
              "FILE"));
  cli.add_option("--bot-damage-steps", line.options.bot.damageSteps,
                 "level runs without --bot-save start with this many damage upgrades bought for "
                 "each default weapon")
      ->type_name("K")
      ->needs(line.levelsOption)
      ->excludes(line.saveOption)
      ->check(CLI::Range(0, kMaxDamageSteps));
  // The default is a usable value, so the rules below ask whether the option was given and do not
  // compare the number.
  line.jobsOption = cli.add_option("--jobs", line.options.bot.jobs,
                                   "bot runs played at once, in as many processes")
                        ->type_name("K")
                        ->needs(line.bot)
                        ->check(CLI::Range(1, kMaxBotJobs))
                        ->capture_default_str();
  line.shardOption =
      cli.add_option("--shard", line.shard,
                     "plays only the I-th of N equal slices of the batch, on the whole batch's "
                     "seeds; --merge-report joins the slices' reports")
          ->type_name("I/N")
          ->needs(line.bot)
          ->needs(line.headless)
          ->check(CLI::Validator(
              [](std::string& text) -> std::string {
                return ParseShard(text) ? "" : "expected I/N with 1 <= I <= N, got " + text;
              },
              "I/N"));
  // Takes one folder or more, the -1 meaning no upper limit. It excludes --bot, so a command
  // either plays a batch or merges reports.
  line.mergeOption =
      cli.add_option("--merge-report", line.merge,
                     "merges the report folders of a batch's shards (--shard) into --report DIR")
          ->type_name("DIR...")
          ->expected(1, -1)
          ->excludes(line.bot);
  // The empty group keeps the option out of the help text. Its index counts from 0, so with four
  // workers the shares are 0/4 to 3/4, whereas --shard counts from 1/4 to 4/4.
  line.workerOption =
      cli.add_option("--bot-worker", line.worker)
          ->group("")
          ->needs(line.bot)
          ->needs(line.headless)
          ->check(CLI::Validator(
              [](std::string& text) -> std::string {
                return ParseWorkerShare(text) ? "" : "expected I/K with 0 <= I < K, got " + text;
              },
              "I/K"));
}

// The combinations one option's own rules cannot see; the reason for a refusal, or none.
std::optional<std::string> RefusedCombination(const CommandLine& line) {
  // Runs after CLI11 has accepted each option, and the first rule that fails gives the message, so
  // the order below decides which reason is shown when several apply.
  const HeadlessOptions& options = line.options;
  if (options.bot.enabled && options.headless) {
    // Tests the text and not the count, so an empty --levels value is refused like a missing one.
    if (line.levels.empty() && !options.bot.campaign) {
      return std::string("--bot --headless needs --levels LIST or --campaign");
    }
    // Comes before the report rule, which excuses a worker from naming a report folder. A worker
    // given --report or --jobs has to be caught here.
    if (line.workerOption->count() > 0 &&
        (line.reportOption->count() > 0 || line.jobsOption->count() > 0)) {
      return std::string("--bot-worker plays a share of a batch, without --report or --jobs");
    }
    if (line.reportOption->count() == 0 && line.workerOption->count() == 0) {
      return std::string("--bot --headless needs --report DIR for its report");
    }
    // Every run of a batch starts from a save of its own; --fresh would promise nothing more.
    if (line.scriptOption->count() > 0 || line.dataDirOption->count() > 0 || options.fresh) {
      return std::string(
          "--bot --headless plays on saves of its own, without --script, --data-dir or --fresh");
    }
  }
  if (line.mergeOption->count() > 0 && line.reportOption->count() == 0) {
    return std::string("--merge-report needs --report DIR for the merged report");
  }
  // A report folder has two uses, a batch or a merge. With neither, the option would have no
  // effect, so it is refused.
  if (line.reportOption->count() > 0 && !options.bot.enabled && line.mergeOption->count() == 0) {
    return std::string("--report needs --bot or --merge-report");
  }
  // The bot in the window plays without a batch, so the options that shape a batch are refused
  // there.
  if (options.bot.enabled && !options.headless &&
      (line.reportOption->count() > 0 || line.jobsOption->count() > 0 ||
       line.campaignOption->count() > 0)) {
    return std::string("--report, --jobs and --campaign are for --bot --headless batches");
  }
  return std::nullopt;
}

// The options, with the texts that passed their rules turned into values.
HeadlessOptions ToOptions(const CommandLine& line) {
  // Starts from what CLI11 wrote directly. Below, an empty text means the option was not given,
  // and the value already in the copy stays.
  HeadlessOptions options = line.options;
  if (!line.skill.empty()) {
    options.bot.skill = ParseBotSkill(line.skill).value_or(BotSkill::Expert);
  }
  options.bot.report = line.report;
  if (line.saveOption->count() > 0) {
    std::error_code ec;
    // Fixes the path against the present working folder, so its later meaning does not depend on
    // that folder. If this fails, the path is kept as typed.
    const std::filesystem::path absolute = std::filesystem::absolute(line.save, ec);
    options.bot.save = ec ? std::filesystem::path(line.save) : absolute;
  }
  if (!line.worker.empty()) {
    // Dereferenced without a test here and for the shard and window size below, because each text
    // has passed the same parser in its option's check. Loosening a check without changing this
    // code would break that.
    const std::optional<std::pair<int, int>> share = ParseWorkerShare(line.worker);
    options.bot.workerIndex = share->first;
    options.bot.workerCount = share->second;
  }
  if (!line.shard.empty()) {
    const std::optional<std::pair<int, int>> shard = ParseShard(line.shard);
    options.bot.shardIndex = shard->first;
    options.bot.shardCount = shard->second;
  }
  options.bot.mergeReports.assign(line.merge.begin(), line.merge.end());
  if (line.framesOption->count() > 0) {
    options.frames = line.frames;
  }
  if (!line.window.empty()) {
    const std::optional<std::pair<int, int>> size = ParseWindowSize(line.window);
    options.windowWidth = size->first;
    options.windowHeight = size->second;
  }
  options.dataDir = line.dataDir;
  options.assetsDir = line.assetsDir;
  if (!line.clock.empty()) {
    options.clock = platform::DateTime::Parse(line.clock);
  }
  if (!line.echo.empty()) {
    options.echoLevel = platform::ParseLogLevel(line.echo).value_or(platform::LogLevel::Warning);
  }
  return options;
}

}  // namespace

// Returns the options with status 0, or nothing with the status the program should exit with.
// Nothing also covers --help, which succeeds with status 0, so callers must test the result and
// not the status.
std::optional<HeadlessOptions> HeadlessRunner::ParseOptions(int argc, const char* const* argv,
                                                            std::ostream& out, std::ostream& err,
                                                            int& status) {
  CommandLine line;
  CLI::App cli{"Sniper: runs the game in a window, or headless, driven by console commands.",
               "sniper"};
  // The order matters: the run options set the --headless handle and the folder options set the
  // --script handle, and the later groups use both.
  AddRunOptions(cli, line);
  AddFolderOptions(cli, line);
  AddClockAndLogOptions(cli, line);
  AddWindowOptions(cli, line);
  AddBotOptions(cli, line);
  RecordArgs recordArgs;
  AddRecordOptions(cli, recordArgs);
  try {
    cli.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    out << cli.help();
    status = 0;
    return std::nullopt;
  } catch (const CLI::ParseError& e) {
    std::string message = FirstLine(e.what());
    // CLI11 leaves a hidden option's name out of its messages (": expected ...", " requires
    // --bot"); --bot-worker is the only hidden one.
    if (message.starts_with(":") || message.starts_with(" ")) {
      message = "--bot-worker" + message;
    }
    err << "sniper: " << message << " (see --help)\n";
    status = 2;
    return std::nullopt;
  }
  // Gives later refusals the same wording and status as a parse error, so a caller cannot tell at
  // which stage a command line was turned down.
  const auto refuse = [&](const std::string& why) {
    err << "sniper: " << why << " (see --help)\n";
    status = 2;
    return std::nullopt;
  };
  if (const std::optional<std::string> why = RefusedCombination(line)) {
    return refuse(*why);
  }
  HeadlessOptions options = ToOptions(line);
  // Loaded just for the bot, whose levels and campaign end depend on the content. Other runs leave
  // the assets to be checked when the engine is set up.
  if (options.bot.enabled) {
    // The levels named are checked against the campaign the assets hold; without an assets
    // folder the run stops later, saying so.
    const std::filesystem::path folder = line.assetsDir.empty()
                                             ? FindAssetsFolder(SelfExecutable())
                                             : std::filesystem::path(line.assetsDir);
    if (!folder.empty()) {
      const platform::AssetResult<LevelCatalogue> catalogue = LevelCatalogue::Load(folder);
      if (!catalogue) {
        err << "sniper: " << catalogue.error->Message() << "\n";
        status = kBadStartStatus;
        return std::nullopt;
      }
      const int count = catalogue.value->Count();
      if (!line.levels.empty()) {
        // The result holds either the level numbers or a message. A number the catalogue does not
        // have is a matter for this call, which is given the count.
        auto parsed = ParseLevelList(line.levels, count);
        if (const std::string* error = std::get_if<std::string>(&parsed)) {
          return refuse(*error);
        }
        options.bot.levels = std::get<std::vector<int>>(parsed);
      }
      // The upper limit is checked before 0 is replaced. With 30 levels, 31 is refused, while 0,
      // meaning not given, becomes 30.
      if (options.bot.campaignTo > count) {
        return refuse("--campaign-to is a level from 1 to " + std::to_string(count) + ", got " +
                      std::to_string(options.bot.campaignTo));
      }
      if (options.bot.campaignTo == 0) {
        options.bot.campaignTo = count;
      }
    }
  }
  // Comes last, since it is given the finished options and may still refuse them.
  if (const std::optional<std::string> why = ApplyRecordOptions(recordArgs, options)) {
    return refuse(*why);
  }
  status = 0;
  return options;
}

std::vector<std::filesystem::path> HeadlessRunner::AssetsFolderCandidates(
    const std::filesystem::path& executable) {
  // For /opt/sniper/bin/sniper this gives /opt/sniper/bin/assets, then
  // /opt/sniper/share/sniper/assets. Main's error message relies on there being exactly two
  // entries.
  const std::filesystem::path folder = executable.parent_path();
  return {(folder / kBuildTreeAssets).lexically_normal(),
          (folder / kInstalledAssets).lexically_normal()};
}

std::filesystem::path HeadlessRunner::FindAssetsFolder(const std::filesystem::path& executable) {
  // The first folder that exists wins, so assets beside the executable take precedence over
  // installed ones. An empty path means neither was found.
  for (const std::filesystem::path& candidate : AssetsFolderCandidates(executable)) {
    std::error_code ec;
    if (std::filesystem::is_directory(candidate, ec)) {
      return candidate;
    }
  }
  return {};
}

int HeadlessRunner::Main(int argc, const char* const* argv, std::istream& in, std::ostream& out,
                         std::ostream& err) {
  int status = 0;
  std::optional<HeadlessOptions> options = ParseOptions(argc, argv, out, err, status);
  if (!options) {
    return status;
  }
  if (options->assetsDir.empty()) {
    // Relative to the executable, not the working folder, so it runs from anywhere.
    std::error_code ec;
    const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", ec);
    options->assetsDir = FindAssetsFolder(executable);
    if (options->assetsDir.empty()) {
      const std::vector<std::filesystem::path> looked = AssetsFolderCandidates(executable);
      err << "sniper: no assets folder at " << looked[0].string() << " or " << looked[1].string()
          << "; give one with --assets-dir DIR\n";
      return 2;
    }
  }
  try {
    // These branches go from the special to the general, so their order matters. A replay or a
    // merge need not be headless and would otherwise fall through to the window.
    if (!options->recording.replay.empty()) {
      return RunReplay(std::move(*options), in, out, err);
    }
    if (!options->bot.mergeReports.empty()) {
      return MergeBotReports(*options, out, err);
    }
    // Must come before the batch branch: a worker also has headless and bot set, and would
    // otherwise run as a batch of its own.
    if (options->headless && options->bot.IsWorker()) {
      return RunBotWorker(*options, out, err);
    }
    if (options->headless && options->bot.enabled) {
      BatchSetup setup;
      std::error_code ec;
      setup.executable = std::filesystem::read_symlink("/proc/self/exe", ec);
      // The terminal test looks at the process's real standard error, so it counts just when err
      // is that stream. A caller passing a string stream gets no terminal progress.
      setup.progressOnTerminal = &err == &std::cerr && isatty(STDERR_FILENO) == 1;
      return RunBotBatch(*options, setup, out, err);
    }
    if (!options->headless) {
      return WindowRunner::Run(std::move(*options), in, out, err);
    }
    int status = 0;
    {
      // The inner block destroys the runner before the signal is looked at. Its destructor closes
      // the store and removes a temporary folder, which would not happen if the process ended
      // first.
      HeadlessRunner runner(std::move(*options));
      status = runner.Run(in, out, err);
    }
    // A console interrupted by a signal ends here, its store committed and closed.
    if (const int signal = platform::PendingExitSignal(); signal != 0) {
      platform::EndBySignal(signal);
    }
    return status;
  } catch (const SaveUnusable& e) {
    err << "sniper: " << OneLine(e.what()) << "\n";
    return kSaveUnusableStatus;
  } catch (const std::exception& e) {
    err << "sniper: " << FirstLine(e.what()) << "\n";
    return 1;
  }
}

// The order is fixed by what each step needs: the store goes into the engine, the engine gives the
// log, and the console and scenes are built on the engine. An unusable save throws; bad content is
// kept in startupError_ for Run to report.
HeadlessRunner::HeadlessRunner(HeadlessOptions options) : options_(std::move(options)) {
  platform::EngineConfig config;
  config.seed = options_.seed;
  // A fixed clock wins over the wall clock. With neither set, the engine configuration keeps its
  // default clock.
  if (options_.clock) {
    config.clock = platform::Clock::Fixed(*options_.clock);
  } else if (options_.wallClock) {
    config.clock = platform::Clock::System();
  }
  config.assetsFolder = options_.assetsDir;
  config.echoLog = options_.echoLevel.has_value();

  std::string storeNote;
  if (options_.fresh) {
    dataFolder_ = MakeTemporaryFolder();
    // True just for a folder made here, never for one the user named. The destructor deletes the
    // data folder on the strength of this flag, so it must not be set in any other case.
    removeDataFolder_ = !dataFolder_.empty();
    if (removeDataFolder_ && !options_.freshFrom.empty()) {
      std::error_code ec;
      std::filesystem::copy_file(options_.freshFrom,
                                 dataFolder_ / platform::SettingsStore::kFileName, ec);
      if (ec) {
        throw SaveUnusable(options_.freshFrom.string() + " cannot be copied: " + ec.message());
      }
    }
  } else {
    dataFolder_ =
        options_.dataDir.empty() ? platform::DefaultDataFolder(kProductName) : options_.dataDir;
  }
  platform::SettingsStore::OpenResult opened;
  if (!dataFolder_.empty()) {
    // A fresh run's folder goes at the end: its save needs no durability.
    opened = platform::SettingsStore::Open(dataFolder_, nullptr,
                                           removeDataFolder_
                                               ? platform::SettingsStore::Durability::Throwaway
                                               : platform::SettingsStore::Durability::Kept);
  }
  // Another instance owns this save, or it cannot be used and what is in its way cannot be
  // moved aside: say so and touch nothing, rather than play on a store that keeps nothing.
  if (opened.store &&
      (opened.status == OpenStatus::Locked || opened.status == OpenStatus::Failed)) {
    throw SaveUnusable(opened.message);
  }
  // The run goes on, but whoever runs it hears that the save was not as it should be.
  if (opened.status == OpenStatus::Recovered || opened.status == OpenStatus::ReadOnly) {
    storeWarning_ = opened.message;
  }
  // The note is built now but written later, as the log does not exist until the engine does.
  if (opened.store) {
    storeNote = "settings store " +
                std::string(platform::NameOf(kOpenStatusNames, opened.status, "failed"));
    if (!opened.message.empty()) {
      storeNote += ": " + opened.message;
    }
  } else {
    // Reached when there is no data folder, for example when no temporary one could be made. The
    // run can still be played, but its progress ends with the process.
    opened.store = platform::SettingsStore::InMemory();
    storeNote = "no folder for the settings store; it lives in memory";
  }
  config.store = std::move(opened.store);
  config.dataFolder = dataFolder_;
  engine_ = std::make_unique<platform::Engine>(std::move(config));
  // Both are taken before the stored values are checked and before a scene loads, so they describe
  // the state the run began from.
  startSave_ = engine_->GetStore().Entries();
  startClock_ = engine_->GetClock().Now();

  platform::Log& log = engine_->GetLog();
  if (options_.echoLevel) {
    log.SetEchoLevel(*options_.echoLevel);
  } else {
    log.SetEchoOff();
  }
  bool healthy = opened.status == platform::SettingsStore::OpenStatus::Opened ||
                 opened.status == platform::SettingsStore::OpenStatus::Created;
  log.Write(healthy ? platform::LogLevel::Info : platform::LogLevel::Warning, storeNote);

  // Every asset is read before any scene is built, so bad content stops the start here and
  // never surfaces later inside a frame.
  std::shared_ptr<const GameContent> content;
  startupError_ = LoadAssets(*engine_, content);
  // The step is in seconds, 1/60 or about 0.0167 at 60 frames per second. The console is built
  // even when the assets failed, but the return below then leaves the scenes unregistered.
  console_ = std::make_unique<Console>(*engine_, 1.0f / options_.frameRate);
  RegisterBuiltInCommands(*console_);
  if (startupError_) {
    return;
  }
  // Must be set before the next line, because Levels() reads it and would otherwise give an empty
  // catalogue with a count of 0.
  content_ = content;
  ArchiveData::GetInstance().CheckStoredValues(Levels().Count());
  RegisterMissionScene(engine_->GetScenes(), content);
  RegisterMenuScenes(engine_->GetScenes(), content);
  // The last user of the local pointer, so it can be moved from here; a registration added after
  // this line would get an empty pointer.
  RegisterFiringRange(engine_->GetScenes(), std::move(content));
  engine_->GetScenes().LoadSceneNow(kStartScene);
}

const LevelCatalogue& HeadlessRunner::Levels() const {
  // Stands in when the assets failed to load, so callers get a valid reference in either case.
  // Being static, it outlives the runner.
  static const LevelCatalogue kNone;
  return content_ ? *content_->mission.catalogue : kNone;
}

HeadlessRunner::~HeadlessRunner() {
  // The console was built on a reference to the engine, so it goes first. The engine owns the
  // store, so it must be gone before the folder holding the store's file is removed.
  console_.reset();
  engine_.reset();
  if (removeDataFolder_) {
    std::error_code ec;
    std::filesystem::remove_all(dataFolder_, ec);
  }
}

int HeadlessRunner::Run(std::istream& in, std::ostream& out, std::ostream& err) {
  // The constructor stopped early in this case and no scene is loaded, so nothing may be run.
  if (startupError_) {
    err << "sniper: " << OneLine(startupError_->Message()) << "\n";
    return kBadStartStatus;
  }
  if (!storeWarning_.empty()) {
    err << "sniper: warning: " << OneLine(storeWarning_) << "\n";
  }
  // Starts before the first command is read; a failure here ends the run with the bad-start
  // status.
  if (!StartSessionRecording(*this, err)) {
    return kBadStartStatus;
  }
  // No script and "-" both read from in; the difference is the mode, interactive or script.
  if (options_.script.empty()) {
    return Finish(console_->Run(in, out, Console::Mode::Interactive), err);
  }
  if (options_.script == "-") {
    return Finish(console_->Run(in, out, Console::Mode::Script), err);
  }
  std::ifstream file(options_.script);
  if (!file) {
    err << "sniper: cannot read the script " << options_.script << "\n";
    return 2;
  }
  return Finish(console_->Run(file, out, Console::Mode::Script), err);
}

// The exit's commit, tried at once; changes it could not write outweigh the script's status.
int HeadlessRunner::Finish(int status, std::ostream& err) {
  // The commit comes before the question about unsaved changes, so what remains is what could not
  // be written. A script that ended with 0 then gives 3, and so does one that failed with another
  // status.
  engine_->CommitStore();
  const platform::SettingsStore& store = engine_->GetStore();
  if (!store.HasUnsavedChanges()) {
    return status;
  }
  err << "sniper: changes not saved at exit: " << store.Path().string() << " ("
      << store.Health().reason << ")\n";
  return kUnsavedStatus;
}

}  // namespace app
