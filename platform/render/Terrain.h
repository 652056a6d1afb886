#pragma once

#include <cstddef>
#include <vector>

#include <glm/vec2.hpp>

#include "platform/base/Color.h"
#include "platform/engine/Component.h"

namespace platform {

// Ground that rises and falls: a grid of columns by rows heights, extent metres across along
// the object's x and z and centred on it, each point with its own colour. Plain data that scene
// builders attach; the desktop renderer draws it lit and shadowed like the shapes, the headless
// backend ignores it. Heights are in the object's local y; rows run from -z to +z, each from
// -x to +x.
class Terrain final : public Component {
 public:
  int columns = 0;
  int rows = 0;
  glm::vec2 extent{0.0f};
  std::vector<float> heights;  // columns * rows
  std::vector<Color> colours;  // columns * rows; alpha ignored

  // At least two points each way, one height and one colour for each, a size above zero.
  [[nodiscard]] bool Drawable() const {
    const auto count = static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows);
    return columns >= 2 && rows >= 2 && extent.x > 0.0f && extent.y > 0.0f &&
           heights.size() == count && colours.size() == count;
  }
};

}  // namespace platform
