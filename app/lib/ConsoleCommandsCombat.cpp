/*
 * Console commands that report the combat side of a running mission as one line of JSON:
 * crosshair, auto-shooter, damage arrows, bullet camera, scope and heads-up display. Handlers look
 * their objects up on each call, through a scene search, a static instance or an engine service,
 * and keep nothing between commands. Two commands also act: "crosshair track" runs the aim
 * tracking once, and "scope breath" presses or releases a touch control. A missing main object
 * usually ends in a ConsoleError, though killcam answers present as false; missing secondary parts
 * show as null, a default or an absent key.
 */
#include <cmath>
#include <optional>
#include <string>

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

#include "app/lib/Console.h"
#include "app/lib/ConsoleCommands.h"
#include "core/ArchiveData.h"
#include "kit/Game.h"
#include "kit/KitWorld.h"
#include "kit/Player.h"
#include "kit/basic/BasicWeapon.h"
#include "kit/basic/BasicWeaponSet.h"
#include "mission/AutoshooterJS.h"
#include "mission/Bullet.h"
#include "mission/EnemyIndicator.h"
#include "mission/GameManager.h"
#include "mission/Indicators.h"
#include "mission/UICrossHair.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/input/InputNames.h"
#include "platform/input/TouchControls.h"
#include "platform/render/Camera.h"
#include "platform/render/Cameras.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "scenes/MissionFeedback.h"

