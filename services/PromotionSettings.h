#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "platform/base/AssetReader.h"

// The product settings the promotion works with, from assets/product.json:
//
//   {"packageId": "com.tallowfen.quietridge",
//    "storeAddress": "https://apps.example.com/store/apps/details"}
//
// packageId is this game's own package identifier (the application's identifier); it must be
// valid for the Android bridge. storeAddress is the store's details-page address that every
// store page link starts with: an https address the bridge would open, without a query or a
// fragment. Both are required; no other keys.
struct PromotionSettings {
  static constexpr std::string_view kFile = "product.json";

  std::string packageId;
  std::string storeAddress;

  // Reads and checks <assetsFolder>/product.json.
  [[nodiscard]] static platform::AssetResult<PromotionSettings> Load(
      const std::filesystem::path& assetsFolder);
  // The same for text; file names it in errors.
  [[nodiscard]] static platform::AssetResult<PromotionSettings> Parse(std::string_view text,
                                                                      std::string_view file);
};
