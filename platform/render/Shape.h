#pragma once

#include <cstdint>

#include <glm/vec3.hpp>

#include "platform/base/Color.h"
#include "platform/engine/Component.h"

namespace platform {

// The solid primitives a Shape can be.
enum class PrimitiveType : std::uint8_t { Box, Sphere, Capsule, Cylinder, Plane, Cone };
inline constexpr int kPrimitiveTypeCount = 6;

// Something visible: a primitive of the given size and colour, centred on its object and
// turned and scaled with its transform. Plain data that scene builders attach; the desktop
// renderer draws every enabled shape on an active object, the headless backend ignores it.
//
// size is in the object's local units, along its x, y and z axes:
//   Box       the edge lengths.
//   Sphere    the diameters (an ellipsoid when they differ).
//   Capsule   x the diameter, y the whole height, caps included (a sphere when y <= x); z is
//             unused.
//   Cylinder  x and z the diameters, y the height.
//   Plane     x by z, facing +y, seen from above only; y is unused.
//   Cone      x and z the diameters of its base, y the height, the tip up.
// The colour's alpha is ignored: shapes are opaque.
class Shape final : public Component {
 public:
  Shape() = default;
  Shape(PrimitiveType type, glm::vec3 extent, Color tint)
      : primitive(type), size(extent), color(tint) {}

  PrimitiveType primitive = PrimitiveType::Box;
  glm::vec3 size{1.0f};
  Color color = Color::white;
  // Set on a shape that never moves (scenery): the renderer may keep its shadow between
  // frames. A stationary shape that moves anyway shadows where it stood until the view's
  // ground changes.
  bool stationary = false;
};

}  // namespace platform
