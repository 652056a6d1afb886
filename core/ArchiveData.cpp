#include "core/ArchiveData.h"

#include <algorithm>
#include <limits>

#include "core/GameConfig.h"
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

}  // namespace

ArchiveData& ArchiveData::GetInstance() {
  static ArchiveData instance;
  return instance;
}

platform::SettingsStore& ArchiveData::GetStore() { return platform::Engine::Current().GetStore(); }

void ArchiveData::CommitNow() { platform::Engine::Current().RequestCommit(); }

bool ArchiveData::GetFlag(std::string_view key, int defaultValue) {
  return GetStore().GetInt(key, defaultValue) == kFlagOn;
}

void ArchiveData::SetFlag(std::string_view key, bool isOn) {
  GetStore().SetInt(key, isOn ? kFlagOn : kFlagOff);
}

// Taking the value in 64 bits lets UseMoney/UseGold subtract without overflow; a credit past
// the int32 range saturates instead of wrapping to a negative balance.
void ArchiveData::SetClamped(std::string_view key, std::int64_t num) {
  const std::int64_t clamped =
      std::clamp<std::int64_t>(num, 0, std::numeric_limits<std::int32_t>::max());
  GetStore().SetInt(key, static_cast<std::int32_t>(clamped));
}

void ArchiveData::SetSensivityValue(float value) { GetStore().SetFloat(kSensivity, value); }
float ArchiveData::GetSensivityValue() const {
  return GetStore().GetFloat(kSensivity, kDefaultSensivity);
}

void ArchiveData::SetMusicIsOn(bool isOn) { SetFlag(kIsMusicOn, isOn); }
bool ArchiveData::GetMusicIsOn() const { return GetFlag(kIsMusicOn, kFlagOn); }
void ArchiveData::SetSoundIsOn(bool isOn) { SetFlag(kIsSoundOn, isOn); }
bool ArchiveData::GetSoundIsOn() const { return GetFlag(kIsSoundOn, kFlagOn); }
void ArchiveData::SetAutoShootIsOn(bool isOn) { SetFlag(kAutoShootOn, isOn); }
bool ArchiveData::GetAutoShootIsOn() const { return GetFlag(kAutoShootOn, kFlagOff); }

void ArchiveData::SetGotoPanel(int panelId) { GetStore().SetInt(kGotoPanel, panelId); }
int ArchiveData::GetGotoPanel() const { return GetStore().GetInt(kGotoPanel, 0); }

int ArchiveData::GetGrenadeNum() const { return GetStore().GetInt(kGrenadeNum, 0); }
void ArchiveData::SetGrenadeNum(int num) { SetClamped(kGrenadeNum, num); }
int ArchiveData::GetHealthNum() const { return GetStore().GetInt(kHealthNum, 0); }
void ArchiveData::SetHealthNum(int num) { SetClamped(kHealthNum, num); }
int ArchiveData::GetEngeryNum() const { return GetStore().GetInt(kEngeryNum, 0); }
void ArchiveData::SetEngeryNum(int num) { SetClamped(kEngeryNum, num); }
int ArchiveData::GetPlayerMoney() const { return GetStore().GetInt(kPlayerMoney, 0); }
void ArchiveData::SetPlayerMoney(int num) { SetClamped(kPlayerMoney, num); }
int ArchiveData::GetPlayerGold() const { return GetStore().GetInt(kPlayerGold, 0); }
void ArchiveData::SetPlayerGold(int num) { SetClamped(kPlayerGold, num); }

void ArchiveData::UseMoney(int moneyUse) {
  SetClamped(kPlayerMoney, std::int64_t{GetPlayerMoney()} - moneyUse);
}
void ArchiveData::UseGold(int goldUse) {
  SetClamped(kPlayerGold, std::int64_t{GetPlayerGold()} - goldUse);
}

int ArchiveData::GetCurrentLevel() const { return GetStore().GetInt(kCurrentLevel, kDefaultLevel); }
void ArchiveData::SetCurrentLevel(int level) { GetStore().SetInt(kCurrentLevel, level); }
int ArchiveData::GetLastSelectedLevel() const {
  return GetStore().GetInt(kLastSelectedLevel, kDefaultLevel);
}
void ArchiveData::SetLastSelectedLevel(int level) { GetStore().SetInt(kLastSelectedLevel, level); }
int ArchiveData::GetUnlockLevel() const { return GetStore().GetInt(kUnlockLevel, kDefaultLevel); }
void ArchiveData::SetUnlockLevel(int level) { GetStore().SetInt(kUnlockLevel, level); }
int ArchiveData::GetTotalStarNum() const { return GetStore().GetInt(kTotalStarNum, 0); }
void ArchiveData::SetTotalStarNum(int num) { GetStore().SetInt(kTotalStarNum, num); }

