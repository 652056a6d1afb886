/*
 * Finds the closest points of two segments by writing them as a0 + d1 * s and b0 + d2 * t and
 * solving for s and t, each held to 0..1.
 */
#include "platform/base/Segments.h"

#include <algorithm>

#include <glm/geometric.hpp>

namespace platform {

namespace {
// Below this squared length a segment is a point, and two segments are parallel.
constexpr float kParallelEpsilon = 1e-12f;
}  // namespace

std::pair<glm::vec3, glm::vec3> ClosestBetweenSegments(glm::vec3 a0, glm::vec3 a1, glm::vec3 b0,
                                                       glm::vec3 b1) {
  const glm::vec3 d1 = a1 - a0;
  const glm::vec3 d2 = b1 - b0;
  const glm::vec3 r = a0 - b0;
  const float a = glm::dot(d1, d1);
  const float e = glm::dot(d2, d2);
  const float f = glm::dot(d2, r);
  float s = 0.0f;
  float t = 0.0f;
  if (a <= kParallelEpsilon && e <= kParallelEpsilon) {
    // Both are points.
  } else if (a <= kParallelEpsilon) {
    t = std::clamp(f / e, 0.0f, 1.0f);
  } else {
    const float c = glm::dot(d1, r);
    if (e <= kParallelEpsilon) {
      s = std::clamp(-c / a, 0.0f, 1.0f);
    } else {
      const float b = glm::dot(d1, d2);
      const float denom = a * e - b * b;
      // For parallel segments the formula would divide by about zero, so s starts at 0 and t is
      // found from there.
      s = denom > kParallelEpsilon ? std::clamp((b * f - c * e) / denom, 0.0f, 1.0f) : 0.0f;
      t = (b * s + f) / e;
      if (t < 0.0f) {
        t = 0.0f;
        // Moving t to an end of b changes the best s. With a from (0,0,0) to (4,0,0) and b from
        // (1,1,0) to (3,3,0), s is 0 and t is -0.5; t becomes 0 and s becomes 4 / 16 = 0.25.
        s = std::clamp(-c / a, 0.0f, 1.0f);
      } else if (t > 1.0f) {
        t = 1.0f;
        s = std::clamp((b - c) / a, 0.0f, 1.0f);
      }
    }
  }
  return {a0 + d1 * s, b0 + d2 * t};
}

}  // namespace platform
