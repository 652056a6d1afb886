/*
 * Checks routing over an area of linked points, where a point is named by its index in the order
 * it was added. Tests build an area with the fixture's MakeArea and ask it in two ways: Path gives
 * one way between two points, while RoutesFrom gives distances and ways from a start and can take
 * a goal predicate that ends the search. Both answers must agree with each other and with
 * PathLength. An empty path, or a found index of -1, means that there is no way.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "kit/basic/BasicEnemyArea.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"

namespace {

using kit::basic::AreaPoint;
using kit::basic::AreaRoutes;
using kit::basic::BasicEnemyArea;

class EnemyAreaTest : public ::testing::Test {
 protected:
  BasicEnemyArea& MakeArea(const std::vector<glm::vec3>& at,
                           const std::vector<std::pair<int, int>>& links) {
    // Each call adds an area object of its own to the shared engine, so one test can hold several
    // areas at once.
    auto& area = engine.CreateGameObject("Area").AddComponent<BasicEnemyArea>();
    for (glm::vec3 position : at) {
      AreaPoint point;
      point.position = position;
      area.AddPoint(point);
    }
    // Links name points by index, so the points have to be in the area before this loop runs.
    for (const auto& [a, b] : links) {
      area.Link(a, b);
    }
    return area;
  }
  platform::Engine engine;
};

struct PathCase {
  const char* name;
  std::vector<glm::vec3> points;
  std::vector<std::pair<int, int>> links;
  int from;
  int to;
  std::vector<int> path;
};
void PrintTo(const PathCase& c, std::ostream* out) { *out << c.name; }

class AreaPath : public EnemyAreaTest, public ::testing::WithParamInterface<PathCase> {};

TEST_P(AreaPath, FollowsTheShortestWayAlongLinks) {
  const PathCase& c = GetParam();
  const BasicEnemyArea& area = MakeArea(c.points, c.links);
  EXPECT_EQ(area.Path(c.from, c.to), c.path);
  const AreaRoutes routes = area.RoutesFrom(c.from);
  EXPECT_EQ(routes.PathTo(c.to), c.path);
  EXPECT_EQ(routes.Reaches(c.to), !c.path.empty());
  // An end without a way is not looked up in distance: UnknownEnd asks for index 7 in an area of
  // two points.
  if (!c.path.empty()) {
    EXPECT_FLOAT_EQ(routes.distance[c.to], area.PathLength(c.path));
  }
}

// In the equal-ways case both ways measure 2 * sqrt(2). The links through point 2 are listed
// first, so the expected way through point 1 cannot come from link order.
INSTANTIATE_TEST_SUITE_P(
    Cases, AreaPath,
    ::testing::Values(
        // Two hops round a corner are shorter than one long detour of three.
        PathCase{"FewerMetresBeatFewerHops",
                 {{0, 0, 0}, {10, 0, 0}, {0, 0, 1}, {1, 0, 1}, {2, 0, 1}, {10, 0, 1}},
                 {{0, 1}, {1, 5}, {0, 2}, {2, 3}, {3, 4}, {4, 5}},
                 0,
                 5,
                 {0, 2, 3, 4, 5}},
        PathCase{"ToItself", {{0, 0, 0}, {1, 0, 0}}, {{0, 1}}, 0, 0, {0}},
        PathCase{"Unlinked", {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, {{0, 1}}, 0, 2, {}},
        PathCase{"UnknownEnd", {{0, 0, 0}, {1, 0, 0}}, {{0, 1}}, 0, 7, {}},
        // Two ways of equal length: the one through the lower point.
        PathCase{"EqualWaysGoThroughTheLowerPoint",
                 {{0, 0, 0}, {1, 0, 1}, {1, 0, -1}, {2, 0, 0}},
                 {{0, 2}, {2, 3}, {0, 1}, {1, 3}},
                 0,
                 3,
                 {0, 1, 3}}),
    [](const auto& info) { return std::string(info.param.name); });

// A cover search stops at the nearest point its goal takes, whatever the order of the points.
TEST_F(EnemyAreaTest, AGoalStopsTheSearchAtTheNearestPointItTakes) {
  //   4 -- 0 -- 1 -- 2      3 (unlinked)
  const BasicEnemyArea& area = MakeArea({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {9, 0, 0}, {-1.5f, 0, 0}},
                                        {{0, 1}, {1, 2}, {0, 4}});
  // Returns the index at which the search from point 0 stopped when the goal accepts just the
  // indices in taken.
  const auto found = [&](std::vector<int> taken) {
    return area
        .RoutesFrom(0,
                    [&](int p) { return std::find(taken.begin(), taken.end(), p) != taken.end(); })
        .found;
  };
  EXPECT_EQ(found({2, 4}), 4) << "1.5 away beats 2";
  EXPECT_EQ(found({2, 1}), 1);
  EXPECT_EQ(found({0, 2}), 0) << "the start itself";
  EXPECT_EQ(found({3}), -1) << "out of reach";
  EXPECT_EQ(found({}), -1);
  const BasicEnemyArea& even = MakeArea({{0, 0, 0}, {1, 0, 0}, {-1, 0, 0}}, {{0, 1}, {0, 2}});
  EXPECT_EQ(even.RoutesFrom(0, [](int p) { return p != 0; }).found, 1) << "a tie: the lower index";
}

// An enemy picks its cover by the routes' lengths and walks the path: on a grid with gaps and
// uneven spacing, each length is exactly the length of the path walked.
TEST_F(EnemyAreaTest, RouteLengthsAreTheLengthsOfThePathsWalked) {
  std::vector<glm::vec3> points;
  std::vector<std::pair<int, int>> links;
  constexpr int kSide = 6;
  for (int i = 0; i < kSide * kSide; ++i) {
    // Columns are unevenly spaced: i = 8 is column 2 of row 1, so x is 2 * 1.2 = 2.4 and z is 1.
    points.push_back({static_cast<float>(i % kSide) * (1.0f + 0.1f * static_cast<float>(i % 3)),
                      0.0f, static_cast<float>(i / kSide)});
    if (i % kSide > 0) {
      links.emplace_back(i - 1, i);
    }
    // Leaves out the link to the row before at i = 8, 12, 16 and so on. Rows stay whole and each
    // keeps some link to the row before, so all points can be reached, as the assertion below
    // requires.
    if (i >= kSide && i % 4 != 0) {
      links.emplace_back(i - kSide, i);
    }
  }
  const BasicEnemyArea& area = MakeArea(points, links);
  for (int from : {0, 7, 35}) {
    const AreaRoutes routes = area.RoutesFrom(from);
    for (int to = 0; to < kSide * kSide; ++to) {
      const std::vector<int> path = area.Path(from, to);
      EXPECT_EQ(routes.PathTo(to), path) << from << " to " << to;
      ASSERT_FALSE(path.empty()) << from << " to " << to;
      // Compared exactly, without a float tolerance, so a sum that rounds differently from the
      // walked path's fails here.
      EXPECT_EQ(routes.distance[to], area.PathLength(path)) << from << " to " << to;
    }
  }
}

}  // namespace
