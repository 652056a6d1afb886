#pragma once

#include "platform/base/Rect.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Sprite.h"

namespace platform {

// Draws a whole texture (promotion pictures) tinted by color; uvRect picks the part shown.
class RawImage final : public Graphic {
 public:
  Texture texture;
  Rect uvRect{0.0f, 0.0f, 1.0f, 1.0f};
};

}  // namespace platform
