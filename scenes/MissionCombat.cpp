/*
 * Adds the combat aids to a mission whose player, enemy templates and panels already hang on the
 * GameManager. BuildMissionCombat runs five builders in turn, and they meet only through that
 * manager, the engine and the pool; a builder whose panel, player or pool is absent leaves its
 * part out. The aim aids come first because the bullet camera later looks up the UICrossHair they
 * put on the Crosshair object. Pool slots and enemy templates receive functions that run later, so
 * those functions hold copies of what they need. LastKillCamera then watches the running mission
 * each frame and launches the prepared bullet once.
 */
#include "scenes/MissionCombat.h"

#include <algorithm>
#include <iterator>
#include <memory>
#include <string>
#include <utility>

#include "core/ArchiveData.h"
#include "core/Layers.h"
#include "kit/EnemyAI.h"
#include "kit/EnemyHealth.h"
#include "kit/Input.h"
#include "kit/KitWorld.h"
#include "kit/LookController.h"
#include "kit/Player.h"
#include "kit/basic/BasicPool.h"
#include "kit/basic/BasicWeapon.h"
#include "kit/basic/BasicWeaponSet.h"
#include "kit/basic/ProjectileExplosive.h"
#include "kit/basic/WeaponData.h"
#include "mission/AutoshooterJS.h"
#include "mission/Bullet.h"
#include "mission/EnemyBloodTips.h"
#include "mission/EnemyIndicator.h"
#include "mission/GameManager.h"
#include "mission/Indicators.h"
#include "mission/M79BulletObject.h"
#include "mission/TargetFrame.h"
#include "mission/UICrossHair.h"
#include "platform/audio/Audio.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/Camera.h"
#include "platform/render/Shape.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace {

using platform::Engine;
using platform::GameObject;

constexpr int kFrameRate = 60;
// The levels whose last kill goes out as the bullet camera, the height it aims at on the
// enemy, and how far ahead of the player's eye it sets off (clear of the player's own body).
constexpr int kBulletCameraLevels[] = {10, 20};
constexpr float kBulletAimHeight = 1.3f;
constexpr float kBulletMuzzleAhead = 0.8f;
// The visible bullet, and its camera just behind and beside it, drawn over the player's view.
constexpr glm::vec3 kBulletBodySize{0.02f, 0.02f, 0.09f};
constexpr platform::Color kBulletBodyColour{0.85f, 0.65f, 0.25f, 1.0f};
constexpr glm::vec3 kBulletCamOffset{0.05f, 0.025f, -0.28f};
constexpr float kBulletCamDepth = 1.0f;
constexpr float kBulletCamFieldOfView = 50.0f;
constexpr const char* kBulletFireClip = "gunshot_sniper";
constexpr const char* kBulletHitClip = "head_shot";
// The auto-shoot target: the upper body, from the chest to the head, so aiming at either
// fires.
constexpr float kTargetHeight = 1.45f;
constexpr float kTargetRadius = 0.3f;
constexpr float kBloodTipsHeight = 2.2f;
constexpr glm::vec2 kArrowSize{96.0f, 96.0f};
constexpr glm::vec2 kArrowOffset{0.0f, 150.0f};   // the arrow's image from the screen centre
constexpr glm::vec2 kHealthBarSize{1.0f, 0.12f};  // world units above the enemy

// Makes an object that has a rectangle of the given size. A null parent leaves the object
// unattached, which MakeArrow uses so that its caller decides where the arrow goes.
GameObject& Rect(Engine& engine, const char* name, GameObject* parent, glm::vec2 size) {
  GameObject& object = engine.CreateGameObject(name, parent);
  platform::RectTransform::Ensure(object).SetSize(size);
  return object;
}

// Connects one player event to one crosshair reaction given as a member function. The listener
// holds a Ref and looks it up at each event, so an event raised after the crosshair has gone does
// nothing.
template <class T>
void Bind(platform::UiEvent<>& event, UICrossHair& cross, void (T::*reaction)()) {
  event.AddListener([ref = platform::Ref<UICrossHair>(cross), reaction] {
    if (UICrossHair* c = ref.Get()) {
      (c->*reaction)();
    }
  });
}

