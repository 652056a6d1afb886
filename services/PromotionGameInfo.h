#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "services/PromotionTexture.h"

// One entry of the more-games list, read from a more-games text.
struct MoreGameInfo {
  std::shared_ptr<const PromotionTexture> commonGameIconTexture;  // found by textureName
  std::string gameName;                                           // "Name"
  std::string gameDescription;                                    // "Description", one line
  std::string androidGamePackageId;  // "AndroidPackageName"; also the store page's target
  std::string iosGamePackageId;      // "IOSAppStoreId"; kept, not used on Android
  std::string textureName;           // "IconUrl": the icon's file name, extension included
};

// One entry of the highly-recommended list, read from a highly-recommended text.
// HighlyPromotionGameInfo keeps the design's own name: see docs/glossary.md.
struct HighlyPromotionGameInfo {
  std::shared_ptr<const PromotionTexture> highlyGameIconTexture;  // found by textureName
  std::string gameName;                                           // "GameName"
  std::string highlyGamePackageId;                                // "GamePackageId"
  std::string textureName;      // "GameTextureName": the picture's file name
  std::int32_t showWeight = 0;  // "DisplayWeight", written as decimal digits
};
