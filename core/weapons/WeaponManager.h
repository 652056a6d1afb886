#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/weapons/WeaponItem.h"
#include "core/weapons/WeaponRecords.h"
#include "platform/base/AssetReader.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

// The process-wide weapon catalogue: the authored entries, their ownership (kept in the save
// as one "1"/"0" character per entry under "weapon") and the first-time seeding of every
// upgradeable weapon's attribute values and upgrade prices.
//
// Its object is kept across scenes by whoever creates it. The first catalogue created is
// Instance for as long as it lives. Start runs InitWeapon, except on a later catalogue while
// Instance lives: that one takes Instance's records as its own (the same records, not a copy)
// and leaves the save alone. OnDisable runs Save2File. All player data goes through
// ArchiveData.
class WeaponManager : public platform::Component {
 public:
  // The first catalogue created, while it lives.
  static inline platform::Ref<WeaponManager> Instance;

  static constexpr std::string_view kOwnershipKey = "weapon";

  // What the kit's weapon refresh sets on one of its weapon slots.
  struct KitSlot {
    bool hasEntry = false;  // false for slot 0 and slots past the catalogue: leave them alone
    bool available = false;
    int ammunition = 0;
  };

  WeaponManager();

  WeaponRecords weapons;       // entry at position i has id i + 1
  bool isClearWeapon = false;  // reset ownership at every start

  // Replaces weapons and isClearWeapon with the checked catalogue asset at file. On a broken
  // rule nothing changes and the error (file, entry, rule) is returned.
  [[nodiscard]] std::optional<platform::AssetError> LoadCatalogue(
      const std::filesystem::path& file);

  void Start() override;
  void OnDisable() override;

  // Loads ownership from the save and seeds attributes.
  void InitWeapon();
  // Stores starting values and first prices wherever the save holds 0.
  void InitWeaponAttribute();
  // The cash price InitWeaponAttribute seeds for the first upgrade of attribute (a position in
  // kWeaponAttributeNames) of weapon id; 0 for an unknown attribute.
  [[nodiscard]] static int FirstUpgradeCash(int id, std::size_t attribute);
  // The ownership string of the in-memory owned flags.
  [[nodiscard]] std::string WeaponString() const;
  // Writes WeaponString() to the save; with commitNow also commits the store at once, for
  // grants that must survive a crash straight after. Records whose ownership was never read
  // from the save are not written (logged instead), so a run that ends before the catalogue
  // started cannot wipe the player's weapons.
  void Save2File(bool commitNow = false);
  // Marks every entry from position 1 onward as not owned.
  void InitWeaponSavedString();
  // Writes the reset string: "1" and a "0" for every further entry.
  void ClearWeapon();

  // The kit's read rule for its slot number slot (a weapon id), given whether the slot was
  // already available: a weapon is available when it was or is owned, with its bulletNum;
  // the grenade entry is available exactly when grenades are in stock, with that stock.
  [[nodiscard]] KitSlot ReadKitSlot(int slot, bool wasAvailable) const;
  // ReadKitSlot for slots 0 to wasAvailable.size() - 1.
  [[nodiscard]] std::vector<KitSlot> ReadKitSlots(const std::vector<bool>& wasAvailable) const;
};
