/*
 * Turns mission content into scene objects: props with colliders and shapes, and the ground with
 * its optional coloured terrain. BuildScenery makes either one box-shaped object dressed by kind
 * or, for a valid prefab index, a parent with a child for each part. BuildGround lays a flat slab
 * and, when terrain data is present, asks TerrainColour for a colour at each height sample. The
 * colours rest on Hash and Noise, which depend on position alone, so a mission looks the same each
 * time it is built.
 */
#include "scenes/Scenery.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include <glm/gtc/quaternion.hpp>

#include "core/Layers.h"
#include "platform/engine/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/Shape.h"
#include "platform/render/Terrain.h"
#include "scenes/Looks.h"

namespace {

using platform::Color;
using platform::GameObject;
using platform::PrimitiveType;
using Content = MissionContent;

constexpr float kGroundThickness = 1.0f;

// Angles are in degrees. The product applies pitch about the x axis first and then yaw about the
// upright axis, so a tilted part keeps its tilt whichever way it faces; the other order would give
// a different pose.
glm::quat Turn(float yaw, float pitch) {
  return glm::angleAxis(glm::radians(yaw), glm::vec3(0.0f, 1.0f, 0.0f)) *
         glm::angleAxis(glm::radians(pitch), glm::vec3(1.0f, 0.0f, 0.0f));
}

void Capsule(GameObject& object, float radius, float height) {
  platform::CapsuleCollider& capsule = object.AddComponent<platform::CapsuleCollider>();
  capsule.SetRadius(radius);
  capsule.SetHeight(height);
  capsule.SetDirection(1);
}

// The collider of a solid part, of the shape it is drawn as.
void PartCollider(GameObject& object, const Content::Part& part) {
  const glm::vec3 s = part.size;
  switch (part.shape) {
    case PrimitiveType::Sphere:
      // Only the x size counts, as a diameter: a sphere part is taken to be equally wide on each
      // axis.
      object.AddComponent<platform::SphereCollider>().SetRadius(s.x * 0.5f);
      return;
    case PrimitiveType::Capsule:
      Capsule(object, s.x * 0.5f, s.y);
      return;
    case PrimitiveType::Cylinder:
      // A tall cylinder is nearly its capsule; a squat one (a wheel, a tank) nearly its box.
      if (s.y >= std::max(s.x, s.z)) {
        Capsule(object, std::max(s.x, s.z) * 0.5f, s.y);
        return;
      }
      break;
    case PrimitiveType::Cone:
      // A quarter of the width is half the base's radius, a middle value between base and tip. A
      // cone 2 wide gets a capsule of radius 0.5, so its base reaches outside the collider.
      Capsule(object, std::max(s.x, s.z) * 0.25f, s.y);
      return;
    case PrimitiveType::Box:
    case PrimitiveType::Plane:
      break;
  }
  object.AddComponent<platform::BoxCollider>().SetSize(s);
}

// A value from 0 to 1 for each whole grid point, the same on every run.
float Hash(std::int32_t x, std::int32_t z) {
  // Unsigned arithmetic lets the products wrap without undefined behaviour, and negative grid
  // points convert cleanly too. The low 16 bits divided by 65535 can give exactly 0 and exactly 1.
  auto h =
      static_cast<std::uint32_t>(x) * 0x8DA6B343u ^ static_cast<std::uint32_t>(z) * 0xD8163841u;
  h ^= h >> 13;
  h *= 0x85EBCA6Bu;
  h ^= h >> 16;
  return static_cast<float>(h & 0xFFFFu) / 65535.0f;
}

// Smooth noise from 0 to 1 at a scale of one unit per grid cell.
float Noise(float x, float z) {
  // Floor, not a plain cast, keeps cells even across zero: x = -0.3 lies in cell -1 at fraction
  // 0.7. The fraction is then eased, 0.25 becoming 0.0625 x 2.5 = 0.156, so that neighbouring
  // cells meet without a crease.
  const float fx = std::floor(x);
  const float fz = std::floor(z);
  const auto ix = static_cast<std::int32_t>(fx);
  const auto iz = static_cast<std::int32_t>(fz);
  const float tx = (x - fx) * (x - fx) * (3.0f - 2.0f * (x - fx));
  const float tz = (z - fz) * (z - fz) * (3.0f - 2.0f * (z - fz));
  const float a = Hash(ix, iz) + (Hash(ix + 1, iz) - Hash(ix, iz)) * tx;
  const float b = Hash(ix, iz + 1) + (Hash(ix + 1, iz + 1) - Hash(ix, iz + 1)) * tx;
  return a + (b - a) * tz;
}

// The edges may be given in falling order, which turns the ramp round, but they must differ
// because their difference is the divisor.
float Smooth(float edge0, float edge1, float v) {
  const float t = std::clamp((v - edge0) / (edge1 - edge0), 0.0f, 1.0f);
  return t * t * (3.0f - 2.0f * t);
}

}  // namespace

