/*
 * Fires an enemy's bursts and deals out what the shots hit. Once a call to Fire has started a
 * burst, Update keeps asking Fire for more until the count is reached or the target is lost; Fire
 * spaces the shots by fireRate and leaves the aiming and the raycast to FireOneShot, which passes
 * the collider it hit to Damage. The three steps share shootStartTime: Fire stamps it, Update
 * reads it to clear shooting, and LateUpdate times the muzzle flash from it. OnEnable looks up the
 * AI, effects, walker and audio source that the rest rely on.
 */
#include "mission/NPCAttack.h"

#include <glm/geometric.hpp>

#include "core/Layers.h"
#include "core/LogDropped.h"
#include "core/events/EventDispatcher.h"
#include "core/events/EventStringEnum.h"
#include "kit/CameraRig.h"
#include "kit/Damage.h"
#include "kit/Effects.h"
#include "kit/EnemyAI.h"
#include "kit/Mover.h"
#include "kit/Player.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"

namespace {

// Within this distance a shot goes exactly where the target was last seen.
constexpr float kPointBlank = 2.5f;
constexpr float kTracerDistance = -3.0f;
constexpr float kShotVolume = 0.8f;
constexpr float kFlashWindow = 0.33f;  // share of fireRate the muzzle flash shows
constexpr float kPushScale = 100.0f;
constexpr const char* kEnemyTag = "Enemy";

}  // namespace

float NPCAttack::Now() const { return static_cast<float>(GetEngine().GetTime().time); }

void NPCAttack::OnEnable() {
  myTransform = &transform();
  if (muzzleFlash) {
    muzzleFlashTransform = &muzzleFlash->transform;
  }
  AIComponent = gameObject().GetComponent<kit::EnemyAI>();
  if (AIComponent && AIComponent->playerObject) {
    if (auto* player = AIComponent->playerObject->GetComponent<kit::Player>()) {
      WeaponEffectsComponent = player->effects;
    }
  }
  if (platform::Camera* camera = platform::Camera::main()) {
    if (auto* rig = camera->gameObject().GetComponent<kit::CameraRig>()) {
      playerObj = rig->playerObject;
    }
  }
  if (playerObj) {
    FPSWalker = playerObj->GetComponent<kit::Mover>();
  }
  aSource = gameObject().GetComponent<platform::AudioSource>();
  // Far enough back that a shot is due at once and no flash shows: at time 0 with fireRate 0.097
  // this is -0.194, so the interval ended at -0.097 and the flash window is long over.
  shootStartTime = -2.0f * fireRate;
}

// Accepts the player's transform, the object the player leans with, or whatever the AI itself
// confirms as an enabled enemy; with no AI or no target the burst ends.
bool NPCAttack::TargetIsValid() const {
  if (!AIComponent || !AIComponent->target) {
    return false;
  }
  const platform::Transform* target = AIComponent->target.Get();
  if (target == AIComponent->playerTransform.Get()) {
    return true;
  }
  if (FPSWalker && target == FPSWalker->leanObject.Get()) {
    return true;
  }
  return AIComponent->HasEnabledEnemyTarget();
}

void NPCAttack::Update() {
  if (Now() > shootStartTime + fireRate) {
    shooting = false;
  }
  if (!doneShooting && shotsFired < burstShots + randShotsAmt && TargetIsValid()) {
    Fire();
    // The random extra is drawn once per burst; drawing it every frame would keep moving the
    // burst's end.
    if (!randBurstState) {
      randShotsAmt = randomShots > 0 ? GetEngine().GetRandom().Range(0, randomShots) : 0;
      randBurstState = true;
    }
  } else {
    // Reached at the full count or when the target is lost. With doneShooting set, Update no
    // longer calls Fire, so the next burst needs a call from elsewhere.
    shotsFired = 0;
    doneShooting = true;
    randBurstState = false;
  }
}

void NPCAttack::Fire() {
  // shotsFired and doneShooting stay as they are, so a burst interrupted by reloading resumes when
  // the flag clears, if the target is still valid.
  if (reloading) {
    shooting = false;
    return;
  }
  // A call that finds the interval over just clears the flag, and the shot takes another call.
  // Update clears it before its own call, so a burst does not lose a frame here.
  if (shooting) {
    if (shootStartTime + fireRate < Now()) {
      shooting = false;
    }
    return;
  }
  FireOneShot();
  shootStartTime = Now();
  shooting = true;
  doneShooting = false;
}

// Walks up the parents of the hit object, so a collider on any child of this enemy counts as its
// own.
bool NPCAttack::IsOwn(const platform::Transform& hit) const {
  if (!myTransform) {
    return false;
  }
  const platform::GameObject& own = myTransform->gameObject();
  for (const platform::GameObject* o = &hit.gameObject(); o; o = o->Parent()) {
    if (o == &own) {
      return true;
    }
  }
  return false;
}

