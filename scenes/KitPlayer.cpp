/*
 * Assembles the player from content: one object carries the input, kit player, body, mover, look,
 * effects and weapon set, and a child object carries the camera. The parts are then linked by
 * reference, so each is created before the part that points to it. The pool is built last, with a
 * factory for each slot that the weapon data names.
 */
#include "scenes/KitPlayer.h"

#include "scenes/Looks.h"

#include "core/Layers.h"
#include "kit/CameraRig.h"
#include "kit/basic/BasicEffects.h"
#include "kit/basic/BasicLookController.h"
#include "kit/basic/BasicMover.h"
#include "kit/basic/BasicPlayer.h"
#include "kit/basic/BasicPool.h"
#include "kit/basic/BasicWeaponSet.h"
#include "kit/basic/Projectile.h"
#include "mission/InputControl.h"
#include "platform/engine/Engine.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/render/Camera.h"

namespace {

using platform::Engine;
using platform::GameObject;

constexpr float kPlayerHeight = 1.8f;
constexpr float kPlayerRadius = 0.35f;
// The eyes sit 0.2 below the top of the 1.8 high capsule.
constexpr float kEyeHeight = 1.6f;

// The kit pool, with a slot of the kit's own rounds for every weapon whose data names one; a
// scene may give a slot another kind of round.
void BuildPool(Engine& engine, const GameContent& content) {
  auto& pool =
      engine.CreateGameObject("Pool").AddComponent<kit::basic::BasicPool>(content.player.pool);
  // Without weapon data the pool still exists with its own settings; only the projectile slots are
  // left out.
  if (!content.weapons) {
    return;
  }
  for (const kit::basic::WeaponData& weapon : content.weapons->weapons) {
    if (!weapon.projectile || !weapon.projectile->poolSlot) {
      continue;
    }
    // The factory captures nothing, so two weapons that name the same slot register the same kind
    // of round.
    pool.SetSlot(static_cast<std::size_t>(*weapon.projectile->poolSlot),
                 [](Engine& e) -> GameObject& {
                   GameObject& round = e.CreateGameObject("Projectile");
                   // Its own rounds never stop the player's shots.
                   round.SetLayer(kLayerNeverBlocks);
                   round.AddComponent<kit::basic::Projectile>();
                   return round;
                 });
  }
}

}  // namespace

kit::basic::BasicPlayer& BuildKitPlayer(Engine& engine, const GameContent& content,
                                        PlayerInput inputKind) {
  GameObject& player = engine.CreateGameObject("Player");
  player.SetLayer(kLayerPlayer);
  // The input runs first, so the kit reads this frame's controls.
  kit::Input& input = inputKind == PlayerInput::TouchControls
                          ? static_cast<kit::Input&>(player.AddComponent<InputControl>())
                          : player.AddComponent<kit::Input>();
  kit::basic::BasicPlayer& kitPlayer =
      player.AddComponent<kit::basic::BasicPlayer>(content.player.player);
  platform::CapsuleCollider& body = player.AddComponent<platform::CapsuleCollider>();
  body.SetRadius(kPlayerRadius);
  body.SetHeight(kPlayerHeight);
  // A height of 1.8 puts the centre at 0.9, so the object's origin lies at the feet and not in the
  // middle of the body.
  body.SetCenter({0.0f, kPlayerHeight / 2.0f, 0.0f});
  kit::Mover& mover = player.AddComponent<kit::basic::BasicMover>(content.player.mover);
  mover.bodyCapsule = &body;

  GameObject& cameraObject = engine.CreateGameObject("MainCamera", &player);
  cameraObject.SetTag(platform::Camera::kMainCameraTag);
  cameraObject.transform.SetLocalPosition({0.0f, kEyeHeight, 0.0f});
  platform::Camera& camera = cameraObject.AddComponent<platform::Camera>();
  cameraObject.AddComponent<kit::CameraRig>().playerObject = &player;
  // The lean and the look controller are given the same camera transform, so a change to how
  // either one writes it must allow for the other.
  mover.leanObject = &cameraObject.transform;

  kit::basic::BasicLookController& look =
      player.AddComponent<kit::basic::BasicLookController>(content.player.look);
  look.cameraTransform = &cameraObject.transform;
  look.camera = &camera;
  look.input = &input;
  kit::basic::BasicEffects& effects =
      player.AddComponent<kit::basic::BasicEffects>(content.player.effects);
  kit::basic::BasicWeaponSet& weapons = player.AddComponent<kit::basic::BasicWeaponSet>();
  weapons.weaponData = content.weapons;
  weapons.viewCamera = &camera;
  weapons.input = &input;
  weapons.aim = &look;
  // The kit player was created before these parts, so its references can be filled only now.
  kitPlayer.weaponSet = &weapons;
  DressPlayerWeapon(engine, cameraObject, content, &weapons);
  kitPlayer.mover = &mover;
  kitPlayer.effects = &effects;
  BuildPool(engine, content);
  return kitPlayer;
}
