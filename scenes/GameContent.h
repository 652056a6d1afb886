#pragma once

#include <filesystem>
#include <memory>

#include "core/weapons/WeaponCatalogue.h"
#include "frontend/SignInCalendar.h"
#include "kit/basic/EnemyData.h"
#include "kit/basic/PlayerData.h"
#include "kit/basic/WeaponData.h"
#include "mission/LoadingTips.h"
#include "platform/base/AssetReader.h"
#include "platform/render/ModelAsset.h"
#include "scenes/EnemyTemplates.h"
#include "scenes/GroundSounds.h"
#include "scenes/MissionContent.h"
#include "scenes/TouchLayout.h"
#include "services/ProductSettings.h"
#include "services/PromotionTexture.h"

// Everything the scenes are built from that is read from assets/ once, at start-up, and
// shared by every scene built afterwards.
struct GameContent {
  WeaponCatalogue catalogue;  // the entries the process's WeaponManager takes
  MissionContent mission;
  kit::basic::PlayerData player;
  kit::basic::EnemyData enemies;
  EnemyTemplates templates;  // every kind they name is one of enemies' kinds
  std::shared_ptr<const kit::basic::WeaponTable> weapons;
  TouchLayout touch;
  ProductSettings product;  // the store, the package identifier and the promotion's pages
  SignInCalendar signIn;    // the fourteen sign-in rewards
  LoadingTips loadingTips;  // the mission's loading panel draws one
  GroundSounds grounds;     // each environment's footsteps
  // The promotion's shipped texts checked and their pictures decoded, once for the process.
  std::shared_ptr<const ShippedPromotionPictures> promotionPictures;
  // assets/models/: a figure per enemy kind and a first-person model per weapon class, each
  // with the clips and nodes the game plays and places things by.
  platform::ModelLibrary models;

  // Reads and checks every file; the first broken rule stops it.
  [[nodiscard]] static platform::AssetResult<std::shared_ptr<const GameContent>> Load(
      const std::filesystem::path& assetsFolder);
};
