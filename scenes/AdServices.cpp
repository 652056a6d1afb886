/*
 * Attaches both ad controllers to the given object, or neither when even one of the two already
 * has an instance.
 */
#include "scenes/AdServices.h"

#include "platform/engine/GameObject.h"
#include "services/FirstAdNetworkController.h"
#include "services/SecondAdNetworkManager.h"

void MakeAdServices(platform::GameObject& services) {
  if (FirstAdNetworkController::instance || SecondAdNetworkManager::instance) {
    return;
  }
  services.AddComponent<FirstAdNetworkController>();
  services.AddComponent<SecondAdNetworkManager>();
}
