#pragma once

#include <memory>

#include "platform/engine/Fwd.h"
#include "scenes/GameContent.h"

// The mission scene, "Game": the seven environments, the player with our kit, the per-level
// starts, spawn groups and enemy areas, the enemy templates, the heads-up display and panels,
// and the mission controller wired to all of it. The controller picks the level from the save.
//
// Objects a script can address (paths from the scene root):
//   "GameManager", "Player", "Player/MainCamera", "Environments/Environment<i>" (i 0-6),
//   "Levels/PlayerStart<n>", "Levels/Spawner<n>", "Levels/Area<n>" (n each level from 1),
//   "Canvas/HUD/...".
void BuildMissionScene(platform::Engine& engine, const GameContent& content);

// Registers "Game" as BuildMissionScene over content, which the scene keeps alive.
void RegisterMissionScene(platform::SceneManager& scenes,
                          std::shared_ptr<const GameContent> content);
