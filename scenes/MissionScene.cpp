#include "scenes/MissionScene.h"

#include "scenes/KitPlayer.h"

#include <string>
#include <utility>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "core/Layers.h"
#include "kit/CameraRig.h"
#include "kit/KitWorld.h"
#include "kit/Mover.h"
#include "kit/basic/BasicEffects.h"
#include "kit/basic/BasicEnemyArea.h"
#include "kit/basic/BasicEnemyBuilder.h"
#include "kit/basic/BasicEnemyHealth.h"
#include "kit/basic/BasicExplosiveObject.h"
#include "kit/basic/BasicLookController.h"
#include "kit/basic/BasicMine.h"
#include "kit/basic/BasicPlayer.h"
#include "kit/basic/BasicPool.h"
#include "kit/basic/BasicWeaponSet.h"
#include "mission/GameManager.h"
#include "mission/InputControl.h"
#include "mission/KillInfoTips.h"
#include "mission/MissionKitGame.h"
#include "mission/NPCAttack.h"
#include "platform/audio/Audio.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/render/Camera.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace {

using platform::Engine;
using platform::GameObject;
using Kind = MissionContent::ObjectKind;

constexpr float kGroundThickness = 1.0f;
constexpr int kKillNotices = 3;
constexpr glm::vec2 kScreen{1920.0f, 1080.0f};
constexpr glm::vec2 kButton{220.0f, 70.0f};
const char* const kSkies[] = {"sky_dusk", "sky_overcast", "sky_clear"};
const char* const kScopeSprites[] = {"scope_01", "scope_02", "scope_03"};
constexpr const char* kHeadShotClip = "head_shot";
constexpr const char* kEnemyShotClip = "gunshot_enemy";

GameObject& Widget(Engine& engine, std::string name, GameObject& parent, glm::vec2 position,
                   glm::vec2 size) {
  GameObject& object = engine.CreateGameObject(std::move(name), &parent);
  platform::RectTransform& rect = platform::RectTransform::Ensure(object);
  rect.SetSize(size);
  rect.SetAnchoredPosition(position);
  return object;
}

platform::Text& Label(Engine& engine, std::string name, GameObject& parent, glm::vec2 position,
                      glm::vec2 size, std::string text, int fontSize = 32) {
  platform::Text& label =
      Widget(engine, std::move(name), parent, position, size).AddComponent<platform::Text>(text);
  label.fontSize = fontSize;
  label.alignment = platform::TextAnchor::MiddleCenter;
  return label;
}

platform::Button& Button(Engine& engine, std::string name, GameObject& parent, glm::vec2 position,
                         std::string text, const char* sprite = "button_green") {
  GameObject& object = Widget(engine, std::move(name), parent, position, kButton);
  object.AddComponent<platform::Image>().SetSprite(sprite);
  Label(engine, "Text", object, {}, kButton, std::move(text), 28);
  return object.AddComponent<platform::Button>();
}

GameObject& Panel(Engine& engine, std::string name, GameObject& parent, glm::vec2 size) {
  GameObject& panel = Widget(engine, std::move(name), parent, {}, size);
  panel.AddComponent<platform::Image>().SetSprite("panel_dialog");
  return panel;
}

// One block of scenery with its collider (props get their kit component too).
void Scenery(Engine& engine, GameObject& parent, const MissionContent::SceneryObject& object,
             int index) {
  GameObject& o = engine.CreateGameObject(
      std::string(MissionContent::NameOf(object.kind)) + std::to_string(index), &parent);
  o.SetLayer(kLayerScenery);
  o.transform.SetPosition(object.position);
  o.transform.SetRotation(glm::angleAxis(glm::radians(object.yaw), glm::vec3(0.0f, 1.0f, 0.0f)));
  platform::BoxCollider& box = o.AddComponent<platform::BoxCollider>();
  box.SetSize(object.size);
  if (object.kind == Kind::Barrel) o.AddComponent<kit::basic::BasicExplosiveObject>();
  if (object.kind == Kind::Mine) o.AddComponent<kit::basic::BasicMine>();
}

void BuildEnvironments(Engine& engine, const MissionContent& mission, GameManager& manager) {
  GameObject& root = engine.CreateGameObject("Environments");
  for (const MissionContent::Environment& env : mission.environments) {
    GameObject& group = engine.CreateGameObject("Environment" + std::to_string(env.index), &root);
    GameObject& ground = engine.CreateGameObject("Ground", &group);
    ground.SetLayer(kLayerScenery);
    ground.transform.SetPosition(env.groundCentre - glm::vec3(0.0f, kGroundThickness / 2.0f, 0.0f));
    ground.AddComponent<platform::BoxCollider>().SetSize(
        {env.groundWidth, kGroundThickness, env.groundDepth});
    for (std::size_t i = 0; i < env.objects.size(); ++i)
      Scenery(engine, group, env.objects[i], static_cast<int>(i));
    group.SetActive(false);
    manager.environments.emplace_back(&group);
  }
  for (const char* sky : kSkies) manager.skyboxMaterials.emplace_back(sky);
}

