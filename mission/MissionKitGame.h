#pragma once

#include "kit/Game.h"

// The mission's side of the kit's calls: each goes to the live mission controller (or the
// enemy's own gun), and does nothing while there is none.
class MissionKitGame final : public kit::Game {
 public:
  void UpdatePlayerHealth(float hitPoints) override;
  void ShowLevelFail() override;
  void EnableScopeImage() override;
  void DiableScopeImage() override;
  void ShowKillerInfoNormal(std::string_view nameLabel, kit::KillKind kind) override;
  void OnEnemyDeath() override;
  void OnHeadShotKill() override;
  [[nodiscard]] bool HoldEnemies() const override;
  bool EnemyFire(kit::EnemyAI& enemy) override;
  void UpdateText() override;
  void OnClickSwitchWeaponInGame() override;
  [[nodiscard]] bool activateBulletTime() const override;
};
