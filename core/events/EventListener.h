#pragma once

// A component that subscribes to the event bus: it adds its listeners in RegisterEvent when it
// becomes active and removes them in UnRegisterEvent when it becomes inactive, so no listener
// outlives its object.
class EventListener {
 public:
  virtual ~EventListener() = default;
  virtual void RegisterEvent() = 0;
  virtual void UnRegisterEvent() = 0;
};
