/*
 * Decides whether a widget may be operated by walking from its object to the root; one enabled,
 * non-interactable CanvasGroup on the way refuses it.
 */
#include "platform/ui/Selectable.h"

#include "platform/engine/GameObject.h"
#include "platform/ui/CanvasGroup.h"

namespace platform {

bool Selectable::IsInteractable() const {
  if (!interactable) {
    return false;
  }
  for (const GameObject* o = &gameObject(); o; o = o->Parent()) {
    for (const CanvasGroup* group : o->GetComponents<CanvasGroup>()) {
      if (group->enabled() && !group->interactable) {
        return false;
      }
    }
  }
  return true;
}

}  // namespace platform
