#pragma once

#include "mission/Fwd.h"
#include "platform/engine/Fwd.h"
#include "scenes/GameContent.h"

// The mission scene's combat aids, built after the player, the enemy templates and the HUD:
//   Canvas/HUD/GamePlayPanel/Crosshair       UICrossHair: enemy layers 13 and 25, the player's
//                                            look; its
//                                            run, zoom and climb reactions bound to the kit
//                                            player's events
//   Player                                   AutoshooterJS (enemies and the never-blocking layer
//                                            do not block its line)
//   GameManager                              TargetFrame at 60
//   Canvas/HUD/GamePlayPanel/EnemyIndicator  EnemyIndicator with its hidden ArrowTemplate
//   Pool slot kGrenadeRoundSlot              M79BulletObject rounds for the grenade weapon
//   BulletCamera (levels 10 and 20)         an inactive Bullet with its BulletCam; once one
//                                            enemy is left, the player's shot at it with the
//                                            enemy under the crosshair sends it off at that
//                                            enemy's chest ("BulletTarget")
// and, on every enemy the templates make, an "AutoShootTarget" (a trigger on layer 25 around its
// upper body) and a "BloodTips" health bar above its head.
void BuildMissionCombat(platform::Engine& engine, const GameContent& content, GameManager& manager);

// The kit pool's slot of the grenade weapon's rounds.
inline constexpr int kGrenadeRoundSlot = 18;
