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
// kTimeScale, switches from the weapon camera to its own and flies its bullet at hitTransfrom
// (speed is per second of game time, so it crawls). The first enemy (layer 13) it touches dies
// as a ragdoll; 0.1 s of game time later time runs at 1 again, and 2 s after that the weapon
// camera is back and the bullet's object is gone. After kLifetime seconds of game time it ends
// the same way without a kill.
class Bullet : public platform::Component {
 public:
  static constexpr float kTimeScale = 0.001f;
  static constexpr float kLifetime = 5.0f;
  static constexpr float kSlowAfterKill = 0.1f;
  static constexpr float kCameraBackAfter = 2.0f;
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

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnCollisionEnter(const platform::Collision& collision) override;
  void OnCollisionStay(const platform::Collision& collision) override;

 private:
  void Touch(const platform::Collision& collision);
  void FaceTarget();
  void SetWeaponCamera(bool enabled);
  platform::Routine WaitSequence();
};
