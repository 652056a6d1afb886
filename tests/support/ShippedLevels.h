#pragma once

#include <memory>
#include <string>
#include <vector>

#include "mission/LevelCatalogue.h"
#include "mission/LoadingTips.h"

// The shipped level catalogue and loading tips, read once from the source tree's assets; empty
// when they do not load (the content tests report why).
inline std::shared_ptr<const LevelCatalogue> ShippedLevels() {
  static const std::shared_ptr<const LevelCatalogue> levels = [] {
    auto loaded = LevelCatalogue::Load(SNIPER_ASSETS_DIR);
    return std::make_shared<const LevelCatalogue>(loaded ? *loaded.value : LevelCatalogue{});
  }();
  return levels;
}

inline const std::vector<std::string>& ShippedLoadingTips() {
  static const std::vector<std::string> tips = [] {
    auto loaded =
        LoadingTips::Load(std::string(SNIPER_ASSETS_DIR) + "/" + std::string(LoadingTips::kFile));
    return loaded ? loaded.value->tips : std::vector<std::string>{};
  }();
  return tips;
}