void NPCAttack::FireOneShot() {
  if (!AIComponent) {
    LogDropped(*this, "FireOneShot", "no AIComponent");
    return;
  }
  kit::EnemyAI& ai = *AIComponent;
  platform::Random& random = GetEngine().GetRandom();
  const glm::vec3 position = transform().Position();
  const glm::vec3 seen = ai.lastSeenTargetPosition;
  if (glm::distance(position, seen) <= kPointBlank) {
    targetPos = seen;
  } else {
    // Separate statements fix the order of the draws, which C++ leaves open for the arguments of
    // one call. The spread is a box around the seen point, not a cone: at 0.5 each axis is off by
    // up to 0.5 at any range.
    const float x = random.Range(-inaccuracy, inaccuracy);
    const float y = random.Range(-inaccuracy, inaccuracy);
    const float z = random.Range(-inaccuracy, inaccuracy);
    targetPos = seen + glm::vec3(x, y, z);
    // Aim is raised to eye height just for a player who is neither crouched nor prone; another
    // enemy as target is shot at where it was seen.
    const bool low = FPSWalker && (FPSWalker->crouched || FPSWalker->prone);
    if (!ai.enemyTarget && !low && ai.playerObject) {
      targetPos += ai.playerObject->transform.Up() * ai.targetEyeHeight;
    }
  }

  rayOrigin = position + glm::vec3(0.0f, ai.eyeHeight, 0.0f);
  const float length = glm::distance(rayOrigin, targetPos);
  // A zero length gives a zero direction instead of a division by zero. The same length limits the
  // ray, so nothing beyond targetPos is hit.
  targetDir = length > 0.0f ? (targetPos - rayOrigin) / length : glm::vec3(0.0f);
  if (muzzleFlashTransform && WeaponEffectsComponent) {
    WeaponEffectsComponent->Tracer(targetDir, muzzleFlashTransform->Position(), kTracerDistance,
                                   0.0f, false);
  }

  hits =
      GetEngine().Get<platform::Physics>().RaycastAll(rayOrigin, targetDir, length, ai.searchMask);
  // The query lists hits in no order of distance: the nearest that is not this enemy's own
  // takes the shot, so a wall shelters whatever stands behind it.
  platform::RaycastHit* taken = nullptr;
  for (platform::RaycastHit& hit : hits) {
    const platform::Transform* struck = hit.transform();
    if (!struck || IsOwn(*struck)) {
      continue;
    }
    if (!taken || hit.distance < taken->distance) {
      taken = &hit;
    }
  }
  hitObject = taken != nullptr;
  if (taken) {
    if (platform::Rigidbody* body = taken->rigidbody()) {
      // The push grows as the physics step shrinks: force 20 at a step of 0.02 s gives 20 / (0.02
      // * 100) = 10, and at 0.01 s it gives 20.
      body->AddForceAtPosition(
          targetDir * force / (GetEngine().GetTime().fixedDeltaTime * kPushScale), taken->point);
    }
    if (platform::Collider* collider = taken->collider.Get()) {
      Damage(*collider, *taken);
    }
  }

  if (aSource) {
    aSource->clip = firesnd;
    aSource->pitch = random.Range(fireFxRandPitch, 1.0f);
    if (aSource->volume > 0.0f) {
      // The scale makes up for the source's own volume, for example 0.8 / 0.5 = 1.6; the check
      // above keeps a volume of 0 from dividing.
      aSource->PlayOneShot(firesnd, kShotVolume / aSource->volume);
    }
  }
  ++shotsFired;
  mFlashState = true;
  SetEnabled(true);
}

void NPCAttack::Damage(platform::Collider& collider, platform::RaycastHit& hit) {
  platform::GameObject& object = collider.gameObject();
  const int layer = object.Layer();
  if (layer != kLayerPlayerAlt && layer != kLayerPlayer && WeaponEffectsComponent) {
    WeaponEffectsComponent->Impact(&collider, hit.point, true, isMeleeAttack, hit.normal);
  }
  // Between one and two times damage, so 10 deals 10 to 20.
  damageAmt = GetEngine().GetRandom().Range(damage, 2.0f * damage);

  kit::DamageInfo info;
  info.kind = kit::DamageKind::EnemyFire;
  info.amount = damageAmt;
  info.attackerPosition = transform().Position();
  info.attacker = myTransform;
  info.point = hit.point;
  info.melee = isMeleeAttack;
  kit::Damage(object, info);
  if (layer == kLayerPlayer && gameObject().CompareTag(kEnemyTag)) {
    EventDispatcher::GetInstance().GetEventManagerInstance().TriggerEvent(
        EventStringEnum::OnDamageEffect, platform::Ref<platform::Transform>(&transform()), true);
  }
}

void NPCAttack::LateUpdate() {
  if (!muzzleFlash) {
    return;
  }
  if (Now() - shootStartTime < fireRate * kFlashWindow) {
    // mFlashState is a request left by FireOneShot and used up here, so the model is switched on
    // once per shot. With fireRate 0.097 it shows for about 0.032 s.
    if (mFlashState) {
      muzzleFlash->SetActive(true);
      mFlashState = false;
    }
  } else if (!mFlashState) {
    muzzleFlash->SetActive(false);
  }
}
