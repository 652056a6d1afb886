/*
 * Keeps a value within a range and mirrors it in the anchors of the fill and handle. The value
 * setters, range changes and pointer input all end in Set, which clamps, stores, updates the
 * visuals and only then notifies.
 */
#include "platform/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/GameObject.h"

namespace platform {

namespace {

// Below this a range counts as empty.
constexpr float kMinRange = 1e-6f;

}  // namespace

float Slider::Clamp(float value) const {
  // The bounds may be given in reverse, and std::clamp requires lo <= hi.
  const float lo = std::min(minValue_, maxValue_);
  const float hi = std::max(minValue_, maxValue_);
  value = std::clamp(value, lo, hi);
  // Rounded half to even, as the engine's rounding does.
  if (wholeNumbers_) {
    value = std::nearbyint(value);
  }
  return value;
}

float Slider::normalizedValue() const {
  const float range = maxValue_ - minValue_;
  if (std::fabs(range) < kMinRange) {
    return 0.0f;
  }
  // A reversed range works too, as the signs cancel: min 10, max 0 and value 2.5 give -7.5 / -10 =
  // 0.75.
  return std::clamp((value_ - minValue_) / range, 0.0f, 1.0f);
}

void Slider::Set(float value, bool notify) {
  if (std::isnan(value)) {
    return;
  }
  const float clamped = Clamp(value);
  // Compared after clamping, so pushing further past an end neither redraws nor notifies.
  if (clamped == value_) {
    return;
  }
  value_ = clamped;
  UpdateVisuals();
  if (notify) {
    onValueChanged.Invoke(value_);
  }
}

void Slider::SetValue(float value) { Set(value, true); }
void Slider::SetValueWithoutNotify(float value) { Set(value, false); }

void Slider::SetNormalizedValue(float fraction) {
  if (std::isnan(fraction)) {
    return;
  }
  fraction = std::clamp(fraction, 0.0f, 1.0f);
  Set(minValue_ + (maxValue_ - minValue_) * fraction, true);
}

void Slider::SetMinValue(float minValue) { SetRange(minValue, maxValue_); }
void Slider::SetMaxValue(float maxValue) { SetRange(minValue_, maxValue); }

void Slider::SetRange(float minValue, float maxValue) {
  if (std::isnan(minValue) || std::isnan(maxValue)) {
    return;
  }
  minValue_ = minValue;
  maxValue_ = maxValue;
  Set(value_, true);
  // Set returns early when the value survives the new range, yet its fraction may differ: 5 in
  // 0..10 sits at 0.5, but in 0..20 at 0.25.
  UpdateVisuals();
}

void Slider::SetWholeNumbers(bool wholeNumbers) {
  wholeNumbers_ = wholeNumbers;
  Set(value_, true);
}

void Slider::SetFromCanvasPoint(glm::vec2 canvasPoint) {
  if (!AcceptsInput()) {
    return;
  }
  const RectTransform* own = gameObject().GetComponent<RectTransform>();
  if (!own) {
    return;
  }
  const std::optional<glm::vec2> local = own->CanvasToLocal(canvasPoint);
  const Rect r = own->rect();
  if (!local || r.width <= 0.0f) {
    return;
  }
  // r.x is the left edge relative to the pivot. For a width of 200 with a centred pivot it is
  // -100, so a local x of 50 gives 150 / 200 = 0.75.
  SetNormalizedValue((local->x - r.x) / r.width);
}

void Slider::UpdateVisuals() {
  const float n = normalizedValue();
  if (RectTransform* fill = fillRect.Get()) {
    // Only the x anchors follow the value; the y anchors are passed back unchanged.
    fill->SetAnchors({0.0f, fill->anchorMin().y}, {n, fill->anchorMax().y});
  }
  if (RectTransform* handle = handleRect.Get()) {
    // Equal x anchors keep the handle's width independent of the value, unlike the fill, which
    // stretches.
    handle->SetAnchors({n, handle->anchorMin().y}, {n, handle->anchorMax().y});
  }
}

}  // namespace platform
