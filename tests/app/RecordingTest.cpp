// The recording's bytes: what goes in comes out, a file cut short keeps its whole frames, and
// another build's or format's recording is refused in one line naming both.

#include "app/lib/Recording.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "FreshRun.h"
#include "app/lib/Console.h"
#include "app/lib/HeadlessRunner.h"
#include "app/lib/Replay.h"
#include "app/lib/SessionRecorder.h"
#include "platform/engine/Engine.h"
#include "support/TestFolder.h"

namespace app {
namespace {

// The values are ones a careless encoding would lose: the largest 64-bit seed, which a double
// cannot hold exactly, a negative zero, and a text with quotes and a line break. The build is this
// build's own, so DecodeRecording accepts the header without being told to allow others; the
// refusal test overwrites it.
RecordingHeader SomeHeader() {
  RecordingHeader header;
  header.build = BuildIdentity();
  header.seed = 18446744073709551615ull;
  header.startClock = "2026-01-01 09:00:00";
  header.frameRate = 30.0f;
  header.botLevel = 4;
  header.botSkill = "novice";
  header.windowWidth = 320;
  header.windowHeight = 180;
  header.save = {{"PlayerMoney", 1500}, {"Sense", -0.0f}, {"Name", "a \"quoted\"\nline"}};
  return header;
}

// Value and point default to zero, so a call gives just what its kind carries: an Axis passes a
// value, a Drag passes 0.0f and then its point.
RecordedInput Input(RecordedInput::Kind kind, std::string name, float value = 0.0f,
                    glm::vec2 point = {}) {
  RecordedInput input;
  input.kind = kind;
  input.name = std::move(name);
  input.value = value;
  input.point = point;
  return input;
}

// Four frames that between them use every field, while each leaves some at their defaults, so both
// set and unset fields must come back. Fire is named in the second frame and twice more in the
// third, which makes the encoder refer again to a name it has already defined.
std::vector<RecordedFrame> SomeFrames() {
  using K = RecordedInput::Kind;
  std::vector<RecordedFrame> frames(4);
  frames[0].step = 1.0f / 60.0f;
  frames[0].screen = glm::ivec2(1280, 720);
  frames[0].clock = 63'900'000'000;
  frames[0].digest = StateDigest{{"scene", "Game"}, {"objects", "731"}};
  frames[0].changedParts = 0x7f;
  frames[0].changedHash = 0xffff;
  frames[1].step = 1.0f / 60.0f;
  frames[1].changedParts = 0x08;
  // Zero is a hash like any other: with a changed part named, it must be kept and not be taken for
  // a missing check.
  frames[1].changedHash = 0;
  frames[1].inputs = {Input(K::Press, "Fire"), Input(K::Axis, "Mouse X", -3.25f),
                      Input(K::PointerMove, "", 0.0f, {-12.5f, 300.0f}),
                      Input(K::PointerDown, "", 0.0f, {1.0f, 2.0f}),
                      Input(K::PointerUp, "", 0.0f, {1.0f, 2.0f})};
  frames[2].step = 0.031f;
  frames[2].clock = 63'899'999'990;  // the clock set back
  frames[2].paused = true;
  frames[2].inputs = {Input(K::Release, "Fire"), Input(K::Click, "Canvas/Panel/Button"),
                      Input(K::Drag, "Canvas/Scroll", 0.0f, {0.0f, -40.0f}),
                      Input(K::Command, "\"kit\" \"aim\" \"Heavy\""), Input(K::Press, "Fire")};
  frames[3].step = 0.0f;
  // Against the first digest, scene stays the same, objects goes from 731 to 730 and player is
  // new, so an unchanged, a changed and an added entry must all decode to the full digest.
  frames[3].digest = StateDigest{{"scene", "Game"}, {"objects", "730"}, {"player", "ab"}};
  frames[3].changedParts = 0x41;
  frames[3].changedHash = 0x8001;
  return frames;
}

// Compares with exact equality, floats too, since a replay needs the very steps that were
// recorded. The size check comes first because the loop indexes both vectors; when it fails it
// leaves this helper alone, and the calling test goes on. Frames are counted from 1 in the trace,
// as in the decoder's messages.
void ExpectSameFrames(const std::vector<RecordedFrame>& got,
                      const std::vector<RecordedFrame>& want) {
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i) {
    SCOPED_TRACE("frame " + std::to_string(i + 1));
    EXPECT_EQ(got[i].step, want[i].step);
    EXPECT_EQ(got[i].screen, want[i].screen);
    EXPECT_EQ(got[i].clock, want[i].clock);
    EXPECT_EQ(got[i].paused, want[i].paused);
    EXPECT_EQ(got[i].inputs, want[i].inputs);
    EXPECT_EQ(got[i].digest, want[i].digest);
    EXPECT_EQ(got[i].changedParts, want[i].changedParts);
    EXPECT_EQ(got[i].changedHash, want[i].changedHash);
  }
}

TEST(RecordingTest, WhatIsEncodedDecodesTheSame) {
  RecordingEncoder encoder(SomeHeader());
  for (const RecordedFrame& frame : SomeFrames()) {
    encoder.Add(frame);
  }
  std::string error;
  const std::optional<Recording> read = DecodeRecording(encoder.Bytes(), error);
  // Must stop the test here, because everything below dereferences the result.
  ASSERT_TRUE(read) << error;
  const RecordingHeader want = SomeHeader();
  EXPECT_EQ(read->header.seed, want.seed);
  EXPECT_EQ(read->header.startClock, want.startClock);
  EXPECT_EQ(read->header.frameRate, want.frameRate);
  EXPECT_EQ(read->header.botLevel, want.botLevel);
  EXPECT_EQ(read->header.botSkill, want.botSkill);
  EXPECT_EQ(read->header.windowWidth, want.windowWidth);
  EXPECT_EQ(read->header.save, want.save);
  // Negative zero equals zero, so the comparison of the saves above would pass with the sign lost.
  // Entry 1 is Sense, and std::get also throws if it came back as another type than float.
  EXPECT_TRUE(std::signbit(std::get<float>(read->header.save[1].second)));
  ExpectSameFrames(read->frames, SomeFrames());
}

TEST(RecordingTest, AFrameWithNothingNewTakesOneByte) {
  RecordingEncoder encoder(SomeHeader());
  RecordedFrame frame;
  frame.step = 0.02f;
  encoder.Add(frame);
  // Add returns the bytes it wrote for this frame. The step was already given by the frame before,
  // so no items are left to write and just the length byte remains.
  EXPECT_EQ(encoder.Add(frame).size(), 1u);
  // Its end's check: one byte naming the changed parts, two of their hash.
  frame.changedParts = 0x38;
  frame.changedHash = 0x1234;
  EXPECT_EQ(encoder.Add(frame).size(), 1u + 3u);
}

TEST(RecordingTest, AFileCutShortKeepsEveryWholeFrame) {
  RecordingEncoder encoder(SomeHeader());
  const std::vector<RecordedFrame> frames = SomeFrames();
  std::size_t wholeThree = 0;
  for (std::size_t i = 0; i < frames.size(); ++i) {
    encoder.Add(frames[i]);
    // Index 2 is the third frame, so this is the size at which exactly three frames are whole. The
    // cuts below start there, with nothing of the fourth frame, and end one byte short of the full
    // file.
    if (i == 2) {
      wholeThree = encoder.Bytes().size();
    }
  }
  const std::string& bytes = encoder.Bytes();
  // Anywhere inside the last frame: a crash while it was written.
  for (std::size_t cut = wholeThree; cut < bytes.size(); ++cut) {
    std::string error;
    const std::optional<Recording> read = DecodeRecording(bytes.substr(0, cut), error);
    // A cut tail is no error: the decoder still returns a recording and drops the unfinished
    // frame.
    ASSERT_TRUE(read) << error;
    ExpectSameFrames(read->frames, {frames.begin(), frames.begin() + 3});
  }
}

TEST(RecordingTest, AnotherBuildOrFormatIsRefusedInOneLineNamingBoth) {
  RecordingHeader other = SomeHeader();
  other.build = "sniper-0123456789abcdef";
  const RecordingEncoder encoder(other);
  std::string error;
  EXPECT_FALSE(DecodeRecording(encoder.Bytes(), error));
  EXPECT_EQ(error, "the recording was made by build sniper-0123456789abcdef, not by this build " +
                       BuildIdentity());
  // The last argument lets another build's recording through, so the bytes refused above now
  // decode.
  EXPECT_TRUE(DecodeRecording(encoder.Bytes(), error, true));

  // The header has kept its place since format 1, so an old or a later recording names its
  // build.
  for (const std::uint32_t format : {kRecordingFormat - 1, kRecordingFormat + 1}) {
    // Even with other builds allowed, another format is refused, because the frames could not be
    // read by this build's rules.
    std::string bytes = RecordingEncoder(other).Bytes();
    // The format number follows the magic directly and is a varint, so replacing a single byte is
    // enough as long as the number is below 128.
    bytes[kRecordingMagic.size()] = static_cast<char>(format);
    EXPECT_FALSE(DecodeRecording(bytes, error, true));
    EXPECT_EQ(error, "the recording is of format " + std::to_string(format) +
                         " (build sniper-0123456789abcdef); this build " + BuildIdentity() +
                         " reads format " + std::to_string(kRecordingFormat));
  }
  // Magic and format number with no header behind them: there is no build to name, so the message
  // leaves it out.
  std::string headless = kRecordingMagic.data();
  headless += '\x01';
  EXPECT_FALSE(DecodeRecording(headless, error));
  EXPECT_EQ(error, "the recording is of format 1; this build " + BuildIdentity() +
                       " reads format " + std::to_string(kRecordingFormat));
  EXPECT_FALSE(DecodeRecording("PNG\n....", error));
  EXPECT_EQ(error, "not a recording of this game");
}

TEST(RecordingTest, AFrameThatBreaksTheFormatIsNamed) {
  RecordingEncoder encoder(SomeHeader());
  encoder.Add(SomeFrames()[0]);
  // One good frame comes first, so the broken one appended to these bytes is frame 2 in the
  // message.
  std::string bytes = encoder.Bytes();
  std::string error;
  // A press of a name never defined; a frame check naming no part; one cut inside its hash.
  for (const std::string& frame :
       {std::string("\x02\x05\x07", 3), std::string("\x03\x80\x01\x02", 4),
        std::string("\x02\x81\x01", 3)}) {
    // Each string starts with its own length, so the frame is complete and cannot pass for a cut
    // tail, which would be dropped without an error. In the first, 2 is the length, 5 the press
    // item and 7 the number of a name that no item has defined.
    EXPECT_FALSE(DecodeRecording(bytes + frame, error));
    EXPECT_NE(error.find("frame 2 (byte "), std::string::npos) << error;
  }
}

// The recording options and what they cannot go with, each refused in one line, status 2.
TEST(RecordingTest, RecordAndReplayOptionsAreCheckedWithTheOthers) {
  testsupport::TestFolder folder;
  const std::string file = (folder.path() / "a.rec").string();
  // The file exists but holds no recording. The replay cases accepted below show that parsing the
  // options does not decode it.
  std::ofstream(file) << "x";
  struct Case {
    std::vector<std::string> args;
    std::string error;  // empty: accepted
  };
  const Case cases[] = {
      {{"--headless", "--record", file}, ""},
      {{"--headless", "--replay", file, "--until", "2.5"}, ""},
      {{"--headless", "--until", "3"}, "sniper: --until requires --replay (see --help)\n"},
      {{"--headless", "--replay", file, "--until", "nan"},
       "sniper: --until: expected a game time in seconds, got nan (see --help)\n"},
      {{"--headless", "--replay", file, "--until", "-1"},
       "sniper: --until: expected a game time in seconds, got -1 (see --help)\n"},
      {{"--headless", "--replay", file, "--record", file},
       "sniper: --record excludes --replay (see --help)\n"},
      {{"--replay", file, "--frames", "3"},
       "sniper: --replay plays what the recording holds, without --bot or --frames (see "
       "--help)\n"},
      {{"--headless", "--bot", "--levels", "1", "--report", folder.path().string(), "--record",
        file},
       "sniper: --record records a console run or the window, not a --bot --headless batch (see "
       "--help)\n"},
  };
  for (const Case& c : cases) {
    // The pointers refer to the strings in c.args, which outlive the call; the first entry stands
    // for the program's name.
    std::vector<const char*> argv = {"sniper"};
    std::string shown;
    for (const std::string& a : c.args) {
      argv.push_back(a.c_str());
      shown += " " + a;
    }
    SCOPED_TRACE(shown);
    std::ostringstream out;
    std::ostringstream err;
    // Starts at a value that no case expects, so ParseOptions has to set the status itself: 0 when
    // accepted, 2 when refused.
    int status = -1;
    const std::optional<HeadlessOptions> options =
        HeadlessRunner::ParseOptions(static_cast<int>(argv.size()), argv.data(), out, err, status);
    EXPECT_EQ(err.str(), c.error);
    EXPECT_EQ(status, c.error.empty() ? 0 : 2);
    EXPECT_EQ(options.has_value(), c.error.empty());
  }
}

// The engine's log at error level gives one report beside the save, and one line saying
// where, however many errors follow.
TEST(RecordingTest, AnErrorLoggedWritesOneReportAndSaysWhere) {
  HeadlessRunner runner(apptest::FreshRun());
  std::ostringstream err;
  ASSERT_TRUE(StartSessionRecording(runner, err)) << err.str();
  auto& recorder = runner.GetEngine().Get<SessionRecorder>();
  std::ostringstream notices;
  recorder.ReportErrorsTo(runner.DataFolder(), notices);
  runner.GetConsole().RunScript("advance frames 3\n");
  EXPECT_EQ(notices.str(), "");
  // Logged between two scripts, after three frames, the error belongs to the next frame to run.
  // The report therefore holds 3 + 1 = 4 frames, although two more are advanced here.
  runner.GetEngine().GetLog().Error("a fault");
  runner.GetConsole().RunScript("advance frames 2\n");
  // A second error must add no further line; the count of line breaks below checks that.
  runner.GetEngine().GetLog().Error("the fault again");
  runner.GetConsole().RunScript("advance frames 2\n");
  const std::string line = notices.str();
  const std::string prefix = "sniper: an error was logged; a recording of this session is in ";
  // Both checks must hold before the path is cut out: the line starts with the prefix and has a
  // single line break. The length taken below leaves out the prefix and one character more, that
  // line break.
  ASSERT_EQ(line.rfind(prefix, 0), 0u) << line;
  ASSERT_EQ(std::count(line.begin(), line.end(), '\n'), 1);
  const std::filesystem::path report = line.substr(prefix.size(), line.size() - prefix.size() - 1);
  EXPECT_EQ(report.parent_path(), runner.DataFolder());
  EXPECT_EQ(report.filename().string().rfind("report-", 0), 0u);
  EXPECT_EQ(report.extension(), ".rec");
  std::string error;
  const std::optional<Recording> read = ReadRecording(report, error);
  ASSERT_TRUE(read) << error;
  // The frame in which the first error was logged is in it.
  EXPECT_EQ(read->frames.size(), 4u);
}

}  // namespace
}  // namespace app
