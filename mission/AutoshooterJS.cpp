/*
 * Turns what the main camera looks at into KitWorld's auto-shoot signal. While the player lives,
 * or when no player is set, Update refreshes m_CurrentTrackedEnemy through FindEnemy; it then asks
 * TrackedEnemyLives about that enemy and, with the option on, writes 1 or 0. A null camera leaves
 * nothing tracked.
 */
#include "mission/AutoshooterJS.h"

#include "core/ArchiveData.h"
#include "kit/EnemyHealth.h"
#include "kit/KitWorld.h"
#include "kit/Player.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/render/Camera.h"

void AutoshooterJS::Awake() { m_PlayerCamera = platform::Camera::main(); }

void AutoshooterJS::FindEnemy() {
  const platform::Camera* camera = m_PlayerCamera.Get();
  if (!camera) {
    m_CurrentTrackedEnemy = nullptr;
    return;
  }
  platform::Physics& physics = GetEngine().Get<platform::Physics>();
  const platform::Transform& view = camera->transform();
  const auto found = physics.SphereCast(view.Position(), AssistedTargetingRadius, view.Forward(),
                                        platform::kInfinity, enemyMask);
  platform::Transform* candidate = found ? found->transform() : nullptr;
  if (!candidate) {
    m_CurrentTrackedEnemy = nullptr;
    return;
  }
  // Enemy layers are left out of the blockers, otherwise the candidate's own colliders could block
  // the line that ends at its position.
  const platform::LayerMask blockers = ~(IgnoreMask | enemyMask);
  const bool blocked =
      physics.Linecast(view.Position(), candidate->Position(), blockers).has_value();
  m_CurrentTrackedEnemy = blocked ? nullptr : candidate;
}

bool AutoshooterJS::TrackedEnemyLives() const {
  const platform::Transform* enemy = m_CurrentTrackedEnemy.Get();
  if (!enemy) {
    return false;
  }
  // The transform found may be a child part, so health is read from the topmost ancestor; a root
  // without EnemyHealth counts as not alive.
  const platform::GameObject* root = &enemy->gameObject();
  while (root->Parent()) {
    root = root->Parent();
  }
  const kit::EnemyHealth* health = root->GetComponent<kit::EnemyHealth>();
  return health && health->hitPoints > 0.0f;
}

void AutoshooterJS::Update() {
  const kit::Player* player = Player.Get();
  // A dead player keeps what was tracked: nothing fires from then on anyway.
  if (!player || player->hitPoints >= 1.0f) {
    FindEnemy();
  }
  const bool autoShoot = ArchiveData::GetInstance().GetAutoShootIsOn();
  kit::KitWorld& world = GetEngine().Get<kit::KitWorld>();
  if (TrackedEnemyLives()) {
    if (!autoShoot) {
      return;
    }
    const float now = static_cast<float>(GetEngine().GetTime().time);
    // After a signal at 10.00, a frame at 10.05 writes 0 and one at 10.07 writes 1.
    if (now > currentTime + kMinimumInterval) {
      world.SetAutoShootSignal(1);
      currentTime = now;
    } else {
      world.SetAutoShootSignal(0);
    }
  } else if (autoShoot) {
    world.SetAutoShootSignal(0);
  }
}
