#pragma once

#include "platform/physics/Physics.h"

// The physics layers the game's code gives meaning to.
inline constexpr int kLayerScenery = 0;
inline constexpr int kLayerBreakable = 1;
// Never blocks the auto-shoot line of sight; the engine's default ray layers leave it out.
inline constexpr int kLayerNeverBlocks = platform::kIgnoreRaycastLayer;
inline constexpr int kLayerPlayer = 11;
inline constexpr int kLayerEnemy = 13;
inline constexpr int kLayerPlayerAlt = 20;
inline constexpr int kLayerAutoShootTarget = 25;
