#include "economy/SlefRotate.h"

#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "platform/engine/GameObject.h"

void SlefRotate::Update() {
  const glm::quat rotation = gameObject().transform.LocalRotation();
  if (range) {
    if (rotation.y > rangeAngle) {
      direction = -std::abs(direction);
    } else if (rotation.y < -rangeAngle) {
      direction = std::abs(direction);
    }
  }
  Turn(direction);
}

void SlefRotate::OnMouseDown(glm::vec2 position) {
  mousePos = position;
  dragging_ = true;
}

void SlefRotate::OnMouseDrag(glm::vec2 position) {
  if (!dragging_) {
    return;
  }
  Turn(kDragDegrees * (mousePos.x - position.x));
  mousePos = position;
}

void SlefRotate::Turn(float degrees) {
  platform::Transform& transform = gameObject().transform;
  // Turning about the model's own up axis multiplies on the right.
  transform.SetLocalRotation(transform.LocalRotation() *
                             glm::angleAxis(glm::radians(degrees), glm::vec3(0.0f, 1.0f, 0.0f)));
}

void ModelDragArea::OnBeginDrag(platform::PointerEventData& data) {
  // The drag begins where the press was, so the move past the drag threshold turns too.
  for (SlefRotate* model : gameObject().GetComponentsInChildren<SlefRotate>()) {
    model->OnMouseDown(data.pressPosition);
  }
}

void ModelDragArea::OnDrag(platform::PointerEventData& data) {
  for (SlefRotate* model : gameObject().GetComponentsInChildren<SlefRotate>()) {
    model->OnMouseDrag(data.position);
  }
}

void ModelDragArea::OnEndDrag(platform::PointerEventData&) { OnDisable(); }

void ModelDragArea::OnDisable() {
  // Every model is let go, hidden ones too, so none is left turning on its next show.
  for (SlefRotate* model : gameObject().GetComponentsInChildren<SlefRotate>(true)) {
    model->OnMouseUp();
  }
}
