/*
 * Keeps a bar in step with an enemy's hit points. Awake resolves the references once, Update turns
 * the object and fills or hides the bar, and LateUpdate then removes the tilt that Update's LookAt
 * gave it.
 */
#include "mission/EnemyBloodTips.h"

#include "kit/EnemyHealth.h"
#include "kit/Player.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Image.h"

void EnemyBloodTips::Awake() {
  const std::vector<kit::Player*> players = GetEngine().FindObjectsOfType<kit::Player>();
  // With no player or several, none is picked, and the bar is neither turned nor levelled.
  if (players.size() == 1) {
    _tartgetPlayer = &players.front()->transform();
  }
  if (const platform::GameObject* bar = gameObject().Child(0)) {
    _bloodImg = bar->GetComponentInChildren<platform::Image>(true);
  }
  const platform::GameObject* root = &gameObject();
  while (root->Parent()) {
    root = root->Parent();
  }
  _targetAIPlayer = root->GetComponent<kit::EnemyHealth>();
}

void EnemyBloodTips::Update() {
  if (const platform::Transform* player = _tartgetPlayer.Get()) {
    transform().LookAt(player->Position());
  }
  platform::Image* bar = _bloodImg.Get();
  if (!bar) {
    return;
  }
  platform::GameObject* shown = bar->gameObject().Parent();
  if (!shown) {
    return;
  }
  const kit::EnemyHealth* health = _targetAIPlayer.Get();
  if (health && health->hitPoints > 0.0f) {
    shown->SetActive(true);
    // 30 hit points left of 120 fill a quarter of the bar, 0.25.
    bar->SetFillAmount(health->hitPoints / health->initialHitPoints);
  } else {
    shown->SetActive(false);
  }
}

void EnemyBloodTips::LateUpdate() {
  if (!_tartgetPlayer) {
    return;
  }
  // Only x, the pitch, is zeroed; the yaw towards the player stays.
  const glm::vec3 angles = transform().LocalEulerAngles();
  transform().SetLocalEulerAngles({0.0f, angles.y, angles.z});
}
