#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/base/Color.h"

namespace platform::desktop {

// An RGBA picture, 8 bits a channel, rows top first (as a screenshot file stores them).
struct PixelImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;

  [[nodiscard]] bool empty() const { return width <= 0 || height <= 0; }
  // The pixel x from the left, y from the top; clamped to the picture.
  [[nodiscard]] Color At(int x, int y) const;
};

// Writes the picture as a PNG file; false with error saying why.
bool WritePng(const PixelImage& image, const std::filesystem::path& file, std::string& error);

}  // namespace platform::desktop
