#pragma once

#include <string>

namespace platform {

// A picture for an Image, by catalogue name, with its size in pixels (0 x 0 when the name
// is not in the catalogue). An empty name is no sprite.
struct Sprite {
  std::string name;
  float width = 0.0f;
  float height = 0.0f;

  [[nodiscard]] bool empty() const { return name.empty(); }
  friend bool operator==(const Sprite&, const Sprite&) = default;
};

// A whole texture for a RawImage (shipped or loaded at run time), by name, with its size.
struct Texture {
  std::string name;
  int width = 0;
  int height = 0;

  [[nodiscard]] bool empty() const { return name.empty(); }
  friend bool operator==(const Texture&, const Texture&) = default;
};

}  // namespace platform
