/*
 * Turns pointer events into virtual button presses and axis values in TouchControls. Both controls
 * also let go in OnDisable, since the pointer's release may not reach a hidden control.
 */
#include "mission/TouchControl.h"

#include <algorithm>

#include "core/LogDropped.h"
#include "platform/engine/Engine.h"
#include "platform/input/TouchControls.h"

void TouchButton::OnPointerDown(platform::PointerEventData&) {
  // held_ pairs each Press with one Release: repeated downs are ignored, and an up or a disable
  // without a press releases nothing.
  if (held_) {
    return;
  }
  if (buttonName.empty()) {
    LogDropped(*this, "OnPointerDown", "no buttonName");
    return;
  }
  GetEngine().Get<platform::TouchControls>().Press(buttonName);
  held_ = true;
}

void TouchButton::OnPointerUp(platform::PointerEventData&) {
  if (!held_) {
    return;
  }
  GetEngine().Get<platform::TouchControls>().Release(buttonName);
  held_ = false;
}

void TouchButton::OnDisable() {
  platform::PointerEventData none;
  OnPointerUp(none);
}

void TouchStick::Set(glm::vec2 offset) {
  platform::TouchControls& touch = GetEngine().Get<platform::TouchControls>();
  // A radius of 0 or less keeps the axes at 0 rather than dividing by it. At radius 120 an offset
  // of 60 gives 0.5, and 240 is clamped to 1.
  const float scale = radius > 0.0f ? 1.0f / radius : 0.0f;
  touch.SetAxis(axisX, std::clamp(offset.x * scale, -1.0f, 1.0f));
  touch.SetAxis(axisY, std::clamp(offset.y * scale, -1.0f, 1.0f));
}

void TouchStick::OnPointerDown(platform::PointerEventData& data) {
  origin_ = data.pressPosition;
  Set({0.0f, 0.0f});
}

void TouchStick::OnDrag(platform::PointerEventData& data) { Set(data.position - origin_); }

void TouchStick::OnPointerUp(platform::PointerEventData&) { Set({0.0f, 0.0f}); }

void TouchStick::OnEndDrag(platform::PointerEventData&) { Set({0.0f, 0.0f}); }

void TouchStick::OnDisable() { Set({0.0f, 0.0f}); }
