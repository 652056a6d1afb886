#pragma once

#include <glm/vec2.hpp>

#include "platform/engine/Component.h"
#include "platform/ui/DragHandler.h"

// Idle turning of a 3D display model about its own up axis, by direction degrees per frame;
// with range set it swings between the yaws whose rotation y is -rangeAngle and +rangeAngle.
// A pointer pressed on the model turns it further by kDragDegrees for each unit it moves
// left, until released; the idle turning goes on meanwhile.
// SlefRotate keeps the design's own name: see docs/glossary.md.
class SlefRotate : public platform::Component {
 public:
  static constexpr float kDragDegrees = 0.5f;

  glm::vec2 mousePos{0.0f};
  bool range = false;
  float rangeAngle = 0.2f;
  float direction = 0.1f;

  void Update() override;

  // The pointer pressed on the model at position (canvas units).
  void OnMouseDown(glm::vec2 position);
  // The pressed pointer now at position: turns by kDragDegrees x (last x - x); nothing
  // without a press.
  void OnMouseDrag(glm::vec2 position);
  void OnMouseUp() { dragging_ = false; }
  [[nodiscard]] bool IsDragging() const { return dragging_; }

 private:
  void Turn(float degrees);
  bool dragging_ = false;
};

// The rectangle a model is shown in: a drag over it turns every model on show below it (each
// SlefRotate on an active descendant), as a press on the model itself would. It needs a
// graphic that takes the pointer on its object.
class ModelDragArea : public platform::Component, public platform::DragHandler {
 public:
  void OnBeginDrag(platform::PointerEventData& data) override;
  void OnDrag(platform::PointerEventData& data) override;
  void OnEndDrag(platform::PointerEventData& data) override;
  void OnDisable() override;
};
