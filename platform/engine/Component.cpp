/*
 * Carries a component's side of its life in the engine: switching it on and off, and starting or
 * stopping its routines. SetEnabled records the flag and, on an active object, puts the component
 * in or out of the engine's frame lists before running OnEnable or OnDisable. Routines and delayed
 * calls go to the engine's scheduler with this component as owner. The engine is reached through
 * gameObject_, so most methods test that pointer first.
 */
#include "platform/engine/Component.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "platform/engine/Engine.h"

namespace platform {

Component::~Component() = default;

Transform& Component::transform() const { return gameObject_->transform; }

Engine& Component::GetEngine() const { return gameObject_->GetEngine(); }

bool Component::isActiveAndEnabled() const {
  return enabled_ && gameObject_ && gameObject_->ActiveInHierarchy();
}

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) {
    return;
  }
  enabled_ = enabled;
  // On an inactive object only the flag changes; no hook runs and the frame lists stay as they
  // are.
  if (!gameObject_ || !gameObject_->ActiveInHierarchy()) {
    return;
  }
  Engine& e = GetEngine();
  // Held for the rest of the method, so a destruction the hook asks for cannot free this component
  // while it is still in use here.
  Engine::BusyScope busy(e);
  if (enabled) {
    if (destroying_ || registered_) {
      return;
    }
    e.RegisterRunning(*this);
    e.Guarded(*this, "OnEnable", [this] { OnEnable(); });
  } else if (registered_) {
    e.UnregisterRunning(*this);
    e.Guarded(*this, "OnDisable", [this] { OnDisable(); });
  }
}

std::string Component::TypeName() const {
  const char* mangled = typeid(*this).name();
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> demangled(
      abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
  // The demangler returns a malloc'd buffer, hence std::free above. If it fails, the raw name is
  // used.
  std::string name = status == 0 && demangled ? demangled.get() : mangled;
  // Show the class, not its namespace.
  const std::size_t colon = name.rfind("::");
  return colon == std::string::npos ? name : name.substr(colon + 2);
}

RoutineHandle Component::StartRoutine(Routine routine) {
  if (!gameObject_ || !gameObject_->ActiveInHierarchy() || destroying_) {
    if (gameObject_) {
      GetEngine().GetLog().Warning("Routine of " + TypeName() + " on '" + gameObject_->Path() +
                                   "' not started: the object is inactive");
    }
    return {};
  }
  return GetEngine().GetRoutines().Start(*this, std::move(routine));
}

void Component::StopRoutine(RoutineHandle handle) {
  if (gameObject_) {
    GetEngine().GetRoutines().Stop(handle);
  }
}

void Component::StopAllRoutines() {
  if (gameObject_) {
    GetEngine().GetRoutines().StopAll(*this);
  }
}

namespace {
// Parameters are taken by value so that they live in the coroutine's frame across the wait.
Routine DelayedCall(double seconds, bool realTime, std::function<void()> action) {
  if (realTime) {
    co_await WaitForSecondsRealtime(seconds);
  } else {
    co_await WaitForSeconds(seconds);
  }
  if (action) {
    action();
  }
}
}  // namespace

RoutineHandle Component::DelayTimeCallBack(float seconds, std::function<void()> action,
                                           bool realTime) {
  return StartRoutine(DelayedCall(seconds, realTime, std::move(action)));
}

}  // namespace platform
