#pragma once

#include <cstddef>

#include "platform/engine/Component.h"
#include "platform/engine/Fwd.h"

namespace kit {

// Numbered slots of template objects, handed out and taken back so shots and effects are
// not made anew each time. The scene's pool is KitWorld::pool.
class Pool : public platform::Component {
 public:
  // An object of slot, active and with its state reset; nullptr for an unknown slot.
  virtual platform::GameObject* Take(std::size_t slot) = 0;
  // Returns object to slot: deactivated until taken again.
  virtual void Recycle(std::size_t slot, platform::GameObject& object) = 0;
};

}  // namespace kit
