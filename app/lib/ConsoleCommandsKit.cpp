/*
 * Registers the commands that read and drive the kit's player and enemies, and answers mostly in
 * JSON. A handler finds the player or enemy through KitWorld when it runs, acts on it, and often
 * answers with PlayerState so that the caller sees the result at once. Fire and Walk also advance
 * the console's frames while they hold an input, because the game reacts to input only as frames
 * run. That input goes to the touch controls when the player's input component is an InputControl,
 * and otherwise straight to the component. Bad arguments and missing objects are thrown as errors.
 */
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

#include <glm/geometric.hpp>
#include <glm/vec2.hpp>
#include <nlohmann/json.hpp>

#include "app/lib/Console.h"
#include "app/lib/ConsoleCommands.h"
#include "core/Layers.h"
#include "kit/Damage.h"
#include "kit/Input.h"
#include "kit/KitWorld.h"
#include "kit/Mover.h"
#include "kit/basic/BasicEffects.h"
#include "kit/basic/BasicEnemyAI.h"
#include "kit/basic/BasicEnemyHealth.h"
#include "kit/basic/BasicLookController.h"
#include "kit/basic/BasicMover.h"
#include "kit/basic/BasicPlayer.h"
#include "kit/basic/BasicWeapon.h"
#include "kit/basic/BasicWeaponSet.h"
#include "mission/InputControl.h"
#include "platform/base/EnumTable.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Object.h"
#include "platform/input/InputNames.h"
#include "platform/input/TouchControls.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"