// Works with whatever the manager holds: without a player the crosshair still gets its component
// but no look and no reactions, and without a panel the auto-shooter is still added.
void BuildAimAids(GameManager& manager) {
  kit::Player* player = manager.player.Get();
  if (GameObject* play = manager.gamePlayPanel.Get()) {
    if (GameObject* object = play->FindChild("Crosshair")) {
      UICrossHair& cross = object->AddComponent<UICrossHair>();
      cross.player = player;
      // The auto-shoot target stands in front of the head and chest zones.
      cross.EnemyMask = platform::LayerBit(kLayerEnemy) | platform::LayerBit(kLayerAutoShootTarget);
      if (player) {
        // The look controller may sit on a child of the player object, so the children are
        // searched as well.
        cross.smoothLook = player->gameObject().GetComponentInChildren<kit::LookController>();
        Bind(player->onStartRun, cross, &UICrossHair::OnStart_Run);
        Bind(player->onStopRun, cross, &UICrossHair::OnStop_Run);
        Bind(player->onStartZoom, cross, &UICrossHair::OnStart_Zoom);
        Bind(player->onStopZoom, cross, &UICrossHair::OnStop_Zoom);
        Bind(player->onStartClimb, cross, &UICrossHair::OnStart_Climb);
        Bind(player->onStopClimb, cross, &UICrossHair::OnStop_Climb);
      }
    }
  }
  if (player) {
    AutoshooterJS& shooter = player->gameObject().AddComponent<AutoshooterJS>();
    // The layers listed here are the ones the line passes through. kLayerAutoShootTarget is left
    // out of the mask, so the line can still meet the target.
    shooter.Player = player;
    // An enemy's own hit zones would stand in the line to its target inside them.
    shooter.IgnoreMask = platform::LayerBit(kLayerNeverBlocks) | platform::LayerBit(kLayerEnemy);
  }
  manager.gameObject().AddComponent<TargetFrame>().rate = kFrameRate;
}

// One arrow: the turning pointer, and under it the damage image, above the centre.
Indicators& MakeArrow(Engine& engine) {
  GameObject& arrow = Rect(engine, "Arrow", nullptr, kArrowSize);
  GameObject& pointer = Rect(engine, "Pointer", &arrow, kArrowSize);
  GameObject& image = Rect(engine, Indicators::kDamageImageName, &pointer, kArrowSize);
  // The image hangs on the pointer, off its centre, so turning the pointer swings the image round
  // the screen centre: at 0 degrees it is 150 above, after a quarter turn 150 to one side.
  platform::RectTransform::Ensure(image).SetAnchoredPosition(kArrowOffset);
  platform::Image& picture = image.AddComponent<platform::Image>();
  picture.SetSprite("damage_indicator");
  // The arrow lies over the play panel and must not take presses meant for the controls beneath
  // it.
  picture.raycastTarget = false;
  return arrow.AddComponent<Indicators>();
}

// Builds the holder, one hidden template arrow and the function that makes further arrows. Without
// a play panel there is nowhere to show them, so nothing is made.
void BuildIndicators(Engine& engine, GameManager& manager) {
  GameObject* play = manager.gamePlayPanel.Get();
  if (!play) {
    return;
  }
  GameObject& holder = Rect(engine, "EnemyIndicator", play, {0.0f, 0.0f});
  Indicators& prefab = MakeArrow(engine);
  prefab.gameObject().SetName("ArrowTemplate");
  prefab.gameObject().SetParent(&holder, false);
  // The template stays in the scene as a reference for EnemyIndicator and must not appear as an
  // arrow itself.
  prefab.gameObject().SetActive(false);
  EnemyIndicator& indicator = holder.AddComponent<EnemyIndicator>();
  indicator._indicatorPrefab = &prefab;
  // New arrows are built afresh and not copied from the template. A change to the arrow's look
  // belongs in MakeArrow, where it reaches both; a change made to the template alone would not
  // show here.
  indicator.makeIndicator = [](Engine& e) -> Indicators& { return MakeArrow(e); };
}

