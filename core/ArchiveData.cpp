#include "core/ArchiveData.h"

#include <algorithm>
#include <limits>

#include "platform/engine/Engine.h"

namespace {

constexpr std::string_view kSensivity = "Sensivity";
constexpr std::string_view kIsMusicOn = "IsMusicOn";
constexpr std::string_view kIsSoundOn = "IsSoundOn";
constexpr std::string_view kAutoShootOn = "AutoShootOn";
constexpr std::string_view kGotoPanel = "GotoPanel";
constexpr std::string_view kGrenadeNum = "QvShootGrenadeNum";
constexpr std::string_view kHealthNum = "QvShootHealthNum";
constexpr std::string_view kEngeryNum = "QvShootEngeryNum";
constexpr std::string_view kCurrentLevel = "SELECTEDLEVELINDEX";
constexpr std::string_view kLastSelectedLevel = "LastSelectedLevel";
constexpr std::string_view kUnlockLevel = "UnlockLevelNum";
constexpr std::string_view kTotalStarNum = "TotalStarNum";
constexpr std::string_view kLevelStars = "LevelStars";
constexpr std::string_view kLevelStarTotalStatus = "LevelStarTotalStatus";
constexpr std::string_view kFirstWeapon = "FirstWeapon";
constexpr std::string_view kSecondWeapon = "SecondWeapon";
constexpr std::string_view kPlayerMoney = "PlayerMoney";
constexpr std::string_view kPlayerGold = "PlayerGold";

constexpr float kDefaultSensivity = 0.65f;
constexpr int kFlagOn = 1;
constexpr int kFlagOff = 0;
constexpr int kDefaultLevel = 1;
constexpr int kDefaultFirstWeapon = 1;
constexpr int kDefaultSecondWeapon = 10;

}  // namespace

ArchiveData& ArchiveData::GetInstance() {
  static ArchiveData instance;
  return instance;
}

platform::SettingsStore& ArchiveData::Store() { return platform::Engine::Current().Store(); }

bool ArchiveData::GetFlag(std::string_view key, int defaultValue) {
  return Store().GetInt(key, defaultValue) == kFlagOn;
}

void ArchiveData::SetFlag(std::string_view key, bool isOn) {
  Store().SetInt(key, isOn ? kFlagOn : kFlagOff);
}

// Taking the value in 64 bits lets UseMoney/UseGold subtract without overflow; a credit past
// the int32 range saturates instead of wrapping to a negative balance.
void ArchiveData::SetClamped(std::string_view key, std::int64_t num) {
  const std::int64_t clamped =
      std::clamp<std::int64_t>(num, 0, std::numeric_limits<std::int32_t>::max());
  Store().SetInt(key, static_cast<std::int32_t>(clamped));
}

void ArchiveData::SetSensivityValue(float value) { Store().SetFloat(kSensivity, value); }
float ArchiveData::GetSensivityValue() const {
  return Store().GetFloat(kSensivity, kDefaultSensivity);
}

void ArchiveData::SetMusicIsOn(bool isOn) { SetFlag(kIsMusicOn, isOn); }
bool ArchiveData::GetMusicIsOn() const { return GetFlag(kIsMusicOn, kFlagOn); }
void ArchiveData::SetSoundIsOn(bool isOn) { SetFlag(kIsSoundOn, isOn); }
bool ArchiveData::GetSoundIsOn() const { return GetFlag(kIsSoundOn, kFlagOn); }
void ArchiveData::SetAutoShootIsOn(bool isOn) { SetFlag(kAutoShootOn, isOn); }
bool ArchiveData::GetAutoShootIsOn() const { return GetFlag(kAutoShootOn, kFlagOff); }

void ArchiveData::SetGotoPanel(int panelId) { Store().SetInt(kGotoPanel, panelId); }
int ArchiveData::GetGotoPanel() const { return Store().GetInt(kGotoPanel, 0); }

int ArchiveData::GetGrenadeNum() const { return Store().GetInt(kGrenadeNum, 0); }
void ArchiveData::SetGrenadeNum(int num) { SetClamped(kGrenadeNum, num); }
int ArchiveData::GetHealthNum() const { return Store().GetInt(kHealthNum, 0); }
void ArchiveData::SetHealthNum(int num) { SetClamped(kHealthNum, num); }
int ArchiveData::GetEngeryNum() const { return Store().GetInt(kEngeryNum, 0); }
void ArchiveData::SetEngeryNum(int num) { SetClamped(kEngeryNum, num); }
int ArchiveData::GetPlayerMoney() const { return Store().GetInt(kPlayerMoney, 0); }
void ArchiveData::SetPlayerMoney(int num) { SetClamped(kPlayerMoney, num); }
int ArchiveData::GetPlayerGold() const { return Store().GetInt(kPlayerGold, 0); }
void ArchiveData::SetPlayerGold(int num) { SetClamped(kPlayerGold, num); }

void ArchiveData::UseMoney(int moneyUse) {
  SetClamped(kPlayerMoney, std::int64_t{GetPlayerMoney()} - moneyUse);
}
void ArchiveData::UseGold(int goldUse) {
  SetClamped(kPlayerGold, std::int64_t{GetPlayerGold()} - goldUse);
}

