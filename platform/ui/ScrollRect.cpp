/*
 * Slides content by measuring, not by storing a position: Measure compares the canvas bounds of
 * content and view, and both the getter and the setter work from that Span. A drag records its
 * starting position and pointer, and each OnDrag computes an absolute position from them for
 * SetHorizontalNormalizedPosition, which clamps it and has MoveContent shift the transform.
 */
#include "platform/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>

#include <glm/mat2x2.hpp>
#include <glm/matrix.hpp>

#include "platform/engine/GameObject.h"

namespace platform {

namespace {

// Content less than this wider than the view does not scroll.
constexpr float kMinScrollable = 1e-3f;

}  // namespace

const RectTransform* ScrollRect::View() const {
  if (const RectTransform* v = viewport.Get()) {
    return v;
  }
  return gameObject().GetComponent<RectTransform>();
}

bool ScrollRect::Measure(Span& span) const {
  const RectTransform* c = content.Get();
  const RectTransform* v = View();
  if (!c || !v) {
    return false;
  }
  const Rect view = v->CanvasBounds();
  const Rect area = c->CanvasBounds();
  span.viewMin = view.x;
  span.contentMin = area.x;
  // Negative when content is narrower than the view; the threshold below also keeps the divisions
  // by scrollable away from zero.
  span.scrollable = area.width - view.width;
  return span.scrollable > kMinScrollable;
}

float ScrollRect::horizontalNormalizedPosition() const {
  Span span;
  if (!Measure(span)) {
    return 0.0f;
  }
  // With the view's left edge at 0, content's at -150 and 600 scrollable, this gives 150 / 600 =
  // 0.25.
  return (span.viewMin - span.contentMin) / span.scrollable;
}

void ScrollRect::SetHorizontalNormalizedPosition(float position) {
  Span span;
  if (std::isnan(position) || !Measure(span)) {
    return;
  }
  position = std::clamp(position, 0.0f, 1.0f);
  // Continuing those numbers, position 0.5 wants content's left edge at 0 - 0.5 * 600 = -300, a
  // move of -150.
  const float targetMin = span.viewMin - position * span.scrollable;
  const float before = horizontalNormalizedPosition();
  MoveContent(targetMin - span.contentMin);
  // Measured again because MoveContent may leave content where it was.
  if (horizontalNormalizedPosition() != before) {
    onValueChanged.Invoke({horizontalNormalizedPosition(), 0.0f});
  }
}

void ScrollRect::MoveContent(float dx) {
  RectTransform* c = content.Get();
  if (!c || dx == 0.0f) {
    return;
  }
  // Canvas units to the units of content's parent space (its parent's scale and rotation).
  const glm::mat4 parentToCanvas =
      c->LocalToCanvasMatrix() * glm::inverse(LocalMatrix(c->gameObject()));
  // Only the 2x2 part is used, since dx is a displacement and translation must not affect it.
  // Under a parent scaled by 2, dx = 10 becomes 5 local units.
  const glm::mat2 linear{glm::vec2(parentToCanvas[0]), glm::vec2(parentToCanvas[1])};
  if (std::fabs(glm::determinant(linear)) < 1e-12f) {
    return;
  }
  const glm::vec2 local = glm::inverse(linear) * glm::vec2(dx, 0.0f);
  glm::vec3 position = c->transform().LocalPosition();
  position.x += local.x;
  position.y += local.y;
  c->transform().SetLocalPosition(position);
}

void ScrollRect::OnBeginDrag(PointerEventData& data) {
  dragging_ = true;
  dragStartPosition_ = horizontalNormalizedPosition();
  // Measured from the press, so content stays under the finger through the drag threshold.
  dragStartPointerX_ = data.pressPosition.x;
}

void ScrollRect::OnDrag(PointerEventData& data) {
  Span span;
  if (!dragging_ || !Measure(span)) {
    return;
  }
  // Dragging the pointer right pulls content right, towards position 0.
  const float moved = data.position.x - dragStartPointerX_;
  // Computed from the start of the drag rather than the last event, so clamping at an end
  // accumulates no error.
  SetHorizontalNormalizedPosition(dragStartPosition_ - moved / span.scrollable);
}

void ScrollRect::OnEndDrag(PointerEventData&) { dragging_ = false; }

}  // namespace platform
