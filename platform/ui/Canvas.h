#pragma once

#include "platform/engine/Component.h"

namespace platform {

// The root of a user-interface tree. A screen-space canvas covers the virtual screen of
// kWidth x kHeight canvas units (origin at the bottom left, y up) whatever its own transform
// says; the desktop front end scales that to its window. Canvases are drawn and hit in
// ascending sortingOrder (ties in scene order); a canvas under another canvas is drawn as part
// of the outer one. World-space canvases are laid out by their transform and are not hit by
// the screen pointer.
class Canvas final : public Component {
 public:
  static constexpr float kWidth = 1280.0f;
  static constexpr float kHeight = 720.0f;

  enum class RenderMode { ScreenSpaceOverlay, WorldSpace };

  RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
  int sortingOrder = 0;
};

}  // namespace platform
