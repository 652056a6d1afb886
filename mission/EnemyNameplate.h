#pragma once

#include <string>

#include "kit/Fwd.h"
#include "platform/engine/Component.h"
#include "platform/engine/Fwd.h"
#include "platform/engine/Object.h"
#include "platform/ui/Fwd.h"

// An enemy's name label and health bar on the heads-up display, kept over its head while the
// player's camera sees the head (not behind scenery, not behind the camera, not too far), and
// hidden once the enemy is dead. On the enemy's root object; the plate itself lives on the HUD.
class EnemyNameplate : public platform::Component {
 public:
  static constexpr float kAboveHead = 0.5f;
  static constexpr float kMaxDistance = 160.0f;

  platform::Ref<platform::GameObject> plate;
  platform::Ref<platform::Text> label;
  platform::Ref<platform::Image> bar;
  platform::Ref<kit::EnemyHealth> health;
  float headHeight = 1.65f;

  // Makes the plate under hud (a screen-space canvas's panel) with the enemy's name.
  void Build(platform::GameObject& hud, const std::string& name);

  void LateUpdate() override;
  void OnDestroy() override;
};
