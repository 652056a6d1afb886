#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/GameConfig.h"
#include "platform/engine/Object.h"

namespace kit {
class Player;
}

class KillInfoTips;

// What the mission's heads-up display says: the countdown, the kill counter, the ammunition,
// the health line and bar, and the kill notices. Each text is a function of the figures it
// shows; the mission controller (GameManager) writes them into its widgets.
class HudTexts {
 public:
  // Hit points run from 0 to this.
  static constexpr float kFullHealth = 100.0f;

  // "mm:ss" for whole seconds (t >= 0): minutes with a leading 0 below ten minutes, seconds
  // with a leading 0 up to 9.
  [[nodiscard]] static std::string TimeText(int seconds);
  // "killed/total".
  [[nodiscard]] static std::string KillCounter(int killed, int total);
  // "magazine/reserve" of the player's current weapon; "0/0" with no player, no weapon, or
  // while the kit hides the ammunition.
  [[nodiscard]] static std::string AmmoText(const kit::Player* player);
  // "n%" of whole hit points.
  [[nodiscard]] static std::string HealthText(int hitPoints) {
    return std::to_string(hitPoints) + "%";
  }
  // The health bar's fill, 0 to 1 for hit points 0 to kFullHealth.
  [[nodiscard]] static float HealthFill(float hitPoints) { return hitPoints / kFullHealth; }

  // Takes the oldest idle notice off idle (dropping destroyed ones) and shows the kill on
  // it; handBack is what the notice calls when it closes. With no idle notice nothing shows.
  static void ShowKillNotice(std::vector<platform::Ref<KillInfoTips>>& idle, std::string_view name,
                             KillType killType, std::function<void(KillInfoTips&)> handBack);
};