namespace app {

namespace {

using kit::basic::EnemyState;

// These words appear as "state" in the answer of "kit enemies", so changing one changes what a
// script has to compare with.
constexpr platform::EnumName<EnemyState> kStates[] = {
    {EnemyState::Idle, "idle"},       {EnemyState::Patrol, "patrol"},
    {EnemyState::Alerted, "alerted"}, {EnemyState::TakeCover, "cover"},
    {EnemyState::Attack, "attack"},   {EnemyState::HitReaction, "hit"},
    {EnemyState::Dead, "dead"},
};
constexpr platform::EnumName<kit::basic::EffectKind> kEffects[] = {
    {kit::basic::EffectKind::Tracer, "tracer"},
    {kit::basic::EffectKind::Impact, "impact"},
    {kit::basic::EffectKind::Explosion, "explosion"},
    {kit::basic::EffectKind::MuzzleFlash, "muzzle"},
};
constexpr platform::EnumName<kit::basic::Surface> kSurfaces[] = {
    {kit::basic::Surface::Other, "other"}, {kit::basic::Surface::Ground, "ground"},
    {kit::basic::Surface::Metal, "metal"}, {kit::basic::Surface::Wood, "wood"},
    {kit::basic::Surface::Flesh, "flesh"},
};
constexpr platform::EnumName<kit::DamageKind> kDamageKinds[] = {
    {kit::DamageKind::Shot, "shot"},
    {kit::DamageKind::Blast, "blast"},
    {kit::DamageKind::EnemyFire, "enemyFire"},
    {kit::DamageKind::Launcher, "launcher"},
};
constexpr platform::EnumName<kit::KillKind> kKillKinds[] = {
    {kit::KillKind::Normal, "normal"},
    {kit::KillKind::Explosion, "explosion"},
    {kit::KillKind::Sniper, "sniper"},
};
// Heights above the enemy's position. PlayerSees tries both, and Aim uses the second one to face
// an enemy's head.
constexpr float kSeenHeights[] = {1.2f, 1.7f};
// Counted for each shot in rounds of two frames, one with fire pressed and one with it let go, so
// a single shot may take up to 1200 frames.
constexpr int kMaxFireFrames = 600;  // a shot that has not gone off after this is refused
// Game time sums float steps; a walk this close to its end is done.
constexpr double kWalkTolerance = 1e-6;

nlohmann::json Vec(glm::vec3 v) { return {FloatValue(v.x), FloatValue(v.y), FloatValue(v.z)}; }

nlohmann::json Num(float value) { return FloatValue(value); }

// Throws when there is no player, so a handler can use the result without a check of its own.
kit::Player& ThePlayer(Console& console) {
  kit::Player* player = console.GetEngine().Get<kit::KitWorld>().FindPlayer();
  if (!player) {
    throw ConsoleError("no kit player in the scene");
  }
  return *player;
}

// Null when the player has no look controller of this kind: PlayerState then leaves out the
// angles, and Aim refuses.
kit::basic::BasicLookController* Look(kit::Player& player) {
  return player.gameObject().GetComponent<kit::basic::BasicLookController>();
}

// Where the player's shots start: the main camera, else the player's eye height.
glm::vec3 Eye(kit::Player& player) {
  if (platform::Camera* camera = platform::Camera::main()) {
    return camera->transform().Position();
  }
  return player.transform().Position() + glm::vec3(0.0f, 1.6f, 0.0f);
}

// Whether a clear line runs from the player's eye to the enemy's chest or head.
bool PlayerSees(Console& console, kit::Player& player, const kit::EnemyAI& enemy) {
  platform::Physics& physics = console.GetEngine().Get<platform::Physics>();
  const glm::vec3 eye = Eye(player);
  // One clear height is enough, so an enemy whose chest is behind a low wall still counts as seen
  // by its head.
  for (float height : kSeenHeights) {
    const glm::vec3 target = enemy.transform().Position() + glm::vec3(0.0f, height, 0.0f);
    // The ray runs half a unit past the target point, so that a collider lying slightly behind
    // that point is still reached: a point 10 units away gets a ray of 10.5.
    const auto hit = physics.Raycast(eye, target - eye, glm::distance(eye, target) + 0.5f,
                                     platform::kDefaultRaycastLayers);
    // The hit may be on the enemy's own object or on a child such as a limb, which is why the
    // parents are searched too. A hit on anything else means that the line to this height is
    // blocked.
    if (hit && hit->gameObject() &&
        (&hit->gameObject()->transform == &enemy.transform() ||
         hit->gameObject()->GetComponentInParent<kit::EnemyAI>() == &enemy)) {
      return true;
    }
  }
  return false;
}

// Keys for the look, the mover and the weapon are present only when the player has that part, so a
// reader must test for them instead of expecting a zero.
nlohmann::json PlayerState(Console& console, kit::Player& player) {
  nlohmann::json state = {{"hitPoints", Num(player.hitPoints)},
                          {"maximum", Num(player.maximumHitPoints)},
                          {"dead", player.IsDead()},
                          {"restarting", player.restarting},
                          {"position", Vec(player.transform().Position())}};
  if (auto* look = Look(player)) {
    state["yaw"] = Num(look->yawAngle);
    state["pitch"] = Num(look->pitchAngle);
    state["fieldOfView"] = Num(look->FieldOfView());
  }
  if (player.mover) {
    state["crouched"] = player.mover->crouched;
    state["prone"] = player.mover->prone;
    // Standing on the ground is known only to BasicMover; with another mover the key is left out.
    if (auto* mover = dynamic_cast<const kit::basic::BasicMover*>(player.mover.Get())) {
      state["grounded"] = mover->IsGrounded();
    }
  }
  if (player.weaponSet) {
    // The number is given even when no weapon is current, in which case the ammunition keys are
    // missing.
    state["weapon"] = player.weaponSet->currentWeaponNumber;
    if (kit::Weapon* weapon = player.weaponSet->CurrentWeapon()) {
      state["magazine"] = weapon->bulletsInMagazine;
      state["reserve"] = weapon->reserveBullets;
      // The cast leaves out the zoom step for weapons that are not a BasicWeapon.
      if (auto* basic = dynamic_cast<kit::basic::BasicWeapon*>(weapon)) {
        state["zoomStep"] = basic->ZoomStep();
      }
    }
  }
  (void)console;
  return state;
}

Reply KitPlayer(Console& console, const Args&) {
  return Reply::Line(PlayerState(console, ThePlayer(console)).dump());
}

// Turns the player's look so the camera faces a point or an object's position.
Reply Aim(Console& console, const Args& args) {
  kit::Player& player = ThePlayer(console);
  glm::vec3 target;
  // Three arguments are a point and one is an object path; another count is refused.
  if (args.Count() == 3) {
    target = {args.FiniteFloat(0), args.FiniteFloat(1), args.FiniteFloat(2)};
  } else if (args.Count() == 1) {
    platform::GameObject* object = console.GetEngine().Find(args.Text(0));
    if (!object) {
      throw ConsoleError("no object at '" + args.Text(0) + "'");
    }
    target = object->transform.Position();
    // An enemy's position is raised by 1.7 to reach its head, so one at height 2 is aimed at 3.7.
    // Other objects are aimed at their position itself.
    if (object->GetComponent<kit::EnemyAI>()) {
      target.y += kSeenHeights[1];
    }
  } else {
    throw ConsoleError("expected X Y Z or an object path");
  }
  auto* look = Look(player);
  if (!look) {
    throw ConsoleError("the player has no look controller");
  }
  const glm::vec3 to = target - Eye(player);
  // A target exactly at the eye gives no direction, and atan2 would quietly turn the player to yaw
  // 0 and pitch 0.
  if (glm::length(to) <= 0.0f) {
    throw ConsoleError("the target is at the eye");
  }
  // Yaw is measured from +Z towards +X: an offset of (1, 0, 1) gives 45 degrees, and (1, 0, 0)
  // gives 90.
  look->yawAngle = glm::degrees(std::atan2(to.x, to.z));
  // Pitch is the angle above the horizontal plane, positive upwards: an offset of (0, 1, 1) gives
  // 45 degrees, and (0, -1, 1) gives -45. The horizontal length is never negative, so the result
  // stays within -90 to 90.
  look->pitchAngle = glm::degrees(std::atan2(to.y, std::sqrt(to.x * to.x + to.z * to.z)));
  return Reply::Line(
      nlohmann::json{{"yaw", Num(look->yawAngle)}, {"pitch", Num(look->pitchAngle)}}.dump());
}

// Starts a switch to the weapon of a slot (our kit's weapon set); answers the player.
Reply SelectWeapon(Console& console, const Args& args) {
  kit::Player& player = ThePlayer(console);
  // The cast gives null both when there is no weapon set and when it is of another kind, so one
  // check covers both.
  auto* set = dynamic_cast<kit::basic::BasicWeaponSet*>(player.weaponSet.Get());
  if (!set) {
    throw ConsoleError("the player has no weapon set of our kit");
  }
  const int slot = static_cast<int>(args.NonNegative(0));
  // A refused slot is reported against the argument; otherwise the answer is taken right after the
  // call, without running a frame.
  if (!set->SelectWeapon(slot)) {
    throw args.Refuse(0, "not a weapon the player has");
  }
  return Reply::Line(PlayerState(console, player).dump());
}

// Presses fire for one frame (through the touch controls when the game's mapping feeds the
// kit, else on the kit's input itself) and runs frames until the shot went off (the magazine
// or reserve changed) or the weapon cannot fire.
Reply Fire(Console& console, const Args& args) {
  kit::Player& player = ThePlayer(console);
  const int shots = args.Has(0) ? static_cast<int>(args.NonNegative(0)) : 1;
  // Checked before any input is pressed, so a refused count leaves the game as it was. A count of
  // 0 is accepted and answers with "fired" 0.
  if (shots > 1000) {
    throw args.Refuse(0, "more than 1000 shots");
  }
  platform::TouchControls& touch = console.GetEngine().Get<platform::TouchControls>();
  kit::Input* input = player.gameObject().GetComponent<kit::Input>();
  // An InputControl is fed from the touch controls, so the press has to be made there; the kit's
  // fields are written directly only for other inputs.
  const bool mapped = dynamic_cast<InputControl*>(input) != nullptr;
  int fired = 0;
  for (int s = 0; s < shots; ++s) {
    // Looked up for each shot, since the frames run for the shot before may have changed the
    // weapon.
    kit::Weapon* weapon = player.weaponSet ? player.weaponSet->CurrentWeapon() : nullptr;
    if (!weapon) {
      break;
    }
    // Magazine and reserve are summed so that a reload is not taken for a shot: going from 0 + 30
    // to 30 + 0 keeps the sum at 30, while a shot brings it to 29.
    const int before = weapon->bulletsInMagazine + weapon->reserveBullets;
    bool went = false;
    for (int f = 0; f < kMaxFireFrames && !went; ++f) {
      if (mapped) {
        touch.Press(platform::inputs::kFire);
      } else if (input) {
        input->firePress = input->fireHold = true;
      }
      // The frame has to run while fire is down, or the game would not see the press. The second
      // frame below runs with fire let go, so that the next round is a new press and not a longer
      // hold.
      console.AdvanceFrames(1);
      if (mapped) {
        touch.Release(platform::inputs::kFire);
      } else if (input) {
        input->firePress = input->fireHold = false;
      }
      console.AdvanceFrames(1);
      // The frames may have taken the weapon away, so it is fetched again before its bullets are
      // read.
      weapon = player.weaponSet ? player.weaponSet->CurrentWeapon() : nullptr;
      if (!weapon) {
        break;
      }
      // Any drop in the sum ends the wait and counts as one shot, whatever the number of bullets
      // used.
      went = weapon->bulletsInMagazine + weapon->reserveBullets < before;
    }
    // A shot that did not go off ends the whole command without an error; "fired" then tells how
    // many did.
    if (!went) {
      break;
    }
    ++fired;
  }
  nlohmann::json answer = PlayerState(console, player);
  // Added to the usual player answer, so a caller that asked for 5 shots and reads 3 knows that
  // the weapon stopped early.
  answer["fired"] = fired;
  return Reply::Line(answer.dump());
}

Reply Move(Console& console, const Args& args) {
  kit::Player& player = ThePlayer(console);
  // Sets the position directly and runs no frame, so the answer shows the state before the game
  // has reacted to the move.
  player.transform().SetPosition({args.FiniteFloat(0), args.FiniteFloat(1), args.FiniteFloat(2)});
  return Reply::Line(PlayerState(console, player).dump());
}

// Holds the player's movement for a while: the touch controls' move stick when the game's
// mapping feeds the kit, else the kit's input itself. Let go when done, even on an error.
class HeldStick {
 public:
  // The stick is held from construction on, so the object must be created only once all arguments
  // have been checked.
  HeldStick(Console& console, kit::Player& player, glm::vec2 move)
      : touch_(console.GetEngine().Get<platform::TouchControls>()),
        input_(player.gameObject().GetComponent<kit::Input>()),
        mapped_(dynamic_cast<InputControl*>(input_.Get()) != nullptr) {
    Set(move);
  }
  // Not copyable, because the destructor of a copy would let go of the stick while the first
  // object still holds it.
  HeldStick(const HeldStick&) = delete;
  HeldStick& operator=(const HeldStick&) = delete;
  // Zeroes both axes however the scope is left, including when a walk throws halfway.
  ~HeldStick() { Set(glm::vec2(0.0f)); }

