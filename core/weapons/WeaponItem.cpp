/*
 * Maps an attribute name to the entry's starting or maximum value. Both chains go by index into
 * kWeaponAttributeNames, so reordering that array without them would return another attribute's
 * number.
 */
#include "core/weapons/WeaponItem.h"

float WeaponItem::StartingValue(std::string_view attribute) const {
  if (attribute == kWeaponAttributeNames[0]) {
    return damageNum;
  }
  if (attribute == kWeaponAttributeNames[1]) {
    return fireRateNum;
  }
  if (attribute == kWeaponAttributeNames[2]) {
    return accuracyNum;
  }
  if (attribute == kWeaponAttributeNames[3]) {
    return capacityNum;
  }
  // Matching is exact: "damage" ends up here.
  return 0.0f;
}

float WeaponItem::MaximumValue(std::string_view attribute) const {
  if (attribute == kWeaponAttributeNames[0]) {
    return damageNumTotal;
  }
  if (attribute == kWeaponAttributeNames[1]) {
    return fireRateNumTotal;
  }
  if (attribute == kWeaponAttributeNames[2]) {
    return accuracyNumTotal;
  }
  if (attribute == kWeaponAttributeNames[3]) {
    return capacityNumTotal;
  }
  return 0.0f;
}
