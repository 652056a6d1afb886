#pragma once

#include <string>

#include <glm/vec2.hpp>

#include "platform/engine/Component.h"
#include "platform/ui/DragHandler.h"
#include "platform/ui/PointerHandler.h"

// An on-screen button of the touch controls: holds the named virtual button of the engine's
// touch-controls layer down while pressed.
class TouchButton : public platform::Component, public platform::PointerHandler {
 public:
  std::string buttonName;

  void OnPointerDown(platform::PointerEventData&) override;
  void OnPointerUp(platform::PointerEventData&) override;
  // A control hidden while held lets go, so nothing stays pressed.
  void OnDisable() override;

 private:
  bool held_ = false;
};

// An on-screen stick: while dragged, sets two named axes from the offset of the drag, each
// -1 ... +1 at radius canvas units; back to 0 when let go.
class TouchStick : public platform::Component,
                   public platform::PointerHandler,
                   public platform::DragHandler {
 public:
  std::string axisX;
  std::string axisY;
  float radius = 120.0f;

  void OnPointerDown(platform::PointerEventData& data) override;
  void OnDrag(platform::PointerEventData& data) override;
  void OnPointerUp(platform::PointerEventData&) override;
  void OnEndDrag(platform::PointerEventData&) override;
  void OnDisable() override;

 private:
  void Set(glm::vec2 offset);
  glm::vec2 origin_{0.0f};
};
