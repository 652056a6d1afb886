/*
 * Each enabling starts a delay that deactivates the object without destroying it.
 */
#include "mission/DestroyAfterTime.h"

#include "platform/engine/GameObject.h"

void DestroyAfterTime::OnEnable() {
  DelayTimeCallBack(kSeconds, [this] { Hide(); });
}

void DestroyAfterTime::Hide() { gameObject().SetActive(false); }
