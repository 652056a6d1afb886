#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <vector>

#include "kit/Pool.h"
#include "kit/basic/PlayerData.h"
#include "platform/engine/Fwd.h"
#include "platform/engine/Object.h"

namespace kit::basic {

// Our kit's pool. Each numbered slot has a factory that makes one object of its kind (the
// engine has no cloning of objects) and a cap on how many it may make. Objects wait
// deactivated under the pool's object; Take hands one out active and reset (see Poolable), or
// makes a new one when all are out. It is the scene's pool (KitWorld::pool) from Awake until
// it is destroyed. Values from assets/kit/player.json (PoolValues).
class BasicPool : public kit::Pool {
 public:
  using Factory = std::function<platform::GameObject&(platform::Engine&)>;

  explicit BasicPool(PoolValues poolValues = {}) : values(poolValues) {}

  PoolValues values;

  // Sets up slot with factory, making prewarm objects now (not beyond the cap). The cap is
  // values.maximumPerSlot unless given. Setting a slot again replaces its factory and cap and
  // keeps the objects it made. An empty factory is refused (logged).
  void SetSlot(std::size_t slot, Factory factory, std::size_t prewarm = 0);
  void SetSlot(std::size_t slot, Factory factory, std::size_t prewarm, std::size_t cap);

  // A waiting object of slot, activated and reset; a new one when none waits. nullptr (logged)
  // for a slot with no factory, or when the slot has made its cap and all are out.
  platform::GameObject* Take(std::size_t slot) override;
  // Deactivates object and moves it under the pool's object until taken again. An object the
  // slot did not make is refused (logged); one already returned is left as it is.
  void Recycle(std::size_t slot, platform::GameObject& object) override;

  // Objects of slot that still exist: all, out, waiting.
  [[nodiscard]] std::size_t CountAll(std::size_t slot) const;
  [[nodiscard]] std::size_t CountInUse(std::size_t slot) const;
  [[nodiscard]] std::size_t CountWaiting(std::size_t slot) const {
    return CountAll(slot) - CountInUse(slot);
  }

  void Awake() override;
  void OnDestroy() override;

 private:
  struct Entry {
    platform::Ref<platform::GameObject> object;
    bool inUse = false;
  };
  struct Slot {
    Factory factory;
    std::size_t cap = 0;
    std::vector<Entry> entries;
  };

  [[nodiscard]] Slot* FindSlot(std::size_t slot);
  [[nodiscard]] const Slot* FindSlot(std::size_t slot) const;
  // Makes one object for slot, parked under the pool and still active; its index in entries.
  std::size_t Make(Slot& slot);
  void Park(platform::GameObject& object);
  // Forgets objects destroyed by others.
  static void Prune(Slot& slot);

  std::map<std::size_t, Slot> slots_;
};

}  // namespace kit::basic
