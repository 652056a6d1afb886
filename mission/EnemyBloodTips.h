#pragma once

#include "kit/Fwd.h"
#include "platform/engine/Component.h"
#include "platform/engine/Fwd.h"
#include "platform/engine/Object.h"
#include "platform/ui/Fwd.h"

// The health bar above an enemy, turned towards the player and kept upright. Its first child
// holds the bar: the fill image below it shows hit points over initial hit points, and the
// image's parent is hidden once the enemy has no hit points left.
// EnemyBloodTips keeps the design's own name: see docs/glossary.md.
class EnemyBloodTips : public platform::Component {
 public:
  platform::Ref<platform::Transform> _tartgetPlayer;
  platform::Ref<platform::Image> _bloodImg;
  platform::Ref<kit::EnemyHealth> _targetAIPlayer;

  void Awake() override;
  void Update() override;
  void LateUpdate() override;
};
