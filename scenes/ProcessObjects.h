#pragma once

#include "platform/engine/Fwd.h"

struct GameContent;

// The objects that live for the whole run, on "GameServices" (kept across scenes): the weapon
// catalogue, the sound-effects player, the two ad controllers, the promotion lists and the
// remote-configuration start-up, given the content read at start-up. Made once, by the first
// scene built; later calls do nothing.
void MakeProcessObjects(platform::Engine& engine, const GameContent& content);
