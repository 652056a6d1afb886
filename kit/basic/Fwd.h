#pragma once

// Our kit's types, for headers that only refer to them.
namespace kit::basic {
class AimReceiver;
class BasicEnemyArea;
class BasicLeanCollider;
class BasicPlayer;
class BasicWeapon;
class BasicWeaponSet;
struct EnemyKind;
}  // namespace kit::basic
