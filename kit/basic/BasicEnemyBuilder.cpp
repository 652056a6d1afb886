#include "kit/basic/BasicEnemyBuilder.h"

#include <glm/gtc/quaternion.hpp>

#include "core/Layers.h"
#include "kit/basic/BasicEnemyAI.h"
#include "kit/basic/BasicEnemyArea.h"
#include "kit/basic/BasicEnemyHealth.h"
#include "kit/basic/BasicFootsteps.h"
#include "kit/basic/BasicHitZone.h"
#include "kit/basic/EnemyData.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

namespace kit::basic {

namespace {

// Body proportions, in metres or as fractions of the eye height E: the capsule runs from the
// feet to the top of the chest, the legs up to kLegsFraction of E, the chest up to E less
// kChestBelowEyes, and the head is a sphere just above the eyes (which lie inside it).
constexpr float kCapsuleRadius = 0.25f;
constexpr float kBodyWidth = 0.6f;
constexpr float kBodyDepth = 0.56f;
constexpr float kLegsWidth = 0.56f;
constexpr float kLegsFraction = 0.55f;
constexpr float kChestBelowEyes = 0.05f;
constexpr float kHeadRadius = 0.15f;
constexpr float kHeadAboveEyes = 0.03f;
// An enemy's stride and how loud its steps are where it walks.
constexpr float kStepLength = 1.6f;
constexpr float kStepVolume = 0.5f;

BasicHitZone& AddZone(platform::Engine& engine, platform::GameObject& root, const char* name,
                      ZoneKind zone, const EnemyKind& kind, BasicEnemyAI& ai) {
  platform::GameObject& piece = engine.CreateGameObject(name, &root);
  piece.SetLayer(kLayerEnemy);
  // Pieces sit at the root's origin and their colliders are offset instead, so a zone's transform
  // position is at the feet, which is also where CountsAsHeadShot measures to.
  piece.transform.SetLocalPosition(glm::vec3(0.0f));
  auto& hitZone = piece.AddComponent<BasicHitZone>();
  hitZone.zone = zone;
  // Configure reads zone to choose the multiplier, so zone must be set first.
  hitZone.Configure(kind);
  hitZone.enemy = &ai;
  return hitZone;
}

}  // namespace

platform::GameObject& BuildBasicEnemy(platform::Engine& engine, const EnemyKind& kind,
                                      const EnemyBuild& build) {
  const float eyes = kind.eyeHeight;
  const float legsTop = eyes * kLegsFraction;
  const float chestTop = eyes - kChestBelowEyes;

  platform::GameObject& root = engine.CreateGameObject(kind.name, build.parent);
  root.SetTag("Enemy");
  root.SetLayer(kLayerEnemy);
  root.transform.SetPosition(build.position);
  root.transform.SetRotation(glm::angleAxis(glm::radians(build.yawDegrees), glm::vec3(0, 1, 0)));

  auto& body = root.AddComponent<platform::Rigidbody>();
  body.isKinematic = true;
  body.useGravity = false;
  body.mass = kind.bodyMass;
  auto& capsule = root.AddComponent<platform::CapsuleCollider>();
  capsule.SetRadius(kCapsuleRadius);
  capsule.SetHeight(chestTop);
  capsule.SetCenter({0.0f, chestTop * 0.5f, 0.0f});
  auto& audio = root.AddComponent<platform::AudioSource>();
  audio.playOnAwake = false;
  audio.spatialBlend = 1.0f;  // an enemy's shot is heard from where it stands
  if (build.footstepSound) {
    auto& steps = root.AddComponent<BasicFootsteps>();
    steps.clip = build.footstepSound;
    steps.stepLength = kStepLength;
    steps.volume = kStepVolume;
    // Its own colliders are not the ground it walks on.
    steps.groundMask = platform::kDefaultRaycastLayers & ~platform::LayerBit(kLayerEnemy);
  }

  auto& ai = root.AddComponent<BasicEnemyAI>();
  ai.Configure(kind);
  ai.area = build.area;
  ai.shotSound = build.shotSound;
  root.AddComponent<BasicEnemyHealth>().Configure(kind);

  BasicHitZone& head = AddZone(engine, root, "Head", ZoneKind::Head, kind, ai);
  head.headShotSound = build.headShotSound;
  auto& skull = head.gameObject().AddComponent<platform::SphereCollider>();
  skull.SetRadius(kHeadRadius);
  skull.SetCenter({0.0f, eyes + kHeadAboveEyes, 0.0f});

  BasicHitZone& chest = AddZone(engine, root, "Chest", ZoneKind::Chest, kind, ai);
  auto& torso = chest.gameObject().AddComponent<platform::BoxCollider>();
  torso.SetSize({kBodyWidth, chestTop - legsTop, kBodyDepth});
  torso.SetCenter({0.0f, (legsTop + chestTop) * 0.5f, 0.0f});

  BasicHitZone& legs = AddZone(engine, root, "Legs", ZoneKind::Limb, kind, ai);
  auto& hips = legs.gameObject().AddComponent<platform::BoxCollider>();
  hips.SetSize({kLegsWidth, legsTop, kBodyDepth});
  hips.SetCenter({0.0f, legsTop * 0.5f, 0.0f});
  return root;
}

}  // namespace kit::basic
