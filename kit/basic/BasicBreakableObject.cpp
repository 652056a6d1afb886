/*
 * Takes damage off a prop's hit points and, when they first reach zero or less, swaps its intact
 * form for the broken one.
 */
#include "kit/basic/BasicBreakableObject.h"

#include "platform/audio/AudioSource.h"
#include "platform/engine/GameObject.h"
#include "platform/physics/Collider.h"

namespace kit::basic {

void BasicBreakableObject::ApplyDamage(float amount) {
  // The negated comparison refuses NaN as well as negative amounts; a NaN would stay in hitPoints
  // for good.
  if (broken_ || !(amount >= 0.0f)) {
    return;
  }
  hitPoints -= amount;
  if (hitPoints <= 0.0f) {
    Break();
  }
}

void BasicBreakableObject::Break() {
  broken_ = true;
  for (platform::Collider* c : gameObject().GetComponentsInChildren<platform::Collider>()) {
    c->SetEnabled(false);
  }
  if (visual) {
    visual->SetActive(false);
  }
  if (brokenVisual) {
    brokenVisual->SetActive(true);
  }
  if (auto* source = gameObject().GetComponent<platform::AudioSource>(); source && breakSound) {
    source->PlayOneShot(breakSound);
  }
}

}  // namespace kit::basic
