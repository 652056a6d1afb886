// A session recorded in the window (under SDL's offscreen driver) or headless, replayed
// headless to the same state at every second of game time; a changed input byte is caught at
// the frame it changed.

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>

#include "ChildProcess.h"
#include "app/lib/Recording.h"
#include "support/TestFolder.h"

namespace {

namespace fs = std::filesystem;

using apptest::Outcome;
using apptest::ReadFile;

// A mission played through the input layer at varied frame steps: the first-run pack and a
// rifle bought in the shop, then moves, looks, zoom, fire, reload and a pause.
constexpr const char* kPlayedSession =
    "advance seconds 1\n"
    "click Canvas/FirstTimePanel/CollectButton\n"
    "store set int PlayerMoney 200000\n"
    "click Canvas/MainMenuPanel/WeaponShopButton\n"
    "shop tab sniper\n"
    "shop select 2\n"
    "expect shop buy cash bought\n"
    "click Canvas/ReceiveRewardPlane/Card/CloseButton\n"
    "shop equip\n"
    "advance frames 7 0.021\n"
    "mission start 1\n"
    "advance frames 90 0.013\n"
    "touch axis \"Joystick Move Y\" 1\n"
    "advance frames 30 0.02\n"
    "touch axis \"Joystick Move Y\" 0\n"
    "touch axis \"Joystick Look X\" 0.6\n"
    "advance frames 20 0.031\n"
    "touch axis \"Joystick Look X\" 0\n"
    "touch hold Zoom 3\n"
    "advance frames 25 0.017\n"
    "touch hold Fire 4\n"
    "advance frames 40 0.011\n"
    "touch hold Reload 3\n"
    "advance frames 60 0.016\n"
    "click Canvas/HUD/GamePlayPanel/PauseButton\n"
    "advance frames 30 0.025\n"
    "click Canvas/PausePanel/ResumeButton\n"
    "advance frames 70 0.0166\n"
    "touch hold Fire 4\n"
    "advance frames 30 0.019\n";

// The same kinds of play through the window's own mapping: keys, mouse motion, buttons and
// wheel, as a person gives them.
constexpr const char* kMappedSession =
    "advance seconds 1\n"
    "click Canvas/FirstTimePanel/CollectButton\n"
    "mission start 1\n"
    "advance frames 100 0.014\n"
    "window key W down\n"
    "advance frames 30 0.021\n"
    "window key W up\n"
    "window key D down\n"
    "advance frames 12 0.018\n"
    "window key D up\n"
    "window mouse move 40 -12\n"
    "advance frames 1 0.017\n"
    "window mouse move 25 3\n"
    "advance frames 1 0.015\n"
    "window mouse move -8 0\n"
    "advance frames 5 0.019\n"
    "window mouse button Right down\n"
    "advance frames 2 0.016\n"
    "window mouse button Right up\n"
    "window mouse wheel 1\n"
    "advance frames 20 0.017\n"
    "window mouse button Left down\n"
    "advance frames 3 0.012\n"
    "window mouse button Left up\n"
    "advance frames 30 0.02\n"
    "window key R down\n"
    "advance frames 2 0.016\n"
    "window key R up\n"
    "advance frames 60 0.016\n"
    // Escape is the pause button: the pause panel shows and game time stops.
    "window key Escape down\n"
    "advance frames 1 0.016\n"
    "window key Escape up\n"
    "advance frames 30 0.03\n"
    "advance frames 20 0.02\n"
    "time scale\n"
    "click Canvas/PausePanel/ResumeButton\n"
    "advance frames 60 0.0171\n";

// What a result shows: the mission's counters, the stars lit, the cash.
constexpr const char* kResultQueries =
    "mission\n"
    "active Canvas/LevelCompletePanel\n"
    "object Canvas/LevelCompletePanel/Star1\n"
    "object Canvas/LevelCompletePanel/Star2\n"
    "object Canvas/LevelCompletePanel/Star3\n"
    "text Canvas/LevelCompletePanel/CashRewardText\n"
    "store get PlayerMoney\n";

class ReplayTest : public ::testing::Test {
 protected:
  Outcome Sniper(const std::string& args, const std::string& script = "",
                 const std::string& input = "") {
    std::ofstream(folder / "script.txt") << script;
    std::ofstream(folder / "in.txt") << input;
    const std::string command =
        "env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy "
        "LSAN_OPTIONS=detect_leaks=0 MESA_SHADER_CACHE_DIR='" +
        (folder / "cache").string() + "' '" SNIPER_BINARY "' " + args +
        (script.empty() ? "" : " --script '" + (folder / "script.txt").string() + "'") + " <'" +
        (folder / "in.txt").string() + "'";
    return apptest::RunCaptured(command, folder);
  }
  std::string File(const std::string& name) const { return (folder / name).string(); }
  // The recording, whichever build made it.
  app::Recording Read(const std::string& name) const {
    std::string error;
    std::optional<app::Recording> read = app::DecodeRecording(ReadFile(File(name)), error, true);
    EXPECT_TRUE(read) << error;
    return read ? std::move(*read) : app::Recording{};
  }

