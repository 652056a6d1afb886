/*
 * Counts damage down to a single delayed blast, with primed_ guarding the fuse and detonated_ the
 * blast.
 */
#include "kit/basic/BasicExplosiveObject.h"

#include "kit/basic/PropBlast.h"

namespace kit::basic {

void BasicExplosiveObject::ApplyDamage(float amount) {
  // The negated comparison also turns away NaN.
  if (primed_ || !(amount >= 0.0f)) {
    return;
  }
  hitPoints -= amount;
  if (hitPoints > 0.0f) {
    return;
  }
  primed_ = true;
  DelayTimeCallBack(fuseTime, [this] { Detonate(); });
}

void BasicExplosiveObject::Detonate() {
  if (detonated_) {
    return;
  }
  detonated_ = true;
  DetonateProp(*this, blastRadius, blastDamage, blastForce);
}

}  // namespace kit::basic
