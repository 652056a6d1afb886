#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace platform {
class BoxCollider;
class Collider;
}  // namespace platform

// Enables a climb trigger once anything enters this object's own trigger.
class EdgeClimbTriggerActivate : public platform::Component {
 public:
  platform::Ref<platform::BoxCollider> triggerToActivate;

  void OnTriggerEnter(platform::Collider& other) override;
};
