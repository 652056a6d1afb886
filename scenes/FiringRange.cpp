/*
 * Lays out a shooting range in a fixed order: scenery, then the player, then an enemy area whose
 * points are joined into a chain, and last the enemies, placed on points of that area. Two tables,
 * depth along z and offset along x, drive both the cover blocks and the area points, so a block
 * and its hiding place move together. Registering the scene builds nothing yet; it stores a
 * function that builds the range from the shared content when run.
 */
#include "scenes/FiringRange.h"

#include <string>

#include "core/Layers.h"
#include "kit/basic/BasicEnemyArea.h"
#include "kit/basic/BasicEnemyBuilder.h"
#include "kit/basic/BasicExplosiveObject.h"
#include "kit/basic/BasicMine.h"
#include "platform/audio/Audio.h"
#include "platform/engine/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Shape.h"
#include "scenes/KitPlayer.h"
#include "scenes/Looks.h"

namespace {

using platform::Engine;
using platform::GameObject;

constexpr float kBarrelSpacing = 2.5f;

GameObject& Block(Engine& engine, GameObject& parent, std::string name, glm::vec3 at,
                  glm::vec3 size) {
  GameObject& o = engine.CreateGameObject(std::move(name), &parent);
  o.SetLayer(kLayerScenery);
  o.transform.SetPosition(at);
  o.AddComponent<platform::BoxCollider>().SetSize(size);
  o.AddComponent<platform::Shape>(platform::PrimitiveType::Box, size,
                                  platform::Color{0.55f, 0.53f, 0.48f, 1.0f});
  return o;
}

}  // namespace

void BuildFiringRange(Engine& engine, const GameContent& content) {
  GameObject& range = engine.CreateGameObject("Range");
  // Counts the Block calls below, ground and mine included, because the pillar loop tops the field
  // up to kFieldColliders from it. With 2 + 6 covers + 4 barrels + 1 mine = 13, that leaves 187
  // pillars. Whatever the player and enemies add is not counted.
  int colliders = 0;
  Block(engine, range, "Ground", {0.0f, -0.5f, 50.0f}, {200.0f, 1.0f, 200.0f});
  ++colliders;
  Block(engine, range, "Wall", {0.0f, 1.5f, 20.0f}, {8.0f, 3.0f, 0.5f});
  ++colliders;
  // Low cover beside each enemy post, and barrels with a mine on the left.
  const float posts[FiringRange::kEnemies] = {24.0f, 30.0f, 45.0f, 60.0f, 75.0f, 90.0f};
  const float sides[FiringRange::kEnemies] = {0.0f, 8.0f, -10.0f, 14.0f, -16.0f, 5.0f};
  for (int i = 0; i < FiringRange::kEnemies; ++i) {
    // The block sits 1.5 nearer the start than the post, so the hiding point at the post itself
    // lies behind it as seen from the player.
    Block(engine, range, "Cover" + std::to_string(i), {sides[i], 0.6f, posts[i] - 1.5f},
          {2.0f, 1.2f, 0.6f});
    ++colliders;
  }
  for (int i = 0; i < FiringRange::kBarrels; ++i) {
    GameObject& barrel =
        Block(engine, range, "Barrel" + std::to_string(i),
              {-20.0f - kBarrelSpacing * static_cast<float>(i), 0.6f, 40.0f}, {0.8f, 1.2f, 0.8f});
    barrel.AddComponent<kit::basic::BasicExplosiveObject>();
    ++colliders;
  }
  GameObject& mine = Block(engine, range, "Mine", {-12.0f, 0.05f, 15.0f}, {0.5f, 0.1f, 0.5f});
  mine.AddComponent<kit::basic::BasicMine>();
  ++colliders;
  // The rest of the field: pillars down both sides of the lane, far enough out to leave the
  // enemies' lines of sight clear.
  for (int i = 0; colliders < FiringRange::kFieldColliders; ++i) {
    // Sides alternate over eight columns, so 16 pillars fill a row: i = 37 gives the positive
    // side, column 2, row 2, hence x = 42 and z = 28.
    const float side = i % 2 == 0 ? -1.0f : 1.0f;
    const int column = (i / 2) % 8;
    const int row = i / 16;
    const float x = side * (30.0f + static_cast<float>(column) * 6.0f);
    const float z = 10.0f + static_cast<float>(row) * 9.0f;
    Block(engine, range, "Pillar" + std::to_string(i), {x, 2.0f, z}, {1.5f, 4.0f, 1.5f});
    ++colliders;
  }

  BuildKitPlayer(engine, content, PlayerInput::Plain);

  GameObject& enemies = engine.CreateGameObject("Enemies");
  kit::basic::BasicEnemyArea& area = enemies.AddComponent<kit::basic::BasicEnemyArea>();
  platform::Audio& audio = engine.Get<platform::Audio>();
  for (int i = 0; i < FiringRange::kEnemies; ++i) {
    kit::basic::AreaPoint stand;
    // The cover block reaches 1 to each side of its centre, so 2.5 puts this point clear of it.
    stand.position = {sides[i] + 2.5f, 0.0f, posts[i]};
    stand.patrol = true;
    const int standing = area.AddPoint(stand);
    kit::basic::AreaPoint cover;
    cover.position = {sides[i], 0.0f, posts[i]};
    cover.cover = true;
    cover.facing = {0.0f, 0.0f, -1.0f};
    cover.peekPosition = stand.position;  // steps out beside its cover to shoot
    const int hiding = area.AddPoint(cover);
    area.Link(standing, hiding);
    // Points go in as pairs, standing at 2i and hiding at 2i + 1, so minus 2 is the previous
    // post's standing point: for i = 3, point 6 is linked to 7 and to 4. Another point per post
    // would break this and the position lookup below.
    if (i > 0) {
      area.Link(standing, standing - 2);
    }
  }
  const auto& kinds = content.enemies.kinds;
  // Kinds are handed out in turn: with four kinds, enemies 4 and 5 reuse kinds 0 and 1. Without
  // the empty test the modulo would divide by zero; with no kinds the range simply has no enemies.
  for (int i = 0; i < FiringRange::kEnemies && !kinds.empty(); ++i) {
    kit::basic::EnemyBuild build;
    build.position = area.points[2 * static_cast<std::size_t>(i)].position;
    build.yawDegrees = 180.0f;
    build.area = &area;
    build.headShotSound = audio.Clip("head_shot");
    build.shotSound = audio.Clip("gunshot_enemy");
    build.parent = &enemies;
    const kit::basic::EnemyKind& kind = kinds[static_cast<std::size_t>(i) % kinds.size()];
    GameObject& enemy = kit::basic::BuildBasicEnemy(engine, kind, build);
    DressEnemy(engine, enemy, kind, FigureOf(content, kind));
    enemy.SetName("Enemy" + std::to_string(i));
  }
}

void RegisterFiringRange(platform::SceneManager& scenes,
                         std::shared_ptr<const GameContent> content) {
  // The lambda holds a share of the content, keeping it alive as long as the lambda itself. It is
  // dereferenced on each build, so it must not be null.
  scenes.RegisterScene("FiringRange", [content = std::move(content)](Engine& engine) {
    BuildFiringRange(engine, *content);
  });
}
