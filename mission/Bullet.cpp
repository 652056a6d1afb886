/*
 * Flies a bullet to its target, ends the flight at one accepted touch, then brings time and the
 * weapon camera back. Update moves the bullet and, like the collision callbacks, hands contacts to
 * Touch, where the first accepted one clears once. Touch and the lifetime callback set in Start
 * both lead to WaitSequence, and ending_ lets a single run of it through. Start changes the
 * engine-wide time scale and WaitSequence resets it, so the object has to last until that routine
 * is done.
 */
#include "mission/Bullet.h"

#include <algorithm>
#include <optional>

#include <glm/glm.hpp>

#include "core/Layers.h"
#include "kit/EnemyHealth.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"

void Bullet::Awake() { _audioSource = gameObject().GetComponent<platform::AudioSource>(); }

void Bullet::SetWeaponCamera(bool enabled) {
  if (platform::GameObject* weaponCam = GetEngine().FindWithTag(platform::Camera::kWeaponCamTag)) {
    if (auto* camera = weaponCam->GetComponent<platform::Camera>()) {
      camera->SetEnabled(enabled);
    }
  }
}

void Bullet::FaceTarget() {
  if (const platform::Transform* target = hitTransfrom.Get()) {
    transform().LookAt(target->Position());
  }
}

void Bullet::Start() {
  SetWeaponCamera(false);
  if (platform::GameObject* camera = bulletCam.Get()) {
    camera->SetActive(true);
  }
  if (platform::AudioSource* source = _audioSource.Get(); source && fire) {
    source->PlayOneShot(fire);
  }
  // A flight paced at kFlightSeconds takes 1.2 real seconds, so at 1.6 this ends the scene when no
  // touch did so earlier.
  DelayTimeCallBack(
      kLifetime, [this] { _Destroy(); }, true);
  if (const platform::Transform* target = hitTransfrom.Get()) {
    // A target 60 units away gives 60 / 1.2 = 50 units per real second. Without a target this
    // stays 0 and speed alone drives the flight.
    flightSpeed_ = glm::length(target->Position() - transform().Position()) / kFlightSeconds;
  }
  FaceTarget();
  GetEngine().SetTimeScale(kTimeScale);
}

void Bullet::Update() {
  const platform::GameObject* body = bulletBody.Get();
  if (!body || !body->ActiveInHierarchy()) {
    // After the kill the camera stays and watches the target fall.
    if (!once) {
      FaceTarget();
    }
    return;
  }
  const platform::Time& time = GetEngine().GetTime();
  // The two products run on different clocks. For a real frame of 0.02 s at time scale 0.001,
  // speed gives 0.00002 x 1000 = 0.02 units while a flightSpeed_ of 50 gives 1 unit, and the
  // larger one is taken.
  const float step = std::max(time.deltaTime * speed, time.unscaledDeltaTime * flightSpeed_);
  const glm::vec3 from = transform().Position();
  const glm::vec3 to = from + transform().Forward() * step;
  std::optional<platform::RaycastHit> swept;
  if (once && step > 0.0f) {
    // The nearest living enemy on the way: the fallen lie on the same layer.
    for (const platform::RaycastHit& hit : GetEngine().Get<platform::Physics>().RaycastAll(
             from, transform().Forward(), step, platform::LayerBit(kLayerEnemy),
             platform::QueryTriggerInteraction::Ignore)) {
      // Distances are compared here, so the choice does not depend on the order in which the hits
      // are returned.
      if (IsLivingEnemy(hit.gameObject()) && (!swept || hit.distance < swept->distance)) {
        swept = hit;
      }
    }
  }
  // Arriving at a target set on an enemy touches that enemy, whatever its colliders are.
  platform::GameObject* arrived = nullptr;
  // The distance is measured from the position before this step: 0.8 units left with a step of 1
  // counts as arrived. A target without a parent object is never arrived at, and a swept enemy
  // takes precedence.
  if (const platform::Transform* target = hitTransfrom.Get();
      once && !swept && target && target->gameObject().Parent() &&
      glm::distance(from, target->Position()) <= step) {
    arrived = target->gameObject().Parent();
  }
  transform().SetPosition(swept ? swept->point : to);
  FaceTarget();
  if (swept) {
    Touch(swept->gameObject());
  } else if (arrived) {
    Touch(arrived, true);
  }
}

void Bullet::OnCollisionEnter(const platform::Collision& collision) {
  Touch(collision.gameObject());
}

void Bullet::OnCollisionStay(const platform::Collision& collision) {
  Touch(collision.gameObject());
}

bool Bullet::IsLivingEnemy(const platform::GameObject* object) {
  if (!object || object->Layer() != kLayerEnemy) {
    return false;
  }
  const auto* health = object->GetComponentInParent<kit::EnemyHealth>();
  // An object on the enemy layer with no EnemyHealth above it counts as living, so it still stops
  // the bullet.
  return !health || health->IsAlive();
}

void Bullet::Touch(platform::GameObject* touched, bool onTarget) {
  if (!once || !touched) {
    return;
  }
  // At the target the flight is over even when the enemy fell already (to the shot that sent
  // the bullet): the camera shows the arrival and ends.
  if (!onTarget && !IsLivingEnemy(touched)) {
    return;
  }
  // Cleared first, so later contacts, including the repeated ones from OnCollisionStay, return at
  // the top.
  once = false;
  if (auto* body = gameObject().GetComponent<platform::Rigidbody>()) {
    body->isKinematic = true;
  }
  if (auto* box = gameObject().GetComponent<platform::BoxCollider>()) {
    box->SetEnabled(false);
  }
  if (platform::GameObject* visible = bulletBody.Get()) {
    // Hiding the body also stops the flight, as Update returns early while it is inactive.
    visible->SetActive(false);
  }
  if (platform::AudioSource* source = _audioSource.Get(); source && hit) {
    source->PlayOneShot(hit);
  }
  // An arrival can bring an enemy that has already fallen; it gets no second ragdoll, but the
  // ending below starts all the same.
  if (auto* health = touched->GetComponentInParent<kit::EnemyHealth>();
      health && health->IsAlive()) {
    health->RagdollDeath(touched->GetComponent<platform::Rigidbody>(),
                         transform().Forward() * kRagdollForce);
  }
  StartRoutine(WaitSequence());
}

void Bullet::_Destroy() { StartRoutine(WaitSequence()); }

// Real-time waits: at kTimeScale a wait of game time would hold the player a thousand times
// as long.
platform::Routine Bullet::WaitSequence() {
  // After a touch at 1.5 s the lifetime callback still starts this routine at 1.6 s, and that
  // second run leaves here.
  if (ending_) {
    co_return;
  }
  ending_ = true;
  co_await platform::WaitForSecondsRealtime(kSlowAfterKill);
  GetEngine().SetTimeScale(1.0f);
  co_await platform::WaitForSecondsRealtime(kCameraBackAfter);
  SetWeaponCamera(true);
  GetEngine().Destroy(gameObject());
}
