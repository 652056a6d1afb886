/*
 * Keeps weapon ownership, first upgrade values and kit slot data in step with the archive.
 * LoadCatalogue has to fill the list before Start, which either shares the first manager's loaded
 * list or runs InitWeapon to apply the saved ownership string and seed missing attribute values
 * and prices. Ownership is saved by catalogue position, one character each, so moving entries in
 * the catalogue would move ownership to other weapons.
 */
#include "core/weapons/WeaponManager.h"

#include <algorithm>

#include "core/ArchiveData.h"
#include "core/GameConfig.h"
#include "core/weapons/WeaponCatalogue.h"
#include "platform/engine/Engine.h"

namespace {

constexpr char kOwnedChar = '1';
constexpr char kNotOwnedChar = '0';

struct PriceBase {
  int cash;
  int gold;
};

// First-price bases by attribute, in kWeaponAttributeNames order.
constexpr PriceBase kPriceBases[] = {
    {GameConfig::u_damage, GameConfig::g_damage},
    {GameConfig::u_fireRate, GameConfig::g_fireRate},
    {GameConfig::u_accuracy, GameConfig::g_accuracy},
    {GameConfig::u_capacity, GameConfig::g_capacity},
};

}  // namespace

// Later managers leave Instance alone, which is how Start tells them from the first.
WeaponManager::WeaponManager() {
  if (!Instance) {
    Instance = this;
  }
}

std::optional<platform::AssetError> WeaponManager::LoadCatalogue(
    const std::filesystem::path& file) {
  platform::AssetResult<WeaponCatalogue> catalogue = WeaponCatalogue::Load(file);
  if (!catalogue) {
    return catalogue.error;
  }
  // Reached only on success; after a failed load the previous list and clear flag stay as they
  // were.
  weapons = std::move(catalogue.value->weapons);
  isClearWeapon = catalogue.value->isClearWeapon;
  return std::nullopt;
}

void WeaponManager::Start() {
  if (Instance && Instance.Get() != this) {
    weapons.Share(Instance->weapons);
    // With the first manager's list already loaded, a second InitWeapon would apply the archive
    // again over shared entries.
    if (weapons.loaded()) {
      return;
    }
  }
  InitWeapon();
}

void WeaponManager::OnDisable() { Save2File(); }

void WeaponManager::InitWeapon() {
  // Must come before the archive is read: ClearWeapon changes the saved string, not the owned
  // flags, and the code below picks that string up.
  if (isClearWeapon) {
    ClearWeapon();
  }
  ArchiveData& archive = ArchiveData::GetInstance();
  const std::string saved = archive.GetLocalArchiveData(kOwnershipKey, "");
  // Save2File refuses to write until the list is marked loaded, so this precedes the first-run
  // save.
  weapons.MarkLoaded();
  if (saved.empty()) {
    // First run: only position 0's authored flag counts, and it is saved at once.
    InitWeaponSavedString();
    Save2File();
  } else {
    for (std::size_t i = 0; i < weapons.size(); ++i) {
      WeaponItem& item = weapons[i];
      // A string shorter than the catalogue leaves the extra entries unowned, and any character
      // but '0' counts as owned. With "101" and 12 entries, positions 0 and 2 are owned here.
      item.owned = i < saved.size() && saved[i] != kNotOwnedChar;
      if (item.isGrenade) {
        item.bulletNum = archive.GetGrenadeNum();
      }
    }
    // The default weapons of both slots are always owned; saved with the next grant.
    for (std::size_t position :
         {WeaponCatalogue::kDefaultAssaultPosition, WeaponCatalogue::kDefaultSniperPosition}) {
      if (position < weapons.size()) {
        weapons[position].owned = true;
      }
    }
  }
  InitWeaponAttribute();
}

