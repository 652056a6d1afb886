/*
 * Turns the panel's enabling and disabling into AdPlacements calls, keeping no state itself.
 */
#include "frontend/leftPanelShow.h"

#include "platform/engine/GameObject.h"
#include "services/AdPlacements.h"

void leftPanelShow::OnEnable() {
  AdPlacements::ShowPanelBanners(gameObject().CompareTag(kLoadingTag));
}

void leftPanelShow::OnDisable() { AdPlacements::HideBanners(); }
