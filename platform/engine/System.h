#pragma once

namespace platform {

class Engine;

// An engine service that takes part in the frame loop (physics, tweens, audio, input, the
// outside-service stand-ins). Made on first use by Engine::Get<T>(), which constructs it with
// the engine; lives as long as the engine. Hooks run in ascending Order().
class System {
 public:
  explicit System(Engine& engine) : engine_(engine) {}
  System(const System&) = delete;
  System& operator=(const System&) = delete;
  virtual ~System() = default;

  [[nodiscard]] Engine& GetEngine() const { return engine_; }
  [[nodiscard]] virtual int Order() const { return 0; }

  // At the start of every frame, before fixed steps (input snapshots).
  virtual void BeginFrame() {}
  // After the components' FixedUpdate at each fixed step (physics simulation and callbacks).
  virtual void FixedStep(float /*dt*/) {}
  // After Update and the routines (tweens, service stand-ins).
  virtual void Frame() {}
  // After LateUpdate (audio, cameras).
  virtual void LateFrame() {}
  // Before the objects of a scene are destroyed by a scene change.
  virtual void SceneUnloading() {}

 private:
  Engine& engine_;
};

}  // namespace platform
