#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/AssetReader.h"

namespace kit::basic {

// One kind of enemy, as the kit's enemy data gives it. Distances are in metres, times in
// seconds of game time, angles in degrees.
struct EnemyKind {
  std::string name;  // also the text of the enemy's name label ("Rebel")
  float hitPoints = 100.0f;
  float moveSpeed = 3.0f;

  // Senses.
  float sightRange = 60.0f;
  float viewAngle = 120.0f;  // the whole width of the view cone
  float hearingRadius = 40.0f;
  float reactionTime = 0.6f;  // from catching sight of the target to the first shot
  float eyeHeight = 1.65f;
  float targetEyeHeight = 1.4f;

  // The kit's own shot, fired when the game provides no enemy fire.
  float shotDamage = 6.0f;
  float shotInterval = 0.8f;
  float shotSpread = 0.5f;  // half-width of the aim spread per axis, in metres at the target

  // Cover.
  float hideTime = 2.0f;          // in cover between two peeks
  float peekTime = 2.5f;          // out of cover, shooting
  float coverChangeDelay = 1.5f;  // least time between two changes of cover

  float patrolWait = 2.0f;  // standing at each patrol point
  float alertTime = 8.0f;   // an alerted enemy that finds nothing gives up after this
  float hitReactionTime = 0.4f;

  // Death: the push of the killing hit on the body (an impulse, in newton seconds), the body's
  // mass, and how long the body lies before it leaves the registry.
  float bodyForce = 180.0f;
  float bodyMass = 70.0f;
  float deathRemovalDelay = 3.0f;

  // Damage multipliers of the hit zones.
  float headMultiplier = 4.0f;
  float chestMultiplier = 1.0f;
  float limbMultiplier = 0.6f;
};

// The kinds of enemy the kit knows, from assets/kit/enemies.json:
//   {"enemies": [{"name": "Rebel", "hitPoints": 100, ..., "senses": {...}, "shot": {...},
//                 "cover": {...}, "death": {...}, "zones": {...}}, ...]}
// Every field is required and an unknown one is an error, so that a misspelt field cannot
// silently keep a default. Names are unique and not empty; every value lies in its range
// (EnemyData.cpp has the table).
struct EnemyData {
  static constexpr const char* kFile = "kit/enemies.json";

  std::vector<EnemyKind> kinds;

  // The kind of that name, or nullptr.
  [[nodiscard]] const EnemyKind* Find(std::string_view name) const;

  // Reads and checks the asset at file.
  [[nodiscard]] static platform::AssetResult<EnemyData> Load(const std::filesystem::path& file);
  // Parses and checks JSON text; file names it in errors.
  [[nodiscard]] static platform::AssetResult<EnemyData> Parse(std::string_view text,
                                                              std::string_view file);
};

}  // namespace kit::basic
