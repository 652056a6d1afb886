#pragma once

#include <glm/vec2.hpp>

#include "platform/engine/Object.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UiEvent.h"

namespace platform {

// A value between minValue and maxValue, left (min) to right (max). The value is always kept
// inside the range (and a whole number when wholeNumbers, rounded half to even); setting it
// runs onValueChanged only when it changed. A value that is not a number is ignored.
//
// The optional fillRect is stretched from the left to the value and the optional handleRect
// is anchored at the value, so a renderer only draws rectangles.
class Slider final : public Selectable {
 public:
  UiEvent<float> onValueChanged;
  Ref<RectTransform> fillRect;
  Ref<RectTransform> handleRect;

  [[nodiscard]] float value() const { return value_; }
  [[nodiscard]] float minValue() const { return minValue_; }
  [[nodiscard]] float maxValue() const { return maxValue_; }
  [[nodiscard]] bool wholeNumbers() const { return wholeNumbers_; }
  // The value as a fraction of the range (0 when the range is empty).
  [[nodiscard]] float normalizedValue() const;

  void SetValue(float value);
  void SetValueWithoutNotify(float value);
  // A fraction of the range, clamped to 0..1.
  void SetNormalizedValue(float fraction);
  // Changing the range or whole numbers re-clamps the value (and notifies a change).
  void SetMinValue(float minValue);
  void SetMaxValue(float maxValue);
  void SetRange(float minValue, float maxValue);
  void SetWholeNumbers(bool wholeNumbers);
  // Sets the value from a canvas point over the slider's rectangle (a press or a drag);
  // nothing when the slider does not accept input or the point cannot be mapped.
  void SetFromCanvasPoint(glm::vec2 canvasPoint);

  void OnEnable() override { UpdateVisuals(); }

 private:
  void Set(float value, bool notify);
  [[nodiscard]] float Clamp(float value) const;
  void UpdateVisuals();

  float minValue_ = 0.0f;
  float maxValue_ = 1.0f;
  float value_ = 0.0f;
  bool wholeNumbers_ = false;
};

}  // namespace platform
