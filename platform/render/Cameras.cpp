/*
 * Keeps the list of enabled cameras and picks the main and the displayed one from it. List order
 * settles ties, and the lookups check each reference and its enabled state again before using it.
 */
#include "platform/render/Cameras.h"

#include <algorithm>

#include "platform/engine/GameObject.h"
#include "platform/render/Camera.h"

namespace platform {

// A camera already listed keeps its place.
void Cameras::Register(Camera& camera) {
  for (const Ref<Camera>& c : cameras_) {
    if (c.Get() == &camera) {
      return;
    }
  }
  cameras_.emplace_back(camera);
}

void Cameras::Unregister(const Camera& camera) {
  // Entries whose camera is gone are swept out too.
  std::erase_if(cameras_, [&camera](const Ref<Camera>& c) { return !c || c.Get() == &camera; });
}

std::vector<Camera*> Cameras::All() const {
  std::vector<Camera*> all;
  for (const Ref<Camera>& c : cameras_) {
    if (Camera* camera = c.Get(); camera && camera->isActiveAndEnabled()) {
      all.push_back(camera);
    }
  }
  return all;
}

Camera* Cameras::Main() const {
  for (const Ref<Camera>& c : cameras_) {
    Camera* camera = c.Get();
    if (camera && camera->isActiveAndEnabled() &&
        camera->gameObject().CompareTag(Camera::kMainCameraTag)) {
      return camera;
    }
  }
  return nullptr;
}

Camera* Cameras::Viewing() const {
  Camera* viewing = Main();
  for (const Ref<Camera>& c : cameras_) {
    Camera* camera = c.Get();
    // The strict comparison lets the first of equal depths win. Without a main camera, a depth
    // must exceed 0 to be picked.
    if (camera && camera->isActiveAndEnabled() &&
        (viewing ? camera->depth > viewing->depth : camera->depth > 0.0f)) {
      viewing = camera;
    }
  }
  return viewing;
}

}  // namespace platform
