#pragma once

#include <vector>

#include <glm/vec2.hpp>

#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"

namespace platform::desktop {

// How a canvas of canvasSize units (origin bottom left, y up) sits in a window of pixels (origin
// top left, y down): scaled evenly to fit and centred, so a canvas of another shape than the
// window shows bands beside or above it rather than stretching. The engine's canvas takes the
// window's shape (CanvasSize), so it fills the window.
struct CanvasMapping {
  float scale = 1.0f;    // pixels per canvas unit
  glm::vec2 offset{0};   // pixels from the window's left and bottom edges to the canvas's
  glm::ivec2 window{0};  // the window's size in pixels

  [[nodiscard]] static CanvasMapping Fit(glm::ivec2 windowPixels,
                                         glm::vec2 canvasSize = {Canvas::kWidth, Canvas::kHeight});
  [[nodiscard]] glm::vec2 ToPixel(glm::vec2 canvasPoint) const;
  [[nodiscard]] glm::vec2 ToCanvas(glm::vec2 pixel) const;
};

// What a Filled image shows, as triangles (three corners each) in the unit square
// of the image (0,0 bottom left, 1,1 top right). amount is clamped to 0..1.
//   Horizontal  origin 0 grows from the left, 1 from the right.
//   Vertical    origin 0 from the bottom, 1 from the top.
//   Radial90    about a corner: origin 0 bottom left, 1 top left, 2 top right, 3 bottom right.
//   Radial180   about an edge's middle: origin 0 bottom, 1 left, 2 top, 3 right.
//   Radial360   about the centre, starting toward origin 0 bottom, 1 right, 2 top, 3 left.
// A radial fill turns clockwise (as seen on screen) when clockwise is set.
[[nodiscard]] std::vector<glm::vec2> FillTriangles(Image::FillMethod method, int origin,
                                                   bool clockwise, float amount);

}  // namespace platform::desktop
