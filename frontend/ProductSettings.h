#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "platform/base/AssetReader.h"

// The product's settings of the build that the front end needs, read from assets/product.json:
//   {"storeBaseAddress": "https://apps.example.com", "packageId": "com.tallowfen.quietridge"}
// storeBaseAddress is the app store's address: http or https, a plain host name and nothing
// after it but an optional "/". packageId is the application's package identifier (two or more
// dot-separated segments of a letter followed by letters, digits or '_'). Both are required;
// the promotion's keys (storeAddress, crossPromotion: services/PromotionSettings.h) are read
// there, and no other key is allowed.
struct ProductSettings {
  static constexpr std::string_view kFile = "product.json";  // in the assets folder
  // The path of the store's details page, whose query key "id" names the package.
  static constexpr std::string_view kDetailsPath = "/store/apps/details";

  std::string storeBaseAddress;
  std::string packageId;

  // The details-page address the package identifier is appended to, without its query.
  [[nodiscard]] std::string StoreDetailsAddress() const;

  // Reads and checks the asset at file.
  [[nodiscard]] static platform::AssetResult<ProductSettings> Load(
      const std::filesystem::path& file);
  // Parses and checks JSON text; source names it in errors.
  [[nodiscard]] static platform::AssetResult<ProductSettings> Parse(std::string_view text,
                                                                    std::string_view source);
};
