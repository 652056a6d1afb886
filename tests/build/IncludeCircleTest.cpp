// No class of the front-end rooms reaches itself through includes: a class is its header and
// its source together, and it depends on every class whose header either of them includes. A
// circle means neither class can be understood, changed or tested without the other.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "support/TestFolder.h"

namespace fs = std::filesystem;

namespace {

// Class ("frontend/Tips") to the classes it includes, within the given folders.
using IncludeGraph = std::map<std::string, std::set<std::string>>;

IncludeGraph ReadGraph(const fs::path& root, const std::vector<std::string>& folders) {
  static const std::regex include(R"re(^\s*#\s*include\s+"([^"]+)\.(h|cpp)")re");
  IncludeGraph graph;
  std::set<std::string> known;
  for (const std::string& folder : folders) {
    if (!fs::is_directory(root / folder)) {
      continue;
    }
    for (const auto& entry : fs::directory_iterator(root / folder)) {
      const fs::path& file = entry.path();
      if (!entry.is_regular_file() || (file.extension() != ".h" && file.extension() != ".cpp")) {
        continue;
      }
      const std::string unit = (fs::path(folder) / file.stem()).generic_string();
      known.insert(unit);
      std::set<std::string>& includes = graph[unit];
      std::ifstream in(file);
      for (std::string line; std::getline(in, line);) {
        std::smatch match;
        if (std::regex_search(line, match, include) && match[1] != unit) {
          includes.insert(match[1]);
        }
      }
    }
  }
  for (auto& [unit, includes] : graph) {
    std::erase_if(includes, [&](const std::string& other) { return !known.count(other); });
  }
  return graph;
}

// Every circle, once each, as "a -> b -> a" from its first class in name order.
std::vector<std::string> Circles(const IncludeGraph& graph) {
  std::vector<std::string> found;
  std::set<std::string> reported;
  for (const auto& [start, ignored] : graph) {
    if (reported.count(start)) {
      continue;
    }
    // Depth first from start, keeping the path, until a way back to start is found.
    std::vector<std::string> path{start};
    std::vector<std::set<std::string>::const_iterator> next{graph.at(start).begin()};
    std::set<std::string> seen{start};
    while (!path.empty()) {
      const std::set<std::string>& includes = graph.at(path.back());
      if (next.back() == includes.end()) {
        path.pop_back();
        next.pop_back();
        continue;
      }
      const std::string& to = *next.back()++;
      if (to == start) {
        std::string text;
        for (const std::string& unit : path) {
          text += unit + " -> ";
          reported.insert(unit);
        }
        found.push_back(text + start);
        break;
      }
      if (to > start && seen.insert(to).second) {
        path.push_back(to);
        next.push_back(graph.at(to).begin());
      }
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

TEST(IncludeCircleTest, NoMissionOrFrontEndClassReachesItselfThroughIncludes) {
  // The layers below include nothing above them, so a circle through these rooms stays inside.
  const std::vector<std::string> found =
      Circles(ReadGraph(SNIPER_SOURCE_DIR, {"mission", "frontend", "economy"}));
  EXPECT_TRUE(found.empty()) << Joined(found);
}

// The check itself, on a small tree: a circle through a source file is caught once, a chain
// that does not come back is not.
TEST(IncludeCircleTest, CatchesACircleThroughASourceFile) {
  testsupport::TestFolder tree;
  const auto write = [&](const std::string& path, const std::string& text) {
    fs::create_directories((tree.path() / path).parent_path());
    std::ofstream(tree.path() / path) << text;
  };
  write("frontend/Menu.h", "#pragma once\n");
  write("frontend/Menu.cpp", "#include \"frontend/Menu.h\"\n#include \"frontend/Dialog.h\"\n");
  write("frontend/Dialog.h", "#pragma once\n#include <string>\n");
  write("frontend/Dialog.cpp", "#include \"frontend/Dialog.h\"\n#include \"frontend/Menu.h\"\n");
  write("economy/Shop.cpp", "#include \"frontend/Menu.h\"\n#include \"frontend/Dialog.h\"\n");
  write("economy/Wheel.cpp", "#include \"economy/Shop.h\"\n#include \"core/Store.h\"\n");
  EXPECT_EQ(Circles(ReadGraph(tree.path(), {"frontend", "economy"})),
            (std::vector<std::string>{"frontend/Dialog -> frontend/Menu -> frontend/Dialog"}));
  write("frontend/Dialog.cpp", "#include \"frontend/Dialog.h\"\n");
  EXPECT_TRUE(Circles(ReadGraph(tree.path(), {"frontend", "economy"})).empty());
}

}  // namespace
