#include "scenes/GameContent.h"

#include <gtest/gtest.h>

#include <cctype>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/TestFolder.h"

namespace {

using nlohmann::json;

// The pointers of every number in doc, one per shape (the path with its list indexes blanked),
// so each field of each kind of entry is tried once.
void NumbersByShape(const json& doc, const std::string& pointer, const std::string& shape,
                    std::map<std::string, std::string>& found) {
  if (doc.is_object()) {
    for (const auto& [key, value] : doc.items()) {
      std::string childPointer = pointer;
      childPointer.append("/").append(key);
      std::string childShape = shape;
      childShape.append("/").append(key);
      NumbersByShape(value, childPointer, childShape, found);
    }
  } else if (doc.is_array()) {
    for (std::size_t i = 0; i < doc.size(); ++i) {
      NumbersByShape(doc[i], pointer + "/" + std::to_string(i), shape + "/#", found);
    }
  } else if (doc.is_number()) {
    found.emplace(shape, pointer);
  }
}

void WriteText(const std::filesystem::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

}  // namespace

// Each number of each content file, set to a value no field takes, stops the load with one line
// naming that file. 1e300 is a double that no float holds (it read as infinity, and a crate that
// size broke the physics); 1e30 is a float, but beyond the world the mission's files lay out.
// One case per content file, so that each file's loads run beside the others'.
class NumberNoFieldTakes : public testing::TestWithParam<const char*> {};

TEST_P(NumberNoFieldTakes, StopsTheLoadWithOneLineNamingTheFile) {
  testsupport::TestFolder folder;
  const std::filesystem::path assets = folder / "assets";
  std::filesystem::copy(SNIPER_ASSETS_DIR, assets, std::filesystem::copy_options::recursive);
  ASSERT_TRUE(GameContent::Load(assets));

  const std::string file = GetParam();
  const struct {
    const char* text;
    std::string_view file;  // the one file it is tried in; empty: every file
  } values[] = {
      {"1e300", ""},
      {"-1e39", ""},
      {"1e30", "levels/environments.json"},
      {"-1e30", "levels/levels.json"},
  };
  const std::filesystem::path path = assets / file;
  std::ifstream in(path, std::ios::binary);
  const std::string original{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  const json parsed = json::parse(original);
  std::map<std::string, std::string> numbers;
  NumbersByShape(parsed, "", "", numbers);
  ASSERT_FALSE(numbers.empty());
  int tried = 0;
  for (const auto& value : values) {
    if (!value.file.empty() && value.file != file) {
      continue;
    }
    for (const auto& [shape, pointer] : numbers) {
      std::string trace = file;
      trace.append(" ").append(pointer).append(" = ").append(value.text);
      SCOPED_TRACE(trace);
      json doc = parsed;
      doc[json::json_pointer(pointer)] = json::parse(value.text);
      // dump() writes 1e300 back as 1e+300; a float field of 1e300 is the case in point.
      WriteText(path, doc.dump(1));
      const auto loaded = GameContent::Load(assets);
      ASSERT_FALSE(loaded);
      const std::string message = loaded.error->Message();
      EXPECT_EQ(message.rfind(path.string() + ": ", 0), 0u) << message;
      EXPECT_EQ(message.find('\n'), std::string::npos);
      ++tried;
    }
  }
  EXPECT_GE(tried, 2 * static_cast<int>(numbers.size()));
}

INSTANTIATE_TEST_SUITE_P(GameContentTest, NumberNoFieldTakes,
                         testing::Values("weapons.json", "levels/environments.json",
                                         "levels/levels.json", "levels/enemy_fire.json",
                                         "kit/player.json", "kit/enemies.json", "kit/weapons.json",
                                         "ui/touch_controls.json", "frontend/signin.json"),
                         [](const testing::TestParamInfo<const char*>& info) {
                           std::string name = info.param;
                           for (char& c : name) {
                             c = std::isalnum(static_cast<unsigned char>(c)) != 0 ? c : '_';
                           }
                           return name;
                         });
