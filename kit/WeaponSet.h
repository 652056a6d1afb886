#pragma once

#include "platform/engine/Component.h"

namespace kit {

class Weapon;

// The player's weapons, in slots numbered by catalogue id.
class WeaponSet : public platform::Component {
 public:
  // The catalogue id of the weapon in hand, 0 when none.
  int currentWeaponNumber = 0;
  // The weapon in hand, or nullptr (holstered, switching, none owned).
  [[nodiscard]] virtual Weapon* CurrentWeapon() const = 0;
};

}  // namespace kit
