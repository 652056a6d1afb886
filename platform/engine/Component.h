#pragma once

#include <cstdint>
#include <functional>
#include <string>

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

  GameObject* gameObject_ = nullptr;
  bool enabled_ = true;
  bool awake_ = false;
  bool started_ = false;
  bool registered_ = false;  // in the engine's list of running components
  bool destroying_ = false;
  bool destroyHookRun_ = false;
  std::uint32_t liveIndex_ = 0;
};

}  // namespace platform
