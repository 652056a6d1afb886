/*
 * Awake makes sure a Rigidbody exists and holds it kinematic; ApplyDamage looks the body up again
 * and frees it, whatever the damage amount, even zero.
 */
#include "kit/basic/BasicFallingObject.h"

#include "core/LogDropped.h"
#include "platform/engine/GameObject.h"
#include "platform/physics/Rigidbody.h"

namespace kit::basic {

void BasicFallingObject::Awake() {
  auto* body = gameObject().GetComponent<platform::Rigidbody>();
  if (!body) {
    body = &gameObject().AddComponent<platform::Rigidbody>();
  }
  body->isKinematic = true;
}

void BasicFallingObject::ApplyDamage(float /*amount*/) {
  if (fallen_) {
    return;
  }
  auto* body = gameObject().GetComponent<platform::Rigidbody>();
  if (!body) {
    LogDropped(*this, "ApplyDamage", "no Rigidbody");
    return;
  }
  // Set only once a body was found, so a dropped hit leaves a later one able to start the fall.
  fallen_ = true;
  body->isKinematic = false;
  body->useGravity = true;
}

}  // namespace kit::basic
