#pragma once

#include "platform/ui/Selectable.h"
#include "platform/ui/UiEvent.h"

namespace platform {

// A push button. Clicks arrive through UiInput (a pointer or the console).
class Button final : public Selectable {
 public:
  UiEvent<> onClick;

  // What a click does: invokes onClick when the button accepts input; false when it did not.
  bool Press();
};

}  // namespace platform
