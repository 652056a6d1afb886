// The arrows between layers point down: a folder includes only its own headers and those of
// the folders its library links (layers.txt, written by the build). A test source under
// tests/<folder>/ keeps to the same set as <folder>, plus the shared test helpers.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/TestFolder.h"

namespace fs = std::filesystem;

namespace {

using LayerTable = std::map<std::string, std::set<std::string>>;

// "folder: allowed allowed ..." per line.
LayerTable ParseLayers(std::istream& in) {
  LayerTable table;
  std::string line;
  while (std::getline(in, line)) {
    const auto colon = line.find(':');
    if (colon == std::string::npos) {
      continue;
    }
    std::istringstream allowed(line.substr(colon + 1));
    std::set<std::string>& set = table[line.substr(0, colon)];
    for (std::string folder; allowed >> folder;) {
      set.insert(folder);
    }
  }
  return table;
}

// One line per include of a higher or unknown folder: "file: includes header".
std::vector<std::string> Violations(const fs::path& root, const LayerTable& layers) {
  static const std::regex include(R"re(^\s*#\s*include\s+"([^"]+)")re");
  std::vector<std::string> found;
  const auto check = [&](const fs::path& file, const std::set<std::string>& allowed) {
    std::ifstream in(file);
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
      std::smatch match;
      if (!std::regex_search(line, match, include)) {
        continue;
      }
      const std::string header = match[1];
      const std::string folder = fs::path(header).parent_path().generic_string();
      // Test helpers: the shared ones, and a layer's own beside its tests (tests/kit/support).
      const bool helpers =
          folder == "support" ||
          (folder.ends_with("/support") && allowed.count(folder.substr(0, folder.rfind('/'))));
      if (folder.empty() || helpers || allowed.count(folder)) {
        continue;
      }
      found.push_back(fs::relative(file, root).generic_string() + ":" + std::to_string(number) +
                      ": includes " + header);
    }
  };
  const auto sources = [](const fs::path& folder) {
    std::vector<fs::path> files;
    if (!fs::is_directory(folder)) {
      return files;
    }
    for (const auto& entry : fs::directory_iterator(folder)) {
      const auto ext = entry.path().extension();
      if (entry.is_regular_file() && (ext == ".h" || ext == ".cpp")) {
        files.push_back(entry.path());
      }
    }
    return files;
  };
  for (const auto& [folder, allowed] : layers) {
    for (const fs::path& file : sources(root / folder)) {
      check(file, allowed);
    }
    // The tests of a folder mirror it: tests/app holds the tests of app/lib, tests/desktop
    // those of platform/desktop.
    const std::string testFolder = folder == "app/lib"            ? "app"
                                   : folder == "platform/desktop" ? "desktop"
                                                                  : folder;
    for (const fs::path& file : sources(root / "tests" / testFolder)) {
      check(file, allowed);
    }
  }
  return found;
}

std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) {
    text += line + "\n";
  }
  return text;
}

TEST(LayeringTest, NoFolderIncludesAHigherOne) {
  std::ifstream in(SNIPER_LAYERS_FILE);
  ASSERT_TRUE(in) << "no layer table at " << SNIPER_LAYERS_FILE;
  const LayerTable layers = ParseLayers(in);
  ASSERT_TRUE(layers.count("platform/engine"));
  ASSERT_TRUE(layers.count("core/weapons"));
  const std::vector<std::string> found = Violations(SNIPER_SOURCE_DIR, layers);
  EXPECT_TRUE(found.empty()) << Joined(found);
}

// The bot plays as a person does: it builds on what the screen shows (view/) and the engine's
// controls, and neither links nor includes any of the game's own folders.
TEST(LayeringTest, TheBotSeesOnlyTheViewAndTheEngine) {
  std::ifstream in(SNIPER_LAYERS_FILE);
  ASSERT_TRUE(in) << "no layer table at " << SNIPER_LAYERS_FILE;
  const LayerTable layers = ParseLayers(in);
  ASSERT_TRUE(layers.count("bot"));
  const std::set<std::string>& allowed = layers.at("bot");
  EXPECT_TRUE(allowed.count("view"));
  for (const std::string& folder : allowed) {
    EXPECT_TRUE(folder == "bot" || folder == "view" || folder.starts_with("platform/") ||
                folder == "platform")
        << "the bot may include " << folder;
  }
  EXPECT_FALSE(allowed.count("platform/desktop"));
}

// The check itself, on a small tree: the engine reaching up into the game is caught, with the
// file and line; a game file reaching down is not.
TEST(LayeringTest, CatchesALowerFolderIncludingAHigherOne) {
  testsupport::TestFolder tree;
  const auto write = [&](const std::string& path, const std::string& text) {
    fs::create_directories((tree.path() / path).parent_path());
    std::ofstream(tree.path() / path) << text;
  };
  write("platform/engine/Engine.cpp",
        "#include \"platform/engine/Engine.h\"\n#include <vector>\n#include \"core/Game.h\"\n");
  write("core/Game.cpp", "#include \"platform/engine/Engine.h\"\n");
  write("tests/platform/engine/EngineTest.cpp",
        "#include \"support/TestFolder.h\"\n#include \"core/Game.h\"\n"
        "#include \"platform/engine/support/Fake.h\"\n#include \"core/support/Fake.h\"\n");
  std::istringstream table("platform/engine: platform/engine\ncore: core platform/engine\n");
  EXPECT_EQ(Violations(tree.path(), ParseLayers(table)),
            (std::vector<std::string>{
                "platform/engine/Engine.cpp:3: includes core/Game.h",
                "tests/platform/engine/EngineTest.cpp:2: includes core/Game.h",
                "tests/platform/engine/EngineTest.cpp:4: includes core/support/Fake.h",
            }));
}

}  // namespace
