/*
 * Gives scenery, enemies and the player's weapon their visible shapes. Scenery gets its shape on
 * the object itself, while the others get child objects that follow their parent.
 */
#include "scenes/Looks.h"

#include <string_view>

#include "kit/basic/EnemyData.h"
#include "platform/engine/Engine.h"
#include "platform/render/Shape.h"

namespace {

using platform::Color;
using platform::PrimitiveType;

constexpr float kBodyDiameter = 0.6f;
constexpr float kHeadDiameter = 0.32f;

// Matches the name exactly; any name other than the two tested gets the sand colour.
Color KindColour(std::string_view kind) {
  if (kind == "Sniper") {
    return Color{0.36f, 0.42f, 0.30f, 1.0f};
  }
  if (kind == "Heavy") {
    return Color{0.45f, 0.20f, 0.16f, 1.0f};
  }
  return Color{0.52f, 0.46f, 0.30f, 1.0f};
}

}  // namespace

void DressScenery(platform::GameObject& object, MissionContent::ObjectKind kind, glm::vec3 size,
                  Color colour) {
  using Kind = MissionContent::ObjectKind;
  // Kinds not listed here are drawn as boxes.
  const bool round = kind == Kind::Tree || kind == Kind::Barrel || kind == Kind::Mine;
  object.AddComponent<platform::Shape>(round ? PrimitiveType::Cylinder : PrimitiveType::Box, size,
                                       colour);
}

void DressEnemy(platform::Engine& engine, platform::GameObject& enemy,
                const kit::basic::EnemyKind& kind) {
  // The body ends 0.15 above the eyes. With an eye height of 1.65 it is 1.8 tall and its middle
  // lies at 0.9, so the feet stand at the root's origin.
  const float height = kind.eyeHeight + 0.15f;
  platform::GameObject& body = engine.CreateGameObject("BodyLook", &enemy);
  body.transform.SetLocalPosition({0.0f, height / 2.0f, 0.0f});
  body.AddComponent<platform::Shape>(PrimitiveType::Capsule,
                                     glm::vec3(kBodyDiameter, height, kBodyDiameter),
                                     KindColour(kind.name));
  // Centred at eye height, so the head sphere reaches 0.16 above it, just past the top of the
  // body.
  platform::GameObject& head = engine.CreateGameObject("HeadLook", &enemy);
  head.transform.SetLocalPosition({0.0f, kind.eyeHeight, 0.0f});
  head.AddComponent<platform::Shape>(PrimitiveType::Sphere, glm::vec3(kHeadDiameter),
                                     Color{0.85f, 0.68f, 0.55f, 1.0f});
}

void DressPlayerWeapon(platform::Engine& engine, platform::GameObject& camera) {
  platform::GameObject& gun = engine.CreateGameObject("WeaponModel", &camera);
  // Local to the camera: right, below and ahead of it, so the gun follows the view.
  gun.transform.SetLocalPosition({0.26f, -0.24f, 0.9f});
  gun.AddComponent<platform::Shape>(PrimitiveType::Box, glm::vec3(0.05f, 0.08f, 0.32f),
                                    Color{0.28f, 0.29f, 0.30f, 1.0f});
}
