#pragma once

#include "core/Layers.h"
#include "kit/Fwd.h"
#include "platform/engine/Component.h"
#include "platform/engine/Fwd.h"
#include "platform/engine/Object.h"
#include "platform/physics/Physics.h"
#include "platform/render/Fwd.h"

// The auto-shoot option. Each frame it looks for an enemy in the line of fire: a sphere cast of
// AssistedTargetingRadius from the camera along its forward against enemyMask, then a clear
// line from the camera to what it found (every layer but IgnoreMask and enemyMask blocks).
// While the option is on and that enemy lives, it sets the kit's auto-shoot signal
// (KitWorld::SetAutoShootSignal) to 1 at most every kMinimumInterval seconds of game time and
// to 0 in every other frame; the kit's weapon fires in the frames that read 1. With the option
// off it never sets the signal.
// AutoshooterJS keeps the design's own name: see docs/glossary.md.
class AutoshooterJS : public platform::Component {
 public:
  static constexpr float kMinimumInterval = 0.06f;

  platform::Ref<kit::Player> Player;
  platform::LayerMask enemyMask = platform::LayerBit(kLayerAutoShootTarget);
  platform::LayerMask IgnoreMask = platform::LayerBit(kLayerNeverBlocks);
  float AssistedTargetingRadius = 0.2f;
  platform::Ref<platform::Camera> m_PlayerCamera;
  float currentTime = 0.0f;  // game time of the last signal of 1
  platform::Ref<platform::Transform> m_CurrentTrackedEnemy;

  void Awake() override;
  void Update() override;

 private:
  void FindEnemy();
  [[nodiscard]] bool TrackedEnemyLives() const;
};
