#pragma once

#include "platform/engine/Object.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UiEvent.h"

namespace platform {

// An on/off switch. A click flips it; onValueChanged reports the new state, only on a change.
// The optional graphic (the check mark) is enabled while the toggle is on: brought in step at
// every change of state and whenever the toggle is enabled.
class Toggle final : public Selectable {
 public:
  explicit Toggle(bool on = true) : isOn_(on) {}

  UiEvent<bool> onValueChanged;
  Ref<Graphic> graphic;

  [[nodiscard]] bool isOn() const { return isOn_; }
  // Sets the state; onValueChanged runs when it changed.
  void SetIsOn(bool on);
  // Sets the state without running onValueChanged.
  void SetIsOnWithoutNotify(bool on);
  // What a click does: flips the state when the toggle accepts input; false when it did not.
  bool Press();

  void OnEnable() override { UpdateGraphic(); }

 private:
  void UpdateGraphic();

  bool isOn_;
};

}  // namespace platform
