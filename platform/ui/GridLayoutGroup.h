#pragma once

#include <glm/vec2.hpp>

#include "platform/engine/Component.h"

namespace platform {

// Lays out the active children of its object in a grid of cells, columns across, from the
// upper left corner of its rectangle (its object's origin without one): each child's pivot
// goes to its cell's centre. It lays out each late frame, so children added, moved or shown
// during a frame are in place before it is drawn; SetLayout does it at once.
class GridLayoutGroup final : public Component {
 public:
  glm::vec2 cellSize{100.0f, 100.0f};
  glm::vec2 spacing{0.0f, 0.0f};
  // Cells per row; less than 1 counts as 1.
  int constraintCount = 1;

  void LateUpdate() override { SetLayout(); }
  void SetLayout();
};

}  // namespace platform
