#pragma once

#include <memory>
#include <optional>

#include "platform/base/AssetReader.h"
#include "platform/engine/Fwd.h"
#include "scenes/GameContent.h"

namespace app {

// Reads and checks every shipped asset of the engine's assets folder, once, before the first
// frame: the sprite catalogue and the clip table into the engine's systems, then the weapon
// catalogue, whose icons must be known sprites, the product settings (which give the
// application its identifier), the shipped promotion texts with their pictures, then the content
// the scenes are built from (into content). The first broken rule, or nothing.
[[nodiscard]] std::optional<platform::AssetError> LoadAssets(
    platform::Engine& engine, std::shared_ptr<const GameContent>& content);

}  // namespace app
