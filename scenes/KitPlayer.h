#pragma once

#include "kit/basic/Fwd.h"
#include "platform/engine/Fwd.h"
#include "scenes/GameContent.h"

// Where the player's controls come from: the game's touch-controls mapping, or a plain kit
// input that tests and the console set by hand.
enum class PlayerInput { TouchControls, Plain };

// The player with our kit: "Player" on the player layer, its input first, then the kit player,
// body capsule, mover, look, effects and weapon set; "Player/MainCamera" at eye height with the
// camera rig; and "Pool" beside it. Values come from content.
kit::basic::BasicPlayer& BuildKitPlayer(platform::Engine& engine, const GameContent& content,
                                        PlayerInput input);
