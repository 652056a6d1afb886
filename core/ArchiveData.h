#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {
class SettingsStore;
}

// The typed front of the engine's settings store: every piece of persistent player data is
// read and written through it. It holds nothing of its own: each getter reads the current
// engine's store when called and each setter writes it at once, so no balance is ever cached.
//
// Flags are stored as 1 or 0 and read as on exactly when the stored value is 1. Counters and
// balances are never stored negative. Numbers inside composed keys are plain decimal.
class ArchiveData {
 public:
  // The one object, made on first use.
  [[nodiscard]] static ArchiveData& GetInstance();

  ArchiveData(const ArchiveData&) = delete;
  ArchiveData& operator=(const ArchiveData&) = delete;

  // Aiming sensitivity ("Sensivity", default 0.65).
  void SetSensivityValue(float value);
  [[nodiscard]] float GetSensivityValue() const;

  // Background music ("IsMusicOn", default on).
  void SetMusicIsOn(bool isOn);
  [[nodiscard]] bool GetMusicIsOn() const;
  // Sound effects ("IsSoundOn", default on).
  void SetSoundIsOn(bool isOn);
  [[nodiscard]] bool GetSoundIsOn() const;
  // Automatic firing ("AutoShootOn", default off).
  void SetAutoShootIsOn(bool isOn);
  [[nodiscard]] bool GetAutoShootIsOn() const;

  // The front-end screen to return to, a GameConfig::PanelName value ("GotoPanel", default 0).
  void SetGotoPanel(int panelId);
  [[nodiscard]] int GetGotoPanel() const;

  // Consumables and currencies, each clamped at 0 when set (default 0).
  [[nodiscard]] int GetGrenadeNum() const;
  void SetGrenadeNum(int num);
  [[nodiscard]] int GetHealthNum() const;
  void SetHealthNum(int num);
  [[nodiscard]] int GetEngeryNum() const;
  void SetEngeryNum(int num);
  [[nodiscard]] int GetPlayerMoney() const;
  void SetPlayerMoney(int num);
  [[nodiscard]] int GetPlayerGold() const;
  void SetPlayerGold(int num);
  // Spends moneyUse cash (a negative amount credits it). Does not check the balance: an
  // overspend leaves 0.
  void UseMoney(int moneyUse);
  // Spends goldUse gold (a negative amount credits it); an overspend leaves 0.
  void UseGold(int goldUse);

  // The level the next mission plays ("SELECTEDLEVELINDEX", default 1).
  [[nodiscard]] int GetCurrentLevel() const;
  void SetCurrentLevel(int level);
  // The level last picked on level selection ("LastSelectedLevel", default 1).
  [[nodiscard]] int GetLastSelectedLevel() const;
  void SetLastSelectedLevel(int level);
  // The highest playable level ("UnlockLevelNum", default 1).
  [[nodiscard]] int GetUnlockLevel() const;
  void SetUnlockLevel(int level);
  // The star total shown on level selection ("TotalStarNum", default 0).
  [[nodiscard]] int GetTotalStarNum() const;
  void SetTotalStarNum(int num);

  // Best star count of a level ("LevelStars" + level, default 0).
  [[nodiscard]] int GetLevleStarsNum(int level) const;
  void SetLevleStarsNum(int level, int value);
  // Whether the star total was credited for a level at a star count
  // (starNum + "LevelStarTotalStatus" + level, default 0). The third argument is the value.
  [[nodiscard]] int GetLevelStarTotalStatus(int level, int starNum) const;
  void SetLevelStarTotalStatus(int level, int starNum, int noUsed);

  // Weapon ids carried in the two slots ("FirstWeapon" default 1, "SecondWeapon" default 10).
  [[nodiscard]] int GetFirstWeaponIndex() const;
  void SetFirstWeaponIndex(int index);
  [[nodiscard]] int GetSecondWeaponIndex() const;
  void SetSecondWeaponIndex(int index);

  // Per-weapon attribute data, keyed id + separator + attribute name (default 0 each):
  // current value ("_N_"), next cash price ("_M_"), next gold price ("_G_"), upgrades
  // bought ("_T_").
  void SetWeaponAttributeNum(int weapon_id, std::string_view attribute_Name, float value);
  [[nodiscard]] float GetWeaponAttributeNum(int weapon_id, std::string_view attribute_Name) const;
  void SetWeaponUpgradeMoney(int weapon_id, std::string_view attribute_Name, int money);
  [[nodiscard]] int GetWeaponUpgradeMoney(int weapon_id, std::string_view attribute_Name) const;
  void SetWeaponUpgradeGold(int weapon_id, std::string_view attribute_Name, int gold);
  [[nodiscard]] int GetWeaponUpgradeGold(int weapon_id, std::string_view attribute_Name) const;
  void SetWeaponUpgradeTimes(int weaponid, std::string_view attribute_Name, int time);
  [[nodiscard]] int GetWeaponUpgradeTimes(int weaponid, std::string_view attribute_Name) const;

  // Any key, read and written unchanged.
  void SetLocalArchiveData(std::string_view key, int value);
  void SetLocalArchiveData(std::string_view key, float value);
  void SetLocalArchiveData(std::string_view key, std::string_view value);
  [[nodiscard]] int GetLocalArchiveData(std::string_view key, int defaultValue) const;
  [[nodiscard]] float GetLocalArchiveData(std::string_view key, float defaultValue) const;
  [[nodiscard]] std::string GetLocalArchiveData(std::string_view key,
                                                std::string_view defaultValue) const;

  // Checks every stored value the game gives a range to, once after the save is opened: a
  // value of another type than its key holds, or out of its range (negative balances and
  // counts, levels outside 1 to lastLevel (an older build stored one past the last after the
  // campaign's end), stars outside 0-3, a sensitivity off its slider or not a number), is
  // reported in one line and replaced by the nearest sound one (the key's default for a wrong
  // type or NaN). Answers how many values were replaced.
  int CheckStoredValues(int lastLevel);

  // Has the end of this frame commit at once, whatever the store's retry schedule: for a grant
  // that must survive a crash soon after. Nothing is written in the middle of a frame, so a
  // price and its grant always land in the same commit.
  void CommitNow();

  // Separators of the per-weapon keys.
  static constexpr std::string_view kValueSeparator = "_N_";
  static constexpr std::string_view kMoneySeparator = "_M_";
  static constexpr std::string_view kGoldSeparator = "_G_";
  static constexpr std::string_view kTimesSeparator = "_T_";

  // The composed keys, exactly as stored.
  [[nodiscard]] static std::string LevelStarsKey(int level);
  [[nodiscard]] static std::string LevelStarTotalStatusKey(int level, int starNum);
  [[nodiscard]] static std::string WeaponKey(int weaponId, std::string_view separator,
                                             std::string_view attributeName);

 private:
  ArchiveData() = default;

  [[nodiscard]] static platform::SettingsStore& GetStore();
  [[nodiscard]] static bool GetFlag(std::string_view key, int defaultValue);
  static void SetFlag(std::string_view key, bool isOn);
  static void SetClamped(std::string_view key, std::int64_t num);
};
