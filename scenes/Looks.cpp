/*
 * Adds the visible parts of scenery, enemies and the player's weapon. An enemy with a figure gets
 * an animated model, and its hit zones are tied to the model's joints; without one it gets a
 * capsule and a sphere sized from its eye height. The player's weapon gets one model component and
 * a table of models by weapon class for its view.
 */
#include "scenes/Looks.h"

#include <cctype>
#include <string>
#include <string_view>
#include <vector>

#include "kit/basic/BasicEnemyAnimator.h"
#include "kit/basic/BasicHitZone.h"
#include "kit/basic/BasicWeaponSet.h"
#include "kit/basic/BasicWeaponView.h"
#include "kit/basic/EnemyData.h"
#include "platform/engine/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collider.h"
#include "platform/render/Model.h"
#include "platform/render/Shape.h"
#include "scenes/GameContent.h"

namespace {

using platform::Color;
using platform::PrimitiveType;

constexpr float kBodyDiameter = 0.6f;
constexpr float kHeadDiameter = 0.32f;

// Names are compared exactly, capitals included, and any other name takes the last colour. Only
// enemies without a figure are coloured this way.
Color KindColour(std::string_view kind) {
  if (kind == "Sniper") {
    return Color{0.36f, 0.42f, 0.30f, 1.0f};
  }
  if (kind == "Heavy") {
    return Color{0.45f, 0.20f, 0.16f, 1.0f};
  }
  return Color{0.52f, 0.46f, 0.30f, 1.0f};
}

constexpr float kChestDepth = 0.56f;

// The chest zone as tall as the figure's trunk: from its hips up to its neck (the head
// node), around the chest point, in the rest pose, so it neither reaches the head nor leaves
// a gap above the legs.
void FitChest(const platform::Model& model, kit::basic::BasicHitZone& zone) {
  auto* box = zone.gameObject().GetComponent<platform::BoxCollider>();
  const platform::ModelAsset& asset = *model.asset;
  const int chest = asset.FindNode("ChestPoint");
  const int neck = asset.FindNode("Head");
  const int hips = asset.FindNode("Hips");
  // If the collider or one of the three nodes is missing, the box keeps the size and centre it
  // had.
  if (!box || chest < 0 || neck < 0 || hips < 0) {
    return;
  }
  std::vector<glm::mat4> rest;
  asset.ModelSpace(asset.RestPose(), rest);
  // Column 3 of each matrix holds the node's position, so these are heights in model space.
  const float centre = rest[static_cast<std::size_t>(chest)][3].y;
  const float top = rest[static_cast<std::size_t>(neck)][3].y;
  const float bottom = rest[static_cast<std::size_t>(hips)][3].y;
  box->SetSize({box->size().x, top - bottom, kChestDepth});
  // The centre is relative to the chest joint. With hips at 0.9, neck at 1.5 and chest point at
  // 1.3, the box is 0.6 tall and its centre is 1.2 - 1.3 = -0.1.
  box->SetCenter({0.0f, (top + bottom) * 0.5f - centre, 0.0f});
}

}  // namespace

void DressScenery(platform::GameObject& object, MissionContent::ObjectKind kind, glm::vec3 size,
                  Color colour) {
  using Kind = MissionContent::ObjectKind;
  const bool round = kind == Kind::Tree || kind == Kind::Barrel || kind == Kind::Mine;
  object.AddComponent<platform::Shape>(round ? PrimitiveType::Cylinder : PrimitiveType::Box, size,
                                       colour);
}

std::shared_ptr<const platform::ModelAsset> FigureOf(const GameContent& content,
                                                     const kit::basic::EnemyKind& kind) {
  std::string name = "figure_";
  for (char c : kind.name) {
    // The cast to unsigned char is needed because tolower is undefined for other negative values
    // than EOF. "Heavy" gives "figure_heavy".
    name += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return content.models.Find(name);
}

void DressEnemy(platform::Engine& engine, platform::GameObject& enemy,
                const kit::basic::EnemyKind& kind,
                std::shared_ptr<const platform::ModelAsset> figure) {
  if (figure) {
    platform::GameObject& body = engine.CreateGameObject("Figure", &enemy);
    platform::Model& model = body.AddComponent<platform::Model>();
    model.asset = std::move(figure);
    model.Play("idle", true, 0.0f);
    enemy.AddComponent<kit::basic::BasicEnemyAnimator>().model = &model;
    // The hit zones must already be on the enemy or its children; a zone added after this call
    // would not be tied to the figure.
    for (kit::basic::BasicHitZone* zone :
         enemy.GetComponentsInChildren<kit::basic::BasicHitZone>()) {
      zone->figure = &model;
      // The zone's object goes to its joint, so its shape centres there.
      for (platform::Collider* shape : zone->gameObject().GetComponents<platform::Collider>()) {
        shape->SetCenter(glm::vec3(0.0f));
      }
      switch (zone->zone) {
        case kit::basic::ZoneKind::Head:
          zone->joint = "HeadPoint";
          break;
        case kit::basic::ZoneKind::Chest:
          zone->joint = "ChestPoint";
          // This has to come after the centres are cleared above, since it sets a centre of its
          // own.
          FitChest(model, *zone);
          break;
        case kit::basic::ZoneKind::Limb:
          zone->joint = "Hips";
          zone->toGround = true;
          break;
      }
      // Follow comes last, when the zone has both its figure and its joint.
      zone->Follow();
    }
    return;
  }
  // An eye height of 1.6 gives a body 1.75 tall, centred at 0.875 so that it stands on the enemy's
  // origin.
  const float height = kind.eyeHeight + 0.15f;
  platform::GameObject& body = engine.CreateGameObject("BodyLook", &enemy);
  body.transform.SetLocalPosition({0.0f, height / 2.0f, 0.0f});
  body.AddComponent<platform::Shape>(PrimitiveType::Capsule,
                                     glm::vec3(kBodyDiameter, height, kBodyDiameter),
                                     KindColour(kind.name));
  platform::GameObject& head = engine.CreateGameObject("HeadLook", &enemy);
  head.transform.SetLocalPosition({0.0f, kind.eyeHeight, 0.0f});
  head.AddComponent<platform::Shape>(PrimitiveType::Sphere, glm::vec3(kHeadDiameter),
                                     Color{0.85f, 0.68f, 0.55f, 1.0f});
}

void DressPlayerWeapon(platform::Engine& engine, platform::GameObject& camera,
                       const GameContent& content, kit::basic::BasicWeaponSet* weapons) {
  platform::GameObject& gun = engine.CreateGameObject("WeaponModel", &camera);
  platform::Model& model = gun.AddComponent<platform::Model>();
  model.inHand = true;
  // The model starts disabled and nothing in this function enables it.
  model.SetEnabled(false);
  auto& view = gun.AddComponent<kit::basic::BasicWeaponView>();
  view.model = &model;
  view.weapons = weapons;
  // The index is the weapon class itself, so the table must be read by class value.
  for (std::size_t i = 0; i < kit::basic::kWeaponClassCount; ++i) {
    view.models[i] = content.models.Find(
        std::string("weapon_") + kit::basic::ClassName(static_cast<kit::basic::WeaponClass>(i)));
  }
}
