/*
 * Builds the countdown, kill counter and ammunition strings from the figures passed in, and shows
 * a kill on the first live notice of the caller's idle list, without keeping any state of its own.
 */
#include "mission/HudTexts.h"

#include <utility>

#include "kit/Player.h"
#include "kit/Weapon.h"
#include "kit/WeaponSet.h"
#include "mission/KillInfoTips.h"

namespace {

constexpr int kSecondsPerMinute = 60;
constexpr int kTenMinutes = 600;
constexpr int kLastOneDigit = 9;

}  // namespace

std::string HudTexts::TimeText(int seconds) {
  const int minutes = seconds / kSecondsPerMinute;
  const int rest = seconds % kSecondsPerMinute;
  // 75 seconds give 1 and 15, so "01:15"; 605 give "10:05". Minutes are not carried into hours.
  std::string text = (seconds < kTenMinutes ? "0" : "") + std::to_string(minutes) + ":";
  if (rest <= kLastOneDigit) {
    text += "0";
  }
  return text + std::to_string(rest);
}

std::string HudTexts::KillCounter(int killed, int total) {
  return std::to_string(killed) + "/" + std::to_string(total);
}

std::string HudTexts::AmmoText(const kit::Player* player) {
  const kit::Weapon* weapon = nullptr;
  if (player && player->weaponSet) {
    weapon = player->weaponSet->CurrentWeapon();
  }
  if (!player || !player->showAmmo || !weapon) {
    return "0/0";
  }
  return std::to_string(weapon->bulletsInMagazine) + "/" + std::to_string(weapon->reserveBullets);
}

void HudTexts::ShowKillNotice(std::vector<platform::Ref<KillInfoTips>>& idle, std::string_view name,
                              KillType killType, std::function<void(KillInfoTips&)> handBack) {
  while (!idle.empty() && !idle.front()) {
    idle.erase(idle.begin());
  }
  if (idle.empty()) {
    return;
  }
  platform::Ref<KillInfoTips> tip = idle.front();
  // The notice leaves the list before it is shown, so the next kill cannot take it too. onClosed
  // is set first, so it is in place whenever the notice closes.
  idle.erase(idle.begin());
  tip->onClosed = std::move(handBack);
  tip->InitInfoNormalMode(name, killType);
}
