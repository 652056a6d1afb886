/*
 * Shows and freezes animated figures from the console: a live enemy's body and the weapon in hand.
 * FigureAt turns an index into a model that has an asset, EnemyPose may change that model, and
 * Pose reads the result back as JSON. A hold lives in the scene's own objects, as the animator's
 * held flag and a model speed of 0, so it outlasts the command until `free` undoes both.
 */
#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "app/lib/Console.h"
#include "app/lib/ConsoleCommands.h"
#include "kit/KitWorld.h"
#include "kit/basic/BasicEnemyAnimator.h"
#include "kit/basic/BasicHitZone.h"
#include "kit/basic/BasicWeaponView.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/render/Model.h"

namespace app {

namespace {

// Each component passes through the text FloatJson writes. Handing the float over directly would
// widen it to double, and 0.1f would then print as 0.10000000149011612.
nlohmann::json Vec(glm::vec3 v) {
  return {nlohmann::json::parse(FloatJson(v.x)), nlohmann::json::parse(FloatJson(v.y)),
          nlohmann::json::parse(FloatJson(v.z))};
}

nlohmann::json Num(float value) { return nlohmann::json::parse(FloatJson(value)); }

// Live enemy N's figure, numbered as `kit enemies` numbers them.
platform::Model& FigureAt(Console& console, const Args& args) {
  // The index is a position in the list as it stands at this call, so the same number can mean
  // another enemy once the list changes.
  const auto enemies = console.GetEngine().Get<kit::KitWorld>().Enemies();
  const std::int64_t index = args.NonNegative(0);
  // With three live enemies 0 to 2 pass and 3 is refused; an empty list refuses every index.
  if (index >= static_cast<std::int64_t>(enemies.size())) {
    throw args.Refuse(0, "no live enemy with that index");
  }
  platform::GameObject& enemy = enemies[static_cast<std::size_t>(index)]->gameObject();
  platform::Model* model = enemy.GetComponentInChildren<platform::Model>();
  // The asset is checked here because Pose reads its name without a check of its own.
  if (!model || !model->asset) {
    throw ConsoleError("that enemy has no figure");
  }
  return *model;
}

nlohmann::json Pose(const platform::Model& model) {
  nlohmann::json pose = {
      {"model", model.asset->name}, {"clip", model.Clip()}, {"time", Num(model.ClipTime())}};
  // A model without this node simply leaves the key out of the answer; the chest point below works
  // the same way.
  if (const auto head = model.NodePosition("HeadPoint")) {
    pose["head"] = Vec(*head);
  }
  if (const auto chest = model.NodePosition("ChestPoint")) {
    pose["chest"] = Vec(*chest);
  }
  pose["facing"] = Vec(model.transform().Forward());
  // The animator is looked for on the parent of the model's object. Without a parent or an
  // animator the answer says held is false.
  const auto* animator =
      model.gameObject().Parent()
          ? model.gameObject().Parent()->GetComponent<kit::basic::BasicEnemyAnimator>()
          : nullptr;
  pose["held"] = animator && animator->held;
  return pose;
}

// enemy pose N [CLIP] [TIME]; CLIP free lets go
Reply EnemyPose(Console& console, const Args& args) {
  platform::Model& model = FigureAt(console, args);
  auto* animator = model.gameObject().Parent()
                       ? model.gameObject().Parent()->GetComponent<kit::basic::BasicEnemyAnimator>()
                       : nullptr;
  if (args.Has(1)) {
    const std::string& clip = args.Text(1);
    if (clip == "free") {
      if (animator) {
        animator->held = false;
      }
      // A hold leaves the speed at 0, so letting go must also restore it, or the clip would stay
      // still.
      model.speed = 1.0f;
    } else {
      const float time = args.Has(2) ? args.FiniteFloat(2) : 0.0f;
      if (time < 0.0f) {
        throw args.Refuse(2, "a clip's time is not negative");
      }
      // Play comes before the held flag is set, so a clip the figure lacks is refused with the
      // flag as it was.
      if (!model.Play(clip, true, 0.0f, true)) {
        throw args.Refuse(1, "the figure has no such clip");
      }
      if (animator) {
        animator->held = true;
      }
      // An earlier hold may have left the speed at 0; it goes back to 1 before Advance moves the
      // clip on by TIME.
      model.speed = 1.0f;
      model.Advance(time);
      // Held still, so that what is asked for is what shows; the zones go there at once.
      model.speed = 0.0f;
      for (auto* zone :
           model.gameObject().Parent()->GetComponentsInChildren<kit::basic::BasicHitZone>()) {
        zone->Follow();
      }
    }
  }
  // Read after any change, so the answer describes the pose just set; with N alone nothing is
  // changed.
  return Reply::Line(Pose(model).dump());
}

// weapon view
Reply WeaponView(Console& console, const Args&) {
  kit::basic::BasicWeaponView* view =
      console.GetEngine().FindObjectOfType<kit::basic::BasicWeaponView>();
  if (!view) {
    throw ConsoleError("no weapon in hand in the scene");
  }
  nlohmann::json answer = {{"shown", view->Showing()}, {"clip", view->Clip()}};
  // A view without a loaded model still answers, with only the shown and clip keys.
  if (const platform::Model* model = view->model.Get(); model && model->asset) {
    answer["model"] = model->asset->name;
    answer["time"] = Num(model->ClipTime());
    if (const auto muzzle = model->NodePosition("Muzzle")) {
      answer["muzzle"] = Vec(*muzzle);
    }
  }
  return Reply::Line(answer.dump());
}

}  // namespace

void RegisterModelCommands(Console& console) {
  console.Register("enemy pose", "N [CLIP] [TIME]",
                   "live enemy N's figure: its model, the clip, its time and the head and chest "
                   "points; with CLIP holds the figure still in that clip at TIME (default 0); "
                   "CLIP free gives it back to the enemy's brain",
                   EnemyPose);
  console.Register("weapon view", "",
                   "the weapon in hand: shown, its model, the clip playing, its time, the muzzle",
                   WeaponView);
}

}  // namespace app
