#pragma once

#include <memory>

#include "platform/engine/Fwd.h"
#include "scenes/GameContent.h"

// A scene of the kit alone, with no game registered: the player at the origin facing +z on
// open ground; a lane of scenery (kFieldColliders colliders in all: walls, pillars, crates); a
// wall across the lane at z 20 from x -4 to 4 ("Range/Wall"); six enemies of the content's
// kinds ("Enemies/Enemy<i>") spread from 30 to 90 units out with cover points in one area; a
// row of explosive barrels close enough to set each other off ("Range/Barrel<i>") and a mine.
//   "Range/Enemy0" stands behind the wall, unseen from the start.
struct FiringRange {
  static constexpr int kFieldColliders = 200;
  static constexpr int kEnemies = 6;
  static constexpr int kBarrels = 4;
};

void BuildFiringRange(platform::Engine& engine, const GameContent& content);
void RegisterFiringRange(platform::SceneManager& scenes,
                         std::shared_ptr<const GameContent> content);