// Registers the function that makes grenade rounds. It needs a BasicPool and a catalogue entry for
// the grenade slot; the cast also gives null when the world has no pool, and then the slot is left
// as it was.
void BuildGrenadeRounds(Engine& engine, const GameContent& content) {
  auto* pool = dynamic_cast<kit::basic::BasicPool*>(engine.Get<kit::KitWorld>().pool.Get());
  const kit::basic::WeaponData* grenade =
      content.weapons ? content.weapons->Find(kit::basic::kGrenadeSlot) : nullptr;
  if (!pool || !grenade) {
    return;
  }
  // A grenade without blast data falls back on the defaults of BlastData.
  const kit::basic::BlastData blast = grenade->blast.value_or(kit::basic::BlastData{});
  const platform::LayerMask hits = grenade->hitMask;
  // The pool calls this after the builder has returned, so blast and hits are captured by value
  // and the engine comes in as an argument; nothing here refers back to content.
  pool->SetSlot(kGrenadeRoundSlot, [blast, hits](Engine& e) -> GameObject& {
    GameObject& round = e.CreateGameObject("M79Round");
    // This layer is in the auto-shooter's ignore mask, so a round in flight does not break the
    // line to an enemy.
    round.SetLayer(kLayerNeverBlocks);
    round.AddComponent<platform::Rigidbody>();
    kit::basic::ProjectileExplosive& explosive =
        round.AddComponent<kit::basic::ProjectileExplosive>();
    explosive.blastRadius = blast.radius;
    explosive.blastDamage = blast.damage;
    explosive.blastForce = blast.force;
    explosive.sound = blast.sound;
    M79BulletObject& m79 = round.AddComponent<M79BulletObject>();
    m79.rayMask = hits;
    // The round carries the number of the slot it is made for. It must stay the same constant as
    // in SetSlot above.
    m79.objectPoolIndex = kGrenadeRoundSlot;
    return round;
  });
}

// Adds the auto-shoot target and the health bar to every enemy the templates make.
void DressEnemies(GameManager& manager) {
  // Replaces each template in place by one that calls the old template and then dresses its
  // result. Enemies made before this runs stay undressed, and a second run would wrap the wrappers
  // and give each enemy two targets and two bars.
  for (GameManager::EnemyTemplate& make : manager.enemiesObjects) {
    // The old function is moved into inner before the new one is assigned to make, so the wrapper
    // calls the original and not itself.
    make = [inner = std::move(make)](Engine& e, glm::vec3 at) -> GameObject& {
      GameObject& enemy = inner(e, at);
      GameObject& target = e.CreateGameObject("AutoShootTarget", &enemy);
      target.SetLayer(kLayerAutoShootTarget);
      target.transform.SetLocalPosition({0.0f, kTargetHeight, 0.0f});
      auto& sphere = target.AddComponent<platform::SphereCollider>();
      // With its centre at 1.45 and a radius of 0.3, the sphere reaches from 1.15 to 1.75 above
      // the enemy's origin.
      sphere.SetRadius(kTargetRadius);
      // As a trigger it can be aimed at without pushing the bodies that walk into it.
      sphere.SetIsTrigger(true);

      GameObject& tips = e.CreateGameObject("BloodTips", &enemy);
      tips.transform.SetLocalPosition({0.0f, kBloodTipsHeight, 0.0f});
      GameObject& bar = Rect(e, "Bar", &tips, kHealthBarSize);
      Rect(e, "Back", &bar, kHealthBarSize)
          .AddComponent<platform::Image>()
          .SetSprite("health_bar_back");
      platform::Image& fill = Rect(e, "Fill", &bar, kHealthBarSize).AddComponent<platform::Image>();
      fill.SetSprite("health_bar_fill");
      // A filled image can be drawn in part, which lets the bar shrink in front of a back of the
      // same size.
      fill.type = platform::Image::Type::Filled;
      tips.AddComponent<EnemyBloodTips>();
      return enemy;
    };
  }
}

