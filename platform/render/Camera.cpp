/*
 * Projects points between world space, viewport fractions and screen pixels for a perspective
 * camera, and turns screen points into rays. World points pass through ToView, are divided by
 * depth into the viewport and then scaled to pixels; the way back multiplies by depth and ends in
 * FromView. The viewport and ray formulas share TanHalfFov and Aspect, so a change to one must be
 * mirrored in the others. Enabling and disabling keep the camera's entry in Cameras, which main()
 * relies on.
 */
#include "platform/render/Camera.h"

#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/render/Cameras.h"
#include "platform/render/Screen.h"

namespace platform {

namespace {

// Depth to divide by: never zero, keeping the sign (a point exactly beside counts as ahead).
float ProjectionDepth(float z) {
  if (std::abs(z) >= Camera::kMinProjectionDepth) {
    return z;
  }
  return z < 0.0f ? -Camera::kMinProjectionDepth : Camera::kMinProjectionDepth;
}

}  // namespace

Camera* Camera::main() { return Engine::Current().Get<Cameras>().Main(); }

float Camera::Aspect() const {
  if (aspect_ && *aspect_ > 0.0f) {
    return *aspect_;
  }
  // The casts matter: whole-number division would turn 1920 by 1080 into 1 instead of about 1.78.
  return static_cast<float>(PixelWidth()) / static_cast<float>(PixelHeight());
}

int Camera::PixelWidth() const { return GetScreen().Width(); }

int Camera::PixelHeight() const { return GetScreen().Height(); }

Screen& Camera::GetScreen() const {
  if (!screen_) {
    screen_ = &GetEngine().Get<Screen>();
  }
  return *screen_;
}

glm::vec3 Camera::Forward() const { return transform().Forward(); }

float Camera::TanHalfFov() const { return std::tan(glm::radians(fieldOfView) * 0.5f); }

glm::vec3 Camera::ToView(glm::vec3 world) const {
  const Transform& t = transform();
  // Only position and rotation are undone, so the object's scale does not change depths.
  return glm::inverse(t.Rotation()) * (world - t.Position());
}

glm::vec3 Camera::FromView(glm::vec3 view) const {
  const Transform& t = transform();
  return t.Position() + t.Rotation() * view;
}

glm::vec3 Camera::WorldToViewportPoint(glm::vec3 world) const {
  const glm::vec3 view = ToView(world);
  const float depth = ProjectionDepth(view.z);
  const float tanHalf = TanHalfFov();
  // With a 90 degree field of view (tanHalf 1) and aspect 2, view point (2, 1, 2) gives x = 2 / 4
  // = 0.5 and y = 1 / 2 = 0.5, so the viewport point is (0.75, 0.75, 2). The z returned is the
  // unclamped depth, which keeps its sign for points behind.
  const float x = view.x / (depth * tanHalf * Aspect());
  const float y = view.y / (depth * tanHalf);
  return {x * 0.5f + 0.5f, y * 0.5f + 0.5f, view.z};
}

glm::vec3 Camera::WorldToScreenPoint(glm::vec3 world) const {
  const glm::vec3 viewport = WorldToViewportPoint(world);
  return {viewport.x * static_cast<float>(PixelWidth()),
          viewport.y * static_cast<float>(PixelHeight()), viewport.z};
}

glm::vec3 Camera::ViewportToWorldPoint(glm::vec3 viewport) const {
  const float tanHalf = TanHalfFov();
  const float depth = viewport.z;
  const glm::vec3 view{(viewport.x * 2.0f - 1.0f) * tanHalf * Aspect() * depth,
                       (viewport.y * 2.0f - 1.0f) * tanHalf * depth, depth};
  return FromView(view);
}

glm::vec3 Camera::ScreenToWorldPoint(glm::vec3 screen) const {
  return ViewportToWorldPoint({screen.x / static_cast<float>(PixelWidth()),
                               screen.y / static_cast<float>(PixelHeight()), screen.z});
}

Ray Camera::ScreenPointToRay(glm::vec3 screen) const {
  const float tanHalf = TanHalfFov();
  // The point at depth 1 under the screen point, in the camera's own space.
  const glm::vec3 atDepthOne{
      (screen.x / static_cast<float>(PixelWidth()) * 2.0f - 1.0f) * tanHalf * Aspect(),
      (screen.y / static_cast<float>(PixelHeight()) * 2.0f - 1.0f) * tanHalf, 1.0f};
  const Transform& t = transform();
  // Scaling the depth 1 point by nearClipPlane puts the origin on the near plane itself, not at
  // that distance along the ray. The direction is rotated but not translated.
  return {FromView(atDepthOne * nearClipPlane), t.Rotation() * glm::normalize(atDepthOne)};
}

void Camera::OnEnable() { GetEngine().Get<Cameras>().Register(*this); }

void Camera::OnDisable() {
  // Find can come back null, and then there is no list to leave.
  if (Cameras* cameras = GetEngine().Find<Cameras>()) {
    cameras->Unregister(*this);
  }
}

}  // namespace platform