void WeaponManager::InitWeaponAttribute() {
  ArchiveData& archive = ArchiveData::GetInstance();
  for (const WeaponItem& item : weapons) {
    if (!item.IsUpgradeable()) {
      continue;
    }
    // Each value is tested on its own, so upgrades already in the archive survive a restart while
    // a newly added weapon gets its first values.
    for (std::size_t a = 0; a < kWeaponAttributeNames.size(); ++a) {
      const std::string_view attribute = kWeaponAttributeNames[a];
      // Exactly 0 is the only marker of an unseeded value.
      if (archive.GetWeaponAttributeNum(item.id, attribute) == 0.0f) {
        archive.SetWeaponAttributeNum(item.id, attribute, item.StartingValue(attribute));
      }
      if (archive.GetWeaponUpgradeMoney(item.id, attribute) == 0) {
        archive.SetWeaponUpgradeMoney(item.id, attribute, FirstUpgradeCash(item.id, a));
      }
      if (archive.GetWeaponUpgradeGold(item.id, attribute) == 0) {
        archive.SetWeaponUpgradeGold(item.id, attribute, kPriceBases[a].gold + item.id);
      }
    }
  }
}

int WeaponManager::FirstUpgradeCash(int id, std::size_t attribute) {
  // Beyond the price table the answer is 0, the same number InitWeaponAttribute takes for an
  // unseeded price.
  if (attribute >= std::size(kPriceBases)) {
    return 0;
  }
  return kPriceBases[attribute].cash + GameConfig::firstPricePerId * id;
}

// Character i belongs to position i: five entries with the first and third owned give "10100".
std::string WeaponManager::WeaponString() const {
  std::string text;
  text.reserve(weapons.size());
  for (const WeaponItem& item : weapons) {
    text.push_back(item.owned ? kOwnedChar : kNotOwnedChar);
  }
  return text;
}

void WeaponManager::Save2File(bool commitNow) {
  // Saving an empty list would store an empty string, which InitWeapon takes for a first run, and
  // earlier ownership would be lost.
  if (!weapons.loaded() || weapons.empty()) {
    GetEngine().GetLog().Warning("WeaponManager: ownership not saved: no catalogue was loaded");
    return;
  }
  ArchiveData& archive = ArchiveData::GetInstance();
  archive.SetLocalArchiveData(kOwnershipKey, WeaponString());
  if (commitNow) {
    archive.CommitNow();
  }
}

void WeaponManager::InitWeaponSavedString() {
  for (std::size_t i = 1; i < weapons.size(); ++i) {
    weapons[i].owned = false;
  }
}

void WeaponManager::ClearWeapon() {
  std::string text;
  if (!weapons.empty()) {
    // Twelve entries give a '1' followed by eleven '0'. Attribute values and upgrade prices in the
    // archive are not touched.
    text.assign(weapons.size(), kNotOwnedChar);
    text[0] = kOwnedChar;
  }
  ArchiveData::GetInstance().SetLocalArchiveData(kOwnershipKey, text);
}

WeaponManager::KitSlot WeaponManager::ReadKitSlot(int slot, bool wasAvailable) const {
  KitSlot result;
  result.available = wasAvailable;
  // Ids start at 1, so slot 0 matches no weapon and keeps the availability passed in.
  if (slot < 1) {
    return result;
  }
  const auto found = std::find_if(weapons.begin(), weapons.end(),
                                  [slot](const WeaponItem& item) { return item.id == slot; });
  if (found == weapons.end()) {
    return result;
  }
  result.hasEntry = true;
  // Stock alone decides for grenades: a slot that was available turns unavailable at 0. Other
  // entries stay available once they were, owned or not.
  if (found->isGrenade) {
    const int stock = ArchiveData::GetInstance().GetGrenadeNum();
    result.available = stock > 0;
    result.ammunition = std::max(stock, 0);
  } else {
    result.available = wasAvailable || found->owned;
    result.ammunition = found->bulletNum;
  }
  return result;
}

std::vector<WeaponManager::KitSlot> WeaponManager::ReadKitSlots(
    const std::vector<bool>& wasAvailable) const {
  std::vector<KitSlot> slots;
  slots.reserve(wasAvailable.size());
  for (std::size_t slot = 0; slot < wasAvailable.size(); ++slot) {
    // The index is the slot number, so three flags cover slots 0, 1 and 2, and the result has the
    // same length.
    slots.push_back(ReadKitSlot(static_cast<int>(slot), wasAvailable[slot]));
  }
  return slots;
}