// Scene glue of the levels with a bullet camera: once only one enemy is left (the mission's
// bullet time), the player's shot at it with the enemy under the crosshair sends the scene's
// Bullet off at its chest.
class LastKillCamera : public platform::Component {
 public:
  // Inactive until the shot. Once it has been sent, this reference turning empty is the sign that
  // the flight is over.
  platform::Ref<GameObject> bullet;
  // Stands free in the scene until the shot, then becomes a child of the last enemy.
  platform::Ref<platform::Transform> target;
  // Stays empty when the scene has no crosshair, and then the bullet is not sent.
  platform::Ref<UICrossHair> crosshair;
  platform::Ref<kit::Player> player;

  // Runs through three stages: waiting for the deciding shot, bullet in flight, and display
  // restored. Each early return leaves the state untouched, so the next frame tries again.
  void Update() override {
    // This test must stand before the next one, which returns as soon as the bullet has been sent.
    if (sent_ && !restored_ && !bullet) {
      // The kill camera is over: the heads-up display comes back if the mission goes on.
      restored_ = true;
      // The display gets one chance to return. If the mission has ended by the time the bullet is
      // gone, the canvas stays hidden and is left to whatever the mission shows next.
      GameManager* mission = GameManager::Instance.Get();
      if (mission && mission->uiCanvas && mission->CurState() == GameStatu::INGAME) {
        mission->uiCanvas->SetActive(true);
      }
    }
    if (sent_ || !bullet || !target) {
      return;
    }
    const GameManager* mission = GameManager::Instance.Get();
    if (!mission || !mission->activateBulletTime || mission->CurState() != GameStatu::INGAME) {
      return;
    }
    const kit::Input* input = player ? player->gameObject().GetComponent<kit::Input>() : nullptr;
    const UICrossHair* cross = crosshair.Get();
    const platform::Camera* camera = platform::Camera::main();
    // A frame without a fire press ends here, before the enemies are walked.
    if (!input || !input->firePress || !cross || !camera) {
      return;
    }
    // Finds the single living enemy. With dead, alive, dead the middle one is kept; with alive,
    // dead, alive the third ends the search, since the mission is not at its last enemy. An enemy
    // without EnemyHealth counts as not alive.
    kit::EnemyAI* last = nullptr;
    for (kit::EnemyAI* enemy : GetEngine().Get<kit::KitWorld>().Enemies()) {
      const auto* health = enemy->gameObject().GetComponent<kit::EnemyHealth>();
      if (!health || !health->IsAlive()) {
        continue;
      }
      if (last) {
        return;
      }
      last = enemy;
    }
    // The crosshair may be tracking a part of the enemy, such as its AutoShootTarget child, so the
    // tracked object is compared through its parents.
    const platform::Transform* aimed = cross->m_CurrentTrackedEnemy.Get();
    if (!last || !aimed || !IsUnder(aimed->gameObject(), last->gameObject())) {
      return;
    }
    // Set before the launch and never cleared, so a second press during the flight cannot send the
    // bullet again.
    sent_ = true;
    // At the enemy's chest: arriving there is touching it, crouched behind cover or not.
    target->gameObject().SetParent(&last->gameObject(), false);
    target->SetLocalPosition({0.0f, kBulletAimHeight, 0.0f});
    // Both positions are read after the target has been moved to the enemy, because the direction
    // depends on its new place.
    const glm::vec3 eye = camera->transform().Position();
    const glm::vec3 to = target->Position() - eye;
    // The start is at most 0.8 ahead of the eye and never beyond halfway: an enemy 10 away gives
    // 0.8, one 1 away gives 0.5, so the bullet cannot begin behind its target.
    const float ahead = std::min(glm::length(to) * 0.5f, kBulletMuzzleAhead);
    bullet->transform.SetPosition(eye + glm::normalize(to) * ahead);
    // The kill camera shows the world alone: out of the scope, the heads-up display hidden.
    if (auto* set = dynamic_cast<kit::basic::BasicWeaponSet*>(player->weaponSet.Get())) {
      if (kit::basic::BasicWeapon* weapon = set->CurrentBasicWeapon();
          weapon && weapon->IsZoomed()) {
        weapon->ZoomOut();
      }
    }
    // This component sits on the manager's object, so it goes on updating while the canvas is
    // hidden and can bring it back.
    if (mission->uiCanvas) {
      mission->uiCanvas->SetActive(false);
    }
    // Activation comes last, when the bullet and its target are both in place.
    bullet->SetActive(true);
  }

