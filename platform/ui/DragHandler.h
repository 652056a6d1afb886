#pragma once

#include "platform/ui/PointerHandler.h"

namespace platform {

// Receives the drag events of its own object (a scroll view and the components beside it).
// A drag begins once a pressed pointer has moved further than UiInput::kDragThreshold; then
// Drag follows each move and EndDrag comes with the release. Empty by default.
class DragHandler {
 public:
  virtual ~DragHandler() = default;
  virtual void OnBeginDrag(PointerEventData&) {}
  virtual void OnDrag(PointerEventData&) {}
  virtual void OnEndDrag(PointerEventData&) {}
};

}  // namespace platform
