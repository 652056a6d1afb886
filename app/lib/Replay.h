#pragma once

#include <functional>
#include <iosfwd>
#include <optional>
#include <string>

#include "app/lib/HeadlessRunner.h"

namespace CLI {
class App;
class Option;
}  // namespace CLI

namespace app {

// The command line's values for recording and replay, before they are checked.
struct RecordArgs {
  std::string record;
  std::string replay;
  double until = 0.0;
  CLI::Option* untilOption = nullptr;
};
// Adds --record FILE, --replay FILE and --until SECONDS to cli, bound to args.
void AddRecordOptions(CLI::App& cli, RecordArgs& args);
// Moves the parsed values into options; why they cannot go with the other options, if they
// cannot (a bot batch records nothing; a replay's bot is the recording's).
[[nodiscard]] std::optional<std::string> ApplyRecordOptions(const RecordArgs& args,
                                                            HeadlessOptions& options);

// Starts recording runner's session in memory from its start (the first frame not yet run),
// and to the file --record names; a second call changes nothing. A replay records nothing.
// False, with one line on err, when the file cannot be written.
bool StartSessionRecording(HeadlessRunner& runner, std::ostream& err);

// --replay FILE: the recorded run again, headless (or in the window without --headless), each
// frame given the recorded step and input, each recorded digest checked. The first difference
// ends it with one line on err naming the frame and what differs, status 1; a recording that
// cannot be read (another build, another format, not a recording) is one line and status 2.
// With --until it stops at that game time; then, as after the last frame, the console runs
// --script (or the replay ends, status 0).
int RunReplay(HeadlessOptions options, std::istream& in, std::ostream& out, std::ostream& err);

// The recorded frames on runner, each through tick (the engine's Tick, in the window also
// drawn); status 0, or 1 at the first difference (one line on err). Ends with one line on out
// saying where it stopped.
int ReplayFrames(HeadlessRunner& runner, const std::function<void(float)>& tick, std::ostream& out,
                 std::ostream& err);

// The window's recording: the session from its start, kept in session.rec in the data folder
// as it grows; when the game logs an error or the process takes a crash signal, a copy goes
// beside the save as report-<time>.rec and one line on err says where. Nothing while
// replaying. False, with one line on err, when --record's file cannot be written.
bool StartWindowRecording(HeadlessRunner& runner, std::ostream& err);

}  // namespace app
