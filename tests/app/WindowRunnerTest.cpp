#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "ChildProcess.h"
#include "platform/desktop/InputBindings.h"
#include "support/TestFolder.h"

namespace {

namespace fs = std::filesystem;

using apptest::Outcome;
using apptest::ReadFile;

// The width and height a PNG file's header gives, or 0 x 0.
std::pair<std::uint32_t, std::uint32_t> PngSize(const fs::path& path) {
  const std::string bytes = ReadFile(path);
  if (bytes.size() < 24 || bytes.compare(1, 3, "PNG") != 0) {
    return {0, 0};
  }
  const auto word = [&](std::size_t at) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i) {
      value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
    }
    return value;
  };
  return {word(16), word(20)};
}

// The executable in its window, under SDL's offscreen driver (EGL on Mesa, no display) with a
// silent sound device and a shader cache of its own. Mesa leaves memory the leak checker
// cannot name (see tests/CMakeLists.txt), so a sanitized build checks no leaks here.
class WindowRunnerTest : public ::testing::Test {
 protected:
  Outcome Sniper(const std::string& args, const std::string& script = "") {
    std::ofstream(folder / "script.txt") << script;
    const std::string command =
        "env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy "
        "LSAN_OPTIONS=detect_leaks=0 "
        "MESA_SHADER_CACHE_DIR='" +
        (folder / "cache").string() + "' '" SNIPER_BINARY "' " + args +
        (script.empty() ? "" : " --script '" + (folder / "script.txt").string() + "'") +
        " </dev/null";
    return apptest::RunCaptured(command, folder);
  }
  std::string File(const std::string& name) const { return (folder / name).string(); }

  testsupport::TestFolder temp{"sniper-window"};
  const fs::path& folder = temp.path();
};

TEST_F(WindowRunnerTest, TheSameSceneAndSeedGiveTheSameScreenshotTwice) {
  const std::string script =
      "scene load Game\nadvance frames 10\nscreenshot " + File("a.png") + "\n";
  for (const char* name : {"first.png", "second.png"}) {
    const Outcome o = Sniper("--fresh --seed 7 --screenshot " + File(name), script);
    ASSERT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.out, "Game\nframe 10\n1280x720\n");
  }
  EXPECT_EQ(PngSize(File("first.png")), std::make_pair(1280u, 720u));
  EXPECT_EQ(ReadFile(File("first.png")), ReadFile(File("second.png")));
  // The command's picture and the one written at the end show the same frame.
  EXPECT_EQ(ReadFile(File("a.png")), ReadFile(File("first.png")));
}

TEST_F(WindowRunnerTest, FramesEndTheRunAndTheScreenshotHasTheWindowsSize) {
  const Outcome o = Sniper("--fresh --frames 3 --window 320x200 --screenshot " + File("f.png"));
  EXPECT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(o.err, "");
  EXPECT_EQ(PngSize(File("f.png")), std::make_pair(320u, 200u));
}

// Without a sound device the player reads one line: what the sound libraries print while SDL
// tries the device (libasound writes several lines of its own) goes into the log instead.
TEST_F(WindowRunnerTest, WithoutASoundDeviceTheGameSaysSoInOneLineAndNothingElse) {
  const std::string command =
      "env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=alsa "
      "AUDIODEV=sniper-no-such-device LSAN_OPTIONS=detect_leaks=0 MESA_SHADER_CACHE_DIR='" +
      (folder / "cache").string() + "' '" SNIPER_BINARY "' --fresh --frames 10 --screenshot " +
      File("x.png") + " </dev/null";
  const Outcome o = apptest::RunCaptured(command, folder);
  EXPECT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(o.err.rfind("sniper: no sound: ", 0), 0u) << o.err;
  EXPECT_EQ(std::count(o.err.begin(), o.err.end(), '\n'), 1) << o.err;
}

