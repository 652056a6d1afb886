/*
 * Keeps the graph enemies move on: points joined by two-way links, with cover arcs, patrol marks
 * and claims on single points. RoutesFrom searches outwards from one start, and its result then
 * answers reach, distance and path for many destinations; Path runs the same search but stops at
 * its one goal. Links, routes and claims all refer to points by index, so a point must exist
 * before it is linked or claimed, and reordering points would break all three.
 */
#include "kit/basic/BasicEnemyArea.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <queue>
#include <string>
#include <utility>

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include "core/LogDropped.h"

namespace kit::basic {

namespace {

constexpr float kUnreached = std::numeric_limits<float>::infinity();
// Below this length a ground direction has no heading.
constexpr float kNoHeading = 1e-4f;

glm::vec3 Flat(glm::vec3 v) { return {v.x, 0.0f, v.z}; }

}  // namespace

int BasicEnemyArea::AddPoint(const AreaPoint& point) {
  points.push_back(point);
  return static_cast<int>(points.size()) - 1;
}

void BasicEnemyArea::Link(int a, int b) {
  if (!IsPoint(a) || !IsPoint(b) || a == b) {
    LogDropped(*this, "Link",
               "points " + std::to_string(a) + " and " + std::to_string(b) +
                   " are not two points of the area");
    return;
  }
  links.emplace_back(a, b);
}

// Measures straight through space, height included and links ignored. The lowest index wins a tie,
// and an area without points gives -1.
int BasicEnemyArea::Nearest(glm::vec3 position) const {
  int best = -1;
  float bestDistance = kUnreached;
  for (int i = 0; i < static_cast<int>(points.size()); ++i) {
    if (const float d = glm::distance(points[i].position, position); d < bestDistance) {
      best = i;
      bestDistance = d;
    }
  }
  return best;
}

bool AreaRoutes::Reaches(int to) const {
  return to >= 0 && to < static_cast<int>(distance.size()) && distance[to] < kUnreached;
}

// Follows the predecessors back from the goal until the start, whose predecessor is -1, then
// reverses them. The start's own path is just itself; an unreached point gives an empty one.
std::vector<int> AreaRoutes::PathTo(int to) const {
  if (!Reaches(to)) {
    return {};
  }
  std::vector<int> path;
  for (int at = to; at >= 0; at = previous[at]) {
    path.push_back(at);
  }
  std::reverse(path.begin(), path.end());
  return path;
}

std::vector<int> BasicEnemyArea::Path(int from, int to) const {
  if (!IsPoint(from) || !IsPoint(to)) {
    return {};
  }
  return RoutesFrom(from, [to](int point) { return point == to; }).PathTo(to);
}

// Without a goal every reachable point gets its final distance. With one the search stops early,
// and points still open then may hold a distance that is not yet the shortest.
AreaRoutes BasicEnemyArea::RoutesFrom(int from, const std::function<bool(int)>& goal) const {
  const std::size_t count = points.size();
  AreaRoutes routes;
  routes.from = from;
  routes.distance.assign(count, kUnreached);
  routes.previous.assign(count, -1);
  if (!IsPoint(from)) {
    return routes;
  }
  // Each point's links, in the order they were made, so equal ways resolve as they always have:
  // the neighbours of point p are neighbours[first[p]] up to neighbours[first[p + 1]].
  std::vector<int> first(count + 1, 0);
  // Counts each point's neighbours one slot ahead, so the running sum below turns counts into
  // start offsets. Three points with links 0-1 and 1-2 count to {0, 1, 2, 1}, sum to {0, 1, 3, 4},
  // and fill neighbours as {1, 0, 2, 1}. Both passes must skip the same links, or the slices would
  // not match their contents.
  for (const auto& [a, b] : links) {
    if (IsPoint(a) && IsPoint(b)) {
      ++first[a + 1];
      ++first[b + 1];
    }
  }
  for (std::size_t p = 0; p < count; ++p) {
    first[p + 1] += first[p];
  }
  std::vector<int> neighbours(static_cast<std::size_t>(first[count]));
  std::vector<int> filled(first.begin(), first.end() - 1);
  for (const auto& [a, b] : links) {
    if (IsPoint(a) && IsPoint(b)) {
      neighbours[filled[a]++] = b;
      neighbours[filled[b]++] = a;
    }
  }
  // Dijkstra; the nearest open point comes first, the lowest index among equally near ones.
  using Open = std::pair<float, int>;
  std::priority_queue<Open, std::vector<Open>, std::greater<>> open;
  std::vector<char> done(count, 0);
  std::vector<float>& distance = routes.distance;
  distance[from] = 0.0f;
  open.emplace(0.0f, from);
  while (!open.empty()) {
    const int current = open.top().second;
    open.pop();
    // A point is queued again whenever a shorter way to it turns up, so older, longer entries are
    // still in the queue and are dropped here.
    if (done[current]) {
      continue;
    }
    done[current] = 1;
    // Asked only once a point is taken from the queue, when its distance is final, so the point
    // found is the nearest by path that meets the goal.
    if (goal && goal(current)) {
      routes.found = current;
      break;
    }
    for (int k = first[current]; k < first[current + 1]; ++k) {
      const int next = neighbours[k];
      const float through =
          distance[current] + glm::distance(points[current].position, points[next].position);
      // Strictly shorter, so of two equally long ways the one found first stays.
      if (through < distance[next]) {
        distance[next] = through;
        routes.previous[next] = current;
        open.emplace(through, next);
      }
    }
  }
  return routes;
}

float BasicEnemyArea::PathLength(const std::vector<int>& path) const {
  float length = 0.0f;
  for (std::size_t i = 1; i < path.size(); ++i) {
    length += glm::distance(points[path[i - 1]].position, points[path[i]].position);
  }
  return length;
}

bool BasicEnemyArea::Protects(int index, glm::vec3 threat) const {
  if (!IsPoint(index) || !points[index].cover) {
    return false;
  }
  const AreaPoint& point = points[index];
  const glm::vec3 toThreat = Flat(threat - point.position);
  const glm::vec3 facing = Flat(point.facing);
  if (glm::length(toThreat) < kNoHeading || glm::length(facing) < kNoHeading) {
    return false;
  }
  const float cosine = glm::dot(glm::normalize(toThreat), glm::normalize(facing));
  // The half angle counts to either side of the facing, heights ignored. At 60 degrees the limit
  // is 0.5: a threat 45 degrees off gives about 0.71 and is covered, one at 90 degrees gives 0 and
  // is not.
  return cosine >= std::cos(glm::radians(point.protectedHalfAngle));
}

std::vector<int> BasicEnemyArea::PatrolRoute() const {
  std::vector<int> route;
  for (int i = 0; i < static_cast<int>(points.size()); ++i) {
    if (points[i].patrol) {
      route.push_back(i);
    }
  }
  return route;
}

bool BasicEnemyArea::IsClaimedByOther(int index, const platform::Component& by) const {
  // The claim list grows only when a claim is made, so a point beyond its end has no holder yet.
  if (index < 0 || index >= static_cast<int>(claims_.size())) {
    return false;
  }
  const platform::Component* holder = claims_[index].Get();
  return holder && holder != &by;
}

void BasicEnemyArea::Claim(int index, platform::Component& by) {
  if (!IsPoint(index)) {
    LogDropped(*this, "Claim", "no point " + std::to_string(index));
    return;
  }
  // Dropping the old claim first keeps each component to one point. A bad index returns before
  // this and leaves the old claim standing. Another holder is simply replaced, so callers ask
  // IsClaimedByOther beforehand if that matters.
  Release(by);
  if (claims_.size() < points.size()) {
    claims_.resize(points.size());
  }
  claims_[index] = &by;
}

void BasicEnemyArea::Release(const platform::Component& by) {
  for (platform::Ref<platform::Component>& claim : claims_) {
    if (claim.Get() == &by) {
      claim = nullptr;
    }
  }
}

}  // namespace kit::basic