// The starts, spawn groups and enemy areas of every level.
std::vector<platform::Ref<kit::basic::BasicEnemyArea>> BuildLevels(Engine& engine,
                                                                   const MissionContent& mission,
                                                                   GameManager& manager) {
  GameObject& root = engine.CreateGameObject("Levels");
  std::vector<platform::Ref<kit::basic::BasicEnemyArea>> areas;
  for (const MissionContent::Level& level : mission.levels) {
    const std::string n = std::to_string(level.level);
    GameObject& start = engine.CreateGameObject("PlayerStart" + n, &root);
    start.transform.SetPosition(level.playerStart);
    manager.playerSpawnPoints.emplace_back(&start);

    GameObject& spawner = engine.CreateGameObject("Spawner" + n, &root);
    int index = 0;
    for (const glm::vec3& point : level.PointsOf(MissionContent::PointKind::Spawn)) {
      GameObject& p = engine.CreateGameObject("Point" + std::to_string(index++), &spawner);
      p.transform.SetPosition(point);
    }
    spawner.SetActive(false);
    manager.enemySpawners.emplace_back(&spawner);

    kit::basic::BasicEnemyArea& area =
        engine.CreateGameObject("Area" + n, &root).AddComponent<kit::basic::BasicEnemyArea>();
    const glm::vec3 threat = level.playerStart;
    for (const MissionContent::Point& point : level.points) {
      kit::basic::AreaPoint a;
      a.position = point.position;
      a.patrol = point.kind == MissionContent::PointKind::Patrol ||
                 point.kind == MissionContent::PointKind::Approach;
      a.cover = point.kind == MissionContent::PointKind::Cover;
      glm::vec3 towards = threat - point.position;
      towards.y = 0.0f;
      a.facing = glm::length(towards) > 0.0f ? glm::normalize(towards) : glm::vec3(0, 0, -1);
      a.peekPosition = point.position;  // low cover: shoots over it
      area.AddPoint(a);
    }
    for (const auto& [a, b] : level.links) area.Link(a, b);
    areas.emplace_back(&area);
  }
  return areas;
}

// One template per authored kind: a kit enemy with the mission's gun.
void BuildTemplates(Engine& engine, const GameContent& content, GameManager& manager,
                    std::vector<platform::Ref<kit::basic::BasicEnemyArea>> areas) {
  platform::Audio& audio = engine.Get<platform::Audio>();
  const platform::AudioClip* headShot = audio.Clip(kHeadShotClip);
  const platform::AudioClip* shot = audio.Clip(kEnemyShotClip);
  auto shared =
      std::make_shared<std::vector<platform::Ref<kit::basic::BasicEnemyArea>>>(std::move(areas));
  for (const EnemyTemplates::Template& t : content.templates.templates) {
    const kit::basic::EnemyKind* kind = content.enemies.Find(t.kind);
    if (!kind) continue;
    manager.enemiesObjects.push_back(
        [kind, t, shared, headShot, shot](Engine& e, glm::vec3 at) -> GameObject& {
          kit::basic::EnemyBuild build;
          build.position = at;
          const GameManager* mission = GameManager::Instance.Get();
          const int level = mission ? mission->level : 0;
          if (level >= 1 && static_cast<std::size_t>(level) <= shared->size())
            build.area = (*shared)[static_cast<std::size_t>(level - 1)].Get();
          if (mission && mission->player) {
            const glm::vec3 to = mission->player->transform().Position() - at;
            build.yawDegrees = glm::degrees(std::atan2(to.x, to.z));
          }
          build.headShotSound = headShot;
          build.shotSound = shot;
          GameObject& enemy = kit::basic::BuildBasicEnemy(e, *kind, build);
          NPCAttack& attack = enemy.AddComponent<NPCAttack>();
          attack.fireRate = t.fireRate;
          attack.burstShots = t.burstShots;
          attack.randomShots = t.randomShots;
          attack.inaccuracy = t.inaccuracy;
          attack.damage = t.damage;
          attack.force = t.force;
          attack.firesnd = shot;
          return enemy;
        });
  }
}

