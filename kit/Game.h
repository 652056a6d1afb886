#pragma once

#include <string_view>

namespace kit {

class EnemyAI;

// How an enemy died, for the game's kill notice.
enum class KillKind {
  Normal,     // neither of the others
  Explosion,  // killed by an explosion
  Sniper,     // killed by a weapon the kit's data marks as a sniper weapon
};

// The calls the kit makes into the game, each at the moment its comment gives. A mission
// implements this and registers it with the kit (KitWorld::SetGame); with none registered the
// kit runs on these defaults, which do nothing (a firing range). The kit calls through here
// only, so it never includes game code.
class Game {
 public:
  virtual ~Game() = default;

  // After the player's hit points drop from damage (never while the player is invulnerable),
  // with the hit points left.
  virtual void UpdatePlayerHealth(float /*hitPoints*/) {}
  // Once, when the player dies.
  virtual void ShowLevelFail() {}
  // Each frame while the current weapon number is 10 or more: zoomed in or not.
  virtual void EnableScopeImage() {}
  virtual void DiableScopeImage() {}
  // When an enemy dies, with the text of its name label.
  virtual void ShowKillerInfoNormal(std::string_view /*nameLabel*/, KillKind /*kind*/) {}
  // When the kit removes a dead enemy from its registry, a short time after its death.
  virtual void OnEnemyDeath() {}
  // On a head-shot kill that counts (the hit zone decides): the game counts it, shows its
  // text and plays its sound.
  virtual void OnHeadShotKill() {}
  // Read frame by frame before a spawned enemy starts acting: it waits while this is true
  // (the mission has failed).
  [[nodiscard]] virtual bool HoldEnemies() const { return false; }
  // Each time an enemy shoots: the game's enemy fire on that enemy. False when the game
  // provides none, and the kit fires the enemy's own shot.
  virtual bool EnemyFire(EnemyAI& /*enemy*/) { return false; }
  // After a grenade is thrown and the saved grenade count lowered: the game redraws its texts.
  virtual void UpdateText() {}
  // When the player presses switch-weapon while the time scale is above 0, after the kit
  // switched or found it could not.
  virtual void OnClickSwitchWeaponInGame() {}
  // Whether every counted head shot should start the slow-motion effect.
  [[nodiscard]] virtual bool activateBulletTime() const { return false; }
};

}  // namespace kit
