#pragma once

#include <memory>

#include "core/events/EventManager.h"
#include "platform/engine/Fwd.h"
#include "platform/engine/System.h"

// The holder of the one event bus of a run. It lives with the current engine (an engine is a
// run of the game), so it survives every scene change, and a new engine starts with an empty
// bus instead of inheriting listeners of objects that no longer exist.
class EventDispatcher : public platform::System {
 public:
  explicit EventDispatcher(platform::Engine& engine) : System(engine) {}

  // The dispatcher of the current engine, made on first use.
  [[nodiscard]] static EventDispatcher& GetInstance();

  // The bus, made on first use; the same object afterwards.
  [[nodiscard]] EventManager& GetEventManagerInstance();

  [[nodiscard]] bool IsInitEventManager() const { return isInitEventManager; }

 private:
  std::unique_ptr<EventManager> eventManagerInstance;
  bool isInitEventManager = false;
};
