#include "app/lib/Assets.h"

#include "core/weapons/WeaponCatalogue.h"
#include "economy/WheelPrizes.h"
#include "platform/audio/Audio.h"
#include "platform/engine/Engine.h"
#include "platform/ui/SpriteLibrary.h"
#include "scenes/MissionContent.h"

namespace app {

std::optional<platform::AssetError> LoadAssets(platform::Engine& engine,
                                               std::shared_ptr<const GameContent>& content) {
  const std::filesystem::path& folder = engine.GetApplication().assetsPath;
  platform::SpriteLibrary& sprites = engine.Get<platform::SpriteLibrary>();
  if (auto error = sprites.Load(folder)) {
    return error;
  }
  if (auto error = engine.Get<platform::Audio>().Load(folder)) {
    return error;
  }
  // The content holds the catalogue the start-up scene's WeaponManager takes, so a bad one
  // stops start-up before any scene is built.
  auto loaded = GameContent::Load(folder);
  if (!loaded) {
    return loaded.error;
  }
  content = std::move(*loaded.value);
  const WeaponCatalogue& catalogue = content->catalogue;
  if (auto error = catalogue.CheckSprites(sprites, (folder / WeaponCatalogue::kFile).string())) {
    return error;
  }
  // The wheel's weapon prizes name catalogue entries, so the ring is checked against it.
  const platform::AssetResult<WheelPrizes> wheel =
      WheelPrizes::Load(folder / WheelPrizes::kFile, catalogue.weapons.size());
  if (!wheel) {
    return wheel.error;
  }
  // The package identifier is a product setting; the application reports the one shipped.
  engine.GetApplication().identifier = content->product.packageId;
  return std::nullopt;
}

}  // namespace app
