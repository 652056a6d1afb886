#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/desktop/InputBindings.h"
#include "support/TestFolder.h"

namespace {

namespace fs = std::filesystem;
using platform::desktop::InputBindings;
using platform::desktop::LoadBindings;

std::string Read(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class BindingsTest : public ::testing::Test {
 protected:
  fs::path File() const { return folder.path() / InputBindings::kFileName; }
  void Write(const std::string& text) const { std::ofstream(File()) << text; }
  testsupport::TestFolder folder{"sniper-bindings"};
};

TEST_F(BindingsTest, AMissingFileIsWrittenWithTheDefaults) {
  const auto loaded = LoadBindings(File());
  EXPECT_EQ(loaded.message, "");
  EXPECT_EQ(loaded.bindings, InputBindings::Defaults());
  std::string error;
  const auto reread = InputBindings::FromJson(nlohmann::json::parse(Read(File())), error);
  ASSERT_TRUE(reread) << error;
  EXPECT_EQ(*reread, InputBindings::Defaults());
}

TEST_F(BindingsTest, AnEditedFileIsPlayedWith) {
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
  axisAsButton["mouseButtons"]["Middle"] = "Mouse X";
  nlohmann::json unknownAxis = InputBindings::Defaults().ToJson();
  unknownAxis["gamepadAxes"]["leftx"]["axis"] = "Joystick Move Z";
  nlohmann::json buttonAsAxis = InputBindings::Defaults().ToJson();
  buttonAsAxis["gamepadAxes"]["righttrigger"]["axis"] = "Fire";
  const std::pair<std::string, std::string> cases[] = {
      {"{ not json", "not valid JSON"},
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
  int attempt = 0;
  for (const auto& [text, rule] : cases) {
    Write(text);
    const auto loaded = LoadBindings(File());
    EXPECT_NE(loaded.message.find(rule), std::string::npos) << loaded.message;
    EXPECT_NE(loaded.message.find("default bindings"), std::string::npos) << loaded.message;
    EXPECT_EQ(loaded.bindings, InputBindings::Defaults());
    const std::string aside = std::string(InputBindings::kFileName) +
                              (attempt == 0 ? ".bad" : ".bad-" + std::to_string(attempt));
    EXPECT_EQ(Read(folder.path() / aside), text) << rule;
    EXPECT_EQ(LoadBindings(File()).message, "") << "a fresh file replaced the bad one";
    ++attempt;
  }
}

}  // namespace
