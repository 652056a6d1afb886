#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "mission/LevelCatalogue.h"
#include "platform/base/AssetReader.h"
#include "platform/base/Color.h"
#include "platform/render/Shape.h"

// The authored content of the mission scene: seven environments of scenery and, for each
// level, its rules (LevelCatalogue) and where the player starts and the points its enemies
// spawn at, hide behind, patrol and advance to, with the straight moves between them.
//
// assets/levels/environments.json:
//   {"prefabs": [{"name": "...", "parts": [{"shape": "box", "position": [x, y, z],
//     "size": [w, h, d], "yaw": degrees, "pitch": degrees, "colour": "#RRGGBB", "solid": true},
//     ...]}, ...],
//    "environments": [{"index": 0, "name": "...", "ground": {"size": [w, d],
//     "centre": [x, y, z], "colour": "#RRGGBB"}, "light": {"toSun": [x, y, z], "sun": "#RRGGBB",
//     "sky": "#RRGGBB", "ground": "#RRGGBB"} (optional), "terrain": {"grid": [columns, rows],
//     "size": [w, d], "centre": [x, y, z], "heights": "0A0B..." (two hex digits a point, see
//     kTerrainStep), "patch": "#RRGGBB", "steep": ...,
//     "high": ..., "water": ..., "highLine": metres} (optional), "objects": [{"kind": "building",
//     "position": [x, y, z], "size": [w, h, d], "yaw": degrees, "colour": "#RRGGBB"}, ...]}, ...]}
// assets/levels/levels.json: one entry per level, its rules as LevelCatalogue reads them and
//   {"level": 1, "environment": 1, "mission": {...}, "look": {...}, "playerStart": [x, y, z],
//    "playerYaw": 0, "points": [{"kind": "spawn", "position": [x, y, z]}, ...],
//    "links": [[0, 4], ...]}
//
// Rules: environments 0 to 6, each once; the level rules of LevelCatalogue; every level in one
// of the environments, with at least 4 spawn points; links between two different existing
// points; sizes above 0; positions and sizes at most kWorldLimit metres either side of 0 (a
// ground twice that), yaws at most kMaxYaw degrees; known kinds and colours. Prefabs: known
// shapes, sizes above 0, spheres as wide every way, at most kMaxPrefabParts parts; an object
// names a prefab that exists ("prefab", optional; its pitch and yaw too). Terrain: 2 to
// kMaxTerrainPoints points each way, two upper-case hex digits of height each.
struct MissionContent {
  enum class ObjectKind { Building, Wall, Crate, Rock, Tree, Barrel, Mine, Prop };

  // One solid of a prefab, placed in its object's frame: turned by pitch about x, then by yaw
  // about y. A solid part collides as its shape does (a box as a box, a sphere as a sphere, a
  // capsule as a capsule; a cylinder as the capsule of its diameter and height, a cone as the
  // capsule of half its base around its axis); a part that is not solid only shows.
  struct Part {
    platform::PrimitiveType shape = platform::PrimitiveType::Box;
    glm::vec3 position{0.0f};
    glm::vec3 size{1.0f};
    float yaw = 0.0f;
    float pitch = 0.0f;
    std::optional<platform::Color> colour;  // the object's own when left out
    bool solid = true;
  };
  // What an object of many parts is made of (a house, a truck, a pine).
  struct Prefab {
    std::string name;
    std::vector<Part> parts;
  };
  // The ground around a place: a grid of heights over size metres centred on centre, and the
  // colours the scene paints it in by height, slope and a noise of its own.
  struct TerrainData {
    int columns = 0;
    int rows = 0;
    glm::vec2 size{0.0f};
    glm::vec3 centre{0.0f};
    std::vector<float> heights;  // columns * rows, rows from -z to +z
    platform::Color patch;       // mixed into the ground's colour by the noise
    platform::Color steep;       // on slopes
    platform::Color high;        // above highLine metres
    platform::Color water;       // below 0
    float highLine = 0.0f;
  };
  enum class PointKind { Spawn, Cover, Patrol, Approach };

  struct SceneryObject {
    ObjectKind kind = ObjectKind::Building;
    glm::vec3 position{0.0f};
    glm::vec3 size{1.0f};
    float yaw = 0.0f;
    platform::Color colour;
    int prefab = -1;  // index into prefabs; -1 for one box of size
  };
  // The place's light, as platform::Sun holds it.
  struct Light {
    glm::vec3 toSun{0.6f, 0.7f, -0.35f};
    platform::Color colour{0.78f, 0.75f, 0.68f, 1.0f};
    platform::Color skyAmbient{0.38f, 0.41f, 0.46f, 1.0f};
    platform::Color groundAmbient{0.22f, 0.21f, 0.20f, 1.0f};
  };
  struct Environment {
    int index = 0;
    std::string name;
    Light light;
    glm::vec3 groundCentre{0.0f};
    float groundWidth = 0.0f;
    float groundDepth = 0.0f;
    platform::Color groundColour;
    std::optional<TerrainData> terrain;
    std::vector<SceneryObject> objects;
  };
  struct Point {
    PointKind kind = PointKind::Spawn;
    glm::vec3 position{0.0f};
  };
  struct Level {
    int level = 0;
    int environment = 0;
    glm::vec3 playerStart{0.0f};
    float playerYaw = 0.0f;
    std::vector<Point> points;
    std::vector<std::pair<int, int>> links;

    // The points of one kind, in authored order.
    [[nodiscard]] std::vector<glm::vec3> PointsOf(PointKind kind) const;
  };

  static constexpr int kEnvironmentCount = 7;
  static constexpr int kMinSpawnPoints = 4;
  // The grounds are some 300 m across; 10 km keeps every coordinate a float to the millimetre
  // and every area the physics sums finite.
  static constexpr float kWorldLimit = 10'000.0f;
  static constexpr float kMaxYaw = 360.0f;
  static constexpr const char* kEnvironmentsFile = "levels/environments.json";

  static constexpr int kMaxTerrainPoints = 256;
  // A terrain's heights are written as two hex digits each: kTerrainLowest metres and
  // kTerrainStep more for each step, up to 255 steps.
  static constexpr float kTerrainLowest = -2.0f;
  static constexpr float kTerrainStep = 0.5f;
  static constexpr std::size_t kMaxPrefabParts = 512;

  std::vector<Prefab> prefabs;
  std::vector<Environment> environments;  // by index
  std::vector<Level> levels;              // by level - 1
  // Every level's mission and look; as many levels as levels holds.
  std::shared_ptr<const LevelCatalogue> catalogue;

  // Reads and checks both files under assetsFolder.
  [[nodiscard]] static platform::AssetResult<MissionContent> Load(
      const std::filesystem::path& assetsFolder);
  // Parses and checks the two texts; the file names are for errors.
  [[nodiscard]] static platform::AssetResult<MissionContent> Parse(
      std::string_view environments, std::string_view levels, std::string_view environmentsFile,
      std::string_view levelsFile);
  [[nodiscard]] const Level& LevelOf(int level) const { return levels.at(level - 1); }
  // "building", "wall", ... as the files name them.
  [[nodiscard]] static std::string_view NameOf(ObjectKind kind);

 private:
  [[nodiscard]] static platform::AssetResult<MissionContent> Read(const nlohmann::json& envs,
                                                                  const nlohmann::json& lvls,
                                                                  std::string_view envFile,
                                                                  std::string_view lvlFile);
};
