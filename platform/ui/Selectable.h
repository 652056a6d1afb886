#pragma once

#include "platform/engine/Component.h"

namespace platform {

// Base of the widgets the player operates (Button, Toggle, Slider).
class Selectable : public Component {
 public:
  // Set false to grey the widget out: it then ignores clicks and drags.
  bool interactable = true;

  // interactable, and no enabled CanvasGroup on this object or above says otherwise.
  [[nodiscard]] bool IsInteractable() const;
  // Active in the hierarchy, enabled and interactable: input reaches it.
  [[nodiscard]] bool AcceptsInput() const { return isActiveAndEnabled() && IsInteractable(); }
};

}  // namespace platform
