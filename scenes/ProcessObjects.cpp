/*
 * Puts the services that outlive a scene change on one object and hands them the weapon lists and
 * promotion pictures from the start-up content. A live WeaponManager::Instance marks the job as
 * done, so a later call returns before it creates anything.
 */
#include "scenes/ProcessObjects.h"

#include "core/MusicController.h"
#include "core/weapons/WeaponCatalogue.h"
#include "core/weapons/WeaponManager.h"
#include "platform/engine/Engine.h"
#include "scenes/AdServices.h"
#include "scenes/GameContent.h"
#include "services/PromotionGameManager.h"
#include "services/RemoteConfigManager.h"

void MakeProcessObjects(platform::Engine& engine, const GameContent& content) {
  if (WeaponManager::Instance) {
    return;
  }
  platform::GameObject& services = engine.CreateGameObject("GameServices");
  engine.DontDestroyOnLoad(services);
  // The catalogue start-up read and checked: a bad one stops it before any scene.
  WeaponManager& catalogue = services.AddComponent<WeaponManager>();
  catalogue.weapons = content.catalogue.weapons;
  catalogue.isClearWeapon = content.catalogue.isClearWeapon;
  services.AddComponent<MusicController>();
  MakeAdServices(services);
  // The menu's FixedPicture searches these pictures before it reads a file.
  services.AddComponent<PromotionGameManager>(content.product).shippedPictures =
      content.promotionPictures;
  services.AddComponent<RemoteConfigManager>();
}
