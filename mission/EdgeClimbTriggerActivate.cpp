/*
 * Entering switches the linked box collider on; nothing here switches it off.
 */
#include "mission/EdgeClimbTriggerActivate.h"

#include "platform/physics/BoxCollider.h"

void EdgeClimbTriggerActivate::OnTriggerEnter(platform::Collider&) {
  if (triggerToActivate) {
    triggerToActivate->SetEnabled(true);
  }
}