// The heads-up display and the mission panels, on a canvas of the reference size.
void BuildHud(Engine& engine, GameManager& manager) {
  GameObject& canvas = engine.CreateGameObject("Canvas");
  platform::RectTransform::Ensure(canvas).SetSize(kScreen);
  canvas.AddComponent<platform::Canvas>();

  GameObject& hud = Widget(engine, "HUD", canvas, {}, kScreen);
  manager.uiCanvas = &hud;
  GameObject& play = Widget(engine, "GamePlay", hud, {}, kScreen);
  manager.gamePlayPanel = &play;
  manager.timeText = &Label(engine, "TimeText", play, {0.0f, 500.0f}, {240.0f, 60.0f}, "00:00", 44);
  manager.enemyKilledText =
      &Label(engine, "EnemyKilledText", play, {-760.0f, 500.0f}, {240.0f, 50.0f}, "0/0");
  manager.health_Text =
      &Label(engine, "HealthText", play, {-560.0f, 440.0f}, {160.0f, 40.0f}, "100%");
  platform::Image& fill = Widget(engine, "HealthBar", play, {-760.0f, 440.0f}, {300.0f, 30.0f})
                              .AddComponent<platform::Image>();
  fill.SetSprite("health_bar_fill");
  fill.type = platform::Image::Type::Filled;
  fill.color = platform::Color::red;
  manager.healthFillImage = &fill;
  manager.bulletNumText =
      &Label(engine, "BulletNumText", play, {760.0f, -420.0f}, {240.0f, 50.0f}, "0/0");
  manager.healthKitAmountText =
      &Label(engine, "HealthKitAmountText", play, {620.0f, -300.0f}, {80.0f, 40.0f}, "0");
  manager.grenadeAmountText =
      &Label(engine, "GrenadeAmountText", play, {760.0f, -300.0f}, {80.0f, 40.0f}, "0");
  manager.firstObjectiveText =
      &Label(engine, "FirstObjectiveText", play, {-700.0f, 360.0f}, {420.0f, 36.0f}, "", 24);
  manager.secondObjectiveText =
      &Label(engine, "SecondObjectiveText", play, {-700.0f, 320.0f}, {420.0f, 36.0f}, "", 24);
  manager.thirdObjectiveText =
      &Label(engine, "ThirdObjectiveText", play, {-700.0f, 280.0f}, {420.0f, 36.0f}, "", 24);
  GameObject& crosshair = Widget(engine, "Crosshair", play, {}, {64.0f, 64.0f});
  crosshair.AddComponent<platform::Image>().SetSprite("crosshair");
  manager.scopes.emplace_back(&crosshair);
  manager.fireButton =
      &Button(engine, "FireButton", play, {760.0f, -160.0f}, "", "button_fire").gameObject();
  manager.fireButton1 =
      &Button(engine, "FireButton1", play, {-760.0f, -160.0f}, "", "button_fire").gameObject();
  platform::Button& pauseButton =
      Button(engine, "PauseButton", play, {860.0f, 500.0f}, "", "button_pause");
  Button(engine, "HealthKitButton", play, {620.0f, -360.0f}, "", "button_health_kit");
  Button(engine, "AutoShootButton", play, {480.0f, -360.0f}, "", "button_auto_shoot");
  platform::Button& weapon =
      Button(engine, "WeaponButton", play, {760.0f, -360.0f}, "", "button_switch_weapon");
  manager.weaponImg = weapon.gameObject().GetComponent<platform::Image>();
  platform::Image& autoShoot =
      Widget(engine, "AutoShootImage", play, {480.0f, -280.0f}, {64.0f, 64.0f})
          .AddComponent<platform::Image>();
  autoShoot.SetSprite("icon_auto_shoot");
  manager.autoshoot_Img = &autoShoot;

  GameObject& banner = Widget(engine, "HeadShotText", play, {0.0f, 200.0f}, {520.0f, 120.0f});
  banner.AddComponent<platform::Image>().SetSprite("headshot_banner");
  banner.SetActive(false);
  manager.headShotText = &banner;

  for (int i = 0; i < kKillNotices; ++i) {
    GameObject& notice = Widget(engine, "KillInfo" + std::to_string(i), play,
                                {700.0f, 380.0f - 60.0f * static_cast<float>(i)}, {460.0f, 50.0f});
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

  platform::Image& scope =
      Widget(engine, "ScopeImage", hud, {}, kScreen).AddComponent<platform::Image>();
  scope.color = platform::Color{0.0f, 0.0f, 0.0f, 0.0f};
  manager.scopeImage = &scope;
  platform::Image& reticle =
      Widget(engine, "ScopeSprite", scope.gameObject(), {}, {1080.0f, 1080.0f})
          .AddComponent<platform::Image>();
  reticle.SetSprite(kScopeSprites[0]);
  manager.scopeSprite = &reticle;
  for (const char* sprite : kScopeSprites) manager.scopeSprites.emplace_back(sprite);
  scope.gameObject().SetActive(false);

  GameObject& pause = Panel(engine, "PausePanel", canvas, {720.0f, 520.0f});
  Label(engine, "Title", pause, {0.0f, 180.0f}, {500.0f, 70.0f}, "PAUSED", 48);
  platform::Button& resume = Button(engine, "ResumeButton", pause, {0.0f, 60.0f}, "Resume");
  Button(engine, "RestartButton", pause, {0.0f, -40.0f}, "Restart", "button_blue");
  platform::Button& quit =
      Button(engine, "QuitButton", pause, {0.0f, -140.0f}, "Quit", "button_red");
  pauseButton.onClick.AddListener([&engine] {
    if (GameManager* m = GameManager::Instance.Get()) {
      m->isLevelPause = true;
      engine.SetTimeScale(0.0f);
      m->ShowPanel(m->pausePanel.Get());
    }
  });
  resume.onClick.AddListener([&engine] {
    if (GameManager* m = GameManager::Instance.Get()) {
      m->isLevelPause = false;
      engine.SetTimeScale(1.0f);
      m->ShowPanel(m->uiCanvas.Get());
    }
  });
  quit.onClick.AddListener([&engine] {
    engine.SetTimeScale(1.0f);
    engine.GetScenes().LoadScene("MainMenu");
  });
  pause.SetActive(false);
  manager.pausePanel = &pause;

  GameObject& complete = Panel(engine, "LevelCompletePanel", canvas, {900.0f, 700.0f});
  Label(engine, "Title", complete, {0.0f, 280.0f}, {700.0f, 70.0f}, "MISSION COMPLETE", 48);
  const platform::Ref<GameObject>* stars[] = {&manager.star_1, &manager.star_2, &manager.star_3};
  for (int i = 0; i < 3; ++i) {
    GameObject& star = Widget(engine, "Star" + std::to_string(i + 1), complete,
                              {-160.0f + 160.0f * static_cast<float>(i), 170.0f}, {120.0f, 120.0f});
    star.AddComponent<platform::Image>().SetSprite("icon_star_filled");
    star.SetActive(false);
    const_cast<platform::Ref<GameObject>&>(*stars[i]) = &star;
  }
  manager.killText = &Label(engine, "KillText", complete, {0.0f, 60.0f}, {500.0f, 50.0f}, "");
  manager.headShotText1 =
      &Label(engine, "HeadShotText", complete, {0.0f, 0.0f}, {500.0f, 50.0f}, "");
  manager.rewardText = &Label(engine, "RewardText", complete, {0.0f, -60.0f}, {500.0f, 50.0f}, "");
  manager.cashRewardText =
      &Label(engine, "CashRewardText", complete, {0.0f, -120.0f}, {500.0f, 50.0f}, "");
  manager.doubleRewardBtn =
      &Button(engine, "DoubleRewardButton", complete, {-200.0f, -260.0f}, "x2", "button_video");
  Button(engine, "NextButton", complete, {200.0f, -260.0f}, "Next");
  complete.SetActive(false);
  manager.levelCompletePanel = &complete;

  GameObject& fail = Panel(engine, "LevelFailPanel", canvas, {800.0f, 560.0f});
  Label(engine, "Title", fail, {0.0f, 200.0f}, {600.0f, 70.0f}, "MISSION FAILED", 48);
  Button(engine, "RestartButton", fail, {-160.0f, -180.0f}, "Restart", "button_blue");
  Button(engine, "QuitButton", fail, {160.0f, -180.0f}, "Quit", "button_red");
  fail.SetActive(false);
  manager.levelFailPanel = &fail;

  GameObject& loading = Widget(engine, "LoadingPanel", canvas, {}, kScreen);
  loading.AddComponent<platform::Image>().SetSprite("loading_background");
  manager.loadingPanelText =
      &Label(engine, "LoadingText", loading, {0.0f, -400.0f}, {1400.0f, 60.0f}, "", 30);
  loading.SetActive(false);
  manager.loadingPanel = &loading;
}

}  // namespace

void BuildMissionScene(Engine& engine, const GameContent& content) {
  engine.Get<kit::KitWorld>().SetGame(std::make_unique<MissionKitGame>());
  GameObject& controller = engine.CreateGameObject("GameManager");
  // Wired while inactive: its creation and start steps read every reference.
  controller.SetActive(false);
  GameManager& manager = controller.AddComponent<GameManager>();
  BuildEnvironments(engine, content.mission, manager);
  auto areas = BuildLevels(engine, content.mission, manager);
  manager.player = &BuildKitPlayer(engine, content, PlayerInput::TouchControls);
  BuildTemplates(engine, content, manager, std::move(areas));
  BuildHud(engine, manager);
  controller.SetActive(true);
}

void RegisterMissionScene(platform::SceneManager& scenes,
                          std::shared_ptr<const GameContent> content) {
  scenes.RegisterScene("Game", [content = std::move(content)](Engine& engine) {
    BuildMissionScene(engine, *content);
  });
}
