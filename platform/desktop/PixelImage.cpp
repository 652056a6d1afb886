/*
 * Reads single pixels of an RGBA picture and saves it as a PNG through stb_image_write.
 */
#include "platform/desktop/PixelImage.h"

#include <algorithm>

#include <stb_image_write.h>

namespace platform::desktop {

Color PixelImage::At(int x, int y) const {
  // A width of 0 would hand std::clamp an upper bound of -1, below its lower one, which it does
  // not allow.
  if (empty()) {
    return Color::clear;
  }
  x = std::clamp(x, 0, width - 1);
  y = std::clamp(y, 0, height - 1);
  // Rows are packed: at width 10, x 3 and y 2 start at byte 92.
  const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                         static_cast<std::size_t>(x)) *
                        4;
  return Color::FromBytes(rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]);
}

bool WritePng(const PixelImage& image, const std::filesystem::path& file, std::string& error) {
  if (image.empty()) {
    error = "nothing has been drawn yet";
    return false;
  }
  if (!stbi_write_png(file.c_str(), image.width, image.height, 4, image.rgba.data(),
                      image.width * 4)) {
    error = "cannot write " + file.string();
    return false;
  }
  return true;
}

}  // namespace platform::desktop
