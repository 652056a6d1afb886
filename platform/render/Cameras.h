#pragma once

#include <vector>

#include "platform/engine/Object.h"
#include "platform/engine/System.h"

namespace platform {

class Camera;

// The cameras that are enabled on active objects, kept by Camera itself as it is enabled and
// disabled, so that finding the main camera never walks the scene.
class Cameras : public System {
 public:
  explicit Cameras(Engine& engine) : System(engine) {}

  void Register(Camera& camera);
  void Unregister(const Camera& camera);
  // The enabled cameras, in the order they were enabled.
  [[nodiscard]] std::vector<Camera*> All() const;
  // The first enabled camera whose object is tagged "MainCamera", or nullptr.
  [[nodiscard]] Camera* Main() const;
  // The camera the screen shows: the first enabled camera of the highest depth above the main
  // camera's, else the main camera, else nullptr.
  [[nodiscard]] Camera* Viewing() const;

 private:
  std::vector<Ref<Camera>> cameras_;
};

}  // namespace platform
