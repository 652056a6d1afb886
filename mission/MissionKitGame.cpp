/*
 * Passes the kit's calls on to the mission. Calls that need GameManager look it up each time and
 * do nothing when there is none, while the queries then answer false. The headshot sound, the
 * NPCAttack shot and the weapon-switch event do not depend on it.
 */
#include "mission/MissionKitGame.h"

#include "core/MusicController.h"
#include "core/events/EventDispatcher.h"
#include "core/events/EventStringEnum.h"
#include "kit/EnemyAI.h"
#include "mission/GameManager.h"
#include "mission/NPCAttack.h"
#include "platform/engine/GameObject.h"

namespace {

KillType KillTypeOf(kit::KillKind kind) {
  switch (kind) {
    case kit::KillKind::Explosion:
      return KillType::Grenda;
    case kit::KillKind::Sniper:
      return KillType::Sniper;
    // Any other kill counts as ShotGun, for which KillInfoTips shows sprite 0.
    default:
      return KillType::ShotGun;
  }
}

GameManager* Mission() { return GameManager::Instance.Get(); }

}  // namespace

void MissionKitGame::UpdatePlayerHealth(float hitPoints) {
  if (GameManager* m = Mission()) {
    m->UpdatePlayerHealth(hitPoints);
  }
}

void MissionKitGame::ShowLevelFail() {
  if (GameManager* m = Mission()) {
    m->ShowLevelFail();
  }
}

void MissionKitGame::EnableScopeImage() {
  if (GameManager* m = Mission()) {
    m->EnableScopeImage();
  }
}

void MissionKitGame::DiableScopeImage() {
  if (GameManager* m = Mission()) {
    m->DiableScopeImage();
  }
}

void MissionKitGame::ShowKillerInfoNormal(std::string_view nameLabel, kit::KillKind kind) {
  if (GameManager* m = Mission()) {
    m->ShowKillerInfoNormal(nameLabel, KillTypeOf(kind));
  }
}

void MissionKitGame::OnEnemyDeath() {
  if (GameManager* m = Mission()) {
    m->OnEnemyDeath();
  }
}

void MissionKitGame::OnHeadShotKill() {
  if (GameManager* m = Mission()) {
    // Counted before the text is shown, so headShots already includes this kill when
    // ShowHeadShotText runs.
    ++m->headShots;
    m->ShowHeadShotText();
  }
  MusicController::PlayHeadShotSound();
}

bool MissionKitGame::HoldEnemies() const {
  const GameManager* m = Mission();
  // Enemies are held only once the mission has failed; without a controller they are not.
  return m && m->CurState() == GameStatu::FAILD;
}

bool MissionKitGame::EnemyFire(kit::EnemyAI& enemy) {
  NPCAttack* attack = enemy.gameObject().GetComponent<NPCAttack>();
  if (!attack) {
    // False tells the caller that the enemy has no NPCAttack and nothing was fired; true, that
    // Fire was called.
    return false;
  }
  attack->Fire();
  return true;
}

void MissionKitGame::UpdateText() {
  if (GameManager* m = Mission()) {
    m->UpdateText();
  }
}

void MissionKitGame::OnClickSwitchWeaponInGame() {
  EventDispatcher::GetInstance().GetEventManagerInstance().TriggerEvent(
      EventStringEnum::OnClickSwitchWeaponInGame);
}

bool MissionKitGame::activateBulletTime() const {
  const GameManager* m = Mission();
  return m && m->activateBulletTime;
}
