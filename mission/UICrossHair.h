#pragma once

#include <cstdint>
#include <unordered_map>

#include <glm/vec3.hpp>

#include "kit/Fwd.h"
#include "platform/base/Color.h"
#include "platform/engine/Component.h"
#include "platform/engine/Fwd.h"
#include "platform/engine/Object.h"
#include "platform/physics/Fwd.h"
#include "platform/physics/Physics.h"
#include "platform/render/Fwd.h"
#include "platform/tween/Tweener.h"
#include "platform/ui/Fwd.h"

// Whether layer (taken modulo 32) is in mask: its bit of mask is set.
[[nodiscard]] bool IsLayerInMask(platform::LayerMask mask, int layer);

// The crosshair image of the mission's heads-up display. Every frame, while the player holds a
// weapon and lives, it finds out whether an enemy (a collider on a layer of EnemyMask) is
// straight ahead of the camera. It offers aim tracking (TrackEnemy: turning the view onto that
// enemy and colouring the crosshair) and the reactions to running, zooming and climbing; the
// scene binds them, nothing in the game calls them.
class UICrossHair : public platform::Component {
 public:
  platform::Ref<kit::LookController> smoothLook;
  platform::Color EnemyColor = platform::Color::red;
  float ColorChangeDuration = 0.25f;
  // Mask value 13 (layers 0, 2 and 3) until the scene sets its enemy layers.
  platform::LayerMask EnemyMask = 13;
  float ScaleMultiplier = 1.25f;
  platform::Ref<platform::Image> m_Renderer;
  platform::Ref<platform::GameObject> m_GameObject;
  platform::Color m_DefaultColor = platform::Color::white;
  platform::Ref<platform::Camera> m_PlayerCamera;
  glm::vec3 m_CachedScale{1.0f};
  platform::Ref<platform::Transform> m_CurrentTrackedEnemy;
  bool m_Tracking = false;
  bool m_ShowCrosshair = true;
  bool m_Interacting = false;
  platform::TweenHandle m_ScaleCrosshairHandle;
  platform::Ref<platform::RectTransform> m_RectTransform;
  platform::Ref<kit::Player> player;

  // Whether the last TrackEnemy found the tracked enemy under the crosshair.
  [[nodiscard]] virtual bool TrackingEnemy() const { return m_Tracking; }
  // EnemyColor's channels while tracking, else m_DefaultColor's; alpha 1 while shown, else 0.
  [[nodiscard]] virtual platform::Color m_CrosshairColor() const;
  // Animates the image towards m_CrosshairColor (while shown), then sets it at once.
  virtual void HandleCrosshairColor();
  // Aim tracking: keeps the tracked enemy only while the camera ray still meets it, and while
  // the player does not move turns the view towards the middle of its body.
  virtual void TrackEnemy();
  virtual void OnStart_Climb() { DisplayCrosshair(false); }
  virtual void OnStop_Climb() { DisplayCrosshair(true); }
  virtual void OnStart_Zoom() { DisplayCrosshair(false); }
  virtual void OnStop_Zoom() { DisplayCrosshair(true); }
  // The crosshair grows by ScaleMultiplier over kScaleSeconds while running, and back after.
  virtual void OnStart_Run();
  virtual void OnStop_Run();
  virtual void DisplayCrosshair(bool val) { m_ShowCrosshair = val; }

  static constexpr float kScaleSeconds = 0.15f;
  // How fast tracking turns the view: the share of the way per second.
  static constexpr float kTrackingTurnRate = 10.0f;

  void Awake() override;
  void Update() override;

 private:
  // The collider's transform through the cache, adding it when absent.
  platform::Transform* EnemyOf(platform::Collider& collider);
  [[nodiscard]] std::optional<platform::RaycastHit> CameraRay() const;

  struct Cached {
    platform::Ref<platform::Collider> collider;
    platform::Ref<platform::Transform> transform;
  };
  // m_Enemies: collider -> transform. Entries are never removed; one whose collider is gone
  // never matches again.
  std::unordered_map<const platform::Collider*, Cached> m_Enemies;
};
