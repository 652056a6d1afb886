#pragma once

#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

#include "core/GameConfig.h"
#include "core/weapons/WeaponItem.h"
#include "platform/base/AssetReader.h"
#include "platform/ui/Fwd.h"

// The authored weapon catalogue, as read from its JSON asset:
//   {"isClearWeapon": false, "weapons": [{"id": 1, "displayName": "...", ...}, ...]}
// Entry fields are WeaponItem's, by name; a missing field keeps WeaponItem's default, but id
// and displayName are required and an unknown field is an error (a misspelt field would
// otherwise silently keep its default).
//
// Rules the game relies on: ids 1 to N in catalogue order; position 0 an assault weapon and
// position 9 a sniper weapon (the always-owned defaults of the two slots); exactly one of
// isAssual, isSniper, isGrenade, isHealth per entry; exactly one grenade and one health-kit
// entry; upgradeable weapons with ids 1 to 23; non-empty, unique names; prices, ammunition
// and units not negative (units above 0 for supplies); each attribute of an upgradeable
// weapon starting above 0 (0 marks an unseeded value in the save) and at most its maximum.
// Each icon (whiteGunSprite) names a sprite of the sprite library, or is empty.
//
// Nothing here throws: errors name the file, the entry as "/weapons/<position>" followed by its
// id and name once they are read, and the rule.
struct WeaponCatalogue {
  std::vector<WeaponItem> weapons;
  bool isClearWeapon = false;

  static constexpr std::string_view kFile = "weapons.json";  // in the assets folder
  static constexpr int kLastUpgradeableId = 23;
  // Where the default first and second weapons sit.
  static constexpr std::size_t kDefaultAssaultPosition = GameConfig::defaultFirstWeaponId - 1;
  static constexpr std::size_t kDefaultSniperPosition = GameConfig::defaultSecondWeaponId - 1;

  // Reads and checks the asset at file.
  [[nodiscard]] static platform::AssetResult<WeaponCatalogue> Load(
      const std::filesystem::path& file);
  // Parses and checks JSON text; source names it in errors.
  [[nodiscard]] static platform::AssetResult<WeaponCatalogue> Parse(std::string_view text,
                                                                    std::string_view source);
  // Checks weapons against the rules above; source names the catalogue in errors.
  [[nodiscard]] static std::optional<platform::AssetError> Validate(
      const std::vector<WeaponItem>& weapons, std::string_view source);
  // Checks that every icon is a sprite the library knows; source names the catalogue.
  [[nodiscard]] std::optional<platform::AssetError> CheckSprites(
      const platform::SpriteLibrary& sprites, std::string_view source) const;
};