 private:
  // Writes to one place only, chosen by mapped_. With no input component, or once it is gone,
  // nothing is written.
  void Set(glm::vec2 move) {
    if (mapped_) {
      touch_.SetAxis(platform::inputs::kJoystickMoveX, move.x);
      touch_.SetAxis(platform::inputs::kJoystickMoveY, move.y);
    } else if (input_) {
      input_->moveX = move.x;
      input_->moveY = move.y;
    }
  }

  platform::TouchControls& touch_;
  platform::Ref<kit::Input> input_;  // the walk may end the player's scene
  // Decided once from input_, which has to be declared before it because members are initialized
  // in the order of declaration.
  bool mapped_;
};

// Both ends are allowed, so -1 and 1 are full deflection; a value outside is refused and not
// clamped.
float StickAxis(const Args& args, std::size_t i) {
  const float value = args.FiniteFloat(i);
  if (value < -1.0f || value > 1.0f) {
    throw args.Refuse(i, "expected -1 to 1");
  }
  return value;
}

// Walks: holds the move stick at X (right) and Y (forward) for SECONDS of game time, as
// 'advance seconds' runs frames (refused over the frame limit, and at time scale 0).
Reply Walk(Console& console, const Args& args) {
  kit::Player& player = ThePlayer(console);
  const glm::vec2 move{StickAxis(args, 0), StickAxis(args, 1)};
  const double seconds = args.Double(2);
  // Written as a negated comparison so that NaN, for which every ordered comparison is false, is
  // refused too.
  if (!(seconds >= 0.0) || !std::isfinite(seconds)) {
    throw args.Refuse(2, "expected a number of at least 0");
  }
  // Kept as a reference because the loop below reads the time and the scale again after each
  // frame.
  const platform::Time& time = console.GetEngine().GetTime();
  // A walk of 0 seconds skips all of this: it runs no frame, and it is accepted even while game
  // time is stopped.
  if (seconds > kWalkTolerance) {
    if (time.timeScale <= 0.0f) {
      throw ConsoleError("game time is stopped (time scale 0)");
    }
    // The game time that one frame adds: the frame's length, capped by the engine's maximum, times
    // the scale. A length of 0.02 at scale 0.5 gives 0.01.
    const float step = std::min(console.FrameDelta(), time.maximumDeltaTime) * time.timeScale;
    // The tolerance keeps a rounding error from adding a frame: 1 second in steps of 0.02 is 50
    // frames, even if the division comes out a hair above 50.
    console.CheckFrames(std::ceil(seconds / step - kWalkTolerance), args, 2);
    // Created after the checks, so a refused walk does not touch the stick, and destroyed at the
    // end of this block, before the answer is read.
    const HeldStick held(console, player, move);
    const double end = time.time + seconds;
    // Ends on game time and not on the frame count worked out above, since the scale may change on
    // the way.
    for (std::int64_t frames = 0; time.time < end - kWalkTolerance; ++frames) {
      // Tested before each frame, because something run by the last one may have stopped the time.
      if (time.timeScale <= 0.0f) {
        throw ConsoleError("game time stopped during the walk");
      }
      // The earlier check assumed a constant step; if the time slows down during the walk, this
      // still bounds the number of frames.
      if (frames == console.FrameLimit()) {
        throw args.Refuse(2, "more than " + std::to_string(console.FrameLimit()) + " frames");
      }
      const double before = time.time;
      console.AdvanceFrames(1);
      // Without this, a clock that stands still for another reason would keep the loop running up
      // to the frame limit.
      if (!(time.time > before)) {
        throw ConsoleError("game time no longer moves");
      }
    }
  }
  // Found again: the frames may have changed the scene.
  return Reply::Line(PlayerState(console, ThePlayer(console)).dump());
}

// The live enemies in registry order: kind, position, distance, hit points, state, whether it
// sees the player and the player sees it.
Reply Enemies(Console& console, const Args&) {
  // May be null here: the enemies are still listed, just without distance and visibility.
  kit::Player* player = console.GetEngine().Get<kit::KitWorld>().FindPlayer();
  nlohmann::json list = nlohmann::json::array();
  int index = 0;
  // The index follows the order of KitWorld's list, the one EnemyAt uses, so it fits "kit damage
  // enemy" as long as no enemy joins or leaves in between.
  for (kit::EnemyAI* enemy : console.GetEngine().Get<kit::KitWorld>().Enemies()) {
    nlohmann::json e = {{"index", index++},
                        {"name", enemy->gameObject().Name()},
                        {"position", Vec(enemy->transform().Position())}};
    // Hit points, label, state and sight come from the basic kit's classes and are left out for
    // enemies built from others.
    if (auto* health = enemy->gameObject().GetComponent<kit::basic::BasicEnemyHealth>()) {
      e["hitPoints"] = Num(health->hitPoints);
      e["label"] = health->nameLabel;
    }
    if (auto* basic = dynamic_cast<kit::basic::BasicEnemyAI*>(enemy)) {
      e["state"] = std::string(platform::NameOf(kStates, basic->State()));
      e["seesPlayer"] = basic->SeesTarget();
    }
    if (player) {
      e["distance"] =
          Num(glm::distance(enemy->transform().Position(), player->transform().Position()));
      e["visible"] = PlayerSees(console, *player, *enemy);
    }
    list.push_back(e);
  }
  return Reply::Line(list.dump());
}

// The reference is to the enemy and not to an element of the local list, so it stays usable after
// the return. With 3 live enemies, 0 to 2 are accepted and 3 is refused.
kit::EnemyAI& EnemyAt(Console& console, const Args& args) {
  const auto enemies = console.GetEngine().Get<kit::KitWorld>().Enemies();
  const std::int64_t index = args.NonNegative(0);
  if (index >= static_cast<std::int64_t>(enemies.size())) {
    throw args.Refuse(0, "no live enemy with that index");
  }
  return *enemies[static_cast<std::size_t>(index)];
}

// Damages enemy N as a shot of the player would (no hit zone), or kills it.
Reply DamageEnemy(Console& console, const Args& args) {
  kit::EnemyAI& enemy = EnemyAt(console, args);
  auto* health = enemy.gameObject().GetComponent<kit::EnemyHealth>();
  if (!health) {
    throw ConsoleError("that enemy has no health");
  }
  kit::DamageInfo hit;
  // Without an amount the damage is one more than the enemy has left: 41 for an enemy with 40 hit
  // points.
  hit.amount = args.Has(1) ? args.FiniteFloat(1) : health->hitPoints + 1.0f;
  if (hit.amount < 0.0f) {
    throw args.Refuse(1, "damage is not negative");
  }
  hit.byPlayer = true;
  // The attacker is filled in only when a player exists; without one the hit is still dealt and
  // still marked as the player's.
  if (kit::Player* player = console.GetEngine().Get<kit::KitWorld>().FindPlayer()) {
    hit.attacker = &player->transform();
    hit.attackerPosition = player->transform().Position();
  }
  kit::Damage(enemy.gameObject(), hit);
  return Reply::Line(nlohmann::json{{"hitPoints", Num(health->hitPoints)}}.dump());
}

Reply DamagePlayer(Console& console, const Args& args) {
  kit::Player& player = ThePlayer(console);
  const float amount = args.FiniteFloat(0);
  if (amount < 0.0f) {
    throw args.Refuse(0, "damage is not negative");
  }
  // No attacker is set, so whatever handles the hit sees the defaults of DamageInfo for its
  // source.
  kit::DamageInfo hit;
  hit.amount = amount;
  kit::Damage(player.gameObject(), hit);
  return Reply::Line(PlayerState(console, player).dump());
}

Reply Effects(Console& console, const Args& args) {
  kit::Player& player = ThePlayer(console);
  // As with the weapon set, a missing effects object and one of another kind both end in the same
  // error.
  auto* effects = dynamic_cast<kit::basic::BasicEffects*>(player.effects.Get());
  if (!effects) {
    throw ConsoleError("the player has no effects list");
  }
  if (args.Has(0)) {
    (void)args.Choice(0, {"clear"});  // refuses any other word
    effects->ClearRecent();
    return Reply::Line("ok");
  }
  nlohmann::json list = nlohmann::json::array();
  for (const kit::basic::EffectRecord& r : effects->Recent()) {
    nlohmann::json e = {{"kind", std::string(platform::NameOf(kEffects, r.kind))},
                        {"point", Vec(r.point)},
                        {"frame", r.frame}};
    // The flags are written only when true, and the collider only when it has a name; a missing
    // key means false or none.
    if (r.byPlayer) {
      e["byPlayer"] = true;
    }
    if (r.byEnemy) {
      e["byEnemy"] = true;
    }
    if (!r.collider.empty()) {
      e["collider"] = r.collider;
    }
    // A surface is reported for impacts alone, so the other kinds carry no such key.
    if (r.kind == kit::basic::EffectKind::Impact) {
      e["surface"] = std::string(platform::NameOf(kSurfaces, r.surface));
    }
    list.push_back(e);
  }
  return Reply::Line(list.dump());
}

// The hits that went through the kit's damage entry, oldest first, or clears them.
Reply Hits(Console& console, const Args& args) {
  kit::KitWorld& world = console.GetEngine().Get<kit::KitWorld>();
  if (args.Has(0)) {
    (void)args.Choice(0, {"clear"});  // refuses any other word
    world.ClearHits();
    return Reply::Line("ok");
  }
  nlohmann::json list = nlohmann::json::array();
  for (const kit::HitReport& r : world.Hits()) {
    nlohmann::json h = {{"n", r.number},
                        {"kind", std::string(platform::NameOf(kDamageKinds, r.kind))},
                        {"target", r.target},
                        {"amount", Num(r.amount)},
                        {"taken", r.taken}};
    // Zone, kill and head shot appear only when they apply, so a plain body hit that did not kill
    // stays short.
    if (!r.zone.empty()) {
      h["zone"] = r.zone;
    }
    if (r.killed) {
      h["kill"] = std::string(platform::NameOf(kKillKinds, r.kill));
    }
    if (r.headShot) {
      h["headShot"] = true;
    }
    list.push_back(h);
  }
  return Reply::Line(list.dump());
}

}  // namespace

// Some names have two or three words; a handler's arguments start after the name, so for "kit
// damage enemy 2 10" argument 0 is 2 and argument 1 is 10.
void RegisterKitCommands(Console& console) {
  console.Register("kit player", "",
                   "the kit player as JSON: hit points, position, look, weapon and ammunition",
                   KitPlayer);
  console.Register("kit aim", "TARGET [Y] [Z]",
                   "turns the player's look to face the point TARGET Y Z, or the object at path "
                   "TARGET (an enemy: its head)",
                   Aim);
  console.Register("kit fire", "[N]",
                   "presses Fire until N shots (default 1) went off; answers the player", Fire);
  console.Register("kit weapon", "SLOT",
                   "starts the switch to the weapon of SLOT (one the player has); answers the "
                   "player",
                   SelectWeapon);
  console.Register("kit move", "X Y Z", "puts the player at a point", Move);
  console.Register("kit walk", "X Y SECONDS",
                   "holds the move stick at X (right) and Y (forward), each -1 to 1, for SECONDS "
                   "of game time; answers the player",
                   Walk);
  console.Register("kit enemies", "",
                   "the live enemies: name, position, distance, hit points, state, sight", Enemies);
  console.Register("kit damage enemy", "N [AMOUNT]",
                   "damages live enemy N by AMOUNT (default: enough to kill) as the player's shot",
                   DamageEnemy);
  console.Register("kit damage player", "AMOUNT", "damages the player by AMOUNT", DamagePlayer);
  console.Register("kit effects", "[clear]", "the recent shot effects, or clears them", Effects);
  console.Register("kit hits", "[clear]",
                   "the recent hits through the kit's damage entry, or clears them", Hits);
}

}  // namespace app
