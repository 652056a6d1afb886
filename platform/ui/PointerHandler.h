#pragma once

#include <glm/vec2.hpp>

#include "platform/engine/Object.h"

namespace platform {

class GameObject;

// What a pointer event carries. Positions are in canvas units (1280 x 720, origin at the
// bottom left, y up, as screen coordinates).
struct PointerEventData {
  glm::vec2 position{0.0f};
  // Where the press began.
  glm::vec2 pressPosition{0.0f};
  // Movement since the previous event of this press.
  glm::vec2 delta{0.0f};
  // The object the event was sent to; empty once a handler has destroyed it.
  Ref<GameObject> target;
  bool dragging = false;
  int clickCount = 0;
};

// Receives the pointer events of its own object. A component that wants them derives from
// Component and from this; UiInput sends each event to every enabled handler on the target
// object, in component order. All hooks are empty by default.
//
// Order for one press: Down, then Up on release, then Click when released over the same
// object without a drag having started elsewhere. Enter and Exit follow the hover target.
class PointerHandler {
 public:
  virtual ~PointerHandler() = default;
  virtual void OnPointerEnter(PointerEventData&) {}
  virtual void OnPointerExit(PointerEventData&) {}
  virtual void OnPointerDown(PointerEventData&) {}
  virtual void OnPointerUp(PointerEventData&) {}
  virtual void OnPointerClick(PointerEventData&) {}
};

}  // namespace platform