GameObject& BuildScenery(platform::Engine& engine, GameObject& parent,
                         const MissionContent& content, const Content::SceneryObject& object,
                         int index) {
  GameObject& o = engine.CreateGameObject(
      std::string(Content::NameOf(object.kind)) + std::to_string(index), &parent);
  o.SetLayer(kLayerScenery);
  o.transform.SetPosition(object.position);
  o.transform.SetRotation(Turn(object.yaw, 0.0f));
  // An index outside the prefab list, negative ones included, means a single object with a box
  // collider of the full size.
  if (object.prefab < 0 || static_cast<std::size_t>(object.prefab) >= content.prefabs.size()) {
    o.AddComponent<platform::BoxCollider>().SetSize(object.size);
    DressScenery(o, object.kind, object.size, object.colour);
    // A barrel or a mine goes when it blows up; the rest of the scenery stays put.
    if (object.kind != Content::ObjectKind::Barrel && object.kind != Content::ObjectKind::Mine) {
      for (platform::Shape* shape : o.GetComponents<platform::Shape>()) {
        shape->stationary = true;
      }
    }
    return o;
  }
  int part = 0;
  for (const Content::Part& p : content.prefabs[static_cast<std::size_t>(object.prefab)].parts) {
    GameObject& child = engine.CreateGameObject("Part" + std::to_string(part++), &o);
    child.SetLayer(kLayerScenery);
    // Local values, because the parent already carries the object's position and yaw. On this path
    // object.size is not used; each part brings its own.
    child.transform.SetLocalPosition(p.position);
    child.transform.SetLocalRotation(Turn(p.yaw, p.pitch));
    if (p.solid) {
      PartCollider(child, p);
    }
    child.AddComponent<platform::Shape>(p.shape, p.size, p.colour.value_or(object.colour))
        .stationary = true;
  }
  return o;
}

Color TerrainColour(const Content::TerrainData& terrain, Color ground, float x, float z,
                    float height, float slope) {
  // The weights add up to 1, so the broad and the fine noise together stay between 0 and 1.
  const float n = Noise(x / 23.0f, z / 23.0f) * 0.65f + Noise(x / 6.0f, z / 6.0f) * 0.35f;
  Color c = Color::Lerp(ground, terrain.patch, Smooth(0.42f, 0.72f, n));
  // Each blend covers the ones before it, so the order decides what wins: steep ground hides
  // patches, and water hides all of them.
  c = Color::Lerp(c, terrain.steep, Smooth(0.35f, 0.8f, slope));
  c = Color::Lerp(c, terrain.high, Smooth(terrain.highLine, terrain.highLine + 10.0f, height));
  // Falling edges: a height of -0.1 or more gets no water, -0.35 gets half, and -0.6 or less is
  // all water.
  c = Color::Lerp(c, terrain.water, Smooth(-0.1f, -0.6f, height));
  // A little grain, so flat ground does not read as one sheet.
  const float grain = 0.94f + 0.12f * Hash(static_cast<std::int32_t>(std::floor(x)),
                                           static_cast<std::int32_t>(std::floor(z)));
  // Grain runs from 0.94 to 1.06, so a bright channel could pass 1 without the cap.
  return {std::min(c.r * grain, 1.0f), std::min(c.g * grain, 1.0f), std::min(c.b * grain, 1.0f),
          1.0f};
}

void BuildGround(platform::Engine& engine, GameObject& parent, const Content::Environment& env) {
  GameObject& ground = engine.CreateGameObject("Ground", &parent);
  ground.SetLayer(kLayerScenery);
  // Lowered by half its thickness, so the slab's top face lies at groundCentre.
  ground.transform.SetPosition(env.groundCentre - glm::vec3(0.0f, kGroundThickness / 2.0f, 0.0f));
  const glm::vec3 size{env.groundWidth, kGroundThickness, env.groundDepth};
  ground.AddComponent<platform::BoxCollider>().SetSize(size);
  // With terrain the slab keeps its collider but gets no shape, and the land is drawn instead.
  if (!env.terrain) {
    ground.AddComponent<platform::Shape>(PrimitiveType::Box, size, env.groundColour);
    return;
  }
  const Content::TerrainData& t = *env.terrain;
  GameObject& land = engine.CreateGameObject("Terrain", &parent);
  land.transform.SetPosition(t.centre);
  platform::Terrain& terrain = land.AddComponent<platform::Terrain>();
  terrain.columns = t.columns;
  terrain.rows = t.rows;
  terrain.extent = t.size;
  terrain.heights = t.heights;
  terrain.colours.reserve(t.heights.size());
  // Samples sit on both edges, so there is one gap fewer than columns: 5 columns over 100 units
  // are 25 apart. At least two columns and two rows are needed, or this divides by zero.
  const float dx = t.size.x / static_cast<float>(t.columns - 1);
  const float dz = t.size.y / static_cast<float>(t.rows - 1);
  const auto height = [&t](int c, int r) {
    c = std::clamp(c, 0, t.columns - 1);
    r = std::clamp(r, 0, t.rows - 1);
    return t.heights[static_cast<std::size_t>(r) * static_cast<std::size_t>(t.columns) +
                     static_cast<std::size_t>(c)];
  };
  for (int r = 0; r < t.rows; ++r) {
    for (int c = 0; c < t.columns; ++c) {
      const float x = t.centre.x - t.size.x * 0.5f + static_cast<float>(c) * dx;
      const float z = t.centre.z - t.size.y * 0.5f + static_cast<float>(r) * dz;
      // Slope is the rise between the two neighbours over the distance between them: heights 2 and
      // 6 with dx = 4 give 4 / 8 = 0.5.
      const float sx = (height(c + 1, r) - height(c - 1, r)) / (2.0f * dx);
      const float sz = (height(c, r + 1) - height(c, r - 1)) / (2.0f * dz);
      // Pushed row by row in the order of heights, so a colour and its height share an index. The
      // height passed is the raw sample, without t.centre.y, and highLine and the water level are
      // compared with that.
      terrain.colours.push_back(
          TerrainColour(t, env.groundColour, x, z, height(c, r), std::sqrt(sx * sx + sz * sz)));
    }
  }
}
