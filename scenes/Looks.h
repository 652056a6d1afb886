#pragma once

#include <memory>

#include "kit/basic/Fwd.h"
#include "platform/base/Color.h"
#include "platform/engine/Fwd.h"
#include "platform/render/Fwd.h"
#include "scenes/MissionContent.h"

// What the window draws of the scenes: visible shapes, attached beside the colliders the
// builders make. The headless backend ignores them.

// A block of scenery as its kind looks: boxes for buildings, walls, crates and rocks,
// cylinders for trees, barrels and mines.
void DressScenery(platform::GameObject& object, MissionContent::ObjectKind kind, glm::vec3 size,
                  platform::Color colour);
struct GameContent;

// The model of an enemy kind's figure ("figure_" and the kind's name in lower case), or null.
[[nodiscard]] std::shared_ptr<const platform::ModelAsset> FigureOf(
    const GameContent& content, const kit::basic::EnemyKind& kind);

// An enemy's visible body under its root object ("Figure"): its kind's figure, animated from
// what its brain does (BasicEnemyAnimator), its hit zones following the figure's joints; the
// muzzle flash, when it has one, at the figure's muzzle. Without a figure, a capsule and a
// head coloured by its kind.
void DressEnemy(platform::Engine& engine, platform::GameObject& enemy,
                const kit::basic::EnemyKind& kind,
                std::shared_ptr<const platform::ModelAsset> figure = nullptr);
// The weapon in the player's hands, under the camera: the equipped weapon's first-person model
// (BasicWeaponView), drawn in hand over the world.
void DressPlayerWeapon(platform::Engine& engine, platform::GameObject& camera,
                       const GameContent& content, kit::basic::BasicWeaponSet* weapons);
