/*
 * Checks the desktop renderer's geometry as plain numbers, without opening a window. Picture fills
 * are judged by the area of their triangles and by sample points, the canvas mapping by converting
 * points both ways, meshes by the direction their triangles face, and skies by their colour at
 * fixed elevations. The two helpers read a flat list of points in which each three in a row form a
 * triangle.
 */
#include <gtest/gtest.h>

#include <cmath>

#include <glm/geometric.hpp>

#include "platform/desktop/Meshes.h"
#include "platform/desktop/Skies.h"
#include "platform/desktop/UiGeometry.h"
#include "platform/ui/Canvas.h"

namespace {

using platform::Image;
using platform::desktop::CanvasMapping;
using platform::desktop::FillTriangles;

// Adds half the absolute cross product of two edges for each triangle, so the winding does not
// matter: corners (0,0), (1,0), (0,1) give 0.5. Overlapping triangles count twice, so a fill that
// overlaps itself exceeds its expected area. Writing the bound as i + 2 keeps an empty list from
// wrapping the unsigned size.
float Area(const std::vector<glm::vec2>& t) {
  float area = 0.0f;
  for (std::size_t i = 0; i + 2 < t.size(); i += 3) {
    const glm::vec2 a = t[i + 1] - t[i];
    const glm::vec2 b = t[i + 2] - t[i];
    area += std::abs(a.x * b.y - a.y * b.x) * 0.5f;
  }
  return area;
}

// A point is inside when it lies on the same side of all three edges. Both signs are accepted, so
// either winding works, and a point on an edge counts as covered.
bool Covers(const std::vector<glm::vec2>& t, glm::vec2 p) {
  for (std::size_t i = 0; i + 2 < t.size(); i += 3) {
    const auto side = [&](glm::vec2 a, glm::vec2 b) {
      return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
    };
    const float d1 = side(t[i], t[i + 1]);
    const float d2 = side(t[i + 1], t[i + 2]);
    const float d3 = side(t[i + 2], t[i]);
    if ((d1 >= 0 && d2 >= 0 && d3 >= 0) || (d1 <= 0 && d2 <= 0 && d3 <= 0)) {
      return true;
    }
  }
  return false;
}

// Each fill shows the right share of the picture, grown from the right place and turning the
// right way.
TEST(FillTrianglesTest, EachMethodShowsItsShareFromItsOrigin) {
  struct Case {
    Image::FillMethod method;
    int origin;
    bool clockwise;
    float amount;
    float area;
    glm::vec2 shown;
    glm::vec2 hidden;
  };
  using M = Image::FillMethod;
  // The picture is the unit square with y up, so the area shown equals the amount. Horizontal from
  // origin 0 at 0.3 fills x from 0 to 0.3, which shows (0.1, 0.5) and hides (0.5, 0.5). A full
  // fill hides nothing, so the last case takes its hidden point outside the square.
  const Case cases[] = {
      {M::Horizontal, 0, true, 0.3f, 0.3f, {0.1f, 0.5f}, {0.5f, 0.5f}},
      {M::Horizontal, 1, true, 0.3f, 0.3f, {0.9f, 0.5f}, {0.5f, 0.5f}},
      {M::Vertical, 0, true, 0.25f, 0.25f, {0.5f, 0.1f}, {0.5f, 0.5f}},
      {M::Vertical, 1, true, 0.25f, 0.25f, {0.5f, 0.9f}, {0.5f, 0.5f}},
      // From the bottom left corner, clockwise: from the left edge toward the bottom edge.
      {M::Radial90, 0, true, 0.5f, 0.5f, {0.1f, 0.9f}, {0.9f, 0.1f}},
      {M::Radial90, 0, false, 0.5f, 0.5f, {0.9f, 0.1f}, {0.1f, 0.9f}},
      {M::Radial90, 2, true, 0.5f, 0.5f, {0.9f, 0.1f}, {0.1f, 0.9f}},
      // About the bottom's middle, clockwise: the left half first.
      {M::Radial180, 0, true, 0.5f, 0.5f, {0.2f, 0.5f}, {0.8f, 0.5f}},
      {M::Radial180, 0, false, 0.5f, 0.5f, {0.8f, 0.5f}, {0.2f, 0.5f}},
      // About the centre from the bottom, clockwise: the lower left quarter first.
      {M::Radial360, 0, true, 0.25f, 0.25f, {0.2f, 0.2f}, {0.8f, 0.2f}},
      {M::Radial360, 0, false, 0.25f, 0.25f, {0.8f, 0.2f}, {0.2f, 0.2f}},
      {M::Radial360, 2, true, 0.25f, 0.25f, {0.8f, 0.8f}, {0.2f, 0.8f}},
      {M::Radial360, 0, true, 0.75f, 0.75f, {0.8f, 0.8f}, {0.8f, 0.2f}},
      {M::Radial360, 1, true, 1.0f, 1.0f, {0.9f, 0.9f}, {2.0f, 2.0f}},
  };
  for (const Case& c : cases) {
    const auto t = FillTriangles(c.method, c.origin, c.clockwise, c.amount);
    const std::string name = "method " + std::to_string(static_cast<int>(c.method)) + " origin " +
                             std::to_string(c.origin) + (c.clockwise ? " cw " : " ccw ") +
                             std::to_string(c.amount);
    EXPECT_NEAR(Area(t), c.area, 1e-4f) << name;
    EXPECT_TRUE(Covers(t, c.shown)) << name;
    EXPECT_FALSE(Covers(t, c.hidden)) << name;
  }
  // Zero and NaN give no triangles, and an amount above 1 fills the whole square and no more.
  EXPECT_TRUE(FillTriangles(M::Radial360, 0, true, 0.0f).empty());
  EXPECT_TRUE(FillTriangles(M::Horizontal, 0, true, std::nanf("")).empty());
  EXPECT_NEAR(Area(FillTriangles(M::Vertical, 0, true, 7.0f)), 1.0f, 1e-5f);
}

// The canvas keeps its shape in any window: fitted, centred, and mapped back exactly.
TEST(CanvasMappingTest, FitsAndCentresTheCanvas) {
  const CanvasMapping same = CanvasMapping::Fit({1280, 720});
  EXPECT_FLOAT_EQ(same.scale, 1280.0f / platform::Canvas::kWidth);
  // The canvas has its origin at the bottom left and y up, while pixels count down from the top,
  // so the canvas origin lands on the window's bottom edge.
  EXPECT_EQ(same.ToPixel({0, 0}), glm::vec2(0, 720));

  const CanvasMapping square = CanvasMapping::Fit({800, 800});
  const float scale = 800.0f / platform::Canvas::kWidth;
  EXPECT_FLOAT_EQ(square.scale, scale);
  // Width is the limit in a square window, so the space left over is split evenly above and below.
  // A 16:9 canvas, for instance, would be 450 pixels high here, with bands of 175.
  const float band = (800.0f - platform::Canvas::kHeight * scale) * 0.5f;
  EXPECT_NEAR(square.ToPixel({0, platform::Canvas::kHeight}).y, band, 1e-3f);
  for (glm::vec2 p : {glm::vec2{10, 20}, glm::vec2{1000, 700}}) {
    const glm::vec2 back = square.ToCanvas(square.ToPixel(p));
    EXPECT_NEAR(back.x, p.x, 1e-3f);
    EXPECT_NEAR(back.y, p.y, 1e-3f);
  }
}

// Culling keeps the faces whose corners turn the way Meshes.h says; one triangle the other way
// round would leave a hole.
TEST(MeshesTest, EveryTriangleFacesOutward) {
  using platform::PrimitiveType;
  for (PrimitiveType type : {PrimitiveType::Box, PrimitiveType::Sphere, PrimitiveType::Capsule,
                             PrimitiveType::Cylinder, PrimitiveType::Plane, PrimitiveType::Cone}) {
    const platform::desktop::Mesh mesh = platform::desktop::MakeMesh(type);
    // Stops the test here, because the loop below reads indices in threes.
    ASSERT_EQ(mesh.indices.size() % 3, 0u);
    int inward = 0;
    int degenerate = 0;
    for (std::size_t i = 0; i < mesh.indices.size(); i += 3) {
      const auto& a = mesh.vertices[mesh.indices[i]];
      const auto& b = mesh.vertices[mesh.indices[i + 1]];
      const auto& c = mesh.vertices[mesh.indices[i + 2]];
      const glm::vec3 cross = glm::cross(b.position - a.position, c.position - a.position);
      // A triangle with almost no area has no usable direction, so it is counted apart and not as
      // inward.
      if (glm::length(cross) < 1e-7f) {
        ++degenerate;  // the sphere's poles
        continue;
      }
      // The sum of the corner normals stands for the outward direction. The cross product must
      // point the same way, so zero or less means the corners turn the wrong way.
      if (glm::dot(cross, a.normal + b.normal + c.normal) <= 0.0f) {
        ++inward;
      }
    }
    EXPECT_EQ(inward, 0) << "primitive " << static_cast<int>(type);
    // A sixth of the indices is half of the triangles: with 36 indices there are 12 triangles, and
    // at most 5 may be flat. An empty mesh fails too, as 0 is not less than 0.
    EXPECT_LT(degenerate, static_cast<int>(mesh.indices.size() / 6)) << static_cast<int>(type);
  }
}

TEST(SkiesTest, TheGradientReachesEachColourAtItsElevation) {
  for (const platform::desktop::Sky& sky : platform::desktop::Skies()) {
    // Compares red, green and blue only; alpha is not checked.
    const auto near = [](const platform::Color& a, const platform::Color& b) {
      return std::abs(a.r - b.r) < 1e-5f && std::abs(a.g - b.g) < 1e-5f &&
             std::abs(a.b - b.b) < 1e-5f;
    };
    EXPECT_TRUE(near(platform::desktop::SkyColor(sky, 1.0f), sky.zenith)) << sky.name;
    EXPECT_TRUE(near(platform::desktop::SkyColor(sky, 0.0f), sky.horizon)) << sky.name;
    EXPECT_TRUE(near(platform::desktop::SkyColor(sky, -1.0f), sky.ground)) << sky.name;
    // Compares addresses, so FindSky must return the entry in the shared list and not a copy.
    EXPECT_EQ(platform::desktop::FindSky(sky.name), &sky);
  }
  // Without this an empty list would pass, since the loop would check nothing.
  EXPECT_GE(platform::desktop::Skies().size(), 3u);
  EXPECT_EQ(platform::desktop::FindSky("Nowhere"), nullptr);
}

}  // namespace