  testsupport::TestFolder temp{"sniper-replay"};
  const fs::path& folder = temp.path();
};

TEST_F(ReplayTest, AWindowSessionReplaysHeadlessWithTheSameStateEverySecond) {
  const Outcome recorded =
      Sniper("--fresh --window 320x180 --record " + File("played.rec"), kPlayedSession);
  ASSERT_EQ(recorded.status, 0) << recorded.out << recorded.err;
  const app::Recording recording = Read("played.rec");
  ASSERT_EQ(recording.frames.size(), 476u);
  std::size_t digests = 0;
  float shortest = 1.0f;
  float longest = 0.0f;
  for (const app::RecordedFrame& frame : recording.frames) {
    digests += frame.digest ? 1 : 0;
    shortest = std::min(shortest, frame.step);
    longest = std::max(longest, frame.step);
  }
  EXPECT_GE(digests, 7u);  // a digest each second of game time, from the first frame
  EXPECT_LT(shortest, longest);

  const Outcome replayed = Sniper("--headless --replay " + File("played.rec"));
  EXPECT_EQ(replayed.status, 0) << replayed.err;
  EXPECT_EQ(replayed.err, "");
  EXPECT_EQ(replayed.out.rfind("replayed 476 of 476 frames to game time ", 0), 0u) << replayed.out;
}

TEST_F(ReplayTest, KeysAndMouseMappedByTheWindowReplayHeadlessToTheSamePlayer) {
  const std::string script = std::string(kMappedSession) + "kit player\n";
  const Outcome recorded =
      Sniper("--fresh --window 320x180 --record " + File("mapped.rec"), script);
  ASSERT_EQ(recorded.status, 0) << recorded.out << recorded.err;
  const std::string player = recorded.out.substr(recorded.out.rfind('{'));
  // The keys walked him, the mouse turned him, the left button fired.
  EXPECT_EQ(player.find("\"position\":[-60.0,7.0,-0.8]"), std::string::npos) << player;
  EXPECT_EQ(player.find("\"yaw\":0.0,"), std::string::npos) << player;
  EXPECT_EQ(player.find("\"pitch\":0.0,"), std::string::npos) << player;

  const Outcome replayed =
      Sniper("--headless --replay " + File("mapped.rec") + " --script -", "", "kit player\n");
  ASSERT_EQ(replayed.status, 0) << replayed.err;
  EXPECT_EQ(replayed.out.substr(replayed.out.find('\n') + 1), player);
}

// The frame (from 1) whose bytes hold offset: each frame is a varint length and its items,
// after the magic, the format and the header's text.
std::size_t FrameAt(const std::string& bytes, std::size_t offset) {
  std::size_t at = std::string_view(app::kRecordingMagic).size();
  const auto varint = [&] {
    std::size_t value = 0;
    for (int shift = 0;; shift += 7) {
      const auto byte = static_cast<unsigned char>(bytes[at++]);
      value |= static_cast<std::size_t>(byte & 0x7f) << shift;
      if ((byte & 0x80) == 0) {
        return value;
      }
    }
  };
  (void)varint();
  at += varint();
  for (std::size_t frame = 1; at < bytes.size(); ++frame) {
    const std::size_t size = varint();
    if (offset >= at && offset < at + size) {
      return frame;
    }
    at += size;
  }
  return 0;
}

TEST_F(ReplayTest, AChangedInputByteIsCaughtAtItsOwnFrame) {
  ASSERT_EQ(Sniper("--fresh --headless --record " + File("played.rec"), kPlayedSession).status, 0);
  const std::string bytes = ReadFile(File("played.rec"));
  // Each input is found after its name's first definition (item 4, the name's length, the
  // name), which comes just before the item that first uses it.
  const auto after = [&bytes](const std::string& name, std::size_t skip) {
    const std::size_t at = bytes.find(std::string("\x04") + static_cast<char>(name.size()) + name);
    return at == std::string::npos ? at : at + 2 + name.size() + skip;
  };
  const auto byteAt = [&bytes](std::size_t at) -> unsigned char {
    return at < bytes.size() ? static_cast<unsigned char>(bytes[at]) : 0;
  };
  struct Case {
    const char* what;
    std::size_t offset;
    unsigned char becomes;
    const char* shows;  // in the line, as the replay has it
  };
  const Case cases[] = {
      // The stick's 1.0f after the axis item and the name's number: its highest byte 0x3f
      // becomes 0x3e, a quarter of the push.
      {"a stick's value", after("Joystick Move Y", 2 + 3), 0x3e,
       "): input or mission changed otherwise (hash was "},
      // The zoom's press (item 5) becomes a release (6).
      {"a button press", after("Zoom", 0), 6, "; input is "},
      // The fire button's press names the zoom instead: no shot, so no shot's objects.
      {"the button named", after("Fire", 1), byteAt(after("Zoom", 1)), "; objects is "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_LT(c.offset, bytes.size());
    ASSERT_NE(byteAt(c.offset), c.becomes);
    std::string changed = bytes;
    changed[c.offset] = static_cast<char>(c.becomes);
    std::ofstream(File("changed.rec"), std::ios::binary) << changed;
    const std::size_t frame = FrameAt(changed, c.offset);
    ASSERT_GT(frame, 0u);

    const Outcome replayed = Sniper("--headless --replay " + File("changed.rec"));
    EXPECT_EQ(replayed.status, 1);
    EXPECT_EQ(replayed.err.rfind("sniper: the replay differs from the recording at the end of "
                                 "frame " +
                                     std::to_string(frame) + " (game time ",
                                 0),
              0u)
        << replayed.err;
    // What differs, as the replay has it.
    EXPECT_NE(replayed.err.find(c.shows), std::string::npos) << replayed.err;
    EXPECT_EQ(std::count(replayed.err.begin(), replayed.err.end(), '\n'), 1);
  }
}

TEST_F(ReplayTest, ABotMissionInTheWindowReplaysHeadlessToTheSameResult) {
  const std::string script = std::string("advance realtime 40\n") + kResultQueries;
  const Outcome recorded =
      Sniper("--fresh --bot --levels 1 --window 320x180 --record " + File("bot.rec"), script);
  ASSERT_EQ(recorded.status, 0) << recorded.err;
  ASSERT_NE(recorded.out.find("\"state\":\"SUCCESS\""), std::string::npos) << recorded.out;

  const Outcome replayed =
      Sniper("--headless --replay " + File("bot.rec") + " --script -", "", kResultQueries);
  ASSERT_EQ(replayed.status, 0) << replayed.err;
  const std::size_t firstLine = replayed.out.find('\n');
  EXPECT_EQ(replayed.out.substr(firstLine + 1), recorded.out.substr(recorded.out.find('\n') + 1));
}

TEST_F(ReplayTest, UntilStopsAtThatGameTimeAndTheConsoleGoesOn) {
  ASSERT_EQ(Sniper("--fresh --headless --record " + File("played.rec"), kPlayedSession).status, 0);
  const Outcome replayed =
      Sniper("--headless --replay " + File("played.rec") + " --until 2.5 --script -", "",
             "time game\nscene\n");
  ASSERT_EQ(replayed.status, 0) << replayed.err;
  std::istringstream lines(replayed.out);
  std::string stopped, time, scene;
  std::getline(lines, stopped);
  std::getline(lines, time);
  std::getline(lines, scene);
  EXPECT_EQ(stopped.rfind("replayed ", 0), 0u) << stopped;
  const double at = std::stod(time);
  EXPECT_GE(at, 2.5 - 1e-6);
  EXPECT_LT(at, 2.5 + 0.05);
  EXPECT_EQ(scene, "Game");
}

// In the window the replay is drawn at its recorded steps, and where it stops the console
// takes a screenshot of what it shows.
TEST_F(ReplayTest, InTheWindowTheReplayIsDrawnAndTheConsoleShowsWhereItStopped) {
  ASSERT_EQ(Sniper("--fresh --headless --record " + File("played.rec"), kPlayedSession).status, 0);
  const Outcome replayed = Sniper("--replay " + File("played.rec") + " --until 1.5",
                                  "time game\nscreenshot " + File("there.png") + "\n");
  ASSERT_EQ(replayed.status, 0) << replayed.err;
  std::istringstream lines(replayed.out);
  std::string stopped, time, size;
  std::getline(lines, stopped);
  std::getline(lines, time);
  std::getline(lines, size);
  EXPECT_EQ(stopped.rfind("replayed ", 0), 0u) << stopped;
  EXPECT_GE(std::stod(time), 1.5 - 1e-6);
  EXPECT_EQ(size, "1280x720");  // the recorded screen's size
  EXPECT_FALSE(ReadFile(File("there.png")).empty());
}

TEST_F(ReplayTest, RecordOnWritesTheSessionFromItsStartAndRecordOffStopsIt) {
  const std::string script =
      "mission start 1\nadvance frames 50 0.02\ntouch hold Fire 3\n"
      "record on " +
      File("late.rec") +
      "\ntouch axis \"Joystick Move X\" -1\nadvance frames 70\nrecord off\n"
      "advance frames 10\nrecord\n";
  const Outcome o = Sniper("--fresh --headless", script);
  ASSERT_EQ(o.status, 0) << o.out << o.err;
  const app::Recording late = Read("late.rec");
  const std::size_t written = late.frames.size();
  EXPECT_NE(o.out.find("stopped at " + std::to_string(written) + " frames\n"), std::string::npos)
      << o.out;
  EXPECT_NE(o.out.find("recording in memory, " + std::to_string(written + 10) + " frames"),
            std::string::npos)
      << o.out;
  const Outcome replayed = Sniper("--headless --replay " + File("late.rec"));
  EXPECT_EQ(replayed.status, 0) << replayed.err;
}

// A crash signal leaves the session's recording beside the save and one line saying where.
TEST_F(ReplayTest, ACrashSignalCopiesTheSessionBesideTheSaveAndSaysWhere) {
  const fs::path data = folder / "data";
  const std::string command =
      "( env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy "
      "LSAN_OPTIONS=detect_leaks=0 MESA_SHADER_CACHE_DIR='" +
      (folder / "cache").string() + "' '" SNIPER_BINARY "' --window 320x180 --data-dir '" +
      data.string() +
      "' --frames 100000000 </dev/null & pid=$!; n=0; "
      "while [ ! -s '" +
      (data / "session.rec").string() +
      "' ] && [ $n -lt 400 ]; do sleep 0.05; n=$((n+1)); done; sleep 0.5; kill -SEGV $pid; "
      "wait $pid )";
  const Outcome o = apptest::RunCaptured(command, folder);
  EXPECT_EQ(o.status, 128 + SIGSEGV);
  std::vector<fs::path> reports;
  for (const fs::directory_entry& entry : fs::directory_iterator(data)) {
    if (entry.path().filename().string().rfind("report-", 0) == 0) {
      reports.push_back(entry.path());
    }
  }
  ASSERT_EQ(reports.size(), 1u) << o.err;
  EXPECT_EQ(reports[0].extension(), ".rec");
  EXPECT_NE(o.err.find("sniper: the game crashed; a recording of this session is in " +
                       reports[0].string() + "\n"),
            std::string::npos)
      << o.err;
  std::string error;
  const std::optional<app::Recording> read =
      app::DecodeRecording(ReadFile(reports[0]), error, true);
  ASSERT_TRUE(read) << error;
  EXPECT_GT(read->frames.size(), 0u);
}

TEST_F(ReplayTest, ARecordingOfAnotherBuildOrFormatIsRefusedInOneLine) {
  ASSERT_EQ(Sniper("--fresh --headless --record " + File("a.rec"), "advance frames 3\n").status, 0);
  std::string bytes = ReadFile(File("a.rec"));
  const std::size_t build = bytes.find("\"build\":\"") + 9;
  ASSERT_NE(build, std::string::npos + 9);
  const std::size_t length = bytes.find('"', build) - build;
  const std::string recordedBuild = bytes.substr(build, length);
  // Another build's name of the same length, so the header's length still holds.
  bytes.replace(build, length, std::string(length, '0').replace(0, 7, "sniper-"));
  std::ofstream(File("old.rec"), std::ios::binary) << bytes;
  const Outcome o = Sniper("--headless --replay " + File("old.rec"));
  EXPECT_EQ(o.status, 2);
  EXPECT_EQ(o.err, "sniper: " + File("old.rec") + ": the recording was made by build " +
                       std::string(recordedBuild.size(), '0').replace(0, 7, "sniper-") +
                       ", not by this build " + recordedBuild + "\n");

  // A recording of the format before (no frame checks) is refused too, naming both formats.
  std::string older = ReadFile(File("a.rec"));
  older[std::string_view(app::kRecordingMagic).size()] =
      static_cast<char>(app::kRecordingFormat - 1);
  std::ofstream(File("older.rec"), std::ios::binary) << older;
  const Outcome refused = Sniper("--headless --replay " + File("older.rec"));
  EXPECT_EQ(refused.status, 2);
  EXPECT_EQ(refused.err, "sniper: " + File("older.rec") + ": the recording is of format " +
                             std::to_string(app::kRecordingFormat - 1) + " (build " +
                             recordedBuild + "); this build " + recordedBuild + " reads format " +
                             std::to_string(app::kRecordingFormat) + "\n");
}

}  // namespace
