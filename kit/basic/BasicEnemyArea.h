#pragma once

#include <functional>
#include <utility>
#include <vector>

#include <glm/vec3.hpp>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace kit::basic {

// One authored point of an enemy area.
struct AreaPoint {
  glm::vec3 position{0.0f};
  // On the patrol route: patrolling enemies visit the patrol points in their order here.
  bool patrol = false;
  // A cover point: standing here hides from threats within protectedHalfAngle degrees of
  // facing (a horizontal direction, from the point towards where the cover faces), and
  // peekPosition is where the enemy steps out to shoot. A peek position equal to the point
  // shoots from the point itself (low cover).
  bool cover = false;
  glm::vec3 facing{0.0f, 0.0f, 1.0f};
  float protectedHalfAngle = 60.0f;
  glm::vec3 peekPosition{0.0f};
};

// The shortest ways along an area's links from one point to all the others.
struct AreaRoutes {
  int from = -1;
  // The search stops at the nearest point its goal takes (-1 when none was reached); the
  // ways to points farther away may then be unknown.
  int found = -1;
  std::vector<float> distance;  // by point; infinity where the point cannot be reached
  std::vector<int> previous;    // by point: the point before it on the way, -1 for none

  [[nodiscard]] bool Reaches(int to) const;
  // The points from from to to, both ends included; empty when to cannot be reached.
  [[nodiscard]] std::vector<int> PathTo(int to) const;
};

// The ground the enemies of one stretch of a level move over: patrol and cover points joined by
// links. An enemy moves only in straight lines between linked points (and between a cover
// point and its peek position); there is no navigation mesh, so the author keeps every link
// clear of obstacles. Several enemies share an area; a cover point holds one enemy at a time.
class BasicEnemyArea : public platform::Component {
 public:
  std::vector<AreaPoint> points;
  // Pairs of point indices; a link goes both ways.
  std::vector<std::pair<int, int>> links;

  // Adds a point and returns its index.
  int AddPoint(const AreaPoint& point);
  // Links a and b both ways; ignored, with a warning, for an unknown index or a point linked
  // to itself.
  void Link(int a, int b);

  [[nodiscard]] bool IsPoint(int index) const {
    return index >= 0 && index < static_cast<int>(points.size());
  }
  // The point nearest to position, or -1 when the area has none.
  [[nodiscard]] int Nearest(glm::vec3 position) const;
  // The points from from to to along links, both ends included, shortest by length; empty
  // when to cannot be reached from from.
  [[nodiscard]] std::vector<int> Path(int from, int to) const;
  // The shortest ways from from to every point, found at once: an enemy choosing among many
  // cover points asks this once instead of a path to each. With a goal, the search stops at the
  // nearest point the goal takes (of equally near ones, the lowest index), the found one.
  // Nothing reached for an unknown from.
  [[nodiscard]] AreaRoutes RoutesFrom(int from,
                                      const std::function<bool(int)>& goal = nullptr) const;
  // The length of the path of points, in metres.
  [[nodiscard]] float PathLength(const std::vector<int>& path) const;
  // Whether cover point index hides from a threat at threat: the threat lies within its
  // protected arc (measured on the ground plane). False for a point that is not cover.
  [[nodiscard]] bool Protects(int index, glm::vec3 threat) const;
  // The patrol points in route order.
  [[nodiscard]] std::vector<int> PatrolRoute() const;

  // Cover claims: a claim lasts until released or until its holder is destroyed.
  [[nodiscard]] bool IsClaimedByOther(int index, const platform::Component& by) const;
  void Claim(int index, platform::Component& by);
  // Releases every claim of by.
  void Release(const platform::Component& by);

 private:
  std::vector<platform::Ref<platform::Component>> claims_;  // by point index
};

}  // namespace kit::basic
