/*
 * The first hit primes the mine, and a delayed callback then sets off its blast.
 */
#include "kit/basic/BasicMine.h"

#include "kit/basic/PropBlast.h"

namespace kit::basic {

void BasicMine::ApplyDamage(float /*amount*/) {
  // Later hits neither restart nor shorten the fuse.
  if (primed_) {
    return;
  }
  primed_ = true;
  DelayTimeCallBack(fuseTime, [this] { Detonate(); });
}

void BasicMine::Detonate() {
  if (detonated_) {
    return;
  }
  detonated_ = true;
  DetonateProp(*this, blastRadius, blastDamage, blastForce);
}

}  // namespace kit::basic
