#pragma once

#include "platform/engine/Component.h"

namespace kit {

// One of the player's weapons.
class Weapon : public platform::Component {
 public:
  int bulletsInMagazine = 0;
  int reserveBullets = 0;
};

}  // namespace kit
