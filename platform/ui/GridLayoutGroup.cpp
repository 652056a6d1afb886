/*
 * Walks the active children in order and moves each to its cell centre, measured from the upper
 * left corner in the parent's local space.
 */
#include "platform/ui/GridLayoutGroup.h"

#include <algorithm>

#include <glm/vec3.hpp>

#include "platform/engine/GameObject.h"
#include "platform/ui/RectTransform.h"

namespace platform {

void GridLayoutGroup::SetLayout() {
  GameObject& object = gameObject();
  glm::vec2 corner{0.0f};
  if (const auto* rect = object.GetComponent<RectTransform>()) {
    corner = {rect->rect().xMin(), rect->rect().yMax()};
  }
  const int columns = std::max(constraintCount, 1);
  int cell = 0;
  for (GameObject* child : object.Children()) {
    if (!child->ActiveSelf()) {
      // Inactive children use up no cell, so later ones close the gap.
      continue;
    }
    const int column = cell % columns;
    const int row = cell / columns;
    // With 3 columns, 100 x 100 cells, spacing 10 and corner (0, 0), cell 4 is column 1, row 1 and
    // lands at (160, -160).
    const glm::vec2 centre{corner.x + cellSize.x * (static_cast<float>(column) + 0.5f) +
                               spacing.x * static_cast<float>(column),
                           corner.y - cellSize.y * (static_cast<float>(row) + 0.5f) -
                               spacing.y * static_cast<float>(row)};
    const glm::vec3 position = child->transform.LocalPosition();
    if (position.x != centre.x || position.y != centre.y) {
      child->transform.SetLocalPosition({centre.x, centre.y, position.z});
    }
    ++cell;
  }
}

}  // namespace platform
