#pragma once

#include <glm/vec3.hpp>

#include "platform/engine/Component.h"
#include "platform/engine/Fwd.h"
#include "platform/engine/Object.h"
#include "platform/physics/Physics.h"

namespace kit {

// An enemy's brain: what it targets, where it last saw it and how it looks. The game's enemy
// fire reads these when the AI asks it to shoot.
class EnemyAI : public platform::Component {
 public:
  // What the enemy is after: the player's transform (or its lean object), another target.
  platform::Ref<platform::Transform> target;
  platform::Ref<platform::Transform> playerTransform;
  // A non-player target (an ally of the player), valid while it exists and is enabled.
  platform::Ref<platform::Component> enemyTarget;
  glm::vec3 lastSeenTargetPosition{0.0f};
  // Heights above the feet of this enemy's eyes and of the target's eyes.
  float eyeHeight = 1.6f;
  float targetEyeHeight = 1.4f;
  // The layers the enemy's sight and shots see.
  platform::LayerMask searchMask = platform::kDefaultRaycastLayers;
  platform::Ref<platform::GameObject> playerObject;

  [[nodiscard]] bool HasEnabledEnemyTarget() const { return enemyTarget && enemyTarget->enabled(); }
};

}  // namespace kit
