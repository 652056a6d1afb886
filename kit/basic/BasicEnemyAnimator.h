#pragma once

#include <string_view>

#include <glm/vec3.hpp>

#include "kit/basic/BasicEnemyAI.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace platform {
class Model;
}  // namespace platform

namespace kit::basic {

// What an enemy's brain and body are doing, as its figure's clip is chosen from it.
struct EnemyDoing {
  EnemyState state = EnemyState::Idle;
  bool moving = false;
  bool hiding = false;   // at its cover point
  bool sees = false;     // the last look saw the target
  bool firing = false;   // a shot went off within the fire clip's length
  glm::vec3 fall{0.0f};  // the killing push in the figure's own axes (+z its front), or zero
};

// The clip a figure plays for what it does: idle standing; walk on patrol; run to cover or
// anywhere while alerted; crouch hiding in cover, aim_crouched there while it sees the
// target; aim while alerted or attacking, fire just after a shot; hit while staggered; and
// on death the fall the push gives: death_forward when pushed from behind, death_backward
// from the front (or with no push), death_side from either side.
[[nodiscard]] std::string_view EnemyClip(const EnemyDoing& doing);

// On an enemy's root beside BasicEnemyAI: each frame plays on model the clip EnemyClip
// chooses, blended over kBlendTime, and the fire clip at each new shot. The walk and run
// clips play faster or slower with the kind's move speed. At each fixed step of a live enemy
// its body capsule reaches from the feet to the figure's chest point, so a crouched figure's
// capsule stays inside its hit zones as a standing one's does.
class BasicEnemyAnimator : public platform::Component {
 public:
  static constexpr float kBlendTime = 0.15f;
  static constexpr float kFireBlendTime = 0.05f;
  // The speed the walk and run clips are made for (m/s).
  static constexpr float kWalkClipSpeed = 1.2f;
  static constexpr float kRunClipSpeed = 2.4f;

  platform::Ref<platform::Model> model;
  // Kept at the figure's muzzle (its Muzzle node) each frame, when set: the enemy's flash,
  // whose place is also where its tracers start.
  platform::Ref<platform::GameObject> muzzleFlash;
  // Held: the figure keeps what it was told to play (the console's `enemy pose`), whatever
  // the brain does.
  bool held = false;

  [[nodiscard]] EnemyDoing Doing() const;

  // Fits the capsule to the pose now (FixedUpdate does each step).
  void FitCapsule();

  void Start() override;
  void FixedUpdate() override;
  void Update() override;
  void LateUpdate() override;

 private:
  int shotsSeen_ = 0;
  int chestNode_ = -1;
  int muzzleNode_ = -1;
  const void* chestOf_ = nullptr;  // the model chestNode_ was found in
  bool firing_ = false;
};

}  // namespace kit::basic
