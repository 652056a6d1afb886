/*
 * Hands damage on to the player, looked up only while unset; if none is found, the hit is dropped.
 */
#include "kit/basic/BasicLeanCollider.h"

#include "kit/Player.h"
#include "platform/engine/GameObject.h"

namespace kit::basic {

void BasicLeanCollider::ApplyDamage(float amount) {
  if (!player) {
    player = gameObject().GetComponentInParent<kit::Player>();
  }
  if (player) {
    player->ApplyDamage(amount, nullptr, false);
  }
}

}  // namespace kit::basic
