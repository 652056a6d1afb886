/*
 * Keeps settings, balances, level progress and weapon upgrades as single values under text keys in
 * the current engine's store. Fixed keys are the constants below; keys for a level or a weapon are
 * composed by the functions at the end, and RangeOf recognises those shapes when CheckStoredValues
 * goes through a save. Consumables and currencies are clamped as they are set, while levels,
 * stars, sensitivity and weapon numbers are stored as given and get their range only from that
 * check. Run it before the values are first used, as the getters do not test what they read.
 */
#include "core/ArchiveData.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <variant>

#include "core/GameConfig.h"
#include "platform/engine/Engine.h"

namespace {

// Saves hold their values under these exact texts, so changing even one letter makes an existing
// save read as defaults. RangeOf matches the same constants.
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
// The settings slider's range.
constexpr float kMinSensivity = 0.0f;
constexpr float kMaxSensivity = 1.0f;
constexpr int kMaxLevelStars = 3;
constexpr int kMaxTotalStars = 90;
constexpr int kFlagOn = 1;
constexpr int kFlagOff = 0;
constexpr int kDefaultLevel = 1;

}  // namespace

namespace {

// What a stored key may hold, for CheckStoredValues.
struct StoredRange {
  // Names the type the key must hold, and has to agree with the setter: a key written with
  // SetFloat but marked false here would be deleted by CheckStoredValues as a wrong type.
  bool isFloat = false;
  double low = 0.0;
  double high = std::numeric_limits<std::int32_t>::max();
  double fallback = 0.0;  // for a value that is not a number
};

// Tries the fixed keys first, then the composed shapes, and answers nothing for a key without a
// range, such as a flag, the panel or a carried weapon. A new ranged key has to be added here, or
// the check passes over it. lastLevel must be at least kDefaultLevel, because std::clamp needs a
// low end that is not above the high one.
std::optional<StoredRange> RangeOf(std::string_view key, int lastLevel) {
  constexpr double kIntMax = std::numeric_limits<std::int32_t>::max();
  if (key == kSensivity) {
    return StoredRange{true, kMinSensivity, kMaxSensivity, kDefaultSensivity};
  }
  for (std::string_view counter :
       {kGrenadeNum, kHealthNum, kEngeryNum, kPlayerMoney, kPlayerGold}) {
    if (key == counter) {
      return StoredRange{false, 0.0, kIntMax, 0.0};
    }
  }
  for (std::string_view level : {kCurrentLevel, kLastSelectedLevel, kUnlockLevel}) {
    if (key == level) {
      // With a lastLevel of 30, a stored 31 is brought down to 30 and a stored 0 up to 1.
      return StoredRange{false, kDefaultLevel, static_cast<double>(lastLevel), kDefaultLevel};
    }
  }
  if (key == kTotalStarNum) {
    return StoredRange{false, 0.0, kMaxTotalStars, 0.0};
  }
  // The start must lie inside the key, since all_of is true for an empty range: without that test
  // a bare LevelStars would pass as the key of a level.
  const auto digitsFrom = [key](std::size_t start) {
    return start < key.size() &&
           std::all_of(key.begin() + static_cast<std::ptrdiff_t>(start), key.end(),
                       [](char c) { return c >= '0' && c <= '9'; });
  };
  if (key.starts_with(kLevelStars) && digitsFrom(kLevelStars.size())) {
    return StoredRange{false, 0.0, kMaxLevelStars, 0.0};
  }
  // Upgrade counts, prices and attribute values of a weapon: id, separator, attribute.
  const std::size_t separator = key.find('_');
  // In 12_M_ followed by a name, the first underscore is at 2, so two id digits precede it, and
  // the next must be at 4. The length test comes before key[separator + 2] to keep that index
  // inside the key, and separator > 0 refuses a key with no id.
  if (separator != std::string_view::npos && separator > 0 && separator + 3 <= key.size() &&
      key[separator + 2] == '_' &&
      std::all_of(key.begin(), key.begin() + static_cast<std::ptrdiff_t>(separator),
                  [](char c) { return c >= '0' && c <= '9'; })) {
    const std::string_view kind = key.substr(separator, 3);
    if (kind == ArchiveData::kValueSeparator) {
      // The high end is the largest float, so a stored infinity is brought back to a finite
      // number.
      return StoredRange{true, 0.0, std::numeric_limits<float>::max(), 0.0};
    }
    if (kind == ArchiveData::kMoneySeparator || kind == ArchiveData::kGoldSeparator ||
        kind == ArchiveData::kTimesSeparator) {
      return StoredRange{false, 0.0, kIntMax, 0.0};
    }
  }
  return std::nullopt;
}

// Words a value for the log line. A float shows six decimals, so 0.65 reads 0.650000, and a text
// is named as such without its content.
std::string Shown(const platform::SettingsStore::Value& value) {
  if (const auto* number = std::get_if<std::int32_t>(&value)) {
    return std::to_string(*number);
  }
  if (const auto* real = std::get_if<float>(&value)) {
    return std::isnan(*real) ? "NaN" : std::to_string(*real);
  }
  return "a text";
}

}  // namespace