namespace app {

namespace {

// A finite value stays a JSON number; NaN and the infinities become text, since JSON has no number
// for them.
nlohmann::json Num(float value) { return FloatValue(value); }

// The name of the root object of transform, or null.
nlohmann::json RootName(const platform::Ref<platform::Transform>& transform) {
  // A reference that is unset or whose object is gone gives null here, so callers can pass any
  // reference without a check.
  const platform::Transform* t = transform.Get();
  if (!t) {
    return nullptr;
  }
  const platform::GameObject* root = &t->gameObject();
  // Climbs to the topmost object: for a Head under a Spine under an Enemy the answer is "Enemy".
  // An object without a parent gives its own name.
  while (root->Parent()) {
    root = root->Parent();
  }
  return root->Name();
}

// Finds the scene's T or throws, so callers use the reference without a null check. It does not
// verify that there is just one. The word in what completes the message, as in "no crosshair in
// the scene".
template <class T>
T& Only(Console& console, const char* what) {
  T* found = console.GetEngine().FindObjectOfType<T>(true);
  if (!found) {
    throw ConsoleError(std::string("no ") + what + " in the scene");
  }
  return *found;
}

// Shared by CrossHair and Track so that both answer in the same form. Reads only; of the scale,
// just x is reported.
nlohmann::json CrossHairState(const UICrossHair& cross) {
  const platform::Color color = cross.m_CrosshairColor();
  return {{"interacting", cross.m_Interacting},
          {"tracked", RootName(cross.m_CurrentTrackedEnemy)},
          {"tracking", cross.TrackingEnemy()},
          {"shown", cross.m_ShowCrosshair},
          {"color", {Num(color.r), Num(color.g), Num(color.b), Num(color.a)}},
          {"scale", Num(cross.transform().LocalScale().x)}};
}

// Shows the state as the last tracking left it, without running the tracking again.
Reply CrossHair(Console& console, const Args&) {
  return Reply::Line(CrossHairState(Only<UICrossHair>(console, "crosshair")).dump());
}

// Aim tracking once, as the scene would call it.
Reply Track(Console& console, const Args&) {
  UICrossHair& cross = Only<UICrossHair>(console, "crosshair");
  // Runs before the state is read, so the answer shows the result of this call.
  cross.TrackEnemy();
  return Reply::Line(CrossHairState(cross).dump());
}

Reply AutoShoot(Console& console, const Args&) {
  const AutoshooterJS& shooter = Only<AutoshooterJS>(console, "auto-shooter");
  const ArchiveData& archive = ArchiveData::GetInstance();
  nlohmann::json signal = nullptr;
  // Tests whether a signal exists, not its value: a signal of 0 is reported as 0, and null means
  // there has been none.
  if (const std::optional<int> set = console.GetEngine().Get<kit::KitWorld>().AutoShootSignal()) {
    signal = *set;
  }
  return Reply::Line(nlohmann::json{{"on", archive.GetAutoShootIsOn()},
                                    {"signal", signal},
                                    {"tracked", RootName(shooter.m_CurrentTrackedEnemy)},
                                    {"lastSignal", Num(shooter.currentTime)}}
                         .dump());
}

// Every arrow ever made, in creation order, with the enemies the map names it for.
Reply IndicatorList(Console&, const Args&) {
  const EnemyIndicator* manager = EnemyIndicator::instance.Get();
  if (!manager) {
    throw ConsoleError("no enemy indicator in the scene");
  }
  // Fetched once, because the loop below scans the entries again for each arrow.
  const auto entries = manager->targetsDict.Entries();
  nlohmann::json list = nlohmann::json::array();
  int index = 0;
  for (const platform::Ref<Indicators>& ref : manager->indicatorsList) {
    const Indicators* arrow = ref.Get();
    // Skipped arrows take no index, so index counts the live arrows and can be lower than the
    // position in indicatorsList.
    if (!arrow) {
      continue;
    }
    nlohmann::json targets = nlohmann::json::array();
    for (const auto& entry : entries) {
      // Matched by identity. Several enemies may share an arrow and an unused one lists none; an
      // entry whose arrow is gone holds null and matches nothing here.
      if (entry.arrow.Get() == arrow) {
        targets.push_back(RootName(entry.target));
      }
    }
    nlohmann::json a = {{"index", index++},
                        {"active", arrow->gameObject().ActiveSelf()},
                        {"used", arrow->isUed},
                        {"fading", arrow->isDoFade},
                        {"targets", targets}};
    // The alpha and angle keys are left out, not set to null, when the arrow has no image or
    // pointer.
    if (const platform::Image* image = arrow->_damageImg.Get()) {
      a["alpha"] = Num(image->color.a);
    }
    if (const platform::Transform* pointer = arrow->_indicator.Get()) {
      // The angle is read from where the pointer's local x axis ends up in the world's xy plane. A
      // quarter turn about z takes (1, 0, 0) to (0, 1, 0), and atan2(1, 0) gives 90 degrees.
      // Results lie within -180 to 180.
      const glm::vec3 right = pointer->Rotation() * glm::vec3(1.0f, 0.0f, 0.0f);
      a["angle"] = Num(glm::degrees(std::atan2(right.y, right.x)));
    }
    list.push_back(a);
  }
  return Reply::Line(list.dump());
}

// Becomes a three-element array, [x, y, z].
nlohmann::json Vec(glm::vec3 v) { return {Num(v.x), Num(v.y), Num(v.z)}; }

// The level's bullet camera, and the camera the screen shows.
Reply KillCamera(Console& console, const Args&) {
  platform::Engine& engine = console.GetEngine();
  const platform::Camera* viewing = engine.Get<platform::Cameras>().Viewing();
  // Null when no camera is being shown.
  nlohmann::json state = {{"viewing", viewing ? nlohmann::json(viewing->gameObject().Path())
                                              : nlohmann::json(nullptr)}};
  const Bullet* bullet = engine.FindObjectOfType<Bullet>(true);
  // Written in either case; the keys that follow exist only when there is a bullet, so a reader
  // should test present first.
  state["present"] = bullet != nullptr;
  if (bullet) {
    state["flying"] = bullet->gameObject().ActiveInHierarchy();
    // The flag is inverted: killed is true once the bullet's once is false.
    state["killed"] = !bullet->once;
    state["ending"] = bullet->IsEnding();
    state["position"] = Vec(bullet->transform().Position());
    // Without a target both target and targetOn are absent. With one, targetOn is the path of its
    // parent object, or null when the target is itself a root.
    if (const platform::Transform* target = bullet->hitTransfrom.Get()) {
      state["target"] = Vec(target->Position());
      const platform::GameObject* on = target->gameObject().Parent();
      state["targetOn"] = on ? nlohmann::json(on->Path()) : nlohmann::json(nullptr);
    }
  }
  return Reply::Line(state.dump());
}

// Throws the same error for no player, no weapon set, or a weapon set of another type, so callers
// get a usable reference. The cast of a null pointer gives null, which the one check below covers.
kit::basic::BasicWeaponSet& TheWeaponSet(Console& console) {
  kit::Player* player = console.GetEngine().Get<kit::KitWorld>().FindPlayer();
  auto* set = player ? dynamic_cast<kit::basic::BasicWeaponSet*>(player->weaponSet.Get()) : nullptr;
  if (!set) {
    throw ConsoleError("no kit player with our kit's weapon set");
  }
  return *set;
}

// Indexed by the numeric value of the sway's breath state, so the order must match that enum, and
// a new state needs a name here or Scope reads past the end.
constexpr const char* kBreathNames[] = {"normal", "holding", "recovering"};
// One name for pressing, releasing and reading the control, so that "holding" in Scope reports the
// same control that ScopeBreath works.
constexpr const char* kHoldBreathControl = platform::inputs::kHoldBreath;

// The scope: zoom step and field of view, the overlay, the sway's drift and the breath.
Reply Scope(Console& console, const Args&) {
  platform::Engine& engine = console.GetEngine();
  // The one part Scope insists on. With no weapon in hand the zoom step and step count are 0; with
  // no camera or mission the field of view and reticle are null and the overlay is false.
  kit::basic::BasicWeaponSet& set = TheWeaponSet(console);
  const kit::basic::BasicWeapon* weapon = set.CurrentBasicWeapon();
  const platform::Camera* camera = platform::Camera::main();
  const kit::basic::ScopeSway& sway = set.Sway();
  const GameManager* mission = GameManager::Instance.Get();
  nlohmann::json state = {
      {"weapon", set.currentWeaponNumber},
      {"zoomStep", weapon ? weapon->ZoomStep() : 0},
      {"steps", weapon ? weapon->Data().zoomFov.size() : 0},
      {"fieldOfView", camera ? Num(camera->fieldOfView) : nlohmann::json(nullptr)},
      {"overlay",
       mission && mission->scopeImage && mission->scopeImage->gameObject().ActiveInHierarchy()},
      {"reticle", mission && mission->scopeSprite
                      ? nlohmann::json(mission->scopeSprite->sprite.name)
                      : nlohmann::json(nullptr)},
      {"sway", {Num(sway.Offset().x), Num(sway.Offset().y)}},
      {"amplitude", Num(set.SwayAmplitude())},
      {"breath", kBreathNames[static_cast<int>(sway.BreathState())]},
      {"breathLeft", Num(sway.BreathLeft())},
      {"holding", engine.Get<platform::TouchControls>().GetButton(kHoldBreathControl)}};
  return Reply::Line(state.dump());
}

// Holds the breath control down (on) or lets it go (off), through the touch controls as a
// player would; the next frame sees it.
Reply ScopeBreath(Console& console, const Args& args) {
  platform::TouchControls& touch = console.GetEngine().Get<platform::TouchControls>();
  // Choice returns the index in the list, so 0 is "on". Any other word throws here, before the
  // control is touched.
  if (args.Choice(0, {"on", "off"}) == 0) {
    touch.Press(kHoldBreathControl);
  } else {
    touch.Release(kHoldBreathControl);
  }
  (void)TheWeaponSet(console);
  return Reply::Line("ok");
}

// What the heads-up feedback layers show now.
Reply Hud(Console& console, const Args&) {
  const MissionFeedback* feedback = console.GetEngine().FindObjectOfType<MissionFeedback>(true);
  const GameManager* mission = GameManager::Instance.Get();
  // Both are needed: the feedback gives the marker, flash, low-health and reload values, the
  // mission the panels, ribbon and health.
  if (!feedback || !mission) {
    throw ConsoleError("no mission heads-up display");
  }
  // Indexed by the numeric value of ShownMarker(), so the order must follow that enum.
  constexpr const char* kMarkers[] = {"none", "hit", "head", "kill"};
  // An unset object counts as not shown. The reference is tested first, so a missing panel is
  // never dereferenced.
  const auto shown = [](const platform::Ref<platform::GameObject>& object) {
    return static_cast<bool>(object) && object->ActiveInHierarchy();
  };
  nlohmann::json state = {
      {"hitMarker", kMarkers[static_cast<int>(feedback->ShownMarker())]},
      {"damageFlash", Num(feedback->FlashAlpha())},
      {"lowHealth", Num(feedback->LowHealthAlpha())},
      {"reload", Num(feedback->ReloadFill())},
      {"headShotRibbon", shown(mission->headShotText)},
      {"playPanel", shown(mission->gamePlayPanel)},
      {"pausePanel", shown(mission->pausePanel)},
      {"paused", mission->isLevelPause},
      {"healthText",
       mission->health_Text ? nlohmann::json(mission->health_Text->text) : nlohmann::json(nullptr)},
      {"healthFill", mission->healthFillImage ? Num(mission->healthFillImage->fillAmount())
                                              : nlohmann::json(nullptr)}};
  return Reply::Line(state.dump());
}

}  // namespace

// Called once per console to add these handlers. An empty usage string means no arguments, and the
// console refuses extra words before the handler runs. Registering one of these names again later
// would replace the handler given here.
void RegisterCombatCommands(Console& console) {
  console.Register("scope", "",
                   "the scope: weapon, zoom step and steps, field of view, overlay and reticle, "
                   "sway drift and amplitude (degrees), breath state and seconds left",
                   Scope);
  // Shares its first word with "scope"; the longest matching name wins, so "scope breath on" comes
  // here with "on" as its single required argument.
  console.Register("scope breath", "on|off",
                   "holds the breath control down or lets it go, as the player's button does",
                   ScopeBreath);
  console.Register("hud", "",
                   "the heads-up feedback: hit marker, damage flash, low-health edge, reload ring, "
                   "head-shot ribbon, panels, health text and bar",
                   Hud);
  console.Register("killcam", "",
                   "the bullet camera: present, flying, killed, ending, position, target, and the "
                   "camera the screen shows",
                   KillCamera);
  console.Register("crosshair", "",
                   "the crosshair: interacting, tracked enemy, tracking, shown, colour, scale",
                   CrossHair);
  console.Register("crosshair track", "", "runs the crosshair's aim tracking once; answers it",
                   Track);
  console.Register("autoshoot", "",
                   "the auto-shooter: option on, fire signal (null before any), tracked enemy, "
                   "game time of the last signal of 1",
                   AutoShoot);
  console.Register("indicators", "",
                   "the damage-direction arrows in creation order: active, used, fading, alpha, "
                   "angle in degrees and the enemies mapped to each",
                   IndicatorList);
}

}  // namespace app
