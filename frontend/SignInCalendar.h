#pragma once

#include <array>
#include <filesystem>
#include <string_view>

#include "core/GameConfig.h"
#include "platform/base/AssetReader.h"

// The fourteen rewards of the sign-in calendar, read from assets/frontend/signin.json:
//   {"days": [{"kind": "Cash", "amount": 1000}, ..., {"kind": "Gun", "amount": 1, "weapon": 13}]}
// Exactly kDays entries in day order. kind is one of Gold, Grenade, MedicalBag, Gun, Energy,
// Cash; amount is 1 to kMaxAmount; weapon (a catalogue id from 1 to kMaxWeaponId) is required
// for Gun and refused for the others. No other key is allowed.
struct SignInCalendar {
  static constexpr std::string_view kFile = "frontend/signin.json";  // in the assets folder
  static constexpr int kDays = 14;
  static constexpr int kMaxAmount = 1000000;
  // The highest catalogue id a day may give: the guns before the two consumables.
  static constexpr int kMaxWeaponId = 23;

  struct Day {
    SignInGiftType kind = SignInGiftType::Cash;
    int amount = 0;
    int weapon = 0;  // catalogue id, Gun only
  };
  std::array<Day, kDays> days{};

  [[nodiscard]] static platform::AssetResult<SignInCalendar> Load(
      const std::filesystem::path& file);
  [[nodiscard]] static platform::AssetResult<SignInCalendar> Parse(std::string_view text,
                                                                   std::string_view source);
};
