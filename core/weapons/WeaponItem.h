#pragma once

#include <array>
#include <string>
#include <string_view>

// The four upgradeable attributes, in the order used wherever an order is needed.
inline constexpr std::array<std::string_view, 4> kWeaponAttributeNames = {"Damage", "FireRate",
                                                                          "Accuracy", "Capacity"};

// One authored entry of the weapon catalogue. Entries come from the catalogue asset and are
// never made at run time; the catalogue changes only owned and, for the grenade entry,
// bulletNum. Defaults are those of a new entry.
struct WeaponItem {
  int id = 0;               // 1-based catalogue position; also the kit's weapon slot number
  std::string displayName;  // shown in the shop; also the name of the 3D display model
  bool owned = false;
  int cash = 100;                   // shop price in cash
  int gold = 100;                   // shop price in gold
  bool isAssual = false;            // assault tab, first weapon slot
  bool isSniper = false;            // sniper tab, second weapon slot
  bool isGrenade = false;           // the grenade supply entry
  bool isHealth = false;            // the health-kit supply entry
  int grenadeBeSoldNum_Money = 10;  // units granted by one purchase of a supply entry
  int bulletNum = 0;                // ammunition handed to the kit
  float damageNum = 10.0f;          // starting values of the attributes
  float fireRateNum = 10.0f;
  float accuracyNum = 10.0f;
  float capacityNum = 10.0f;
  float damageNumTotal = 10.0f;  // maximum values: upgrade caps and full scale of stat bars
  float fireRateNumTotal = 10.0f;
  float accuracyNumTotal = 10.0f;
  float capacityNumTotal = 10.0f;
  std::string whiteGunSprite;  // icon name

  // Neither supply entry: the entry has attributes and upgrade prices.
  [[nodiscard]] bool IsUpgradeable() const { return !isGrenade && !isHealth; }
  // The starting value of an attribute by name; 0 for an unknown name.
  [[nodiscard]] float StartingValue(std::string_view attribute) const;
  // The maximum value of an attribute by name; 0 for an unknown name.
  [[nodiscard]] float MaximumValue(std::string_view attribute) const;
};
