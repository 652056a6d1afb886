#pragma once

#include <algorithm>

#include "platform/engine/System.h"

namespace platform {

// The size in pixels of the surface the cameras draw on. Headless runs keep the default; the
// desktop backend sets the window's drawable size.
class Screen : public System {
 public:
  static constexpr int kDefaultWidth = 1280;
  static constexpr int kDefaultHeight = 720;

  explicit Screen(Engine& engine) : System(engine) {}

  [[nodiscard]] int Width() const { return width_; }
  [[nodiscard]] int Height() const { return height_; }
  // Sizes below one pixel become one pixel, so projections never divide by zero.
  void SetResolution(int width, int height) {
    width_ = std::max(width, 1);
    height_ = std::max(height, 1);
  }

 private:
  int width_ = kDefaultWidth;
  int height_ = kDefaultHeight;
};

}  // namespace platform
