/*
 * Turns the player's save into the numbers and decisions the weapons work with, and writes
 * purchases and spent grenades back to it. ReadUpgrades collects one weapon's counts and capacity,
 * and Upgrade then applies them by arithmetic alone, without touching the save. The functions keep
 * no state of their own, so a call sees what ArchiveData holds at that moment.
 */
#include "kit/basic/BasicWeaponRules.h"

#include <algorithm>

#include "core/ArchiveData.h"
#include "core/weapons/WeaponItem.h"
#include "kit/KitWorld.h"
#include "platform/engine/Engine.h"

namespace kit::basic {

namespace {

constexpr std::string_view kDamage = kWeaponAttributeNames[0];
constexpr std::string_view kFireRate = kWeaponAttributeNames[1];
constexpr std::string_view kAccuracy = kWeaponAttributeNames[2];
constexpr std::string_view kCapacity = kWeaponAttributeNames[3];

}  // namespace

// Truncates toward zero, so a stored 30.9 gives 30. A value that truncates below 0 gives none,
// just as a stored 0 does.
std::optional<int> ReadCapacity(int weaponNumber) {
  const float stored = ArchiveData::GetInstance().GetWeaponAttributeNum(weaponNumber, kCapacity);
  const int capacity = static_cast<int>(stored);
  if (stored == 0.0f || capacity < 0) {
    return std::nullopt;
  }
  return capacity;
}

WeaponUpgrades ReadUpgrades(int weaponNumber) {
  const ArchiveData& archive = ArchiveData::GetInstance();
  WeaponUpgrades upgrades;
  // Negative counts are taken as 0, so they cannot make a weapon worse than authored.
  upgrades.damage = std::max(0, archive.GetWeaponUpgradeTimes(weaponNumber, kDamage));
  upgrades.fireRate = std::max(0, archive.GetWeaponUpgradeTimes(weaponNumber, kFireRate));
  upgrades.accuracy = std::max(0, archive.GetWeaponUpgradeTimes(weaponNumber, kAccuracy));
  upgrades.capacity = ReadCapacity(weaponNumber);
  return upgrades;
}

// An authored interval of 0.1 becomes 0.08 after 5 upgrades and stops at 0.04 after 20, where the
// subtraction alone would give 0.02.
UpgradedNumbers Upgrade(int damage, float fireInterval, float spread,
                        const WeaponUpgrades& upgrades) {
  UpgradedNumbers numbers;
  // The authored damage picks the rate, not the running total: 100 with two upgrades gives 106,
  // while 101 gives 105.
  const int perUpgrade =
      damage <= kLightDamageLimit ? kLightDamagePerUpgrade : kHeavyDamagePerUpgrade;
  numbers.damage = damage + perUpgrade * upgrades.damage;
  // Floors only cut what the upgrades take off: an authored value below one stays as it is.
  numbers.fireInterval =
      upgrades.fireRate > 0
          ? std::max(fireInterval - kFireIntervalPerUpgrade * static_cast<float>(upgrades.fireRate),
                     std::min(fireInterval, kMinimumFireInterval))
          : fireInterval;
  numbers.spread =
      upgrades.accuracy > 0
          ? std::max(spread - kSpreadPerUpgrade * static_cast<float>(upgrades.accuracy),
                     std::min(spread, kMinimumSpread))
          : spread;
  numbers.magazine = upgrades.capacity;
  return numbers;
}

int BoughtBullets(int weaponNumber) {
  return weaponNumber >= kFirstShortBuy && weaponNumber <= kLastShortBuy ? kShortBuyBullets
                                                                         : kBuyBullets;
}

int BuyAmmunition(int weaponNumber) {
  ArchiveData& archive = ArchiveData::GetInstance();
  // Cash of exactly kAmmunitionPrice is enough.
  if (archive.GetPlayerMoney() < kAmmunitionPrice) {
    return 0;
  }
  archive.UseMoney(kAmmunitionPrice);
  return BoughtBullets(weaponNumber);
}

bool AutoShootSignal(platform::Engine& engine) {
  // The setting first: with it off, as mostly, the world is not looked up.
  return ArchiveData::GetInstance().GetAutoShootIsOn() &&
         engine.Get<KitWorld>().AutoShootSignal() == 1;
}

void SpendSavedGrenade() {
  ArchiveData& archive = ArchiveData::GetInstance();
  archive.SetGrenadeNum(archive.GetGrenadeNum() - 1);
}

}  // namespace kit::basic