ArchiveData& ArchiveData::GetInstance() {
  static ArchiveData instance;
  return instance;
}

platform::SettingsStore& ArchiveData::GetStore() { return platform::Engine::Current().GetStore(); }

int ArchiveData::CheckStoredValues(int lastLevel) {
  platform::SettingsStore& store = GetStore();
  platform::Log& log = platform::Engine::Current().GetLog();
  int replaced = 0;
  for (const auto& [key, value] : store.Entries()) {
    const std::optional<StoredRange> range = RangeOf(key, lastLevel);
    if (!range) {
      continue;
    }
    const bool rightType = range->isFloat ? std::holds_alternative<float>(value)
                                          : std::holds_alternative<std::int32_t>(value);
    std::string now;
    if (!rightType) {
      // With the key gone, its getter answers its own default: a sensitivity held as a text reads
      // 0.65 again, and a level reads 1.
      store.DeleteKey(key);
      now = "removed, so it reads as its default";
    } else if (range->isFloat) {
      const float stored = std::get<float>(value);
      // NaN is handled before the clamp because every comparison with it is false, so std::clamp
      // would hand it back unchanged.
      const float sound = std::isnan(stored) ? static_cast<float>(range->fallback)
                                             : std::clamp(stored, static_cast<float>(range->low),
                                                          static_cast<float>(range->high));
      // Equal bits mean the step above changed nothing, so nothing is written or counted. A stored
      // -0.0 passes too, as std::clamp does not find it below 0.0.
      if (std::bit_cast<std::uint32_t>(sound) == std::bit_cast<std::uint32_t>(stored)) {
        continue;
      }
      store.SetFloat(key, sound);
      now = "set to " + std::to_string(sound);
    } else {
      const std::int32_t stored = std::get<std::int32_t>(value);
      const auto sound =
          static_cast<std::int32_t>(std::clamp<double>(stored, range->low, range->high));
      if (sound == stored) {
        continue;
      }
      store.SetInt(key, sound);
      now = "set to " + std::to_string(sound);
    }
    ++replaced;
    std::string line = "save check: \"" + key + "\" held " + Shown(value);
    line += rightType ? ", out of its range; " : ", not the type it holds; ";
    line += now;
    log.Warning(line);
  }
  return replaced;
}

void ArchiveData::CommitNow() { platform::Engine::Current().RequestCommit(); }

bool ArchiveData::GetFlag(std::string_view key, int defaultValue) {
  // The default goes through the same comparison as a stored value, so it must be kFlagOn or
  // kFlagOff. A stored 2 reads as off, even for music, whose default is on.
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
  // With 100 held, a use of 150 gives -50, which is stored as 0, so a caller must compare the
  // price with the balance beforehand. With 2147483647 held, a use of -1 gives 2147483648 in 64
  // bits and is held at 2147483647.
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
// The total is a value of its own, not a sum over the levels, so a caller that raises a level's
// stars has to update it as well.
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
  // The value is a float even when the amount is whole, because RangeOf expects one under
  // kValueSeparator; the prices and upgrade counts below are ints.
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

// The type of value picks the overload, and with it the type stored, which has to match what the
// key normally holds: passing 0 where 0.0f is meant puts an int under a float key. No clamp
// applies here, not even for the key of a balance.
void ArchiveData::SetLocalArchiveData(std::string_view key, int value) {
  GetStore().SetInt(key, value);
}
void ArchiveData::SetLocalArchiveData(std::string_view key, float value) {
  GetStore().SetFloat(key, value);
}
void ArchiveData::SetLocalArchiveData(std::string_view key, std::string_view value) {
  GetStore().SetString(key, value);
}
// The default's type picks what is read: 0 asks for an int, 0.0f for a float and a literal in
// quotes for a text. A double such as 0.5 converts equally well to int and float, so the call does
// not compile.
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

// Weapon 10 with kGoldSeparator and an attribute named a gives 10_G_a. RangeOf splits the key at
// its first underscore, so a separator must stay three characters long and begin and end with one,
// while the attribute name may contain more.
std::string ArchiveData::WeaponKey(int weaponId, std::string_view separator,
                                   std::string_view attributeName) {
  std::string key = std::to_string(weaponId);
  key.append(separator);
  key.append(attributeName);
  return key;
}
