#pragma once

// The kit's roles as the game sees them, for headers that only refer to them.
namespace kit {
class Effects;
class EnemyAI;
class EnemyHealth;
class ExplosiveObject;
class Input;
class LookController;
class Mover;
class Player;
class Pool;
class Weapon;
class WeaponSet;
}  // namespace kit
