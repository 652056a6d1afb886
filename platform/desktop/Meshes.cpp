#include "platform/desktop/Meshes.h"

#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>

namespace platform::desktop {

namespace {

constexpr int kSegments = 12;  // around the y axis
constexpr int kRings = 10;     // pole to pole on a sphere (even, so a capsule splits at a ring)

void Quad(Mesh& mesh, glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, glm::vec3 normal) {
  const auto base = static_cast<std::uint32_t>(mesh.vertices.size());
  for (glm::vec3 p : {a, b, c, d}) {
    mesh.vertices.push_back({p, normal});
  }
  mesh.indices.insert(mesh.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

// Each face lists its corners so that cross(b - a, c - a) points out of the box.
Mesh Box() {
  Mesh mesh;
  const float h = 0.5f;
  Quad(mesh, {-h, -h, -h}, {-h, h, -h}, {h, h, -h}, {h, -h, -h}, {0, 0, -1});  // back (-z)
  Quad(mesh, {h, -h, h}, {h, h, h}, {-h, h, h}, {-h, -h, h}, {0, 0, 1});       // front (+z)
  Quad(mesh, {-h, -h, h}, {-h, h, h}, {-h, h, -h}, {-h, -h, -h}, {-1, 0, 0});  // left
  Quad(mesh, {h, -h, -h}, {h, h, -h}, {h, h, h}, {h, -h, h}, {1, 0, 0});       // right
  Quad(mesh, {-h, h, -h}, {-h, h, h}, {h, h, h}, {h, h, -h}, {0, 1, 0});       // top
  Quad(mesh, {-h, -h, h}, {-h, -h, -h}, {h, -h, -h}, {h, -h, h}, {0, -1, 0});  // bottom
  return mesh;
}

Mesh Plane() {
  Mesh mesh;
  const float h = 0.5f;
  Quad(mesh, {-h, 0, -h}, {-h, 0, h}, {h, 0, h}, {h, 0, -h}, {0, 1, 0});
  return mesh;
}

glm::vec3 Around(float angle, float radius, float y) {
  return {std::cos(angle) * radius, y, std::sin(angle) * radius};
}

// Rows of kSegments + 1 vertices (the seam repeated) joined into quads, rows top first.
void JoinRows(Mesh& mesh, std::uint32_t firstRow, int rows) {
  const std::uint32_t width = kSegments + 1;
  for (int r = 0; r + 1 < rows; ++r) {
    const std::uint32_t top = firstRow + static_cast<std::uint32_t>(r) * width;
    const std::uint32_t bottom = top + width;
    for (std::uint32_t s = 0; s < kSegments; ++s) {
      mesh.indices.insert(mesh.indices.end(), {top + s, top + s + 1, bottom + s + 1, top + s,
                                               bottom + s + 1, bottom + s});
    }
  }
}

// A sphere of the given radius; with capsule, the two halves carry side +1 and -1 and the
// equator ring is doubled so the halves can be pulled apart into a tube.
Mesh Sphere(float radius, bool capsule) {
  Mesh mesh;
  int rows = 0;
  for (int ring = 0; ring <= kRings; ++ring) {
    const float polar = glm::pi<float>() * static_cast<float>(ring) / kRings;
    const int copies = capsule && ring == kRings / 2 ? 2 : 1;
    for (int copy = 0; copy < copies; ++copy) {
      float side = 0.0f;
      if (capsule) {
        side = ring < kRings / 2 || (ring == kRings / 2 && copy == 0) ? 1.0f : -1.0f;
      }
      for (int s = 0; s <= kSegments; ++s) {
        const float angle = glm::two_pi<float>() * static_cast<float>(s) / kSegments;
        const glm::vec3 unit = Around(angle, std::sin(polar), std::cos(polar));
        mesh.vertices.push_back({unit * radius, unit, side});
      }
      ++rows;
    }
  }
  JoinRows(mesh, 0, rows);
  return mesh;
}

Mesh Cylinder() {
  Mesh mesh;
  const float h = 0.5f;
  for (float y : {h, -h}) {
    for (int s = 0; s <= kSegments; ++s) {
      const float angle = glm::two_pi<float>() * static_cast<float>(s) / kSegments;
      const glm::vec3 rim = Around(angle, h, y);
      mesh.vertices.push_back({rim, glm::normalize(glm::vec3(rim.x, 0.0f, rim.z))});
    }
  }
  JoinRows(mesh, 0, 2);
  for (float y : {h, -h}) {
    const glm::vec3 normal{0.0f, y > 0.0f ? 1.0f : -1.0f, 0.0f};
    const auto centre = static_cast<std::uint32_t>(mesh.vertices.size());
    mesh.vertices.push_back({{0.0f, y, 0.0f}, normal});
    for (int s = 0; s <= kSegments; ++s) {
      const float angle = glm::two_pi<float>() * static_cast<float>(s) / kSegments;
      mesh.vertices.push_back({Around(angle, h, y), normal});
    }
    for (std::uint32_t s = 0; s < kSegments; ++s) {
      const std::uint32_t a = centre + 1 + s;
      // The top is seen from above, the bottom from below: opposite turns.
      if (y > 0.0f) {
        mesh.indices.insert(mesh.indices.end(), {centre, a + 1, a});
      } else {
        mesh.indices.insert(mesh.indices.end(), {centre, a, a + 1});
      }
    }
  }
  return mesh;
}

// The base at y = -0.5, the tip at +0.5; each side facet has its own tip vertex so the normals
// across the slope stay those of the cone, not of a point.
Mesh Cone() {
  Mesh mesh;
  const float h = 0.5f;
  // The slope's normal leans up by atan(radius / height) = atan(0.5).
  const float up = 0.5f / std::sqrt(1.25f);
  const float out = 1.0f / std::sqrt(1.25f);
  for (std::uint32_t s = 0; s < kSegments; ++s) {
    const float a0 = glm::two_pi<float>() * static_cast<float>(s) / kSegments;
    const float a1 = glm::two_pi<float>() * static_cast<float>(s + 1) / kSegments;
    const float mid = (a0 + a1) * 0.5f;
    const auto base = static_cast<std::uint32_t>(mesh.vertices.size());
    mesh.vertices.push_back({{0.0f, h, 0.0f}, Around(mid, out, up)});
    mesh.vertices.push_back({Around(a0, h, -h), Around(a0, out, up)});
    mesh.vertices.push_back({Around(a1, h, -h), Around(a1, out, up)});
    mesh.indices.insert(mesh.indices.end(), {base, base + 2, base + 1});
  }
  const auto centre = static_cast<std::uint32_t>(mesh.vertices.size());
  mesh.vertices.push_back({{0.0f, -h, 0.0f}, {0.0f, -1.0f, 0.0f}});
  for (int s = 0; s <= kSegments; ++s) {
    const float angle = glm::two_pi<float>() * static_cast<float>(s) / kSegments;
    mesh.vertices.push_back({Around(angle, h, -h), {0.0f, -1.0f, 0.0f}});
  }
  for (std::uint32_t s = 0; s < kSegments; ++s) {
    const std::uint32_t a = centre + 1 + s;
    mesh.indices.insert(mesh.indices.end(), {centre, a, a + 1});
  }
  return mesh;
}

}  // namespace

Mesh MakeMesh(PrimitiveType type) {
  switch (type) {
    case PrimitiveType::Box:
      return Box();
    case PrimitiveType::Sphere:
      return Sphere(0.5f, false);
    case PrimitiveType::Capsule:
      return Sphere(1.0f, true);
    case PrimitiveType::Cylinder:
      return Cylinder();
    case PrimitiveType::Plane:
      return Plane();
    case PrimitiveType::Cone:
      return Cone();
  }
  return Box();
}

}  // namespace platform::desktop
