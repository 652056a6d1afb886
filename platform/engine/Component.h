#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"

namespace platform {

class Engine;
class GameObject;
class Transform;
class Collider;
struct Collision;

// Base of every behaviour attached to a game object. The engine calls the hooks below at
// fixed moments; all are empty by default. Order within one frame (Engine::Tick has the
// whole list):
//
//   Awake        once, the first time the object is active in the hierarchy.
//   OnEnable     each time the component becomes enabled and its object active.
//   Start        once, just before the component's first Update (or FixedUpdate, whichever
//                comes first), in the first frame that begins with it enabled.
//   FixedUpdate  at each fixed step (none while the time scale is 0).
//   Update       once per frame.
//   LateUpdate   once per frame, after every Update, routine and tween.
//   OnDisable    when the component is disabled, its object deactivated or destroyed.
//   OnDestroy    once, when the component or its object is destroyed (only if it was awake).
//
// Destruction is deferred: after Engine::Destroy the component still runs until the end of
// the frame, then OnDisable and OnDestroy run and it is freed. A hook may create, activate,
// deactivate or destroy any object; loops over components see such changes from the next
// phase on. An exception escaping a hook is caught, logged with the object and component
// names, and the frame goes on.
//
// The frame loop calls FixedUpdate, Update and LateUpdate only on components whose class
// overrides them, so a widget with none costs nothing per frame. Which ones it overrides is
// read at compile time from the T of AddComponent<T>, the class the component is made as (the
// only way to add one). Every other hook is called on every component.
class Component : public Object {
 public:
  Component() = default;
  ~Component() override;

  [[nodiscard]] GameObject& gameObject() const { return *gameObject_; }
  [[nodiscard]] Transform& transform() const;
  [[nodiscard]] Engine& GetEngine() const;

  [[nodiscard]] bool enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  // Enabled and its object active in the hierarchy.
  [[nodiscard]] bool isActiveAndEnabled() const;
  [[nodiscard]] bool IsDestroying() const { return destroying_; }
  // This component as a collider, or nullptr: dynamic_cast's answer without its cost (physics
  // asks it of every component of an object each time the object moves).
  [[nodiscard]] virtual Collider* AsCollider() { return nullptr; }
  // The dynamic type's name, for logs ("GameManager").
  [[nodiscard]] std::string TypeName() const;

  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void FixedUpdate() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  // Physics callbacks, run in the fixed step for components on the bodies involved.
  virtual void OnCollisionEnter(const Collision&) {}
  virtual void OnCollisionStay(const Collision&) {}
  virtual void OnTriggerEnter(Collider&) {}
  // Sent to every active component when the application is paused or resumed, and on quit.
  virtual void OnApplicationPause(bool /*paused*/) {}
  virtual void OnApplicationQuit() {}

  // Starts a routine owned by this component: it runs at once up to its first wait (as in a
  // hook, what that run destroys goes once it returns), then is resumed by the frame loop. It
  // ends when it returns, when stopped, when the object is deactivated, or when the component
  // is destroyed. Refused (logged, returns an empty handle) while the object is inactive.
  //
  // A routine's state must live in its parameters or in the component: a lambda's captures
  // do not outlive the lambda, so never start a routine from a capturing lambda.
  RoutineHandle StartRoutine(Routine routine);
  void StopRoutine(RoutineHandle handle);
  void StopAllRoutines();
  // Calls action after seconds of game time (real time when realTime), unless this component
  // is deactivated or destroyed first. The engine's delayed call.
  RoutineHandle DelayTimeCallBack(float seconds, std::function<void()> action,
                                  bool realTime = false);

 private:
  friend class Engine;
  friend class GameObject;
  friend class RoutineScheduler;

  // The frame hooks the engine keeps a list of callers for; bit (1 << hook) in frameHooks_.
  static constexpr std::size_t kFixedUpdateHook = 0;
  static constexpr std::size_t kUpdateHook = 1;
  static constexpr std::size_t kLateUpdateHook = 2;
  static constexpr std::size_t kFrameHookCount = 3;
  static constexpr std::uint8_t kAllFrameHooks = (1u << kFrameHookCount) - 1;

  template <class T>
  friend constexpr std::uint8_t FrameHooksOf();

  GameObject* gameObject_ = nullptr;
  bool enabled_ = true;
  bool awake_ = false;
  bool started_ = false;
  bool registered_ = false;  // enabled on an active object: in the engine's frame hook lists
  bool destroying_ = false;
  bool destroyHookRun_ = false;
  std::uint8_t frameHooks_ = kAllFrameHooks;
  // This component's place in each of the engine's frame hook lists it is in.
  std::array<std::uint32_t, kFrameHookCount> frameSlots_{};
  // The ids of this component's routines that are neither ended nor stopped, oldest first.
  std::vector<std::uint64_t> routineIds_;
};

// True when T takes the hook from Component itself: &T::Update then has the type of a pointer
// to Component's member, while an override anywhere between names its own class. A name that
// is overloaded or not accessible makes the expression ill-formed, and the hook counts as
// overridden, so it is still called.
template <class T>
concept InheritsFixedUpdate = std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>;
template <class T>
concept InheritsUpdate = std::is_same_v<decltype(&T::Update), void (Component::*)()>;
template <class T>
concept InheritsLateUpdate = std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>;

// The frame hooks a component of class T is called for.
template <class T>
constexpr std::uint8_t FrameHooksOf() {
  std::uint8_t hooks = 0;
  if (!InheritsFixedUpdate<T>) {
    hooks |= 1u << Component::kFixedUpdateHook;
  }
  if (!InheritsUpdate<T>) {
    hooks |= 1u << Component::kUpdateHook;
  }
  if (!InheritsLateUpdate<T>) {
    hooks |= 1u << Component::kLateUpdateHook;
  }
  return hooks;
}

}  // namespace platform
