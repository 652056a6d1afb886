/*
 * Looks up the panel's canvas group on each call and sets only its interactable flag.
 */
#include "economy/PanelInput.h"

#include "platform/engine/GameObject.h"
#include "platform/ui/CanvasGroup.h"

void SetPanelInteractable(platform::GameObject& panel, bool interactable) {
  if (auto* group = panel.GetComponent<platform::CanvasGroup>()) {
    group->interactable = interactable;
  }
}