int ArchiveData::GetLevleStarsNum(int level) const {
  return GetStore().GetInt(LevelStarsKey(level), 0);
}
void ArchiveData::SetLevleStarsNum(int level, int value) {
  GetStore().SetInt(LevelStarsKey(level), value);
}
int ArchiveData::GetLevelStarTotalStatus(int level, int starNum) const {
  return GetStore().GetInt(LevelStarTotalStatusKey(level, starNum), 0);
}
void ArchiveData::SetLevelStarTotalStatus(int level, int starNum, int noUsed) {
  GetStore().SetInt(LevelStarTotalStatusKey(level, starNum), noUsed);
}

int ArchiveData::GetFirstWeaponIndex() const {
  return GetStore().GetInt(kFirstWeapon, GameConfig::defaultFirstWeaponId);
}
void ArchiveData::SetFirstWeaponIndex(int index) { GetStore().SetInt(kFirstWeapon, index); }
int ArchiveData::GetSecondWeaponIndex() const {
  return GetStore().GetInt(kSecondWeapon, GameConfig::defaultSecondWeaponId);
}
void ArchiveData::SetSecondWeaponIndex(int index) { GetStore().SetInt(kSecondWeapon, index); }

void ArchiveData::SetWeaponAttributeNum(int weapon_id, std::string_view attribute_Name,
                                        float value) {
  GetStore().SetFloat(WeaponKey(weapon_id, kValueSeparator, attribute_Name), value);
}
float ArchiveData::GetWeaponAttributeNum(int weapon_id, std::string_view attribute_Name) const {
  return GetStore().GetFloat(WeaponKey(weapon_id, kValueSeparator, attribute_Name), 0.0f);
}
void ArchiveData::SetWeaponUpgradeMoney(int weapon_id, std::string_view attribute_Name, int money) {
  GetStore().SetInt(WeaponKey(weapon_id, kMoneySeparator, attribute_Name), money);
}
int ArchiveData::GetWeaponUpgradeMoney(int weapon_id, std::string_view attribute_Name) const {
  return GetStore().GetInt(WeaponKey(weapon_id, kMoneySeparator, attribute_Name), 0);
}
void ArchiveData::SetWeaponUpgradeGold(int weapon_id, std::string_view attribute_Name, int gold) {
  GetStore().SetInt(WeaponKey(weapon_id, kGoldSeparator, attribute_Name), gold);
}
int ArchiveData::GetWeaponUpgradeGold(int weapon_id, std::string_view attribute_Name) const {
  return GetStore().GetInt(WeaponKey(weapon_id, kGoldSeparator, attribute_Name), 0);
}
void ArchiveData::SetWeaponUpgradeTimes(int weaponid, std::string_view attribute_Name, int time) {
  GetStore().SetInt(WeaponKey(weaponid, kTimesSeparator, attribute_Name), time);
}
int ArchiveData::GetWeaponUpgradeTimes(int weaponid, std::string_view attribute_Name) const {
  return GetStore().GetInt(WeaponKey(weaponid, kTimesSeparator, attribute_Name), 0);
}

void ArchiveData::SetLocalArchiveData(std::string_view key, int value) {
  GetStore().SetInt(key, value);
}
void ArchiveData::SetLocalArchiveData(std::string_view key, float value) {
  GetStore().SetFloat(key, value);
}
void ArchiveData::SetLocalArchiveData(std::string_view key, std::string_view value) {
  GetStore().SetString(key, value);
}
int ArchiveData::GetLocalArchiveData(std::string_view key, int defaultValue) const {
  return GetStore().GetInt(key, defaultValue);
}
float ArchiveData::GetLocalArchiveData(std::string_view key, float defaultValue) const {
  return GetStore().GetFloat(key, defaultValue);
}
std::string ArchiveData::GetLocalArchiveData(std::string_view key,
                                             std::string_view defaultValue) const {
  return GetStore().GetString(key, defaultValue);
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
