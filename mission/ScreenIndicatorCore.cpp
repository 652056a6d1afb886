/*
 * Projects world points to the screen, tests whether they are in view, and pushes those that are
 * not onto a rectangle around the centre.
 */
#include "mission/ScreenIndicatorCore.h"

#include <cmath>

#include <glm/geometric.hpp>

#include "platform/render/Camera.h"
#include "platform/render/Screen.h"

glm::vec3 ScreenIndicatorCore::GetScreenPosition(const platform::Camera& camera,
                                                 glm::vec3 position) {
  return camera.WorldToScreenPoint(position);
}

bool ScreenIndicatorCore::IsTargetVisible(const platform::Screen& screen, glm::vec3 p) {
  return p.z > 0.0f && p.x > 0.0f && p.x < static_cast<float>(screen.Width()) && p.y > 0.0f &&
         p.y < static_cast<float>(screen.Height());
}

void ScreenIndicatorCore::GetArrowIndicatorPositionAndAngle(glm::vec3& p, float& angle, glm::vec3 c,
                                                            glm::vec3 b) {
  p -= c;
  if (p.z < 0.0f) {
    p = -p;
  }
  angle = std::atan2(p.y, p.x);
  const float m = std::tan(angle);
  p = p.x > 0.0f ? glm::vec3(b.x, b.x * m, 0.0f) : glm::vec3(-b.x, -b.x * m, 0.0f);
  // The side edge was tried first; if that point lies too high or low, the line is cut at the top
  // or bottom instead. With bounds (800, 400) and a 45 degree line, (800, 800) becomes (400, 400).
  if (p.y > b.y) {
    p = {b.y / m, b.y, 0.0f};
  } else if (p.y < -b.y) {
    p = {-b.y / m, -b.y, 0.0f};
  }
  p += c;
}

float ScreenIndicatorCore::GetDistance(glm::vec3 a, glm::vec3 b) { return glm::distance(a, b); }
