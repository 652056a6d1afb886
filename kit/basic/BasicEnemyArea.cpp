#include "kit/basic/BasicEnemyArea.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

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

std::vector<int> BasicEnemyArea::Path(int from, int to) const {
  if (!IsPoint(from) || !IsPoint(to)) {
    return {};
  }
  // Dijkstra over a handful of points: a plain scan for the nearest open point is enough.
  const std::size_t count = points.size();
  std::vector<float> distance(count, kUnreached);
  std::vector<int> previous(count, -1);
  std::vector<char> done(count, 0);
  distance[from] = 0.0f;
  for (;;) {
    int current = -1;
    for (int i = 0; i < static_cast<int>(count); ++i) {
      if (!done[i] && distance[i] < kUnreached &&
          (current < 0 || distance[i] < distance[current])) {
        current = i;
      }
    }
    if (current < 0 || current == to) {
      break;
    }
    done[current] = 1;
    for (const auto& [a, b] : links) {
      if (!IsPoint(a) || !IsPoint(b) || (a != current && b != current)) {
        continue;
      }
      const int next = a == current ? b : a;
      const float through =
          distance[current] + glm::distance(points[current].position, points[next].position);
      if (through < distance[next]) {
        distance[next] = through;
        previous[next] = current;
      }
    }
  }
  if (distance[to] == kUnreached) {
    return {};
  }
  std::vector<int> path;
  for (int at = to; at >= 0; at = previous[at]) {
    path.push_back(at);
  }
  std::reverse(path.begin(), path.end());
  return path;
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
