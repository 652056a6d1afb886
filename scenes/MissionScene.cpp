/*
 * Assembles the mission scene around one controller object that stays inactive while helpers
 * create the world, the player and the display and store references to them in the controller's
 * GameManager. Order matters: the pieces drawn on the play panel need the display built first, and
 * the controller is activated last, once its fields are filled. No enemy is created here. Instead
 * the manager receives closures that build one on demand, and these look up the running mission
 * through GameManager::Instance when called, so they see the level and player of that moment.
 */
#include "scenes/MissionScene.h"

#include "platform/render/Shape.h"
#include "scenes/KitPlayer.h"
#include "scenes/Looks.h"
#include "scenes/MissionCombat.h"
#include "scenes/MissionFeedback.h"
#include "scenes/MissionHud.h"
#include "scenes/MissionScreen.h"

#include <string>
#include <utility>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "core/Layers.h"
#include "kit/CameraRig.h"
#include "kit/EnemyHealth.h"
#include "kit/KitWorld.h"
#include "kit/Mover.h"
#include "kit/basic/BasicEffects.h"
#include "kit/basic/BasicEnemyAnimator.h"
#include "kit/basic/BasicEnemyArea.h"
#include "kit/basic/BasicEnemyBuilder.h"
#include "kit/basic/BasicEnemyHealth.h"
#include "kit/basic/BasicExplosiveObject.h"
#include "kit/basic/BasicLookController.h"
#include "kit/basic/BasicMine.h"
#include "kit/basic/BasicPlayer.h"
#include "kit/basic/BasicPool.h"
#include "kit/basic/BasicWeaponSet.h"
#include "mission/EnemyNameplate.h"
#include "mission/GameManager.h"
#include "mission/InputControl.h"
#include "mission/KillInfoTips.h"
#include "mission/MissionKitGame.h"
#include "mission/NPCAttack.h"
#include "mission/TouchControl.h"
#include "platform/audio/Audio.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Engine.h"
#include "platform/input/InputNames.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/render/Camera.h"
#include "platform/render/Model.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "view/Screen.h"

