/*
 * Checks the mission content in two ways: the shipped files must load and give playable levels,
 * and broken JSON must be refused with an exact message. The shipped content is read once through
 * Shipped and shared by the first two tests, the second of which builds each environment in a
 * physics engine and casts rays through it. The last test never touches the shipped files; it
 * assembles small valid texts, breaks one thing in each and compares the error.
 */
#include "scenes/MissionContent.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/engine/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "scenes/Scenery.h"

namespace {

// The static is filled on the first call and lives until the program ends, so the reference stays
// valid. A failed load is reported in the test that first asks for the content.
const MissionContent& Shipped() {
  static const MissionContent content = [] {
    auto loaded = MissionContent::Load(SNIPER_ASSETS_DIR);
    if (!loaded) {
      ADD_FAILURE() << loaded.error->Message();
    }
    // After a failed load an empty content is returned, so the callers get a valid object and the
    // counts checked in the first test fail on it.
    return loaded ? *loaded.value : MissionContent{};
  }();
  return content;
}

TEST(MissionContentTest, ShippedContentLoads) {
  const MissionContent& content = Shipped();
  // These are ASSERTs because the loops below depend on them: the catalogue is dereferenced, and
  // LevelOf is asked for each level up to its count.
  ASSERT_EQ(content.environments.size(), 7u);
  ASSERT_EQ(content.levels.size(), 30u);
  ASSERT_TRUE(content.catalogue);
  ASSERT_EQ(content.catalogue->Count(), 30);
  // Levels count from 1, not 0. For each, the level's own environment must agree with the one in
  // the catalogue's layout, as the two are stored separately.
  for (int level = 1; level <= content.catalogue->Count(); ++level) {
    SCOPED_TRACE(level);
    const MissionContent::Level& l = content.LevelOf(level);
    EXPECT_EQ(l.level, level);
    EXPECT_EQ(l.environment, content.catalogue->LayoutOf(level).environment);
    EXPECT_GE(l.PointsOf(MissionContent::PointKind::Spawn).size(), 4u);
  }
  for (const auto& env : content.environments) {
    const auto has = [&env](MissionContent::ObjectKind kind) {
      return std::any_of(env.objects.begin(), env.objects.end(),
                         [kind](const auto& o) { return o.kind == kind; });
    };
    EXPECT_TRUE(has(MissionContent::ObjectKind::Barrel)) << env.name;
    EXPECT_TRUE(has(MissionContent::ObjectKind::Mine)) << env.name;
    EXPECT_TRUE(has(MissionContent::ObjectKind::Building)) << env.name;
  }
}

// Every level is fair: each of its points is seen from the player's start over the scenery
// as the game builds it, every solid part with its collider (a clear ray to chest or head
// height: the lines the generator keeps), a good share sit at sniper distances, and some are
// close enough for a head shot to count (more on levels that ask for many head shots).
TEST(MissionContentTest, EveryPointIsSeenFromThePlayersStart) {
  const MissionContent& content = Shipped();
  for (const MissionContent::Environment& env : content.environments) {
    // A new engine for each environment, so the colliders of one place can't block the rays of
    // another.
    platform::Engine engine;
    platform::GameObject& place = engine.CreateGameObject("Place");
    BuildGround(engine, place, env);
    // The index passed on is the object's place in the full list, so leaving out a mine doesn't
    // shift the numbers of the objects after it.
    for (std::size_t i = 0; i < env.objects.size(); ++i) {
      if (env.objects[i].kind != MissionContent::ObjectKind::Mine) {
        (void)BuildScenery(engine, place, content, env.objects[i], static_cast<int>(i));
      }
    }
    platform::Physics& physics = engine.Get<platform::Physics>();
    for (const MissionContent::Level& level : content.levels) {
      if (level.environment != env.index) {
        continue;
      }
      SCOPED_TRACE("level " + std::to_string(level.level));
      // The ray starts 1.6 above the start point, about where the player's eyes are, not at the
      // feet.
      const glm::vec3 eye = level.playerStart + glm::vec3(0.0f, 1.6f, 0.0f);
      // The share asked for below is 7 in 20, kept in whole numbers: a level with 10 points needs
      // 4 in range, since 4 * 20 = 80 reaches 70 and 3 * 20 = 60 does not.
      int sniperRange = 0;
      int close = 0;
      for (const MissionContent::Point& point : level.points) {
        bool seen = false;
        // One clear ray is enough: a point whose chest is behind a low wall still passes if the
        // head shows.
        for (float height : {1.2f, 1.7f}) {
          const glm::vec3 target = point.position + glm::vec3(0.0f, height, 0.0f);
          const float distance = glm::distance(eye, target);
          // The ray ends 0.3 short of the target, so a surface touching the point itself doesn't
          // count as cover. For a target 30 away, 29.7 is tested.
          const auto hit = physics.Raycast(eye, target - eye, distance - 0.3f);
          seen = seen || !hit;
        }
        EXPECT_TRUE(seen) << "point at " << point.position.x << ", " << point.position.z;
        const float distance = glm::distance(eye, point.position);
        // Each comparison adds 0 or 1. Distances here run to the point's foot, and one from 15 up
        // to 20 counts for neither total.
        sniperRange += distance >= 20.0f && distance <= 125.0f;
        close += distance < 15.0f;
      }
      // Levels asking for many head shots put most of their spawns within head-shot range.
      EXPECT_GE(sniperRange * 20, static_cast<int>(level.points.size()) * 7);
      // This also catches a level with no points, which would pass the share above as 0 against 0.
      EXPECT_GE(close, 1);
    }
  }
}

TEST(MissionContentTest, BadContentIsRefusedWithFileEntryAndRule) {
  // Seven valid environments, of which the last holds the mark OBJ where an object's text goes.
  // That is why the object errors below name /environments/6/objects/0.
  const std::string goodEnv =
      R"({"environments": [)"
      R"({"index": 0, "name": "E0", "ground": {"size": [10, 10], "centre": [0, 0, 0], "colour": "#112233"}, "objects": []},)"
      R"({"index": 1, "name": "E1", "ground": {"size": [10, 10], "centre": [0, 0, 0], "colour": "#112233"}, "objects": []},)"
      R"({"index": 2, "name": "E2", "ground": {"size": [10, 10], "centre": [0, 0, 0], "colour": "#112233"}, "objects": []},)"
      R"({"index": 3, "name": "E3", "ground": {"size": [10, 10], "centre": [0, 0, 0], "colour": "#112233"}, "objects": []},)"
      R"({"index": 4, "name": "E4", "ground": {"size": [10, 10], "centre": [0, 0, 0], "colour": "#112233"}, "objects": []},)"
      R"({"index": 5, "name": "E5", "ground": {"size": [10, 10], "centre": [0, 0, 0], "colour": "#112233"}, "objects": []},)"
      R"({"index": 6, "name": "E6", "ground": {"size": [10, 10], "centre": [0, 0, 0], "colour": "#112233"}, "objects": [OBJ]}]})";
  // Writes one valid level with four spawn points, so link indexes run from 0 to 3. The
  // environment goes round the seven: level 7 gets 6, level 8 gets 0 again.
  const auto level = [](int n, const std::string& extra) {
    const int env = (n - 1) % 7;
    return R"({"level": )" + std::to_string(n) + R"(, "environment": )" + std::to_string(env) +
           R"(, "mission": {"totalTime": 240, "targetTime": 60, "secondObjective": "A", )"
           R"("thirdObjective": "B", "healthGoal": 60}, "look": {"fog": false, "sky": 0})"
           R"(, "playerStart": [0, 7, 0], "playerYaw": 0, "points": [)"
           R"({"kind": "spawn", "position": [0, 0, 30]}, {"kind": "spawn", "position": [5, 0, 30]},)"
           R"({"kind": "spawn", "position": [10, 0, 30]}, {"kind": "spawn", "position": [15, 0, 30]}], "links": [)" +
           extra + "]}";
  };
  // Joins levels 1 to count, with the links given to level 1 alone. The default leftOut of 0
  // matches no level. A leftOut of 1 would leave a comma at the head of the list, so the texts
  // here leave out a later one.
  const auto levels = [&level](const std::string& firstLinks, int count, int leftOut = 0) {
    std::string text = R"({"levels": [)";
    for (int n = 1; n <= count; ++n) {
      if (n != leftOut) {
        text += (n > 1 ? "," : "") + level(n, n == 1 ? firstLinks : "");
      }
    }
    return text + "]}";
  };
  const std::string okObject =
      R"({"kind": "crate", "position": [0, 0.5, 20], "size": [1, 1, 1], "yaw": 0, "colour": "#FF0000"})";
  // The search is case-sensitive, so it finds the mark and not the word "objects". The template is
  // copied first and can serve each case.
  const auto env = [&goodEnv](const std::string& object) {
    std::string text = goodEnv;
    text.replace(text.find("OBJ"), 3, object);
    return text;
  };
  // The unbroken texts must parse, links included. If they didn't, the cases below could be
  // refused for a reason other than the one they test.
  ASSERT_TRUE(MissionContent::Parse(env(okObject), levels("[0, 1]", 30), "env.json", "lvl.json"));
  // Changes the first match only, in its own copy of the text. The searched text must be present:
  // find would otherwise give npos, and replace throws on that.
  const auto replaced = [](std::string text, const std::string& from, const std::string& to) {
    text.replace(text.find(from), from.size(), to);
    return text;
  };
  // Puts a prefab list ahead of the environments and leaves the rest valid, so an error must come
  // from the prefabs.
  const auto withPrefab = [&](const std::string& prefabs) {
    return replaced(env(okObject), R"({"environments": [)",
                    R"({"prefabs": [)" + prefabs + R"(], "environments": [)");
  };

  // The name labels a failure, the two texts go to the parser, and the message is the whole text
  // expected back: file, path of the entry, and rule.
  struct Case {
    const char* name;
    std::string environments;
    std::string levels;
    std::string message;
  };
  // Limits are tried just past their edge where possible: 10001 against 10000, -361 against -360.
  // The short terrain has a 2 by 2 grid, so it needs 4 * 2 = 8 hex digits and gets 6. The
  // environment 7 case supplies level 1 alone, yet expects the field error, so a level's own
  // fields must be checked before missing levels are reported.
  const Case cases[] = {
      {"unknown object kind",
       env(R"({"kind": "tank", "position": [0, 0, 0], "size": [1, 1, 1], "yaw": 0, "colour": "#FF0000"})"),
       levels("", 30), "env.json: /environments/6/objects/0: unknown kind \"tank\""},
      {"zero size",
       env(R"({"kind": "crate", "position": [0, 0, 0], "size": [1, 0, 1], "yaw": 0, "colour": "#FF0000"})"),
       levels("", 30), "env.json: /environments/6/objects/0: every size must be above 0"},
      {"bad colour",
       env(R"({"kind": "crate", "position": [0, 0, 0], "size": [1, 1, 1], "yaw": 0, "colour": "red-ish"})"),
       levels("", 30),
       "env.json: /environments/6/objects/0: field \"colour\" must be an HTML colour, not "
       "\"red-ish\""},
      {"position of two numbers",
       env(R"({"kind": "crate", "position": [0, 0], "size": [1, 1, 1], "yaw": 0, "colour": "#FF0000"})"),
       levels("", 30),
       "env.json: /environments/6/objects/0: field \"position\" must be three numbers from "
       "-10000 to 10000"},
      // A size of 1e300 is a double but no float: read as one it was infinity, and the crate's
      // infinite bounds broke the physics.
      {"a crate size no float holds",
       env(R"({"kind": "crate", "position": [0, 0, 0], "size": [1e300, 1, 1], "yaw": 0, "colour": "#FF0000"})"),
       levels("", 30),
       "env.json: /environments/6/objects/0: field \"size\" must be three numbers from -10000 "
       "to 10000"},
      {"a size past the world",
       env(R"({"kind": "crate", "position": [0, 0, 0], "size": [1, 1, 10001], "yaw": 0, "colour": "#FF0000"})"),
       levels("", 30),
       "env.json: /environments/6/objects/0: field \"size\" must be three numbers from -10000 "
       "to 10000"},
      {"a position no float holds",
       env(R"({"kind": "crate", "position": [0, -1e39, 0], "size": [1, 1, 1], "yaw": 0, "colour": "#FF0000"})"),
       levels("", 30),
       "env.json: /environments/6/objects/0: field \"position\" must be three numbers from "
       "-10000 to 10000"},
      {"a yaw no float holds",
       env(R"({"kind": "crate", "position": [0, 0, 0], "size": [1, 1, 1], "yaw": 1e300, "colour": "#FF0000"})"),
       levels("", 30),
       "env.json: /environments/6/objects/0: field \"yaw\" must be a number a float holds (at "
       "most 3.40282e+38 either side of 0)"},
      {"a yaw past a turn",
       env(R"({"kind": "crate", "position": [0, 0, 0], "size": [1, 1, 1], "yaw": -361, "colour": "#FF0000"})"),
       levels("", 30),
       "env.json: /environments/6/objects/0: field \"yaw\" must be from -360 to 360"},
      {"a ground no float holds",
       [&] {
         std::string text = env(okObject);
         // The first match is the ground of environment 0, so the error names that one and not the
         // environment holding the object.
         text.replace(text.find("[10, 10]"), 8, "[10, 1e300]");
         return text;
       }(),
       levels("", 30),
       "env.json: /environments/0/ground: field \"size\" must be two numbers above 0 and at "
       "most 20000"},
      {"a player start no float holds", env(okObject),
       [&] {
         std::string text = levels("", 30);
         // The first match is the start of level 1, which sits at index 0; the message gives both
         // numbers.
         text.replace(text.find("[0, 7, 0]"), 9, "[0, 7e300, 0]");
         return text;
       }(),
       "lvl.json: /levels/0 (level 1): field \"playerStart\" must be three numbers from -10000 "
       "to 10000"},
      {"a point past the world", env(okObject),
       [&] {
         std::string text = levels("", 30);
         // This value does fit a float, unlike the one in the case before, so it is the limit of
         // 10000 that must refuse it. The first match is the first spawn point of level 1.
         text.replace(text.find("[0, 0, 30]"), 10, "[0, 0, 1e30]");
         return text;
       }(),
       "lvl.json: /levels/0/points/0: field \"position\" must be three numbers from -10000 to "
       "10000"},
      {"a level missing", env(okObject), levels("", 30, 29),
       "lvl.json: /levels: level 29 is missing"},
      {"an environment beyond the seven", env(okObject),
       replaced(levels("", 1), R"("environment": 0)", R"("environment": 7)"),
       "lvl.json: /levels/0 (level 1): field \"environment\" must be below 7"},
      {"a link to no point", env(okObject), levels("[0, 9]", 30),
       "lvl.json: /levels/0/links/0: a link is two different point indexes below 4"},
      {"a link to itself", env(okObject), levels("[2, 2]", 30),
       "lvl.json: /levels/0/links/0: a link is two different point indexes below 4"},
      {"an object naming no prefab",
       env(R"({"kind": "building", "prefab": "hut", "position": [0, 0, 0], "size": [1, 1, 1], "yaw": 0, "colour": "#FF0000"})"),
       levels("", 30), "env.json: /environments/6/objects/0: no prefab named \"hut\""},
      {"a sphere part not as wide every way",
       withPrefab(
           R"({"name": "ball", "parts": [{"shape": "sphere", "position": [0, 0, 0], "size": [1, 2, 1]}]})"),
       levels("", 30), "env.json: /prefabs/0/parts/0: a sphere is as wide every way"},
      {"a part of no known shape",
       withPrefab(
           R"({"name": "hut", "parts": [{"shape": "wedge", "position": [0, 0, 0], "size": [1, 1, 1]}]})"),
       levels("", 30), "env.json: /prefabs/0/parts/0: unknown shape \"wedge\""},
      {"a prefab named twice",
       withPrefab(
           R"({"name": "hut", "parts": [{"shape": "box", "position": [0, 0, 0], "size": [1, 1, 1]}]}, )"
           R"({"name": "hut", "parts": [{"shape": "box", "position": [0, 0, 0], "size": [1, 1, 1]}]})"),
       levels("", 30), "env.json: /prefabs/1 (hut): prefab \"hut\" appears twice"},
      {"a terrain short of heights",
       replaced(
           env(okObject), R"("index": 6, "name": "E6", )",
           R"("index": 6, "name": "E6", "terrain": {"grid": [2, 2], "size": [10, 10], "centre": [0, 0, 0], )"
           R"("heights": "040404", "patch": "#000000", "steep": "#000000", "high": "#000000", )"
           R"("water": "#000000", "highLine": 5}, )"),
       levels("", 30),
       "env.json: /environments/6/terrain: field \"heights\" must be two hex digits for each "
       "of the 4 grid points"},
      {"a light toward no sun",
       replaced(env(okObject), R"("index": 6, "name": "E6", )",
                R"("index": 6, "name": "E6", "light": {"toSun": [0, 0, 0], "sun": "#FFFFFF", )"
                R"("sky": "#FFFFFF", "ground": "#FFFFFF"}, )"),
       levels("", 30), "env.json: /environments/6/light: field \"toSun\" must not be zero"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The texts are handed over directly; the two file names are there to be quoted at the head of
    // the messages.
    const auto result = MissionContent::Parse(c.environments, c.levels, "env.json", "lvl.json");
    // Must hold before the error is read, since an accepted text has none to dereference. A
    // failure here ends the test, and the cases after it don't run.
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error->Message(), c.message);
  }
}

}  // namespace
