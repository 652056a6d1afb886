#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/AssetReader.h"

// The mission's enemy templates: which kit enemy kind each is, and how its gun fires.
//   {"templates": [{"kind": "Rebel", "fireRate": 0.12, "burstShots": 2, "randomShots": 3,
//                   "inaccuracy": 0.55, "damage": 3, "force": 20}, ...]}
// Rules: at least three templates, each naming a distinct kind; fireRate above 0; shots,
// inaccuracy, damage and force not negative.
struct EnemyTemplates {
  struct Template {
    std::string kind;
    float fireRate = 0.097f;
    int burstShots = 0;
    int randomShots = 0;
    float inaccuracy = 0.5f;
    float damage = 10.0f;
    float force = 20.0f;
  };
  static constexpr const char* kFile = "levels/enemy_fire.json";
  static constexpr std::size_t kMinTemplates = 3;

  std::vector<Template> templates;

  [[nodiscard]] static platform::AssetResult<EnemyTemplates> Load(
      const std::filesystem::path& file);
  [[nodiscard]] static platform::AssetResult<EnemyTemplates> Parse(std::string_view text,
                                                                   std::string_view file);
};
