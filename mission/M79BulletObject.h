#pragma once

#include <optional>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/physics/Physics.h"

namespace platform {
class Collider;
class Rigidbody;
}  // namespace platform

namespace kit {
class ExplosiveObject;
class Player;
}  // namespace kit

// The grenade-launcher round. The kit's weapon takes it from the kit pool and sets its body
// moving; this component looks 4 x hitCheckDist ahead along its forward every frame and, at
// the first contact, deals its direct damage to what it struck (by the struck object's layer),
// sets off its own explosive (the kit's blast), and waitDuration seconds later goes back to
// pool slot objectPoolIndex. It explodes once per flight: later contacts are ignored until the
// pool hands it out again. The player's own body capsule and other rounds never stop it.
class M79BulletObject : public platform::Component {
 public:
  // Where the direct hit on an enemy leaves the round: this far from the struck object's origin
  // towards the hit point.
  static constexpr float kEnemyHitInset = 0.15f;
  // Slower than this the round no longer turns along its flight.
  static constexpr float kTurnSpeed = 0.01f;

  platform::Ref<platform::Rigidbody> myRigidbody;
  bool hit = false;
  float damage = 50.0f;
  std::optional<platform::RaycastHit> arrowRayHit;
  float hitCheckDist = 0.4f;
  platform::LayerMask rayMask = platform::kDefaultRaycastLayers;
  float waitDuration = 5.0f;
  int objectPoolIndex = 18;
  platform::Ref<kit::ExplosiveObject> ExplosiveObjectComponent;
  platform::Ref<kit::Player> FPSPlayerComponent;
  platform::Ref<platform::Collider> hitCol;
  float hitTime = 0.0f;

  // The contact of arrowRayHit: damage, detonation, the wait begins.
  void HitTarget();

  void Start() override;
  void OnEnable() override;
  void Update() override;

 private:
  void ParkUnderPool();
  // Places the round kEnemyHitInset from struck's origin, towards point.
  void SettleInto(platform::GameObject& struck, glm::vec3 point);
  void UpdateHitTime();
};
