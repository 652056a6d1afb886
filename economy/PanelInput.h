#pragma once

namespace platform {
class GameObject;
}

// A panel takes input exactly while its controller is enabled: the menu disables the
// controller of a panel that a shop covers. Only a panel with a canvas group is affected.
void SetPanelInteractable(platform::GameObject& panel, bool interactable);
