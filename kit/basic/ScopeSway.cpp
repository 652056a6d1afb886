/*
 * Advance steps the breath state first and then places the aim on the figure, so a change of
 * breath already scales the same frame's offset.
 */
#include "kit/basic/ScopeSway.h"

#include <cmath>
#include <numbers>

namespace kit::basic {

float ScopeSway::Share() const {
  switch (breath_) {
    case Breath::Holding:
      return kHeldShare;
    case Breath::Recovering:
      return kRecoverShare;
    case Breath::Normal:
      break;
  }
  return 1.0f;
}

void ScopeSway::Advance(float dt, bool zoomed, bool holdDown, float amplitude) {
  if (!(dt >= 0.0f)) {
    dt = 0.0f;
  }
  if (breath_ != Breath::Normal) {
    breathLeft_ -= dt;
  }
  if (breath_ == Breath::Holding && (breathLeft_ <= 0.0f || !holdDown || !zoomed)) {
    breath_ = Breath::Recovering;
    breathLeft_ = kRecoverSeconds;
  } else if (breath_ == Breath::Recovering && breathLeft_ <= 0.0f) {
    breath_ = Breath::Normal;
    breathLeft_ = 0.0f;
  }
  // Tested after recovery ends, so a control kept down throughout starts a new hold in that very
  // frame.
  if (breath_ == Breath::Normal && holdDown && zoomed) {
    breath_ = Breath::Holding;
    breathLeft_ = kHoldSeconds;
  }
  if (!zoomed) {
    phase_ = 0.0f;
    offset_ = glm::vec2(0.0f);
    return;
  }
  phase_ += dt;
  const float w = 2.0f * std::numbers::pi_v<float> * kFigureHz;
  // An amplitude of 2 degrees swings 0.2 to each side while held and 3.6 while recovering.
  const float a = amplitude * Share();
  offset_ = {a * std::sin(w * phase_), 0.5f * a * std::sin(2.0f * w * phase_)};
}

}  // namespace kit::basic
