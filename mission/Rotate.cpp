/*
 * Adds a fixed turn each frame, whatever the frame time: speed 6 completes a circle in 60 frames.
 */
#include "mission/Rotate.h"

#include <glm/gtc/quaternion.hpp>

#include "platform/engine/Transform.h"

void Rotate::Update() {
  const glm::quat turn =
      glm::angleAxis(glm::radians(static_cast<float>(speed)), glm::vec3(0.0f, 0.0f, 1.0f));
  transform().SetLocalRotation(transform().LocalRotation() * turn);
}
