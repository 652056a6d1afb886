/*
 * Prints the player's saved state and the weapon catalogue as JSON, without changing either.
 * Ownership, names and base prices come from the WeaponManager's entries, while upgrade values and
 * their prices come from ArchiveData, asked by the entry's id. Weapon joins the two sources for
 * one entry. The player summary needs only ArchiveData, so it works with no catalogue running,
 * whereas the two weapon commands fail then.
 */
#include <nlohmann/json.hpp>

#include "app/lib/Console.h"
#include "app/lib/ConsoleCommands.h"
#include "core/ArchiveData.h"
#include "core/weapons/WeaponManager.h"

namespace app {

namespace {

// A float as the console writes it everywhere: its shortest text, not its double widening.
nlohmann::json Float(float value) { return FloatValue(value); }

// The player's belongings and settings as the game reads them from the save.
Reply Player(Console&, const Args&) {
  ArchiveData& data = ArchiveData::GetInstance();
  const nlohmann::json player = {
      {"cash", data.GetPlayerMoney()},
      {"gold", data.GetPlayerGold()},
      {"energy", data.GetEngeryNum()},
      {"grenades", data.GetGrenadeNum()},
      {"healthKits", data.GetHealthNum()},
      {"currentLevel", data.GetCurrentLevel()},
      {"unlockLevel", data.GetUnlockLevel()},
      {"totalStars", data.GetTotalStarNum()},
      {"firstWeapon", data.GetFirstWeaponIndex()},
      {"secondWeapon", data.GetSecondWeaponIndex()},
      {"sensitivity", Float(data.GetSensivityValue())},
      {"music", data.GetMusicIsOn()},
      {"sound", data.GetSoundIsOn()},
      {"autoShoot", data.GetAutoShootIsOn()},
  };
  return Reply::Line(player.dump());
}

// The flags are tested in this order and the first one set decides. The last answer is the
// fallback: an entry with none of the three flags is called health without isHealth being read.
const char* Kind(const WeaponItem& item) {
  if (item.isAssual) {
    return "assault";
  }
  if (item.isSniper) {
    return "sniper";
  }
  if (item.isGrenade) {
    return "grenade";
  }
  return "health";
}

// Ends the command with an error when there is no instance, so callers need no null check.
WeaponManager& Catalogue() {
  WeaponManager* catalogue = WeaponManager::Instance.Get();
  if (!catalogue) {
    throw ConsoleError("no weapon catalogue is running");
  }
  return *catalogue;
}

Reply Weapons(Console&, const Args& args) {
  const WeaponManager& catalogue = Catalogue();
  // Choice gives the position of the matched word, so `owned` is 0. With no argument, or with
  // `all`, the whole catalogue is listed.
  const bool ownedOnly = args.Has(0) && args.Choice(0, {"owned", "all"}) == 0;
  // Made an array from the start, because a default json value is null and an empty list would
  // print as null instead of [].
  nlohmann::json list = nlohmann::json::array();
  for (const WeaponItem& item : catalogue.weapons) {
    if (ownedOnly && !item.owned) {
      continue;
    }
    list.push_back(
        {{"id", item.id}, {"name", item.displayName}, {"kind", Kind(item)}, {"owned", item.owned}});
  }
  return Reply::Line(list.dump());
}

Reply Weapon(Console&, const Args& args) {
  const WeaponManager& catalogue = Catalogue();
  const std::int64_t id = args.Int(0);
  // Ids count from 1 while the vector counts from 0. With 10 entries, id 1 reads position 0 and id
  // 10 reads position 9, while 0 and 11 are refused. The check also keeps id - 1 from going
  // negative before the cast to an unsigned size.
  if (id < 1 || id > static_cast<std::int64_t>(catalogue.weapons.size())) {
    throw ConsoleError("no weapon with id " + std::to_string(id));
  }
  const WeaponItem& item = catalogue.weapons[static_cast<std::size_t>(id - 1)];
  ArchiveData& data = ArchiveData::GetInstance();
  // Starts as an empty object, so grenades and health items, which skip the loop below, show {}
  // and not null.
  nlohmann::json attributes = nlohmann::json::object();
  if (!item.isGrenade && !item.isHealth) {
    for (const char* name : {"Damage", "FireRate", "Accuracy", "Capacity"}) {
      // The attribute's name serves both as the JSON key and as the key ArchiveData is asked with,
      // so the spelling here must match what ArchiveData knows.
      attributes[name] = {{"value", Float(data.GetWeaponAttributeNum(item.id, name))},
                          {"cashPrice", data.GetWeaponUpgradeMoney(item.id, name)},
                          {"goldPrice", data.GetWeaponUpgradeGold(item.id, name)},
                          {"upgrades", data.GetWeaponUpgradeTimes(item.id, name)}};
    }
  }
  const nlohmann::json weapon = {{"id", item.id},          {"name", item.displayName},
                                 {"kind", Kind(item)},     {"owned", item.owned},
                                 {"cash", item.cash},      {"gold", item.gold},
                                 {"ammo", item.bulletNum}, {"attributes", attributes}};
  return Reply::Line(weapon.dump());
}

}  // namespace

void RegisterPlayerCommands(Console& console) {
  console.Register("player", "", "the player's money, stock, progress and settings as JSON",
                   Player);
  console.Register("weapons", "[owned|all]", "the weapon catalogue with ownership as JSON",
                   Weapons);
  console.Register("weapon", "ID", "one catalogue entry with its saved attributes and prices",
                   Weapon);
}

}  // namespace app