namespace {

using platform::Engine;
using platform::GameObject;
using Kind = MissionContent::ObjectKind;

constexpr float kGroundThickness = 1.0f;
constexpr int kKillNotices = 3;
const char* const kSkies[] = {"Dusk", "Overcast", "Day"};  // the renderer's sky names
constexpr const char* kHeadShotClip = "head_shot";
constexpr const char* kEnemyShotClip = "gunshot_enemy";
// An enemy's steps on ground that has no sound of its own.
constexpr const char* kEnemyStepClip = "footstep_ground";
// An enemy's muzzle: ahead of its right shoulder, a little under its eyes; its flash shows
// while it fires.
constexpr glm::vec3 kEnemyMuzzleOffset{0.22f, -0.3f, 0.55f};
constexpr glm::vec3 kEnemyFlashSize{0.22f, 0.22f, 0.22f};
constexpr platform::Color kEnemyFlashColour{1.0f, 0.85f, 0.4f, 1.0f};

// The anchors stay as Ensure leaves them, so position is an offset from that default. The returned
// object lets the caller add whatever the widget draws.
GameObject& Widget(Engine& engine, std::string name, GameObject& parent, glm::vec2 position,
                   glm::vec2 size) {
  GameObject& object = engine.CreateGameObject(std::move(name), &parent);
  platform::RectTransform& rect = platform::RectTransform::Ensure(object);
  rect.SetSize(size);
  rect.SetAnchoredPosition(position);
  return object;
}

// Returns the component itself, so a caller can store its address in a field and change the text
// later.
platform::Text& Label(Engine& engine, std::string name, GameObject& parent, glm::vec2 position,
                      glm::vec2 size, std::string text, int fontSize = 32) {
  platform::Text& label = Widget(engine, std::move(name), parent, position, size)
                              .AddComponent<platform::Text>(std::move(text));
  label.fontSize = fontSize;
  label.alignment = platform::TextAnchor::MiddleCenter;
  return label;
}

// One block of scenery with its collider (props get their kit component too).
void Scenery(Engine& engine, GameObject& parent, const MissionContent::SceneryObject& object,
             int index) {
  // The index is the object's place in its environment's whole list, not a count per kind, so the
  // numbers within one kind can have gaps.
  GameObject& o = engine.CreateGameObject(
      std::string(MissionContent::NameOf(object.kind)) + std::to_string(index), &parent);
  // MissionScreen tests its lines of sight against this layer, so scenery placed on a layer
  // outside that mask would no longer hide enemies from it.
  o.SetLayer(kLayerScenery);
  o.transform.SetPosition(object.position);
  o.transform.SetRotation(glm::angleAxis(glm::radians(object.yaw), glm::vec3(0.0f, 1.0f, 0.0f)));
  platform::BoxCollider& box = o.AddComponent<platform::BoxCollider>();
  // The collider and DressScenery receive the same size; change them together, or what stops a
  // shot and what is drawn drift apart.
  box.SetSize(object.size);
  DressScenery(o, object.kind, object.size, object.colour);
  if (object.kind == Kind::Barrel) {
    o.AddComponent<kit::basic::BasicExplosiveObject>();
  }
  if (object.kind == Kind::Mine) {
    o.AddComponent<kit::basic::BasicMine>();
  }
}

// The object's name carries env.index, while the manager's list follows the order of
// mission.environments. The two numbers agree only when the content lists its environments by
// index from 0.
void BuildEnvironments(Engine& engine, const MissionContent& mission, GameManager& manager) {
  GameObject& root = engine.CreateGameObject("Environments");
  for (const MissionContent::Environment& env : mission.environments) {
    GameObject& group = engine.CreateGameObject("Environment" + std::to_string(env.index), &root);
    GameObject& ground = engine.CreateGameObject("Ground", &group);
    ground.SetLayer(kLayerScenery);
    // The box is centred half its thickness below groundCentre so that its top face lies at the
    // authored height: with groundCentre.y at 0 it spans -1 to 0.
    ground.transform.SetPosition(env.groundCentre - glm::vec3(0.0f, kGroundThickness / 2.0f, 0.0f));
    ground.AddComponent<platform::BoxCollider>().SetSize(
        {env.groundWidth, kGroundThickness, env.groundDepth});
    ground.AddComponent<platform::Shape>(
        platform::PrimitiveType::Box, glm::vec3(env.groundWidth, kGroundThickness, env.groundDepth),
        env.groundColour);
    for (std::size_t i = 0; i < env.objects.size(); ++i) {
      Scenery(engine, group, env.objects[i], static_cast<int>(i));
    }
    // Every group is built up front and left inactive. Ground and objects are children of the
    // group, so activating the one referenced by the manager brings in all of it.
    group.SetActive(false);
    manager.environments.emplace_back(&group);
  }
  // The skies are not tied to the environments: three entries are added however many environments
  // exist. Their order is that of kSkies, so reordering that array changes which sky a given index
  // means.
  for (const char* sky : kSkies) {
    manager.skyboxMaterials.emplace_back(sky);
  }
}

// The starts, spawn groups and enemy areas of every level.
std::vector<platform::Ref<kit::basic::BasicEnemyArea>> BuildLevels(Engine& engine,
                                                                   const MissionContent& mission,
                                                                   GameManager& manager) {
  // Each level adds one entry to playerSpawnPoints, enemySpawners and the returned areas, in the
  // same order. The templates fetch an area by level - 1, so the levels must be listed as 1, 2, 3
  // and so on for an enemy to get the area of its own level.
  GameObject& root = engine.CreateGameObject("Levels");
  std::vector<platform::Ref<kit::basic::BasicEnemyArea>> areas;
  for (const MissionContent::Level& level : mission.levels) {
    const std::string n = std::to_string(level.level);
    GameObject& start = engine.CreateGameObject("PlayerStart" + n, &root);
    start.transform.SetPosition(level.playerStart);
    manager.playerSpawnPoints.emplace_back(&start);

    GameObject& spawner = engine.CreateGameObject("Spawner" + n, &root);
    int index = 0;
    // A level with no spawn points still gets its empty spawner, which keeps the spawner list in
    // step with the other per-level lists.
    for (const glm::vec3& point : level.PointsOf(MissionContent::PointKind::Spawn)) {
      GameObject& p = engine.CreateGameObject("Point" + std::to_string(index++), &spawner);
      p.transform.SetPosition(point);
    }
    spawner.SetActive(false);
    manager.enemySpawners.emplace_back(&spawner);

    kit::basic::BasicEnemyArea& area =
        engine.CreateGameObject("Area" + n, &root).AddComponent<kit::basic::BasicEnemyArea>();
    const glm::vec3 threat = level.playerStart;
    // Every point goes in whatever its kind, so the area receives them in the order of
    // level.points. A Spawn point simply has both the patrol and the cover flag false.
    for (const MissionContent::Point& point : level.points) {
      kit::basic::AreaPoint a;
      a.position = point.position;
      a.patrol = point.kind == MissionContent::PointKind::Patrol ||
                 point.kind == MissionContent::PointKind::Approach;
      a.cover = point.kind == MissionContent::PointKind::Cover;
      // Points face the player's start along the ground, ignoring height. With the start at (0, 0,
      // 0) and a point at (3, 2, 4) the difference (-3, -2, -4) is flattened to (-3, 0, -4),
      // length 5, giving (-0.6, 0, -0.8). A point directly at, above or below the start has length
      // 0, which cannot be normalized, so it takes -z.
      glm::vec3 towards = threat - point.position;
      towards.y = 0.0f;
      a.facing = glm::length(towards) > 0.0f ? glm::normalize(towards) : glm::vec3(0, 0, -1);
      a.peekPosition = point.position;  // low cover: shoots over it
      area.AddPoint(a);
    }
    // The links join points, so they are added only after the loop has put all of the level's
    // points into the area.
    for (const auto& [a, b] : level.links) {
      area.Link(a, b);
    }
    areas.emplace_back(&area);
  }
  return areas;
}

// One template per authored kind: a kit enemy with the mission's gun.
void BuildTemplates(Engine& engine, const GameContent& content, GameManager& manager,
                    std::vector<platform::Ref<kit::basic::BasicEnemyArea>> areas) {
  // Clips are looked up once and captured as plain pointers by every template, so they must stay
  // loaded for as long as an enemy can still be spawned.
  platform::Audio& audio = engine.Get<platform::Audio>();
  const platform::AudioClip* headShot = audio.Clip(kHeadShotClip);
  const platform::AudioClip* shot = audio.Clip(kEnemyShotClip);
  const platform::AudioClip* step = audio.Clip(kEnemyStepClip);
  // One shared list serves all the closures; copying a closure copies only the pointer, and the
  // list lives until the last closure is gone.
  auto shared =
      std::make_shared<std::vector<platform::Ref<kit::basic::BasicEnemyArea>>>(std::move(areas));
  for (const EnemyTemplates::Template& t : content.templates.templates) {
    const kit::basic::EnemyKind* kind = content.enemies.Find(t.kind);
    // An unknown kind yields no template, so enemiesObjects can be shorter than the authored list,
    // and the positions after the gap move down by one.
    if (!kind) {
      continue;
    }
    std::shared_ptr<const platform::ModelAsset> figure = FigureOf(content, *kind);
    // kind points into content.enemies, so the content must outlive the closure, whereas t is
    // copied into it. The figure is fetched once per template and shared by the enemies built from
    // it.
    manager.enemiesObjects.push_back([kind, t, shared, headShot, shot, step, figure](
                                         Engine& e, glm::vec3 at) -> GameObject& {
      kit::basic::EnemyBuild build;
      build.position = at;
      const GameManager* mission = GameManager::Instance.Get();
      const int level = mission ? mission->level : 0;
      // Levels count from 1 and the list from 0, so level 3 takes element 2. Without a mission the
      // level is 0, and then, as with a level past the end of the list, the enemy is built with no
      // area assigned.
      if (level >= 1 && static_cast<std::size_t>(level) <= shared->size()) {
        build.area = (*shared)[static_cast<std::size_t>(level - 1)].Get();
      }
      if (mission && mission->player) {
        // Turns the new enemy towards the player, with yaw 0 along +z and growing towards +x: a
        // player 5 units away along +x gives atan2(5, 0), or 90 degrees. Height plays no part.
        const glm::vec3 to = mission->player->transform().Position() - at;
        build.yawDegrees = glm::degrees(std::atan2(to.x, to.z));
      }
      build.headShotSound = headShot;
      build.shotSound = shot;
      build.footstepSound = step;
      GameObject& enemy = kit::basic::BuildBasicEnemy(e, *kind, build);
      DressEnemy(e, enemy, *kind, figure);
      // The plate is built into the play panel, so an enemy spawned without that panel gets none.
      // This follows DressEnemy because the plate searches the enemy's children for its model.
      if (mission && mission->gamePlayPanel) {
        EnemyNameplate& plate = enemy.AddComponent<EnemyNameplate>();
        plate.health = enemy.GetComponent<kit::EnemyHealth>();
        plate.headHeight = kind->eyeHeight;
        plate.figure = enemy.GetComponentInChildren<platform::Model>();
        plate.Build(*mission->gamePlayPanel, kind->name);
      }
      NPCAttack& attack = enemy.AddComponent<NPCAttack>();
      attack.fireRate = t.fireRate;
      attack.burstShots = t.burstShots;
      attack.randomShots = t.randomShots;
      attack.inaccuracy = t.inaccuracy;
      attack.damage = t.damage;
      attack.force = t.force;
      attack.firesnd = shot;
      GameObject& flash = e.CreateGameObject("MuzzleFlash", &enemy);
      // The offset is relative to the eyes, so eyeHeight is added to bring it up from the enemy's
      // origin: with eyes at 1.6 the flash sits at a local height of 1.3.
      flash.transform.SetLocalPosition(kEnemyMuzzleOffset + glm::vec3(0.0f, kind->eyeHeight, 0.0f));
      flash.AddComponent<platform::Shape>(platform::PrimitiveType::Sphere, kEnemyFlashSize,
                                          kEnemyFlashColour);
      flash.SetActive(false);
      attack.muzzleFlash = &flash;
      // The attack and the animator are handed the same flash object, so either one switching it
      // affects the other. An enemy without this animator still has the flash through its attack.
      if (auto* animator = enemy.GetComponent<kit::basic::BasicEnemyAnimator>()) {
        animator->muzzleFlash = &flash;
      }
      attack.muzzleFlashTransform = &flash.transform;
      return enemy;
    });
  }
}

// The kill notices, on the right of the play panel under the weapon icon and clear of the
// buttons at the edge, idle until a kill shows one.
void BuildKillNotices(Engine& engine, GameManager& manager) {
  // Needs the display to be built already. With no play panel, killInfoList stays empty.
  GameObject* play = manager.gamePlayPanel.Get();
  if (!play) {
    return;
  }
  for (int i = 0; i < kKillNotices; ++i) {
    // The notices stack downwards at heights 110, 55 and 0. Each is 50 high, which leaves a gap of
    // 5; raising kKillNotices continues the column below 0.
    GameObject& notice = Widget(engine, "KillInfo" + std::to_string(i), *play,
                                {340.0f, 110.0f - 55.0f * static_cast<float>(i)}, {460.0f, 50.0f});
    KillInfoTips& tip = notice.AddComponent<KillInfoTips>();
    tip.killerName = &Label(engine, "KillerName", notice, {-160.0f, 0.0f}, {120.0f, 50.0f}, "", 24);
    platform::Image& kind = Widget(engine, "KillTypeImg", notice, {0.0f, 0.0f}, {90.0f, 40.0f})
                                .AddComponent<platform::Image>();
    tip.killTypeImg = &kind;
    tip.dieName = &Label(engine, "DieName", notice, {150.0f, 0.0f}, {160.0f, 50.0f}, "", 24);
    tip.typeImgList = {"kill_normal", "kill_grenade", "kill_sniper"};
    notice.SetActive(false);
    manager.killInfoList.emplace_back(&tip);
  }
}

}  // namespace

