#include "platform/ui/Image.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/SpriteLibrary.h"

namespace platform {

void Image::SetFillAmount(float amount) {
  // A health ratio of 0 / 0 must draw an empty bar, not poison the renderer.
  fillAmount_ = std::isnan(amount) ? 0.0f : std::clamp(amount, 0.0f, 1.0f);
}

void Image::SetSprite(std::string_view name) {
  sprite = GetEngine().Get<SpriteLibrary>().GetSprite(name);
}

void Image::SetNativeSize() {
  if (sprite.empty()) {
    return;
  }
  RectTransform::Ensure(gameObject()).SetSize(sprite.width, sprite.height);
}

}  // namespace platform
