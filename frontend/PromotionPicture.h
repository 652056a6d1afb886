#pragma once

#include <string_view>

#include "platform/ui/Sprite.h"

namespace platform {
class Engine;
}
struct PromotionTexture;

// Promotion pictures as the widgets show them. A picture shipped under the assets folder is
// entered in the sprite catalogue (once, as kPictureSpritePrefix, "c_" or "h_" for its folder,
// and its name) so that the window draws it from its file. A cached picture lies outside the
// assets: it is entered from its decoded bytes (kPictureSpritePrefix, "cache_", its folder in
// lower case, "_" and its name), so the window draws it from them as it draws a shipped one.
inline constexpr std::string_view kPictureSpritePrefix = "promotion_";

// What an image widget shows for texture.
[[nodiscard]] platform::Sprite PromotionSprite(platform::Engine& engine,
                                               const PromotionTexture& texture);
// What a raw-image widget shows for texture.
[[nodiscard]] platform::Texture PromotionRawTexture(platform::Engine& engine,
                                                    const PromotionTexture& texture);
