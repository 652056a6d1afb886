#pragma once

#include <string_view>

#include "platform/ui/Graphic.h"
#include "platform/ui/Sprite.h"

namespace platform {

// Draws a sprite tinted by color (a plain tinted rectangle without a sprite). A Filled image
// shows the fillAmount part of the sprite, grown from fillOrigin by fillMethod.
class Image final : public Graphic {
 public:
  enum class Type { Simple = 0, Sliced = 1, Tiled = 2, Filled = 3 };
  enum class FillMethod {
    Horizontal = 0,
    Vertical = 1,
    Radial90 = 2,
    Radial180 = 3,
    Radial360 = 4
  };

  Image() = default;
  explicit Image(Sprite initial) : sprite(std::move(initial)) {}

  Sprite sprite;
  Type type = Type::Simple;
  FillMethod fillMethod = FillMethod::Horizontal;
  // 0 is the left (horizontal), bottom (vertical) or first corner (radial) to grow from.
  int fillOrigin = 0;
  bool fillClockwise = true;
  bool preserveAspect = false;

  [[nodiscard]] float fillAmount() const { return fillAmount_; }
  // Clamped to 0..1; a value that is not a number counts as 0.
  void SetFillAmount(float amount);

  // Shows the catalogue's sprite of that name (see SpriteLibrary for unknown names).
  void SetSprite(std::string_view name);
  // Sizes the rectangle to the sprite's pixel size (nothing without a sprite).
  void SetNativeSize();

 private:
  float fillAmount_ = 1.0f;
};

}  // namespace platform
