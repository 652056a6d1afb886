#pragma once

#include <glm/vec3.hpp>

#include "platform/audio/Fwd.h"
#include "platform/engine/Fwd.h"

namespace kit::basic {

class BasicEnemyArea;
struct EnemyKind;

// What an enemy is built with besides its kind.
struct EnemyBuild {
  glm::vec3 position{0.0f};
  float yawDegrees = 0.0f;  // 0 faces +z
  BasicEnemyArea* area = nullptr;
  const platform::AudioClip* headShotSound = nullptr;  // marks its head; none: no head shots
  const platform::AudioClip* shotSound = nullptr;
  // Its steps on ground without a sound of its own (BasicFootsteps); none: walks silently.
  const platform::AudioClip* footstepSound = nullptr;
  platform::GameObject* parent = nullptr;
};

// Builds an enemy of kind, as a scene or a spawner places one: a root object named after the
// kind, tagged "Enemy", on layer 13, with a kinematic Rigidbody, a CapsuleCollider, an
// AudioSource, BasicEnemyAI and BasicEnemyHealth (and BasicFootsteps with a footstep sound);
// and under it three hit zones, each with its own collider on layer 13: "Head" (a sphere
// around the eyes), "Chest" and "Legs" (boxes).
// The zones enclose the capsule, so shots from outside meet a zone before it. Heights follow
// the kind's eye height.
platform::GameObject& BuildBasicEnemy(platform::Engine& engine, const EnemyKind& kind,
                                      const EnemyBuild& build = {});

}  // namespace kit::basic
