#pragma once

#include <optional>

#include <glm/glm.hpp>

#include "platform/base/Ray.h"
#include "platform/engine/Component.h"

namespace platform {

// A perspective camera looking along its transform's forward (+z), drawing on the Screen.
// Screen points are in pixels with the origin at the bottom left; their z is the depth in world
// units along the camera's forward, negative for points behind the camera (whose x and y come
// out mirrored through the screen centre, as a perspective divide gives them).
class Screen;

class Camera : public Component {
 public:
  static constexpr const char* kMainCameraTag = "MainCamera";
  static constexpr const char* kWeaponCamTag = "WeaponCam";
  // The smallest depth a projection divides by, so a point in the camera's plane stays finite.
  static constexpr float kMinProjectionDepth = 1e-6f;

  float fieldOfView = 60.0f;  // vertical, degrees
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000.0f;
  // Of the enabled cameras the screen shows the one of the highest depth above the main
  // camera's (a kill camera over the player's view); the main camera otherwise.
  float depth = 0.0f;

  // The enabled camera tagged "MainCamera" in the current engine, or nullptr.
  [[nodiscard]] static Camera* main();

  // Width over height: the screen's unless set.
  [[nodiscard]] float Aspect() const;
  // A value of 0 or less goes back to the screen's.
  void SetAspect(float aspect) {
    if (aspect > 0.0f) {
      aspect_ = aspect;
    } else {
      aspect_.reset();
    }
  }
  void ResetAspect() { aspect_.reset(); }
  [[nodiscard]] int PixelWidth() const;
  [[nodiscard]] int PixelHeight() const;
  [[nodiscard]] glm::vec3 Forward() const;

  // A world point on the screen (pixels, z = depth).
  [[nodiscard]] glm::vec3 WorldToScreenPoint(glm::vec3 world) const;
  // A world point in the viewport (0..1 across the screen, z = depth).
  [[nodiscard]] glm::vec3 WorldToViewportPoint(glm::vec3 world) const;
  // The world point at depth z in front of the viewport point (x, y).
  [[nodiscard]] glm::vec3 ViewportToWorldPoint(glm::vec3 viewport) const;
  // The world point at depth z in front of the screen point (x, y).
  [[nodiscard]] glm::vec3 ScreenToWorldPoint(glm::vec3 screen) const;
  // The ray from the near plane through the screen point (x, y); z is ignored.
  [[nodiscard]] Ray ScreenPointToRay(glm::vec3 screen) const;

  void OnEnable() override;
  void OnDisable() override;

 private:
  // The point in the camera's own space, x right, y up, z forward.
  [[nodiscard]] glm::vec3 ToView(glm::vec3 world) const;
  [[nodiscard]] glm::vec3 FromView(glm::vec3 view) const;
  [[nodiscard]] float TanHalfFov() const;
  // The engine's screen, looked up once: every projected point asks its size.
  [[nodiscard]] Screen& GetScreen() const;

  std::optional<float> aspect_;
  mutable Screen* screen_ = nullptr;
};

}  // namespace platform
