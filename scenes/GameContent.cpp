#include "scenes/GameContent.h"

#include <utility>

#include "services/PromotionGameManager.h"

platform::AssetResult<std::shared_ptr<const GameContent>> GameContent::Load(
    const std::filesystem::path& assetsFolder) {
  auto content = std::make_shared<GameContent>();
  auto catalogue = WeaponCatalogue::Load(assetsFolder / WeaponCatalogue::kFile);
  if (!catalogue) {
    return *catalogue.error;
  }
  content->catalogue = std::move(*catalogue.value);
  auto mission = MissionContent::Load(assetsFolder);
  if (!mission) {
    return *mission.error;
  }
  content->mission = std::move(*mission.value);
  auto player = kit::basic::LoadPlayerData(assetsFolder / kit::basic::kPlayerDataFile);
  if (!player) {
    return *player.error;
  }
  content->player = std::move(*player.value);
  auto enemies = kit::basic::EnemyData::Load(assetsFolder / kit::basic::EnemyData::kFile);
  if (!enemies) {
    return *enemies.error;
  }
  content->enemies = std::move(*enemies.value);
  const std::filesystem::path templatesFile = assetsFolder / EnemyTemplates::kFile;
  auto templates = EnemyTemplates::Load(templatesFile);
  if (!templates) {
    return *templates.error;
  }
  for (std::size_t i = 0; i < templates.value->templates.size(); ++i) {
    const std::string& kind = templates.value->templates[i].kind;
    if (!content->enemies.Find(kind)) {
      return platform::AssetPlace::Document(templatesFile.string())
          .Child("templates")
          .Child(i)
          .Error("kind \"" + kind + "\" is not an enemy kind of " +
                 std::string(kit::basic::EnemyData::kFile));
    }
  }
  content->templates = std::move(*templates.value);
  auto weapons = kit::basic::LoadWeaponData(assetsFolder / kit::basic::kWeaponDataFile);
  if (!weapons) {
    return *weapons.error;
  }
  content->weapons = std::make_shared<const kit::basic::WeaponTable>(std::move(*weapons.value));
  auto touch = TouchLayout::Load(assetsFolder / TouchLayout::kFile);
  if (!touch) {
    return *touch.error;
  }
  content->touch = std::move(*touch.value);
  auto product = ProductSettings::Load(assetsFolder);
  if (!product) {
    return *product.error;
  }
  content->product = std::move(*product.value);
  auto signIn = SignInCalendar::Load(assetsFolder / SignInCalendar::kFile);
  if (!signIn) {
    return *signIn.error;
  }
  content->signIn = *signIn.value;
  auto tips = LoadingTips::Load(assetsFolder / LoadingTips::kFile);
  if (!tips) {
    return *tips.error;
  }
  content->loadingTips = std::move(*tips.value);
  auto grounds = GroundSounds::Load(assetsFolder);
  if (!grounds) {
    return *grounds.error;
  }
  content->grounds = std::move(*grounds.value);
  auto pictures = std::make_shared<ShippedPromotionPictures>();
  if (auto error = PromotionGameManager::CheckShippedContent(assetsFolder, pictures.get())) {
    return *error;
  }
  content->promotionPictures = std::move(pictures);
  return std::shared_ptr<const GameContent>(std::move(content));
}
