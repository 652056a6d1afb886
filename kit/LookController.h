#pragma once

#include <glm/gtc/quaternion.hpp>

#include "platform/engine/Component.h"

namespace kit {

// Turns the player's look input into yaw and pitch. Aim assistance writes both fields.
class LookController : public platform::Component {
 public:
  // Degrees turned about the vertical axis from baseRotation.
  float yawAngle = 0.0f;
  // The rotation yaw and pitch are measured from.
  glm::quat baseRotation{1.0f, 0.0f, 0.0f, 0.0f};
};

}  // namespace kit
