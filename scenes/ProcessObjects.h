#pragma once

namespace platform {
class Engine;
}

// The objects that live for the whole run, on "GameServices" (kept across scenes): the weapon
// catalogue, the sound-effects player, the two ad controllers, the promotion lists and the
// remote-configuration start-up. Made once, by the first scene built; later calls do nothing.
void MakeProcessObjects(platform::Engine& engine);
