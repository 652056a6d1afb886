#include "economy/SlefRotate.h"

#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "platform/engine/GameObject.h"

void SlefRotate::Update() {
  platform::Transform& transform = gameObject().transform;
  const glm::quat rotation = transform.LocalRotation();
  if (range) {
    if (rotation.y > rangeAngle) {
      direction = -std::abs(direction);
    } else if (rotation.y < -rangeAngle) {
      direction = std::abs(direction);
    }
  }
  // Turning about the model's own up axis multiplies on the right.
  transform.SetLocalRotation(rotation *
                             glm::angleAxis(glm::radians(direction), glm::vec3(0.0f, 1.0f, 0.0f)));
}