// A sprite without its picture stops the window's start, naming the file, as a bad asset does.
TEST_F(WindowRunnerTest, AMissingSpritePictureStopsTheStartNamingTheFile) {
  const fs::path assets = folder / "assets";
  fs::copy(SNIPER_ASSETS_DIR, assets, fs::copy_options::recursive);
  fs::remove(assets / "ui" / "icon_gold.png");
  const Outcome o = Sniper("--fresh --frames 1 --assets-dir '" + assets.string() + "'");
  EXPECT_EQ(o.status, 2);
  EXPECT_EQ(o.err, "sniper: " + (assets / "ui" / "icon_gold.png").string() +
                       ": the picture of sprite \"icon_gold\" is missing\n");
}

// A bad bindings file is reported once and the run goes on with the defaults; the fresh file
// written in its place, which names only the game's own buttons and axes, plays.
TEST_F(WindowRunnerTest, ABadBindingsFileIsReportedAndPlayGoesOn) {
  nlohmann::json teleport = platform::desktop::InputBindings::Defaults().ToJson();
  teleport["keys"]["W"] = "Teleport";
  const std::pair<std::string, std::string> cases[] = {
      {"{ broken", "bindings.json: not valid JSON: "},
      {teleport.dump(),
       "bindings.json: \"keys\": \"W\" names \"Teleport\", which is not one of the game's buttons"},
  };
  for (const auto& [text, rule] : cases) {
    SCOPED_TRACE(text);
    fs::remove_all(folder / "save");
    fs::create_directories(folder / "save");
    std::ofstream(folder / "save" / "bindings.json") << text;
    const std::string args = "--data-dir '" + (folder / "save").string() + "' --frames 2";
    Outcome o = Sniper(args);
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_NE(o.err.find(rule), std::string::npos) << o.err;
    EXPECT_NE(o.err.find("; playing with the default bindings"), std::string::npos) << o.err;
    EXPECT_EQ(ReadFile(folder / "save" / "bindings.json.bad"), text);
    o = Sniper(args);
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.err.find("bindings"), std::string::npos) << o.err;
  }
}

// The start's steps end in their order, and a script's window has shown its first picture
// and then the start-up scene's first frame.
TEST_F(WindowRunnerTest, WindowStartSaysWhereTheStartWentInOrder) {
  const Outcome o = Sniper("--fresh", "window start\nadvance frames 1\nwindow start\n");
  ASSERT_EQ(o.status, 0) << o.err;
  std::istringstream lines(o.out);
  std::string before;
  std::string after;
  std::string advanced;
  std::getline(lines, before);
  std::getline(lines, advanced);
  std::getline(lines, after);
  const auto times = [](const std::string& line) {
    std::vector<double> values;
    for (const char* key :
         {"\"openBegan\":", "\"window\":", "\"renderers\":", "\"opened\":", "\"frames\":["}) {
      const std::size_t at = line.find(key);
      values.push_back(at == std::string::npos ? -1.0
                                               : std::stod(line.substr(at + std::strlen(key))));
    }
    const std::size_t comma = line.rfind(',');
    values.push_back(comma == std::string::npos ? -1.0 : std::stod(line.substr(comma + 1)));
    return values;
  };
  const std::vector<double> first = times(before);
  const std::vector<double> second = times(after);
  EXPECT_GT(first[0], 0.0) << before;
  for (std::size_t i = 1; i + 1 < first.size(); ++i) {
    EXPECT_GE(first[i], first[i - 1]) << before;
  }
  EXPECT_EQ(first.back(), 0.0) << before;  // only the first picture shown so far
  EXPECT_GT(second.back(), second[second.size() - 2]) << after;
}

TEST_F(WindowRunnerTest, AScreenshotThatCannotBeWrittenFailsItsLine) {
  const Outcome o = Sniper("--fresh", "screenshot /no/such/folder/x.png\necho never\n");
  EXPECT_EQ(o.status, 1);
  EXPECT_EQ(o.out, "error: line 1: screenshot: cannot write /no/such/folder/x.png\n");
}

}  // namespace
