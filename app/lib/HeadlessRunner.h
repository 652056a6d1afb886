#pragma once

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/lib/BotRuns.h"
#include "mission/LevelCatalogue.h"
#include "platform/base/AssetReader.h"
#include "platform/base/Clock.h"
#include "platform/base/Log.h"
#include "platform/store/SettingsStore.h"

namespace platform {
class Engine;
}

struct GameContent;

namespace app {

class Console;
struct Recording;

// The bot's runs, from the command line (--bot and what goes with it).
struct BotOptions {
  bool enabled = false;
  std::vector<int> levels;  // --levels 1-30 or 3 or 1,4,7
  int runs = 1;             // runs of each level
  BotSkill skill = BotSkill::Expert;
  std::filesystem::path report;  // folder of the CSV, report.md and plots
  bool plots = false;          // --plots: the report's charts drawn (gnuplot), not only their data
  bool campaign = false;       // from a fresh install through the menus
  int campaignTo = 0;          // a campaign ends once this level is won; 0: the last one
  double adFill = 0.8;         // share of a campaign's video requests the ad stand-ins fill
  std::filesystem::path save;  // level runs start from a copy of this settings file
  int damageSteps = 0;         // level runs without a save: damage upgrades bought
  int jobs = 1;                // processes playing at once
  // A worker of a --jobs batch (the hidden --bot-worker I/K): plays the runs whose place in
  // the batch is I modulo K and writes their rows to standard output.
  int workerIndex = -1;
  int workerCount = 0;
  [[nodiscard]] bool IsWorker() const { return workerCount > 0; }
  // --shard I/N: the batch plays only its I-th of N equal slices (shardIndex I - 1), on the
  // seeds the whole batch gives those runs, and its report folder says which slice it holds.
  int shardIndex = 0;
  int shardCount = 0;  // 0: no --shard, the whole batch
  [[nodiscard]] bool IsShard() const { return shardCount > 0; }
  // --merge-report DIR...: the shards' report folders, merged into the report folder.
  std::vector<std::filesystem::path> mergeReports;
};

// Recording a session and replaying one (Replay.h).
struct RecordOptions {
  std::filesystem::path record;  // --record FILE
  std::filesystem::path replay;  // --replay FILE
  std::optional<double> until;   // --until SECONDS: the replay stops at this game time
  // The recording being replayed, once read.
  std::shared_ptr<const Recording> replaying;
};

// How a headless run is set up, from the command line.
struct HeadlessOptions {
  bool headless = false;
  float frameRate = 60.0f;  // frames per real second: each frame is 1 / frameRate seconds
  std::uint64_t seed = 1;
  std::filesystem::path dataDir;    // empty: the per-user data folder
  std::filesystem::path assetsDir;  // the game's content; Main finds it when not given
  bool fresh = false;               // an empty store in a temporary folder, removed at the end
  std::filesystem::path freshFrom;  // with fresh: the store starts as a copy of this file
  std::string script;               // a file of commands, "-" for standard input, empty for none
  std::optional<platform::DateTime> clock;      // the local date and time at start
  std::optional<platform::LogLevel> echoLevel;  // log lines echoed to standard error
  // Without --clock, the system's local time rather than the fixed start (a person playing).
  bool wallClock = false;
  // The window (without --headless).
  int windowWidth = 1280;
  int windowHeight = 720;
  bool fullscreen = false;
  std::string screenshot;              // a PNG of the last frame, written when the run ends
  std::optional<std::int64_t> frames;  // the run ends after this many frames
  BotOptions bot;
  RecordOptions recording;
};

// The save cannot be used: another instance holds it, or something in its way cannot be moved
// aside. The run never begins.
class SaveUnusable : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The game without a window: an engine at a fixed frame step on a seeded generator, the
// start-up scene loaded, and the automation console reading a script or standard input. The
// window's runner (WindowRunner) builds on the same set-up.
//
// Exit statuses: 0 every line ran and every change is saved; 1 a line failed, or the save
// cannot be used (already running, or in the way and not movable); 2 a bad command line, script
// or asset; 3 changes could not be saved at exit (one line on standard error says where and
// why), whatever the lines did.
class HeadlessRunner {
 public:
  static constexpr const char* kStartScene = "Start";

  // Parses the command line. On --help writes the help to out and sets status 0; on a bad
  // option or value writes one line to err and sets status 2; either way answers nullopt.
  static std::optional<HeadlessOptions> ParseOptions(int argc, const char* const* argv,
                                                     std::ostream& out, std::ostream& err,
                                                     int& status);
  // Where an executable looks for its content, in order: assets/ beside it (the build
  // tree), then ../share/sniper/assets (an installed prefix).
  [[nodiscard]] static std::vector<std::filesystem::path> AssetsFolderCandidates(
      const std::filesystem::path& executable);
  // The first candidate that is a folder; empty when there is none.
  [[nodiscard]] static std::filesystem::path FindAssetsFolder(
      const std::filesystem::path& executable);
  // The whole executable: options, set-up, then the headless console run, the bot's batch
  // (--headless --bot, BotBatch.h) or, without --headless, the window (WindowRunner). Returns the
  // exit status; a save that cannot be used gives one line on err and status 1.
  static int Main(int argc, const char* const* argv, std::istream& in, std::ostream& out,
                  std::ostream& err);

  // Builds the engine and console, loads every asset, registers the scenes and loads the
  // start-up scene. A bad asset stops it before the scenes: StartupError says why. Throws
  // SaveUnusable when the save cannot be used.
  explicit HeadlessRunner(HeadlessOptions options);
  HeadlessRunner(const HeadlessRunner&) = delete;
  HeadlessRunner& operator=(const HeadlessRunner&) = delete;
  ~HeadlessRunner();  // shuts the engine down, then removes a fresh run's folder

  // Runs the script (or standard input as the interactive console); the exit status. After a
  // bad asset it runs nothing: one line on err and status 2. A save that was repaired or can
  // only be read gives one warning line on err first; changes left unsaved at the end give
  // one line on err and status 3.
  int Run(std::istream& in, std::ostream& out, std::ostream& err);

  [[nodiscard]] platform::Engine& GetEngine() { return *engine_; }
  [[nodiscard]] Console& GetConsole() { return *console_; }
  [[nodiscard]] const std::filesystem::path& DataFolder() const { return dataFolder_; }
  // The campaign's levels as the assets hold them; empty after a bad asset.
  [[nodiscard]] const LevelCatalogue& Levels() const;
  // The save and the clock as they were before the start-up scene loaded: where a recording
  // of this run starts.
  [[nodiscard]] const std::vector<std::pair<std::string, platform::SettingsStore::Value>>&
  StartSave() const {
    return startSave_;
  }
  [[nodiscard]] const platform::DateTime& StartClock() const { return startClock_; }
  [[nodiscard]] const HeadlessOptions& Options() const { return options_; }
  // The asset that broke a rule at start-up, if one did.
  [[nodiscard]] const std::optional<platform::AssetError>& StartupError() const {
    return startupError_;
  }

 private:
  int Finish(int status, std::ostream& err);

  HeadlessOptions options_;
  std::filesystem::path dataFolder_;
  bool removeDataFolder_ = false;
  std::optional<platform::AssetError> startupError_;
  std::string storeWarning_;  // how the save was found, when it was not sound
  std::vector<std::pair<std::string, platform::SettingsStore::Value>> startSave_;
  platform::DateTime startClock_;
  std::unique_ptr<platform::Engine> engine_;
  std::unique_ptr<Console> console_;
  std::shared_ptr<const GameContent> content_;  // none after a bad asset
};

}  // namespace app
