#pragma once

#include <optional>

namespace platform {
class Engine;
}

namespace kit::basic {

// The rules that tie our kit's weapons to the game's economy: the upgrades bought in the shop,
// the ammunition bought on reload and the auto-shoot setting, all read through the save store
// front (core/ArchiveData) at the moment they apply, and the auto-shoot signal the game leaves
// in the kit's world.

// Damage grows by the first amount per "Damage" upgrade when the authored damage is at most
// kLightDamageLimit, by the second otherwise.
inline constexpr int kLightDamageLimit = 100;
inline constexpr int kLightDamagePerUpgrade = 3;
inline constexpr int kHeavyDamagePerUpgrade = 2;
// Each "FireRate" upgrade shortens the time between shots, down to the floor.
inline constexpr float kFireIntervalPerUpgrade = 0.004f;
inline constexpr float kMinimumFireInterval = 0.04f;
// Each "Accuracy" upgrade narrows the spread, down to the floor.
inline constexpr float kSpreadPerUpgrade = 0.0005f;
inline constexpr float kMinimumSpread = 0.00001f;

// A reload of an empty weapon buys bullets when the player has the cash: fewer for the weapon
// numbers from kFirstShortBuy to kLastShortBuy.
inline constexpr int kAmmunitionPrice = 500;
inline constexpr int kFirstShortBuy = 12;
inline constexpr int kLastShortBuy = 18;
inline constexpr int kShortBuyBullets = 20;
inline constexpr int kBuyBullets = 50;

// A head-shot kill counts only from closer than this.
inline constexpr float kHeadShotRange = 15.0f;

// What the shop has done to one weapon: upgrades bought ("_T_" keys) and the stored magazine.
struct WeaponUpgrades {
  int damage = 0;
  int fireRate = 0;
  int accuracy = 0;
  // The stored "Capacity" truncated; none while the save holds none for the weapon (0, the
  // save's mark of a value never seeded), and the authored magazine stays.
  std::optional<int> capacity;
};

// The weapon's numbers after its upgrades.
struct UpgradedNumbers {
  int damage = 0;
  float fireInterval = 0.0f;
  float spread = 0.0f;
  std::optional<int> magazine;  // magazine size and reload amount alike
};

// The upgrades saved for weaponNumber.
[[nodiscard]] WeaponUpgrades ReadUpgrades(int weaponNumber);
// The stored capacity of weaponNumber, as ReadUpgrades gives it.
[[nodiscard]] std::optional<int> ReadCapacity(int weaponNumber);
// The authored numbers with upgrades applied.
[[nodiscard]] UpgradedNumbers Upgrade(int damage, float fireInterval, float spread,
                                      const WeaponUpgrades& upgrades);
// The bullets a reload buys for weaponNumber.
[[nodiscard]] int BoughtBullets(int weaponNumber);
// Buys bullets for an empty weapon: spends kAmmunitionPrice cash when the save holds at least
// that and answers the bullets bought; 0 (nothing spent) otherwise.
int BuyAmmunition(int weaponNumber);
// Whether the weapon in hand fires this frame as if the fire control were held: the auto-shoot
// setting is on and the auto-shoot signal of the engine's kit world is 1.
[[nodiscard]] bool AutoShootSignal(platform::Engine& engine);
// Saves one grenade fewer than the save holds.
void SpendSavedGrenade();

}  // namespace kit::basic
