/*
 * Checks how the bindings file is loaded, by putting something at its path and calling
 * LoadBindings. A missing file is written with the defaults, an edited one is used, and anything
 * refused is moved aside while the defaults play. The refusal tests then load a second time and
 * expect no message, which shows that a usable file was left in place. Each test works in a folder
 * of its own, so the numbering of the files moved aside starts afresh.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/desktop/InputBindings.h"
#include "support/TestFolder.h"

namespace {

namespace fs = std::filesystem;
using platform::desktop::InputBindings;
using platform::desktop::LoadBindings;

// A file that cannot be opened reads as an empty string, so a missing file shows up as a mismatch
// in the comparisons below.
std::string Read(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class BindingsTest : public ::testing::Test {
 protected:
  fs::path File() const { return folder.path() / InputBindings::kFileName; }
  // The stream is a temporary that closes at the end of the statement, so the text is on disk
  // before LoadBindings opens the file. Earlier content is replaced.
  void Write(const std::string& text) const { std::ofstream(File()) << text; }
  testsupport::TestFolder folder{"sniper-bindings"};
};

TEST_F(BindingsTest, AMissingFileIsWrittenWithTheDefaults) {
  const auto loaded = LoadBindings(File());
  EXPECT_EQ(loaded.message, "");
  EXPECT_EQ(loaded.bindings, InputBindings::Defaults());
  std::string error;
  // Parses the file itself, because the loaded bindings would equal the defaults even if nothing
  // useful had been written.
  const auto reread =
      InputBindings::FromJson(nlohmann::json::parse(Read(File())), error);
  ASSERT_TRUE(reread) << error;
  EXPECT_EQ(*reread, InputBindings::Defaults());
}

TEST_F(BindingsTest, AnEditedFileIsPlayedWith) {
  // Edits start from the full defaults because a file that lacks a section is refused.
  nlohmann::json edited = InputBindings::Defaults().ToJson();
  edited["keys"]["K"] = "Fire";
  edited["mouseSensitivity"] = 0.25;
  Write(edited.dump());
  const auto loaded = LoadBindings(File());
  EXPECT_EQ(loaded.message, "");
  EXPECT_EQ(loaded.bindings.keys.at("K"), "Fire");
  EXPECT_FLOAT_EQ(loaded.bindings.mouseSensitivity, 0.25f);
}

// A bad file: a message that names the rule, the defaults, the file kept beside as .bad (then
// .bad-1) and a fresh default file in its place.
TEST_F(BindingsTest, ABadFileIsKeptAsideAndTheDefaultsPlay) {
  // Each JSON case below is a valid default file with one thing wrong, so the message can only
  // come from that change.
  nlohmann::json unknownKey = InputBindings::Defaults().ToJson();
  unknownKey["keys"]["NoSuchKey"] = "Fire";
  nlohmann::json badSensitivity = InputBindings::Defaults().ToJson();
  badSensitivity["mouseSensitivity"] = -1;
  nlohmann::json extra = InputBindings::Defaults().ToJson();
  extra["colour"] = "red";
  nlohmann::json missing = InputBindings::Defaults().ToJson();
  missing.erase("gamepadAxes");
  nlohmann::json unknownButton = InputBindings::Defaults().ToJson();
  unknownButton["keys"]["K"] = "Fier";
  nlohmann::json axisAsButton = InputBindings::Defaults().ToJson();
  // Mouse X is a real axis and Fire a real button, so this case and buttonAsAxis show that a known
  // name is still refused in the wrong kind of section.
  axisAsButton["mouseButtons"]["Middle"] = "Mouse X";
  nlohmann::json unknownAxis = InputBindings::Defaults().ToJson();
  unknownAxis["gamepadAxes"]["leftx"]["axis"] = "Joystick Move Z";
  nlohmann::json buttonAsAxis = InputBindings::Defaults().ToJson();
  buttonAsAxis["gamepadAxes"]["righttrigger"]["axis"] = "Fire";
  nlohmann::json teleport = InputBindings::Defaults().ToJson();
  teleport["keys"]["W"] = "Teleport";
  nlohmann::json warpAxis = InputBindings::Defaults().ToJson();
  warpAxis["gamepadAxes"]["leftx"]["axis"] = "Joystick Warp X";
  nlohmann::json nanSensitivity = InputBindings::Defaults().ToJson();
  // The value is above zero and fits a double, but it is beyond the range of the float it is
  // stored in, so it gets the same refusal as -1.
  nanSensitivity["mouseSensitivity"] = 1e300;
  // JSON alone keeps the last of two equal keys; the second "W" would win in silence.
  std::string twice = InputBindings::Defaults().ToJson().dump();
  // dump() writes no spaces, so the search finds the four characters of the quoted W and its
  // colon. They are replaced so that "W":"Forward" becomes "W":"Fire","W":"Forward".
  twice.replace(twice.find("\"W\":"), 4, "\"W\":\"Fire\",\"W\":");
  const std::pair<std::string, std::string> cases[] = {
      {"{ not json", "not valid JSON"},
      {teleport.dump(), "\"keys\": \"W\" names \"Teleport\", which is not one of the game's buttons"},
      {warpAxis.dump(),
       "\"gamepadAxes\": \"leftx\" names \"Joystick Warp X\", which is not one of the game's axes"},
      {nanSensitivity.dump(), "\"mouseSensitivity\" must be a number above 0"},
      {twice, "/keys: key \"W\" appears twice in one object"},
      {std::string(InputBindings::kMaxFileBytes + 1, ' '),
       "is larger than a bindings file may be (65536 bytes)"},
      {unknownKey.dump(), "\"NoSuchKey\" is not one of SDL's key names"},
      {badSensitivity.dump(), "\"mouseSensitivity\" must be a number above 0"},
      {extra.dump(), "unknown key \"colour\""},
      {missing.dump(), "\"gamepadAxes\" is missing"},
      {unknownButton.dump(),
       "\"keys\": \"K\" names \"Fier\", which is not one of the game's buttons"},
      {axisAsButton.dump(),
       "\"mouseButtons\": \"Middle\" names \"Mouse X\", which is not one of the game's buttons"},
      {unknownAxis.dump(),
       "\"gamepadAxes\": \"leftx\" names \"Joystick Move Z\", which is not one of the game's axes"},
      {buttonAsAxis.dump(),
       "\"gamepadAxes\": \"righttrigger\" names \"Fire\", which is not one of the game's axes"},
  };
  // Files moved aside pile up across the loop, so the expected suffix follows the count: .bad for
  // attempt 0, .bad-1 for attempt 1, .bad-2 for attempt 2.
  int attempt = 0;
  for (const auto& [text, rule] : cases) {
    Write(text);
    const auto loaded = LoadBindings(File());
    EXPECT_NE(loaded.message.find(rule), std::string::npos) << loaded.message;
    EXPECT_NE(loaded.message.find("default bindings"), std::string::npos) << loaded.message;
    EXPECT_EQ(loaded.bindings, InputBindings::Defaults());
    const std::string aside = std::string(InputBindings::kFileName) +
                              (attempt == 0 ? ".bad" : ".bad-" + std::to_string(attempt));
    // The file moved aside must hold exactly the text that was written, so a player's edits can be
    // recovered.
    EXPECT_EQ(Read(folder.path() / aside), text) << rule;
    EXPECT_EQ(LoadBindings(File()).message, "") << "a fresh file replaced the bad one";
    ++attempt;
  }
}

}  // namespace

namespace {

// What is at the file's name is not a file the game should read: each is refused in one line,
// without reading through it or waiting on it, moved aside as it is, and the defaults play.
TEST_F(BindingsTest, OnlyARegularFileIsRead) {
  const fs::path outside = folder.path() / "outside";
  fs::create_directory(outside);
  // The link's target holds valid bindings, so that case is refused for being a link and not for
  // its content.
  std::ofstream(outside / "mine.json") << InputBindings::Defaults().ToJson().dump();
  // make puts the object at the bindings path, kept is the type expected under the .bad name, and
  // rule is the middle of the message.
  const struct {
    const char* name;
    std::function<void(const fs::path&)> make;
    fs::file_type kept;
    std::string rule;
  } cases[] = {
      // Read, it grew without bound.
      {"a link to /dev/zero", [](const fs::path& at) { fs::create_symlink("/dev/zero", at); },
       fs::file_type::symlink, "is a symbolic link, not a file"},
      {"a link out of the folder",
       [&](const fs::path& at) { fs::create_symlink(outside / "mine.json", at); },
       fs::file_type::symlink, "is a symbolic link, not a file"},
      {"a dangling link", [&](const fs::path& at) { fs::create_symlink(outside / "none", at); },
       fs::file_type::symlink, "is a symbolic link, not a file"},
      // Read, it hung the start.
      {"a FIFO", [](const fs::path& at) { ASSERT_EQ(::mkfifo(at.c_str(), 0600), 0); },
       fs::file_type::fifo, "is a named pipe, not a file"},
      {"a folder", [](const fs::path& at) { fs::create_directory(at); }, fs::file_type::directory,
       "is a folder, not a file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears what the previous case left, so each one is kept as plain .bad and not under a
    // numbered name. remove_all deletes a link itself, not its target, and accepts a path with
    // nothing there.
    fs::remove_all(File());
    fs::remove_all(File().string() + ".bad");
    c.make(File());
    const auto loaded = LoadBindings(File());
    EXPECT_EQ(loaded.message, File().string() + ": " + c.rule +
                                  "; playing with the default bindings; the bad file is kept as " +
                                  InputBindings::kFileName + ".bad");
    EXPECT_EQ(loaded.bindings, InputBindings::Defaults());
    // symlink_status looks at the link itself. Plain status would follow it and report the target,
    // or nothing at all for the dangling link.
    EXPECT_EQ(fs::symlink_status(File().string() + ".bad").type(), c.kept);
    EXPECT_EQ(fs::symlink_status(File()).type(), fs::file_type::regular);
    EXPECT_EQ(LoadBindings(File()).message, "") << "a fresh file replaced it";
  }
  // The file the link led to is left alone.
  EXPECT_EQ(Read(outside / "mine.json"), InputBindings::Defaults().ToJson().dump());
}

// A key whose name holds a line break still gives one line.
TEST_F(BindingsTest, TheMessageIsOneLine) {
  nlohmann::json edited = InputBindings::Defaults().ToJson();
  // dump() escapes the line break, so the file is valid JSON and it is the key name that gets
  // refused. The message must escape it again, as a backslash and an n.
  edited["keys"]["W\nX"] = "Fire";
  Write(edited.dump());
  const auto loaded = LoadBindings(File());
  EXPECT_NE(loaded.message.find("\"W\\nX\" is not one of SDL's key names"), std::string::npos)
      << loaded.message;
  EXPECT_EQ(loaded.message.find('\n'), std::string::npos);
}

}  // namespace
