#pragma once

#include <optional>

#include "platform/base/AssetReader.h"

namespace platform {
class Engine;
}

namespace app {

// Reads and checks every shipped asset of the engine's assets folder, once, before the first
// frame: the sprite catalogue and the clip table into the engine's systems, then the weapon
// catalogue, whose icons must be known sprites, the mission content, the product settings
// (which give the application its identifier) and the shipped promotion texts with their
// pictures. The first broken rule, or nothing.
[[nodiscard]] std::optional<platform::AssetError> LoadAssets(platform::Engine& engine);

}  // namespace app
