#pragma once

#include "mission/Fwd.h"
#include "platform/engine/Fwd.h"

// The mission scene's user interface: a "Canvas" with the heads-up display and the pause,
// complete, fail and loading panels, each text, image and button the mission controller
// names assigned to its field and each button bound to its handler. Call it before the
// controller's object is first activated (its creation step reads the auto-fire mark and the
// fire buttons). The controller's object must not be under the canvas: the panels it hides
// would take its routines with them.
//
//   Canvas/HUD                                    uiCanvas
//     GamePlayPanel                               gamePlayPanel
//       TimeText, HealthText, EnemyKilledText, HealthKitAmountText, GrenadeAmountText,
//       BulletNumText, FirstObjectiveText, SecondObjectiveText, ThirdObjectiveText
//       HealthBar                                 healthFillImage (filled)
//       HeadShotText                              headShotText (hidden)
//       Crosshair                                 hidden with the scope overlay (scopes)
//       FireButton, FireButton1                   the fire controls' pictures
//       WeaponButton                              weaponImg (the switch control's picture)
//       AutoShootButton -> OnClikAutoAttackBtn; its AutoShootImg is autoshoot_Img
//       HealthKitButton -> _HealthKitButton
//       PauseButton -> _PauseButton
//   Canvas/ScopeImage                             scopeImage (hidden), Reticle: scopeSprite
//   Canvas/PausePanel      ResumeButton -> _ResumeButton, RestartButton -> _RestartButton,
//                          QuitButton -> _QuitButton, CloseButton -> _CloseButton
//   Canvas/LevelCompletePanel  Star1..Star3, KillText, HeadShotText, RewardText,
//                          CashRewardText, DoubleRewardButton -> OnDoubleClick (doubleRewardBtn),
//                          NextButton -> _NextButton
//   Canvas/LevelFailPanel  RestartButton -> _RestartButton, QuitButton -> _QuitButton
//   The results' numbers have captions beside them (Kills, "Head shots", "Level reward",
//   Cash), and the panels' text buttons a "Text" label.
//   Canvas/LoadingPanel    TipText: loadingPanelText
//   Canvas/TurnDevicePanel shown over everything on a screen taller than wide, where a running
//                          mission pauses
//
// The heads-up display keeps to the screen's corners and edges (the canvas takes the screen's
// shape): health and the objectives with their marks top left, the countdown top middle (red
// in its last 30 s), pause, kills and ammunition top right, the health kit bottom left, each
// counter with its icon on a translucent plate. The panels carry their titles ("PAUSED",
// "MISSION COMPLETE", "MISSION FAILED" with its reason in ReasonText), the complete panel its
// empty star slots (StarSlot1..3) under stars that come in one by one, and a count-up copy of
// the cash line (CashCountUp) when the reward doubles.
//
// The reticle pictures are scope_01 to scope_03. Returns the canvas.
platform::GameObject& BuildMissionHud(platform::Engine& engine, GameManager& manager);
