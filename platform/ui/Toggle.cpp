/*
 * Holds a switch's state; SetIsOn and Press pass through SetIsOnWithoutNotify, so the mark is
 * already in step when onValueChanged listeners run.
 */
#include "platform/ui/Toggle.h"

namespace platform {

void Toggle::SetIsOn(bool on) {
  if (on == isOn_) {
    return;
  }
  SetIsOnWithoutNotify(on);
  onValueChanged.Invoke(on);
}

void Toggle::SetIsOnWithoutNotify(bool on) {
  isOn_ = on;
  UpdateGraphic();
}

bool Toggle::Press() {
  if (!AcceptsInput()) {
    return false;
  }
  SetIsOn(!isOn_);
  return true;
}

void Toggle::UpdateGraphic() {
  if (Graphic* mark = graphic.Get(); mark && mark->enabled() != isOn_) {
    mark->SetEnabled(isOn_);
  }
}

}  // namespace platform