int ArchiveData::GetCurrentLevel() const { return Store().GetInt(kCurrentLevel, kDefaultLevel); }
void ArchiveData::SetCurrentLevel(int level) { Store().SetInt(kCurrentLevel, level); }
int ArchiveData::GetLastSelectedLevel() const {
  return Store().GetInt(kLastSelectedLevel, kDefaultLevel);
}
void ArchiveData::SetLastSelectedLevel(int level) { Store().SetInt(kLastSelectedLevel, level); }
int ArchiveData::GetUnlockLevel() const { return Store().GetInt(kUnlockLevel, kDefaultLevel); }
void ArchiveData::SetUnlockLevel(int level) { Store().SetInt(kUnlockLevel, level); }
int ArchiveData::GetTotalStarNum() const { return Store().GetInt(kTotalStarNum, 0); }
void ArchiveData::SetTotalStarNum(int num) { Store().SetInt(kTotalStarNum, num); }

int ArchiveData::GetLevleStarsNum(int level) const {
  return Store().GetInt(LevelStarsKey(level), 0);
}
void ArchiveData::SetLevleStarsNum(int level, int value) {
  Store().SetInt(LevelStarsKey(level), value);
}
int ArchiveData::GetLevelStarTotalStatus(int level, int starNum) const {
  return Store().GetInt(LevelStarTotalStatusKey(level, starNum), 0);
}
void ArchiveData::SetLevelStarTotalStatus(int level, int starNum, int noUsed) {
  Store().SetInt(LevelStarTotalStatusKey(level, starNum), noUsed);
}

int ArchiveData::GetFirstWeaponIndex() const {
  return Store().GetInt(kFirstWeapon, kDefaultFirstWeapon);
}
void ArchiveData::SetFirstWeaponIndex(int index) { Store().SetInt(kFirstWeapon, index); }
int ArchiveData::GetSecondWeaponIndex() const {
  return Store().GetInt(kSecondWeapon, kDefaultSecondWeapon);
}
void ArchiveData::SetSecondWeaponIndex(int index) { Store().SetInt(kSecondWeapon, index); }

void ArchiveData::SetWeaponAttributeNum(int weapon_id, std::string_view attribute_Name,
                                        float value) {
  Store().SetFloat(WeaponKey(weapon_id, kValueSeparator, attribute_Name), value);
}
float ArchiveData::GetWeaponAttributeNum(int weapon_id, std::string_view attribute_Name) const {
  return Store().GetFloat(WeaponKey(weapon_id, kValueSeparator, attribute_Name), 0.0f);
}
void ArchiveData::SetWeaponUpgradeMoney(int weapon_id, std::string_view attribute_Name, int money) {
  Store().SetInt(WeaponKey(weapon_id, kMoneySeparator, attribute_Name), money);
}
int ArchiveData::GetWeaponUpgradeMoney(int weapon_id, std::string_view attribute_Name) const {
  return Store().GetInt(WeaponKey(weapon_id, kMoneySeparator, attribute_Name), 0);
}
void ArchiveData::SetWeaponUpgradeGold(int weapon_id, std::string_view attribute_Name, int gold) {
  Store().SetInt(WeaponKey(weapon_id, kGoldSeparator, attribute_Name), gold);
}
int ArchiveData::GetWeaponUpgradeGold(int weapon_id, std::string_view attribute_Name) const {
  return Store().GetInt(WeaponKey(weapon_id, kGoldSeparator, attribute_Name), 0);
}
void ArchiveData::SetWeaponUpgradeTimes(int weaponid, std::string_view attribute_Name, int time) {
  Store().SetInt(WeaponKey(weaponid, kTimesSeparator, attribute_Name), time);
}
int ArchiveData::GetWeaponUpgradeTimes(int weaponid, std::string_view attribute_Name) const {
  return Store().GetInt(WeaponKey(weaponid, kTimesSeparator, attribute_Name), 0);
}

void ArchiveData::SetLocalArchiveData(std::string_view key, int value) {
  Store().SetInt(key, value);
}
void ArchiveData::SetLocalArchiveData(std::string_view key, float value) {
  Store().SetFloat(key, value);
}
void ArchiveData::SetLocalArchiveData(std::string_view key, std::string_view value) {
  Store().SetString(key, value);
}
int ArchiveData::GetLocalArchiveData(std::string_view key, int defaultValue) const {
  return Store().GetInt(key, defaultValue);
}
float ArchiveData::GetLocalArchiveData(std::string_view key, float defaultValue) const {
  return Store().GetFloat(key, defaultValue);
}
std::string ArchiveData::GetLocalArchiveData(std::string_view key,
                                             std::string_view defaultValue) const {
  return Store().GetString(key, defaultValue);
}

std::string ArchiveData::LevelStarsKey(int level) {
  return std::string(kLevelStars) + std::to_string(level);
}

// Star count first, level last: "1LevelStarTotalStatus12" is star count 1 of level 12.
std::string ArchiveData::LevelStarTotalStatusKey(int level, int starNum) {
  return std::to_string(starNum) + std::string(kLevelStarTotalStatus) + std::to_string(level);
}

std::string ArchiveData::WeaponKey(int weaponId, std::string_view separator,
                                   std::string_view attributeName) {
  std::string key = std::to_string(weaponId);
  key.append(separator);
  key.append(attributeName);
  return key;
}
