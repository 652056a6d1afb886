#pragma once

#include <array>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <string_view>

#include "platform/base/AssetReader.h"
#include "scenes/MissionContent.h"

class GameManager;
namespace platform {
class Engine;
}

// What the ground of each environment sounds like underfoot:
//   {"kinds": {"gravel": "footstep_gravel", ...},
//    "environments": [{"environment": 0, "name": "Night Town", "ground": "gravel"}, ...]}
// Rules: each kind a name, its clip one of audio/clips.json; environments 0 to 6, each once,
// each ground one of the kinds ("name" is for the reader).
struct GroundSounds {
  static constexpr const char* kFile = "audio/grounds.json";
  static constexpr const char* kClipsFile = "audio/clips.json";

  // The footstep clip of each environment, by index.
  std::array<std::string, MissionContent::kEnvironmentCount> footstepClips;

  // Reads kFile, checking the clips against kClipsFile.
  [[nodiscard]] static platform::AssetResult<GroundSounds> Load(
      const std::filesystem::path& assetsFolder);
  [[nodiscard]] static platform::AssetResult<GroundSounds> Parse(
      std::string_view text, std::string_view file,
      const std::set<std::string, std::less<>>& clips);
};

// Gives each environment's "Ground" object its footstep sound (kit::basic::BasicGround), so
// the player's and the enemies' steps sound as the level's ground.
void BuildGroundSounds(platform::Engine& engine, const GroundSounds& grounds, GameManager& manager);
