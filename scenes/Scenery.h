#pragma once

#include "platform/engine/Fwd.h"
#include "scenes/MissionContent.h"

// The scenery of a place as the game builds it: every solid a player or a ray can meet with
// a collider of its shape, its look beside it. Tests build the same to check what the game's
// physics sees.

// One object under parent, named after its kind and index, on the scenery layer: one box of
// its size, or the parts of its prefab as children, each solid one with its collider. The
// kind's own components (an explosive barrel's, a mine's) are left to the caller.
platform::GameObject& BuildScenery(platform::Engine& engine, platform::GameObject& parent,
                                   const MissionContent& content,
                                   const MissionContent::SceneryObject& object, int index);
// The place's ground: a collider the size of its play area, its top at the ground centre's
// height, and what is drawn of it, the terrain when it has one, else a box of the ground's
// colour.
void BuildGround(platform::Engine& engine, platform::GameObject& parent,
                 const MissionContent::Environment& env);
// The colour of a terrain point at (x, z) with height and slope (rise over run): the
// ground's colour with patches of the terrain's, its steep colour on slopes, its high colour
// above its line and its water colour below 0.
[[nodiscard]] platform::Color TerrainColour(const MissionContent::TerrainData& terrain,
                                            platform::Color ground, float x, float z, float height,
                                            float slope);
