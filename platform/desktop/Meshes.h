#pragma once

#include <cstdint>
#include <vector>

#include <glm/vec3.hpp>

#include "platform/render/Shape.h"

namespace platform::desktop {

// One vertex of a unit primitive. side is 0 except on a capsule, where it is +1 on the upper
// half and -1 on the lower: the vertex shader moves those halves apart by the capsule's
// straight length, so one mesh serves every capsule however tall.
struct MeshVertex {
  glm::vec3 position;
  glm::vec3 normal;
  float side = 0.0f;
};

// Triangles whose corners a, b, c give cross(b - a, c - a) pointing out of the solid. In the
// engine's left-handed space (x right, y up, z forward) that is a clockwise turn as seen from
// outside, so the renderer takes clockwise triangles as front faces.
struct Mesh {
  std::vector<MeshVertex> vertices;
  std::vector<std::uint32_t> indices;
};

// The primitive at unit size, centred on the origin: a box and a cylinder of edge and height
// 1, a sphere of diameter 1, a plane of 1 x 1 facing +y, and a capsule of radius 1 whose
// halves meet at the origin (the renderer scales it by the radius and separates the halves).
[[nodiscard]] Mesh MakeMesh(PrimitiveType type);

}  // namespace platform::desktop
