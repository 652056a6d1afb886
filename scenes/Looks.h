#pragma once

#include "kit/basic/Fwd.h"
#include "platform/base/Color.h"
#include "platform/engine/Fwd.h"
#include "scenes/MissionContent.h"

// What the window draws of the scenes: visible shapes, attached beside the colliders the
// builders make. The headless backend ignores them.

// A block of scenery as its kind looks: boxes for buildings, walls, crates and rocks,
// cylinders for trees, barrels and mines.
void DressScenery(platform::GameObject& object, MissionContent::ObjectKind kind, glm::vec3 size,
                  platform::Color colour);
// An enemy's body and head, coloured by its kind, under its root object.
void DressEnemy(platform::Engine& engine, platform::GameObject& enemy,
                const kit::basic::EnemyKind& kind);
// The weapon in the player's hands, under the camera.
void DressPlayerWeapon(platform::Engine& engine, platform::GameObject& camera);