void BuildMissionScene(Engine& engine, const GameContent& content) {
  // The kit world takes ownership of the game object. It is set before the player and enemies
  // exist, so kit code they run already has the mission behind it.
  engine.Get<kit::KitWorld>().SetGame(std::make_unique<MissionKitGame>());
  GameObject& controller = engine.CreateGameObject("GameManager");
  // Wired while inactive: its creation and start steps read every reference.
  controller.SetActive(false);
  GameManager& manager = controller.AddComponent<GameManager>();
  manager.levels = content.mission.catalogue;
  manager.loadingTips = content.loadingTips.tips;
  BuildEnvironments(engine, content.mission, manager);
  BuildGroundSounds(engine, content.grounds, manager);
  auto areas = BuildLevels(engine, content.mission, manager);
  manager.player = &BuildKitPlayer(engine, content, PlayerInput::TouchControls);
  // This may precede the display because the closures read gamePlayPanel only when an enemy is
  // spawned, not now.
  BuildTemplates(engine, content, manager, std::move(areas));
  // Fills gamePlayPanel and the fire button fields, which the kill notices, the touch controls and
  // the loop over the fire pictures below depend on.
  BuildMissionHud(engine, manager);
  BuildKillNotices(engine, manager);
  if (manager.gamePlayPanel) {
    content.touch.Build(engine, *manager.gamePlayPanel);
  }
  // The heads-up fire pictures are the fire controls.
  for (const auto* fire : {&manager.fireButton, &manager.fireButton1}) {
    // Both pictures report under the same input name, so pressing either one counts as fire. A
    // field left empty is skipped.
    if (*fire) {
      (*fire)->AddComponent<TouchButton>().buttonName = platform::inputs::kFire;
    }
  }
  BuildMissionFeedback(engine, manager);
  BuildMissionCombat(engine, content, manager);
  engine.Get<view::Screen>().SetSource(std::make_unique<MissionScreen>(engine));
  // Keep this last: a reference wired after it would be missed by the controller's creation step.
  controller.SetActive(true);
}

void RegisterMissionScene(platform::SceneManager& scenes,
                          std::shared_ptr<const GameContent> content) {
  // The closure holds a share of the content, which also keeps valid the pointers into it that the
  // enemy templates captured, for as long as the scene stays registered.
  scenes.RegisterScene("Game", [content = std::move(content)](Engine& engine) {
    BuildMissionScene(engine, *content);
  });
}
