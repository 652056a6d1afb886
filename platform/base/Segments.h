#pragma once

#include <utility>

#include <glm/vec3.hpp>

namespace platform {

// The closest points of segments a0-a1 and b0-b1, the first on a; a segment of no length is
// its point.
[[nodiscard]] std::pair<glm::vec3, glm::vec3> ClosestBetweenSegments(glm::vec3 a0, glm::vec3 a1,
                                                                     glm::vec3 b0, glm::vec3 b1);

}  // namespace platform
