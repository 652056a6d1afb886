#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Fwd.h"
#include "platform/engine/Object.h"
#include "platform/physics/Fwd.h"

namespace kit {

// The player's movement: a capsule character controller.
class Mover : public platform::Component {
 public:
  bool crouched = false;
  bool prone = false;
  // Sprinting, and on a ladder or climbing a ledge; the player's run and climb events follow.
  bool running = false;
  bool climbing = false;
  // The object that leans with the player (the camera and weapons hang under it).
  platform::Ref<platform::Transform> leanObject;
  platform::Ref<platform::CapsuleCollider> bodyCapsule;
};

}  // namespace kit
