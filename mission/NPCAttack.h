#pragma once

#include <vector>

#include <glm/vec3.hpp>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/physics/Physics.h"

namespace platform {
class AudioSource;
struct AudioClip;
class GameObject;
class Transform;
}  // namespace platform

namespace kit {
class EnemyAI;
class Effects;
class Mover;
}  // namespace kit

// An enemy's gun. The kit's enemy AI asks it to fire; it then fires a burst on its own, one
// hitscan shot at a time, aimed with a spread around where the AI last saw its target, and
// damages whatever each shot meets first: the nearest collider that is not its own. Hits on
// the player are announced as "OnDamageEffect" (this enemy's transform, true) for the damage
// indicator.
// NPCAttack keeps the design's own name: see docs/glossary.md.
class NPCAttack : public platform::Component {
 public:
  platform::Ref<kit::EnemyAI> AIComponent;
  platform::Ref<kit::Effects> WeaponEffectsComponent;
  platform::Ref<kit::Mover> FPSWalker;
  platform::Ref<platform::GameObject> playerObj;
  platform::Ref<platform::Transform> myTransform;
  glm::vec3 targetPos{0.0f};
  float inaccuracy = 0.5f;
  float fireRate = 0.097f;
  int burstShots = 0;
  int randomShots = 0;
  float force = 20.0f;
  float damage = 10.0f;
  bool isMeleeAttack = false;
  float damageAmt = 0.0f;
  bool doneShooting = true;
  int shotsFired = 0;
  bool randBurstState = false;
  int randShotsAmt = 0;
  bool shooting = false;
  bool reloading = false;
  bool mFlashState = false;
  glm::vec3 rayOrigin{0.0f};
  glm::vec3 targetDir{0.0f};
  std::vector<platform::RaycastHit> hits;
  bool hitObject = false;
  // The flash model, shown by activating it; optional.
  platform::Ref<platform::GameObject> muzzleFlash;
  platform::Ref<platform::Transform> muzzleFlashTransform;
  const platform::AudioClip* firesnd = nullptr;
  float fireFxRandPitch = 0.86f;
  platform::Ref<platform::AudioSource> aSource;
  float shootStartTime = 0.0f;

  void OnEnable() override;
  void Update() override;
  void LateUpdate() override;

  // A shot request: fires now unless reloading or still within fireRate of the last shot.
  void Fire();
  // Fires one shot now.
  void FireOneShot();
  void UpdateAddDamage(float adddamage) { damage += adddamage; }

 private:
  [[nodiscard]] bool TargetIsValid() const;
  [[nodiscard]] bool IsOwn(const platform::Transform& transform) const;
  void Damage(platform::Collider& collider, platform::RaycastHit& hit);
  [[nodiscard]] float Now() const;
};
