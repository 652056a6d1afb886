#pragma once

#include "platform/engine/Component.h"

namespace platform {

// Groups a subtree of widgets: its alpha multiplies theirs when drawn, interactable false
// makes every selectable under it refuse input, blocksRaycasts false lets the pointer pass
// through its graphics. Groups nest: each enabled group on the way to the root applies.
class CanvasGroup final : public Component {
 public:
  float alpha = 1.0f;
  bool interactable = true;
  bool blocksRaycasts = true;
};

}  // namespace platform
