#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace kit {

// On the main camera: names the player object the camera follows.
class CameraRig : public platform::Component {
 public:
  platform::Ref<platform::GameObject> playerObject;
};

}  // namespace kit
