#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/physics/Fwd.h"

// Enables a climb trigger once anything enters this object's own trigger.
class EdgeClimbTriggerActivate : public platform::Component {
 public:
  platform::Ref<platform::BoxCollider> triggerToActivate;

  void OnTriggerEnter(platform::Collider& other) override;
};
