#pragma once

#include <string_view>

// The names of the game's events and what they carry.
struct EventStringEnum {
  // No argument: the player pressed the switch-weapon control in a mission.
  static constexpr std::string_view OnClickSwitchWeaponInGame = "OnClickSwitchWeaponInGame";
  // float: the aiming sensitivity.
  static constexpr std::string_view OnSensitivityValueChanged =
      "ON_SENSITIVITY_VALUE_CHANGED_EVENT";
  // Ref<Transform>: the transform of the enemy that fired, empty once that enemy is destroyed
  // (a listener may run, or look again, after it dies); bool: true to add an indicator.
  static constexpr std::string_view OnDamageEffect = "OnDamageEffect";
  // bool: a promotion icon entry is available.
  static constexpr std::string_view OnPromotionAdsOn = "ON_Promotion_Ads_On";
};
