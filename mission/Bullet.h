#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"

namespace platform {
class AudioSource;
class GameObject;
class Transform;
struct AudioClip;
struct Collision;
}  // namespace platform

// A slow-motion bullet camera, placed in a scene for a kill. At start it slows game time to
// kTimeScale, switches from the weapon camera to its own and flies its bullet at hitTransfrom.
// The flight is paced in real time: at least speed per second of game time, and fast enough to
// reach the target in kFlightSeconds of real time whatever the distance, so the slowed world
// never holds the player for long. The first living enemy (layer 13) it touches dies as a ragdoll
// (the bullet sweeps its path each frame, as fixed steps barely run at that time scale), and so
// does the enemy its target is set on when the bullet arrives there;
// kSlowAfterKill real seconds later time runs at 1 again, and kCameraBackAfter real seconds
// after that the weapon camera is back and the bullet's object is gone. After kLifetime real
// seconds it ends the same way without a kill. The ending runs once.
class Bullet : public platform::Component {
 public:
  static constexpr float kTimeScale = 0.001f;
  static constexpr float kFlightSeconds = 1.2f;
  static constexpr float kLifetime = 1.6f;
  static constexpr float kSlowAfterKill = 0.3f;
  static constexpr float kCameraBackAfter = 1.0f;
  // The push of the killed enemy's body.
  static constexpr float kRagdollForce = 30.0f;

  float speed = 1000.0f;
  platform::Ref<platform::GameObject> bulletBody;
  platform::Ref<platform::GameObject> bulletCam;
  platform::Ref<platform::Transform> hitTransfrom;
  const platform::AudioClip* hit = nullptr;  // owned by the Audio system
  const platform::AudioClip* fire = nullptr;
  platform::Ref<platform::AudioSource> _audioSource;
  bool once = true;

  void _Destroy();

  // Whether the ending (time back, then the weapon camera back) has begun.
  [[nodiscard]] bool IsEnding() const { return ending_; }

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnCollisionEnter(const platform::Collision& collision) override;
  void OnCollisionStay(const platform::Collision& collision) override;

 private:
  // A touch of a living enemy kills it; onTarget: touched is what hitTransfrom is set on, an
  // enemy (or a part of one) whatever its layer.
  void Touch(platform::GameObject* touched, bool onTarget = false);
  // On the enemy layer and not fallen already.
  static bool IsLivingEnemy(const platform::GameObject* object);
  void FaceTarget();
  void SetWeaponCamera(bool enabled);
  platform::Routine WaitSequence();

  float flightSpeed_ = 0.0f;  // units per second of real time
  bool ending_ = false;
};
