#include <cmath>
#include <string>

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

#include "app/lib/Console.h"
#include "app/lib/ConsoleCommands.h"
#include "core/ArchiveData.h"
#include "kit/Game.h"
#include "mission/AutoshooterJS.h"
#include "mission/Bullet.h"
#include "mission/EnemyIndicator.h"
#include "mission/Indicators.h"
#include "mission/UICrossHair.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/Cameras.h"
#include "platform/ui/Image.h"

namespace app {

namespace {

nlohmann::json Num(float value) { return nlohmann::json::parse(FloatJson(value)); }

// The name of the root object of transform, or null.
nlohmann::json RootName(const platform::Ref<platform::Transform>& transform) {
  const platform::Transform* t = transform.Get();
  if (!t) {
    return nullptr;
  }
  const platform::GameObject* root = &t->gameObject();
  while (root->Parent()) {
    root = root->Parent();
  }
  return root->Name();
}

template <class T>
T& Only(Console& console, const char* what) {
  T* found = console.GetEngine().FindObjectOfType<T>(true);
  if (!found) {
    throw ConsoleError(std::string("no ") + what + " in the scene");
  }
  return *found;
}

nlohmann::json CrossHairState(const UICrossHair& cross) {
  const platform::Color color = cross.m_CrosshairColor();
  return {{"interacting", cross.m_Interacting},
          {"tracked", RootName(cross.m_CurrentTrackedEnemy)},
          {"tracking", cross.TrackingEnemy()},
          {"shown", cross.m_ShowCrosshair},
          {"color", {Num(color.r), Num(color.g), Num(color.b), Num(color.a)}},
          {"scale", Num(cross.transform().LocalScale().x)}};
}

Reply CrossHair(Console& console, const Args&) {
  return Reply::Line(CrossHairState(Only<UICrossHair>(console, "crosshair")).dump());
}

// Aim tracking once, as the scene would call it.
Reply Track(Console& console, const Args&) {
  UICrossHair& cross = Only<UICrossHair>(console, "crosshair");
  cross.TrackEnemy();
  return Reply::Line(CrossHairState(cross).dump());
}

Reply AutoShoot(Console& console, const Args&) {
  const AutoshooterJS& shooter = Only<AutoshooterJS>(console, "auto-shooter");
  const ArchiveData& archive = ArchiveData::GetInstance();
  nlohmann::json signal = nullptr;
  if (console.GetEngine().GetStore().HasKey(kit::kAutoShootKey)) {
    signal = archive.GetLocalArchiveData(kit::kAutoShootKey, 0);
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
  const auto entries = manager->targetsDict.Entries();
  nlohmann::json list = nlohmann::json::array();
  int index = 0;
  for (const platform::Ref<Indicators>& ref : manager->indicatorsList) {
    const Indicators* arrow = ref.Get();
    if (!arrow) {
      continue;
    }
    nlohmann::json targets = nlohmann::json::array();
    for (const auto& entry : entries) {
      if (entry.arrow.Get() == arrow) {
        targets.push_back(RootName(entry.target));
      }
    }
    nlohmann::json a = {{"index", index++},
                        {"active", arrow->gameObject().ActiveSelf()},
                        {"used", arrow->isUed},
                        {"fading", arrow->isDoFade},
                        {"targets", targets}};
    if (const platform::Image* image = arrow->_damageImg.Get()) {
      a["alpha"] = Num(image->color.a);
    }
    if (const platform::Transform* pointer = arrow->_indicator.Get()) {
      const glm::vec3 right = pointer->Rotation() * glm::vec3(1.0f, 0.0f, 0.0f);
      a["angle"] = Num(glm::degrees(std::atan2(right.y, right.x)));
    }
    list.push_back(a);
  }
  return Reply::Line(list.dump());
}

nlohmann::json Vec(glm::vec3 v) { return {Num(v.x), Num(v.y), Num(v.z)}; }

// The level's bullet camera, and the camera the screen shows.
Reply KillCamera(Console& console, const Args&) {
  platform::Engine& engine = console.GetEngine();
  const platform::Camera* viewing = engine.Get<platform::Cameras>().Viewing();
  nlohmann::json state = {{"viewing", viewing ? nlohmann::json(viewing->gameObject().Path())
                                              : nlohmann::json(nullptr)}};
  const Bullet* bullet = engine.FindObjectOfType<Bullet>(true);
  state["present"] = bullet != nullptr;
  if (bullet) {
    state["flying"] = bullet->gameObject().ActiveInHierarchy();
    state["killed"] = !bullet->once;
    state["ending"] = bullet->IsEnding();
    state["position"] = Vec(bullet->transform().Position());
    if (const platform::Transform* target = bullet->hitTransfrom.Get()) {
      state["target"] = Vec(target->Position());
      const platform::GameObject* on = target->gameObject().Parent();
      state["targetOn"] = on ? nlohmann::json(on->Path()) : nlohmann::json(nullptr);
    }
  }
  return Reply::Line(state.dump());
}

}  // namespace

void RegisterCombatCommands(Console& console) {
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
                   "the auto-shooter: option on, stored signal (null before any), tracked enemy, "
                   "game time of the last signal of 1",
                   AutoShoot);
  console.Register("indicators", "",
                   "the damage-direction arrows in creation order: active, used, fading, alpha, "
                   "angle in degrees and the enemies mapped to each",
                   IndicatorList);
}

}  // namespace app
