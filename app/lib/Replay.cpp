/*
 * Sets up runs that record their session, and runs that play a recorded session back to see
 * whether the game still behaves the same. For a replay, the recording's header overwrites the
 * start options, its save goes to a temporary folder, and a runner is built on both; each frame
 * played is then applied before its tick. The comparing happens inside the tick, in the engine's
 * SessionRecorder, which the recording side starts and the console commands steer.
 * recording.replaying in the runner's options marks a replay, and with it set no recording is
 * started.
 */
#include "app/lib/Replay.h"

#include <stdlib.h>

#include <CLI/CLI.hpp>
#include <cmath>
#include <fstream>
#include <ostream>
#include <variant>

#include "app/lib/BotRuns.h"
#include "app/lib/Console.h"
#include "app/lib/ConsoleCommands.h"
#include "app/lib/Recording.h"
#include "app/lib/SessionRecorder.h"
#include "app/lib/WindowRunner.h"
#include "platform/base/CrashCopy.h"
#include "platform/engine/Engine.h"
#include "platform/input/TouchControls.h"
#include "platform/render/Screen.h"
#include "platform/ui/UiInput.h"

namespace app {

namespace {

constexpr int kBadStartStatus = 2;
constexpr const char* kSessionFile = "session.rec";
constexpr int kDifferStatus = 1;
constexpr double kMaxUntil = 1e9;
// Game time sums float steps; a moment this close counts as reached.
constexpr double kTimeTolerance = 1e-6;

// A folder of its own under the temporary folder; empty on failure.
std::filesystem::path TemporaryFolder() {
  std::error_code ec;
  const std::filesystem::path base = std::filesystem::temp_directory_path(ec);
  if (ec) {
    return {};
  }
  // mkdtemp replaces the six X in place, so it needs a writable string, and that same string is
  // afterwards the name of the folder it made.
  std::string pattern = (base / "sniper-replay-XXXXXX").string();
  if (!mkdtemp(pattern.data())) {
    return {};
  }
  return pattern;
}

// The recorded start save as a settings file in folder, so the run starts on it as a --fresh
// run starts on a copy; false when it cannot be written.
bool WriteSave(const RecordingHeader& header, const std::filesystem::path& folder) {
  // The folder goes when the replay ends.
  platform::SettingsStore::OpenResult opened = platform::SettingsStore::Open(
      folder, nullptr, platform::SettingsStore::Durability::Throwaway);
  // A store that is not persistent counts as a failure too, since the run starts from the file and
  // not from this object.
  if (!opened.store || !opened.store->IsPersistent()) {
    return false;
  }
  for (const auto& [key, value] : header.save) {
    if (const auto* i = std::get_if<std::int32_t>(&value)) {
      opened.store->SetInt(key, *i);
    } else if (const auto* f = std::get_if<float>(&value)) {
      opened.store->SetFloat(key, *f);
    } else {
      // std::get throws on a value of any other type, so a type added to the save needs a branch
      // of its own here.
      opened.store->SetString(key, std::get<std::string>(value));
    }
  }
  return opened.store->CommitNow();
}

// Sets screen, clock and pause first, then feeds the inputs in the order they were recorded. A
// field that is absent means no change since the frame before, so frames have to be applied one
// after another from the first; skipping one would lose its changes for those that follow.
void Apply(Console& console, const RecordedFrame& frame) {
  platform::Engine& engine = console.GetEngine();
  if (frame.screen) {
    engine.Get<platform::Screen>().SetResolution(frame.screen->x, frame.screen->y);
  }
  if (frame.clock) {
    engine.GetClock().Set(platform::DateTime::FromSeconds(*frame.clock));
  }
  if (frame.paused && *frame.paused != engine.GetApplication().IsPaused()) {
    engine.GetApplication().SetPaused(*frame.paused);
  }
  auto& touch = engine.Get<platform::TouchControls>();
  auto& ui = engine.Get<platform::UiInput>();
  for (const RecordedInput& input : frame.inputs) {
    switch (input.kind) {
      case RecordedInput::Kind::Press:
      case RecordedInput::Kind::Release:
        touch.ReplayButton(input.name, input.kind == RecordedInput::Kind::Press);
        break;
      case RecordedInput::Kind::Axis:
        touch.ReplayAxis(input.name, input.value);
        break;
      case RecordedInput::Kind::PointerMove:
        ui.PointerMove(input.point);
        break;
      case RecordedInput::Kind::PointerDown:
        ui.PointerDown(input.point);
        break;
      case RecordedInput::Kind::PointerUp:
        ui.PointerUp(input.point);
        break;
      case RecordedInput::Kind::Command:
        // Its answer was the recorded run's; what it changed shows in the digests.
        (void)console.Execute(input.name);
        break;
      case RecordedInput::Kind::Click:
      case RecordedInput::Kind::Drag:
        // An object that is not there now is a difference the next digest shows.
        if (platform::GameObject* object = engine.Find(input.name)) {
          if (input.kind == RecordedInput::Kind::Click) {
            ui.Click(*object);
          } else {
            ui.Drag(*object, input.point);
          }
        }
        break;
    }
  }
}

}  // namespace

// args has to stay alive until cli has parsed, because CLI11 keeps references to its members and
// writes them during the parse.
void AddRecordOptions(CLI::App& cli, RecordArgs& args) {
  CLI::Option* record =
      cli.add_option("--record", args.record,
                     "record the session (its start, each frame's step and input) to FILE")
          ->type_name("FILE");
  CLI::Option* replay =
      cli.add_option("--replay", args.replay,
                     "replay a recorded session, checking its state every second of game time "
                     "(headless with --headless, else in the window)")
          ->type_name("FILE")
          ->check(CLI::ExistingFile)
          ->excludes(record);
  // Kept so that ApplyRecordOptions can ask whether --until was given. The value cannot tell,
  // since 0.0 is both the default and a permitted moment.
  args.untilOption =
      cli.add_option("--until", args.until,
                     "with --replay: stop at this game time (seconds), then run "
                     "--script")
          ->type_name("SECONDS")
          ->needs(replay)
          ->check(CLI::Validator(
              [](std::string& text) -> std::string {
                char* end = nullptr;
                const double value = std::strtod(text.c_str(), &end);
                // strtod must use up the whole text: with 12s it stops at the s, and the text is
                // refused. An empty text would pass that test, with end at its very start, so it
                // is ruled out separately.
                const bool number = !text.empty() && end == text.c_str() + text.size();
                // strtod also reads inf and nan, which isfinite turns away. To CLI11 an empty
                // answer from a validator means the text is accepted, and any other answer is the
                // error.
                return number && std::isfinite(value) && value >= 0.0 && value <= kMaxUntil
                           ? ""
                           : "expected a game time in seconds, got " + text;
              },
              "SECONDS"));
}

// options is filled in before the checks, so after a refusal it already holds the new values.
std::optional<std::string> ApplyRecordOptions(const RecordArgs& args, HeadlessOptions& options) {
  options.recording.record = args.record;
  options.recording.replay = args.replay;
  // Without --until the moment stays unset and the replay runs to its last frame, whereas --until
  // 0 sets it and stops before the first.
  if (args.untilOption && args.untilOption->count() > 0) {
    options.recording.until = args.until;
  }
  // A bot alone is no obstacle: one that plays in the window can be recorded, and only its
  // headless batch is refused.
  if (!args.record.empty() && options.bot.enabled && options.headless) {
    return "--record records a console run or the window, not a --bot --headless batch";
  }
  if (!args.replay.empty() && (options.bot.enabled || options.frames)) {
    return "--replay plays what the recording holds, without --bot or --frames";
  }
  return std::nullopt;
}

bool StartSessionRecording(HeadlessRunner& runner, std::ostream& err) {
  const HeadlessOptions& options = runner.Options();
  if (options.recording.replaying) {
    return true;
  }
  platform::Engine& engine = runner.GetEngine();
  auto& recorder = engine.Get<SessionRecorder>();
  // The header describes the start of the run, so it is built once; a later call skips to the file
  // below.
  if (!recorder.IsRecording()) {
    RecordingHeader header;
    header.build = BuildIdentity();
    header.seed = options.seed;
    header.startClock = runner.StartClock().ToString();
    header.frameRate = options.frameRate;
    // RunReplay takes a level above 0 to mean that a bot played, so an empty level list is written
    // down as level 1.
    if (options.bot.enabled && !options.headless) {
      header.botLevel = options.bot.levels.empty() ? 1 : options.bot.levels.front();
      header.botSkill = BotSkillName(options.bot.skill);
    }
    // The size is the screen's own at this moment, not the one asked for in the options.
    const platform::Screen& screen = engine.Get<platform::Screen>();
    header.windowWidth = screen.Width();
    header.windowHeight = screen.Height();
    header.save = runner.StartSave();
    // Whether the clock follows the system is asked before the call, as StartRecording may set
    // that clock itself.
    recorder.StartRecording(header, runner.GetConsole(), engine.GetClock().IsSystem());
  }
  if (!options.recording.record.empty() && !recorder.Output().IsOpen()) {
    std::string error;
    if (!recorder.RecordTo(options.recording.record, error)) {
      err << "sniper: " << error << "\n";
      return false;
    }
  }
  return true;
}

bool StartWindowRecording(HeadlessRunner& runner, std::ostream& err) {
  if (runner.Options().recording.replaying) {
    return true;
  }
  // The session has to be recording before KeepSessionIn is called, which refuses when there is
  // nothing recorded to write.
  if (!StartSessionRecording(runner, err)) {
    return false;
  }
  const std::filesystem::path& folder = runner.DataFolder();
  if (folder.empty()) {
    return true;
  }
  auto& recorder = runner.GetEngine().Get<SessionRecorder>();
  const std::filesystem::path session = folder / kSessionFile;
  std::string error;
  // Without it the game plays on; only a crash's report is lost.
  if (recorder.KeepSessionIn(session, error)) {
    // Armed only once the session file is open, since that file is what gets copied.
    platform::ArmCrashCopy(session, folder);
  } else {
    err << "sniper: " << error << "\n";
  }
  // Done even when the session file could not be opened: an error's report is written from the
  // recording in memory and needs only the folder.
  recorder.ReportErrorsTo(folder, err);
  return true;
}

int ReplayFrames(HeadlessRunner& runner, const std::function<void(float)>& tick, std::ostream& out,
                 std::ostream& err) {
  const Recording& recording = *runner.Options().recording.replaying;
  const std::optional<double> until = runner.Options().recording.until;
  platform::Engine& engine = runner.GetEngine();
  auto& checker = engine.Get<SessionRecorder>();
  // Has to come before the first tick. The recorder counts the frames it sees from here on and
  // matches them to the recording by that count, so an extra tick in between would compare each
  // frame with the wrong one.
  checker.StartChecking(recording, runner.GetConsole());
  engine.Get<platform::TouchControls>().BeginReplay();
  std::size_t frame = 0;
  for (; frame < recording.frames.size(); ++frame) {
    // Tested before the frame is applied, so a frame past the moment leaves no trace. With --until
    // 10 and a game time of 9.9999995 the tolerance makes 10.0000005, and the loop ends.
    if (until && engine.GetTime().time + kTimeTolerance >= *until) {
      break;
    }
    Apply(runner.GetConsole(), recording.frames[frame]);
    tick(recording.frames[frame].step);
    // The recorder compared during the tick, at the frame's start and again at its end, so a
    // difference stops the replay right after the frame that showed it.
    if (checker.Difference()) {
      err << "sniper: " << *checker.Difference() << "\n";
      return kDifferStatus;
    }
  }
  // frame is an index that has become a count: a loop that stops at 600 has played frames 0 to
  // 599.
  out << "replayed " << frame << " of " << recording.frames.size() << " frames to game time "
      << FormatDouble(engine.GetTime().time) << " s, as recorded\n";
  return 0;
}

int RunReplay(HeadlessOptions options, std::istream& in, std::ostream& out, std::ostream& err) {
  std::string error;
  std::optional<Recording> read = ReadRecording(options.recording.replay, error);
  if (!read) {
    err << "sniper: " << error << "\n";
    return kBadStartStatus;
  }
  // Shared because the options that move into the runner hold it as well, while header below
  // refers into it.
  auto recording = std::make_shared<const Recording>(std::move(*read));
  const RecordingHeader& header = recording->header;
  const std::filesystem::path saveFolder = TemporaryFolder();
  if (saveFolder.empty() || !WriteSave(header, saveFolder)) {
    err << "sniper: the recording's start save cannot be written to a temporary folder\n";
    std::error_code ec;
    // This form of remove_all reports through ec and does not throw; for an empty path there is
    // nothing to remove.
    std::filesystem::remove_all(saveFolder, ec);
    return kBadStartStatus;
  }
  // From here the recording's values replace those of the command line: save, seed, clock, frame
  // rate, window size and bot. What stays the caller's is how to run it: headless or not, --until
  // and --script.
  options.fresh = true;
  options.freshFrom = saveFolder / platform::SettingsStore::kFileName;
  options.dataDir.clear();
  options.seed = header.seed;
  options.clock = platform::DateTime::Parse(header.startClock);
  options.frameRate = header.frameRate;
  options.windowWidth = header.windowWidth;
  options.windowHeight = header.windowHeight;
  options.bot.enabled = header.botLevel > 0;
  options.bot.levels = {header.botLevel};
  // A skill name that does not parse becomes Expert.
  options.bot.skill = ParseBotSkill(header.botSkill).value_or(BotSkill::Expert);
  options.recording.replaying = recording;
  // Removes the folder on each way out from here on. It is declared before the runner, and locals
  // are destroyed in reverse order, so the save stays in place for as long as the runner lives.
  struct RemoveFolder {
    std::filesystem::path folder;
    ~RemoveFolder() {
      std::error_code ec;
      std::filesystem::remove_all(folder, ec);
    }
  } removeSave{saveFolder};
  if (!options.headless) {
    return WindowRunner::Run(std::move(options), in, out, err);
  }
  HeadlessRunner runner(std::move(options));
  if (runner.StartupError()) {
    return runner.Run(in, out, err);
  }
  platform::Engine& engine = runner.GetEngine();
  // options has been moved from, so the settings are read back from the runner.
  const HeadlessOptions& started = runner.Options();
  // The bot's mission is started before the first recorded frame is applied, with the level, seed
  // and skill taken from the header.
  if (started.bot.enabled &&
      !StartMissionWithBot(runner, started.bot.levels.front(), started.seed, started.bot.skill)) {
    err << "sniper: the bot could not start level " << started.bot.levels.front() << "\n";
    return kBadStartStatus;
  }
  const int status = ReplayFrames(
      runner, [&engine](float step) { engine.Tick(step); }, out, err);
  // After a difference the script is not run, since its answers would come from a state the
  // recording never reached.
  if (status != 0 || started.script.empty()) {
    return status;
  }
  return runner.Run(in, out, err);
}

void RegisterRecordCommands(Console& console) {
  console.Register("record on", "FILE",
                   "writes this run's recording so far to FILE and every later frame as it "
                   "comes; answers the frames written",
                   [](Console& c, const Args& a) {
                     auto& recorder = c.GetEngine().Get<SessionRecorder>();
                     std::string error;
                     // RecordTo starts the file with all that was recorded before, so a file
                     // opened late can still be replayed from the first frame. Opened after 300
                     // frames, it already holds those 300, and the answer says so.
                     if (!recorder.RecordTo(a.Text(0), error)) {
                       throw ConsoleError(error);
                     }
                     return Reply::Line("recording to " + a.Text(0) + ", " +
                                        std::to_string(recorder.FrameCount()) + " frames so far");
                   });
  console.Register(
      "record off", "", "stops writing the recording to its file", [](Console& c, const Args&) {
        auto& recorder = c.GetEngine().Get<SessionRecorder>();
        if (!recorder.Output().IsOpen()) {
          throw ConsoleError("no recording is being written");
        }
        // Only the file ends here; the session goes on in memory, and a later "record on" writes
        // it from its start again.
        recorder.StopRecordingTo();
        return Reply::Line("stopped at " + std::to_string(recorder.FrameCount()) + " frames");
      });
  console.Register(
      "record", "", "whether the run is recorded: off, or the file and frames so far",
      [](Console& c, const Args&) {
        auto& recorder = c.GetEngine().Get<SessionRecorder>();
        if (!recorder.IsRecording()) {
          return Reply::Line("not recorded");
        }
        const std::string where =
            recorder.Output().IsOpen() ? "to " + recorder.Output().Path().string() : "in memory";
        return Reply::Line("recording " + where + ", " + std::to_string(recorder.FrameCount()) +
                           " frames, " + std::to_string(recorder.Bytes().size()) + " bytes");
      });
}

}  // namespace app
