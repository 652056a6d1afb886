#pragma once

#include <glm/vec3.hpp>

#include "platform/render/Fwd.h"

// Maps world positions to the screen and works out where an off-screen arrow points. Screen
// points are in pixels from the lower left, z the depth in front of the camera.
class ScreenIndicatorCore {
 public:
  [[nodiscard]] static glm::vec3 GetScreenPosition(const platform::Camera& camera,
                                                   glm::vec3 position);
  // On the screen and in front of the camera.
  [[nodiscard]] static bool IsTargetVisible(const platform::Screen& screen,
                                            glm::vec3 screenPosition);
  // Moves screenPosition to where the line from screenCentre towards it meets the rectangle of
  // half-size screenBounds around the centre, and sets angle (radians, 0 to the right, pi/2
  // up) to that line's direction; a point behind the camera is first mirrored through the
  // centre.
  static void GetArrowIndicatorPositionAndAngle(glm::vec3& screenPosition, float& angle,
                                                glm::vec3 screenCentre, glm::vec3 screenBounds);
  [[nodiscard]] static float GetDistance(glm::vec3 a, glm::vec3 b);
};
