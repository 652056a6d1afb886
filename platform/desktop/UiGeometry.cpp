#include "platform/desktop/UiGeometry.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>

#include "platform/ui/Canvas.h"

namespace platform::desktop {

namespace {

constexpr float kQuarterTurn = glm::half_pi<float>();

// Where the ray from centre at angle (radians, counter-clockwise from +x) leaves the unit
// square; centre is inside or on its edge.
glm::vec2 Exit(glm::vec2 centre, float angle) {
  const glm::vec2 d{std::cos(angle), std::sin(angle)};
  float t = std::numeric_limits<float>::max();
  for (int axis = 0; axis < 2; ++axis) {
    if (std::abs(d[axis]) < 1e-7f) {
      continue;
    }
    const float wall = d[axis] > 0.0f ? 1.0f : 0.0f;
    const float reach = (wall - centre[axis]) / d[axis];
    if (reach >= 0.0f) {
      t = std::min(t, reach);
    }
  }
  return glm::clamp(centre + d * t, glm::vec2(0.0f), glm::vec2(1.0f));
}

// A fan from centre over the sweep [start, start + sweep] (sweep negative for clockwise),
// bent at every corner of the square the sweep passes.
std::vector<glm::vec2> Fan(glm::vec2 centre, float start, float sweep) {
  std::vector<float> angles{start};
  constexpr std::array<glm::vec2, 4> corners{glm::vec2{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  std::vector<float> bends;
  for (glm::vec2 corner : corners) {
    const glm::vec2 to = corner - centre;
    if (glm::length(to) < 1e-6f) {
      continue;
    }
    // The corner's angle measured along the sweep from its start, in [0, 2 pi).
    float along = std::atan2(to.y, to.x) - start;
    if (sweep < 0.0f) {
      along = -along;
    }
    along = std::fmod(along, glm::two_pi<float>());
    if (along < 0.0f) {
      along += glm::two_pi<float>();
    }
    if (along > 1e-6f && along < std::abs(sweep) - 1e-6f) {
      bends.push_back(along);
    }
  }
  std::sort(bends.begin(), bends.end());
  for (float along : bends) {
    angles.push_back(start + (sweep < 0.0f ? -along : along));
  }
  angles.push_back(start + sweep);

  std::vector<glm::vec2> triangles;
  for (std::size_t i = 0; i + 1 < angles.size(); ++i) {
    triangles.push_back(centre);
    triangles.push_back(Exit(centre, angles[i]));
    triangles.push_back(Exit(centre, angles[i + 1]));
  }
  return triangles;
}

std::vector<glm::vec2> Box(glm::vec2 lo, glm::vec2 hi) {
  return {lo, {hi.x, lo.y}, hi, lo, hi, {lo.x, hi.y}};
}

}  // namespace

CanvasMapping CanvasMapping::Fit(glm::ivec2 windowPixels, glm::vec2 canvasSize) {
  CanvasMapping m;
  m.window = windowPixels;
  const glm::vec2 size(windowPixels);
  m.scale = std::max(std::min(size.x / canvasSize.x, size.y / canvasSize.y), 1e-6f);
  m.offset = (size - canvasSize * m.scale) * 0.5f;
  return m;
}

glm::vec2 CanvasMapping::ToPixel(glm::vec2 canvasPoint) const {
  const glm::vec2 up = offset + canvasPoint * scale;
  return {up.x, static_cast<float>(window.y) - up.y};
}

glm::vec2 CanvasMapping::ToCanvas(glm::vec2 pixel) const {
  const glm::vec2 up{pixel.x, static_cast<float>(window.y) - pixel.y};
  return (up - offset) / scale;
}

std::vector<glm::vec2> FillTriangles(Image::FillMethod method, int origin, bool clockwise,
                                     float amount) {
  amount = std::isnan(amount) ? 0.0f : std::clamp(amount, 0.0f, 1.0f);
  if (amount <= 0.0f) {
    return {};
  }
  const float turn = clockwise ? -1.0f : 1.0f;
  switch (method) {
    case Image::FillMethod::Horizontal:
      return origin == 1 ? Box({1.0f - amount, 0.0f}, {1.0f, 1.0f})
                         : Box({0.0f, 0.0f}, {amount, 1.0f});
    case Image::FillMethod::Vertical:
      return origin == 1 ? Box({0.0f, 1.0f - amount}, {1.0f, 1.0f})
                         : Box({0.0f, 0.0f}, {1.0f, amount});
    case Image::FillMethod::Radial90: {
      // Each corner with the edge that runs counter-clockwise-most from it; a clockwise fill
      // starts there, a counter-clockwise one a quarter turn round.
      constexpr std::array<glm::vec2, 4> centres{glm::vec2{0, 0}, {0, 1}, {1, 1}, {1, 0}};
      const int o = std::clamp(origin, 0, 3);
      const float upper = kQuarterTurn * static_cast<float>(1 - o);  // 90, 0, -90, -180 deg
      const float start = clockwise ? upper : upper - kQuarterTurn;
      return Fan(centres[static_cast<std::size_t>(o)], start, turn * kQuarterTurn * amount);
    }
    case Image::FillMethod::Radial180: {
      constexpr std::array<glm::vec2, 4> centres{
          glm::vec2{0.5f, 0}, {0, 0.5f}, {0.5f, 1}, {1, 0.5f}};
      const int o = std::clamp(origin, 0, 3);
      // Facing into the image from its edge: bottom looks up, left right, top down, right left.
      const float facing = kQuarterTurn * static_cast<float>(1 - o);
      const float start = facing + (clockwise ? kQuarterTurn : -kQuarterTurn);
      return Fan(centres[static_cast<std::size_t>(o)], start, turn * 2.0f * kQuarterTurn * amount);
    }
    case Image::FillMethod::Radial360: {
      // Toward the bottom, right, top, left.
      const int o = std::clamp(origin, 0, 3);
      const float start = -kQuarterTurn + kQuarterTurn * static_cast<float>(o);
      return Fan({0.5f, 0.5f}, start, turn * 4.0f * kQuarterTurn * amount);
    }
  }
  return Box({0.0f, 0.0f}, {1.0f, 1.0f});
}

}  // namespace platform::desktop
