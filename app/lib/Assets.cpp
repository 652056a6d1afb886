#include "app/lib/Assets.h"

#include "core/weapons/WeaponCatalogue.h"
#include "economy/WheelPrizes.h"
#include "platform/audio/Audio.h"
#include "platform/engine/Engine.h"
#include "platform/ui/SpriteLibrary.h"
#include "scenes/MissionContent.h"
#include "services/PromotionGameManager.h"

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
  // The start-up scene's WeaponManager reads the catalogue itself; reading it here too means a
  // bad catalogue stops start-up before any scene is built.
  const std::filesystem::path weapons = folder / WeaponCatalogue::kFile;
  const platform::AssetResult<WeaponCatalogue> catalogue = WeaponCatalogue::Load(weapons);
  if (!catalogue) {
    return catalogue.error;
  }
  if (auto error = catalogue.value->CheckSprites(sprites, weapons.string())) {
    return error;
  }
  // The wheel's weapon prizes name catalogue entries, so the ring is checked against it.
  const platform::AssetResult<WheelPrizes> wheel =
      WheelPrizes::Load(folder / WheelPrizes::kFile, catalogue.value->weapons.size());
  if (!wheel) {
    return wheel.error;
  }
  auto loaded = GameContent::Load(folder);
  if (!loaded) {
    return loaded.error;
  }
  content = std::move(*loaded.value);
  // The package identifier is a product setting; the application reports the one shipped.
  engine.GetApplication().identifier = content->product.packageId;
  if (auto error = PromotionGameManager::CheckShippedContent(folder)) {
    return error;
  }
  return std::nullopt;
}

}  // namespace app
