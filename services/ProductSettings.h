#pragma once

#include <array>
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/base/AssetReader.h"

// One fixed store page of the cross-promotion displays: the game's package identifier and the
// shipped promotion picture it is shown with.
struct PromotionStorePage {
  std::string packageId;
  std::string picture;  // a file name in the folder of its list (below)
};

// The product's settings, from assets/product.json:
//
//   {"packageId": "com.tallowfen.quietridge",
//    "storeBaseAddress": "https://apps.example.com",
//    "storeAddress": "https://apps.example.com/store/apps/details",
//    "crossPromotion": {
//      "sourceTags": {"moreGames": "quietridge_more", "fixedList": "quietridge_featured",
//                     "banner": "quietridge_banner"},
//      "defaultGame": "com.tallowfen.harbortug",
//      "fixedList": [{"package": "com.tallowfen.harbortug", "picture": "harbortug.png"}, ...],
//      "banner": [{"package": "com.tallowfen.pocketorbit",
//                  "picture": "pocketorbit_feature.png"}, ...]}}
//
// packageId is this game's own package identifier (the application's identifier); it must be
// valid for the Android bridge. storeBaseAddress is the app store's address that the menu's
// share and store links start from: http or https, a plain host name and nothing after it but
// an optional "/". storeAddress is the store's details-page address that every promotion store
// page link starts with: an https address the bridge would open, without a query or a
// fragment. crossPromotion holds what the displays link to: a source tag per display (each
// one the bridge takes), the game a more-games entry with a short identifier opens, the five
// pages of the fixed-list button (pictures from promotion/CommonPromotionIcon/) and the four
// of the banner button (pictures from promotion/HighlyPromotionIcon/). No identifier in it is
// this game's own. Every key is required; no other keys.
struct ProductSettings {
  static constexpr std::string_view kFile = "product.json";
  static constexpr std::size_t kFixedListSize = 5;
  static constexpr std::size_t kBannerSize = 4;
  // The path of the store's details page, whose query key "id" names the package.
  static constexpr std::string_view kDetailsPath = "/store/apps/details";

  std::string packageId;
  std::string storeBaseAddress;
  std::string storeAddress;
  // The referrer source tags of the more-games entries, the fixed-list button and the banner.
  std::string moreGamesSourceTag;
  std::string fixedListSourceTag;
  std::string bannerSourceTag;
  // What a more-games entry whose identifier is too short to be one opens.
  std::string defaultGamePackageId;
  std::array<PromotionStorePage, kFixedListSize> fixedList;
  std::array<PromotionStorePage, kBannerSize> banner;

  // The details-page address on storeBaseAddress the package identifier is appended to,
  // without its query.
  [[nodiscard]] std::string StoreDetailsAddress() const;

  // Reads and checks <assetsFolder>/product.json; the pictures must be shipped there too.
  [[nodiscard]] static platform::AssetResult<ProductSettings> Load(
      const std::filesystem::path& assetsFolder);
  // The same for text, without looking for the pictures; file names it in errors.
  [[nodiscard]] static platform::AssetResult<ProductSettings> Parse(std::string_view text,
                                                                    std::string_view file);
};