 private:
  // Walks from object up through its parents. The root itself counts as being under root.
  static bool IsUnder(const GameObject& object, const GameObject& root) {
    for (const GameObject* o = &object; o; o = o->Parent()) {
      if (o == &root) {
        return true;
      }
    }
    return false;
  }

  // Together with restored_ this gives the stage: neither set while waiting, sent_ alone during
  // the flight, both once the display has been dealt with.
  bool sent_ = false;
  bool restored_ = false;
};

// Prepares the bullet, its camera and the target, then hands them to LastKillCamera. On other
// levels it returns before anything is made, so no component is left watching for the last kill.
void BuildBulletCamera(Engine& engine, GameManager& manager) {
  const int level = ArchiveData::GetInstance().GetCurrentLevel();
  if (std::find(std::begin(kBulletCameraLevels), std::end(kBulletCameraLevels), level) ==
      std::end(kBulletCameraLevels)) {
    return;
  }
  GameObject& object = engine.CreateGameObject("BulletCamera");
  // Switched off before its components are added, so that none of them starts until LastKillCamera
  // activates the object.
  object.SetActive(false);
  object.SetLayer(kLayerNeverBlocks);
  // Without gravity the bullet does not sink below the line to its target.
  object.AddComponent<platform::Rigidbody>().useGravity = false;
  // Longer than the visible body, 0.3 against 0.09, so the collider touches the enemy before the
  // drawn tip gets there.
  object.AddComponent<platform::BoxCollider>().SetSize({0.05f, 0.05f, 0.3f});
  // Activating the object must not play a sound by itself; the clips are handed to Bullet below.
  object.AddComponent<platform::AudioSource>().playOnAwake = false;
  Bullet& bullet = object.AddComponent<Bullet>();
  GameObject& body = engine.CreateGameObject("Body", &object);
  body.AddComponent<platform::Shape>(platform::PrimitiveType::Box, kBulletBodySize,
                                     kBulletBodyColour);
  bullet.bulletBody = &body;
  GameObject& cam = engine.CreateGameObject("BulletCam", &object);
  cam.transform.SetLocalPosition(kBulletCamOffset);
  platform::Camera& view = cam.AddComponent<platform::Camera>();
  view.depth = kBulletCamDepth;
  view.fieldOfView = kBulletCamFieldOfView;
  // The camera is off on its own account too, so activating the bullet does not by itself switch
  // the view. Bullet gets the reference below.
  cam.SetActive(false);
  bullet.bulletCam = &cam;
  GameObject& target = engine.CreateGameObject("BulletTarget");
  bullet.hitTransfrom = &target.transform;
  platform::Audio& audio = engine.Get<platform::Audio>();
  bullet.fire = audio.Clip(kBulletFireClip);
  bullet.hit = audio.Clip(kBulletHitClip);

  LastKillCamera& glue = manager.gameObject().AddComponent<LastKillCamera>();
  glue.bullet = &object;
  glue.target = &target.transform;
  glue.player = manager.player;
  if (GameObject* play = manager.gamePlayPanel.Get()) {
    if (GameObject* crosshair = play->FindChild("Crosshair")) {
      // Finds the component that BuildAimAids added, which is why that builder has to run earlier.
      glue.crosshair = crosshair->GetComponent<UICrossHair>();
    }
  }
}

}  // namespace

// Call once per mission, before enemies are made from the templates. BuildAimAids must stay ahead
// of BuildBulletCamera; the three builders between them do not depend on each other.
void BuildMissionCombat(Engine& engine, const GameContent& content, GameManager& manager) {
  BuildAimAids(manager);
  BuildIndicators(engine, manager);
  BuildGrenadeRounds(engine, content);
  DressEnemies(manager);
  BuildBulletCamera(engine, manager);
}
