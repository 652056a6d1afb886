/*
 * Finds the enemy under the camera's centre ray and drives the crosshair's colour and size. Update
 * records the candidate in m_CurrentTrackedEnemy; TrackEnemy casts the ray again, confirms it is
 * still the same one, and sets m_Tracking, from which m_CrosshairColor picks the colour. Awake has
 * to run first, as it stores the camera, the default colour and the resting scale.
 */
#include "mission/UICrossHair.h"

#include <glm/gtc/quaternion.hpp>

#include "kit/LookController.h"
#include "kit/Player.h"
#include "kit/WeaponSet.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/input/InputNames.h"
#include "platform/input/TouchControls.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

bool IsLayerInMask(platform::LayerMask mask, int layer) {
  // Mask 13 is binary 1101: layer 2 gives 4, which is set, while layer 1 gives 2, which is not.
  return (mask & platform::LayerBit(layer)) != 0;
}

void UICrossHair::Awake() {
  m_RectTransform = gameObject().GetComponent<platform::RectTransform>();
  m_Renderer = gameObject().GetComponent<platform::Image>();
  m_GameObject = &gameObject();
  if (m_Renderer) {
    m_DefaultColor = m_Renderer->color;
  }
  m_PlayerCamera = platform::Camera::main();
  m_CachedScale = transform().LocalScale();
}

platform::Color UICrossHair::m_CrosshairColor() const {
  const platform::Color& from = m_Tracking ? EnemyColor : m_DefaultColor;
  return {from.r, from.g, from.b, m_ShowCrosshair ? 1.0f : 0.0f};
}

std::optional<platform::RaycastHit> UICrossHair::CameraRay() const {
  const platform::Camera* camera = m_PlayerCamera.Get();
  if (!camera) {
    return std::nullopt;
  }
  const platform::Transform& view = camera->transform();
  // No layer mask is given here; Update checks the layer of what was hit.
  return GetEngine().Get<platform::Physics>().Raycast(view.Position(), view.Forward());
}

platform::Transform* UICrossHair::EnemyOf(platform::Collider& collider) {
  // A new address gets an empty entry, which fails the comparison below just as a stale one does,
  // so both are filled the same way.
  Cached& entry = m_Enemies[&collider];
  // A slot left by a collider that is gone is taken by the new one at its address.
  if (entry.collider.Get() != &collider) {
    entry = {&collider, &collider.transform()};
  }
  return entry.transform.Get();
}

void UICrossHair::Update() {
  kit::Player* holder = player.Get();
  const kit::WeaponSet* weapons = holder ? holder->weaponSet.Get() : nullptr;
  if (!weapons) {
    m_Interacting = false;
    return;
  }
  m_Interacting = weapons->CurrentWeapon() != nullptr;
  if (!m_Interacting || holder->hitPoints < 1.0f) {
    return;
  }
  // Cleared before the ray, so looking away or at something that is no enemy leaves no candidate.
  m_CurrentTrackedEnemy = nullptr;
  const std::optional<platform::RaycastHit> hit = CameraRay();
  if (!hit || !hit->collider) {
    return;
  }
  platform::Transform* enemy = EnemyOf(*hit->collider);
  if (enemy && IsLayerInMask(EnemyMask, enemy->gameObject().Layer())) {
    m_CurrentTrackedEnemy = enemy;
  }
}

void UICrossHair::TrackEnemy() {
  m_Tracking = false;
  platform::Transform* tracked = m_CurrentTrackedEnemy.Get();
  if (!tracked) {
    return;
  }
  const std::optional<platform::RaycastHit> hit = CameraRay();
  if (hit && hit->collider && EnemyOf(*hit->collider) == tracked) {
    m_Tracking = true;
    const platform::TouchControls& touch = GetEngine().Get<platform::TouchControls>();
    const platform::Camera* camera = m_PlayerCamera.Get();
    if (camera && touch.GetAxis(platform::inputs::kVertical) == 0.0f &&
        touch.GetAxis(platform::inputs::kHorizontal) == 0.0f) {
      // The ray may have met a limb, so the search for a body collider starts from the topmost
      // parent.
      platform::GameObject* root = &tracked->gameObject();
      while (root->Parent()) {
        root = root->Parent();
      }
      if (const platform::Collider* body = root->GetComponentInChildren<platform::Collider>()) {
        const platform::Transform& view = camera->transform();
        const glm::vec3 to = body->bounds().center - view.Position();
        if (glm::length(to) > 0.0f) {
          const glm::quat towards = glm::quatLookAtLH(glm::normalize(to), glm::vec3(0, 1, 0));
          // At 60 frames a second the step is about 0.17 of the remaining way; the clamp below
          // stops a frame longer than 0.1 s from turning past the enemy.
          const float step = GetEngine().GetTime().deltaTime * kTrackingTurnRate;
          const glm::quat turned =
              glm::slerp(view.Rotation(), towards, glm::clamp(step, 0.0f, 1.0f));
          if (kit::LookController* look = smoothLook.Get()) {
            // Just the yaw of the turned view is handed over, and the base rotation is reset to
            // identity (w comes first), so the pitch is not steered.
            look->yawAngle = platform::QuatToEuler(turned).y;
            look->baseRotation = glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
          }
        }
      }
      HandleCrosshairColor();
    }
  }
  // Once the enemy is lost, tracking resumes only after Update has found a candidate again.
  if (!m_Tracking) {
    m_CurrentTrackedEnemy = nullptr;
  }
}

void UICrossHair::HandleCrosshairColor() {
  platform::Image* image = m_Renderer.Get();
  if (!image) {
    return;
  }
  const platform::Color target = m_CrosshairColor();
  if (m_ShowCrosshair) {
    // The tween takes its starting colour from the image, so it must be started before the
    // assignment below overwrites it.
    platform::DOColor(*image, image->color, target, ColorChangeDuration);
  }
  image->color = target;
}

void UICrossHair::OnStart_Run() {
  // Scales from the stored size, not the current one, so repeated starts stay at 1.25 times
  // instead of reaching 1.5625.
  m_ScaleCrosshairHandle =
      platform::DOScale(transform(), m_CachedScale * ScaleMultiplier, kScaleSeconds);
}

void UICrossHair::OnStop_Run() {
  m_ScaleCrosshairHandle = platform::DOScale(transform(), m_CachedScale, kScaleSeconds);
}
