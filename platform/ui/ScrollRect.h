#pragma once

#include <glm/vec2.hpp>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/ui/DragHandler.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiEvent.h"

namespace platform {

// A horizontal scroll view: content (wider than the view) slides left and right under the
// view's rectangle (viewport's, or this object's when no viewport is set). The paged level map
// puts one page per child of content and snaps pages itself from the drag events.
//
// The position is read from where content sits, so moving content by other means (a tween)
// shows in horizontalNormalizedPosition: 0 has content's left edge on the view's left edge,
// 1 its right edge on the view's right edge. A drag moves content with the pointer, held inside
// 0..1; there is no inertia and no elastic overshoot, so nothing moves after the release.
class ScrollRect final : public Component, public DragHandler {
 public:
  Ref<RectTransform> content;
  Ref<RectTransform> viewport;
  // Runs with (horizontal position, 0) after every change of the position.
  UiEvent<glm::vec2> onValueChanged;

  // 0..1; 0 when content is missing or not wider than the view.
  [[nodiscard]] float horizontalNormalizedPosition() const;
  // Moves content to the position, clamped to 0..1; nothing when content is missing, not
  // wider than the view, or the value is not a number.
  void SetHorizontalNormalizedPosition(float position);
  [[nodiscard]] bool IsDragging() const { return dragging_; }

  void OnBeginDrag(PointerEventData& data) override;
  void OnDrag(PointerEventData& data) override;
  void OnEndDrag(PointerEventData& data) override;
  void OnDisable() override { dragging_ = false; }

 private:
  struct Span {
    float viewMin = 0.0f;
    float contentMin = 0.0f;
    float scrollable = 0.0f;  // content width minus view width, in canvas units
  };
  [[nodiscard]] bool Measure(Span& span) const;
  // Moves content by dx canvas units along x.
  void MoveContent(float dx);
  [[nodiscard]] const RectTransform* View() const;

  bool dragging_ = false;
  float dragStartPosition_ = 0.0f;
  float dragStartPointerX_ = 0.0f;
};

}  // namespace platform
