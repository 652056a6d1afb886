/*
 * Reaches the event bus through the current engine and creates the bus on the first request for
 * it.
 */
#include "core/events/EventDispatcher.h"

#include "platform/engine/Engine.h"

EventDispatcher& EventDispatcher::GetInstance() {
  return platform::Engine::Current().Get<EventDispatcher>();
}

EventManager& EventDispatcher::GetEventManagerInstance() {
  if (!isInitEventManager) {
    eventManagerInstance = std::make_unique<EventManager>();
    isInitEventManager = true;
  }
  return *eventManagerInstance;
}
