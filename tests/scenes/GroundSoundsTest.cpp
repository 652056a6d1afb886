/*
 * Checks the table that gives each environment its footstep clip, from its text up to the sound
 * heard in a mission. The parsing tests start from a small valid table, break one thing at a time
 * and expect an error naming the file, the entry and the rule. The scene test then loads real
 * levels and follows the clip from the content to the ground object and on to the steps the audio
 * recorded.
 */
#include "scenes/GroundSounds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include <nlohmann/json.hpp>

#include "core/ArchiveData.h"
#include "kit/KitWorld.h"
#include "kit/Player.h"
#include "kit/basic/BasicFootsteps.h"
#include "mission/GameManager.h"
#include "platform/audio/Audio.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "scenes/MissionScene.h"
#include "support/SceneFixture.h"

namespace {

using scenetests::kFrame;

// The clips Parse is told exist; "step_c" is left out so that a case can ask for it.
const std::set<std::string, std::less<>> kClips = {"step_a", "step_b"};

// Entry i describes environment i, even ones on ground "a" and odd ones on "b". The broken cases
// rely on this: erasing entry 6 is what makes environment 6 missing.
nlohmann::json ValidTable() {
  nlohmann::json table = {{"kinds", {{"a", "step_a"}, {"b", "step_b"}}},
                          {"environments", nlohmann::json::array()}};
  for (int i = 0; i < MissionContent::kEnvironmentCount; ++i) {
    table["environments"].push_back({{"environment", i}, {"ground", i % 2 == 0 ? "a" : "b"}});
  }
  return table;
}

}  // namespace

TEST(GroundSoundsTest, TheShippedTableGivesEveryEnvironmentAClipOfItsOwnKind) {
  const auto grounds = GroundSounds::Load(SNIPER_ASSETS_DIR);
  ASSERT_TRUE(grounds) << grounds.error->Message();
  for (const std::string& clip : grounds.value->footstepClips) {
    EXPECT_TRUE(clip.starts_with("footstep_")) << clip;
  }
  // The snow pass is not walked like the swamp.
  EXPECT_NE(grounds.value->footstepClips[2], grounds.value->footstepClips[4]);
}

TEST(GroundSoundsTest, ATableReadsItsEnvironmentsClips) {
  const auto grounds = GroundSounds::Parse(ValidTable().dump(), "grounds.json", kClips);
  ASSERT_TRUE(grounds) << grounds.error->Message();
  EXPECT_EQ(grounds.value->footstepClips[0], "step_a");
  EXPECT_EQ(grounds.value->footstepClips[1], "step_b");
}

TEST(GroundSoundsTest, ABrokenTableNamesTheEntryAndTheRule) {
  using Change = void (*)(nlohmann::json&);
  struct Case {
    const char* name;
    Change change;
    // A path into the table; empty when the error concerns the table as a whole.
    const char* entry;
    // Matched as a part of the message, so the wording around it may change.
    const char* rule;
  };
  // Renumbering entry 3 to 2 both repeats environment 2 and loses 3; the repeat, found at the
  // entry itself, is the error expected.
  const Case cases[] = {
      {"unknown field", [](nlohmann::json& t) { t["extra"] = 1; }, "", "unknown field \"extra\""},
      {"kind of no clip", [](nlohmann::json& t) { t["kinds"]["a"] = "step_c"; }, "/kinds/a",
       "clip \"step_c\" is not one of audio/clips.json"},
      {"ground of no kind", [](nlohmann::json& t) { t["environments"][3]["ground"] = "c"; },
       "/environments/3", "ground \"c\" is not one of \"kinds\""},
      {"environment twice", [](nlohmann::json& t) { t["environments"][3]["environment"] = 2; },
       "/environments/3", "environment 2 appears twice"},
      {"environment missing", [](nlohmann::json& t) { t["environments"].erase(6); },
       "/environments", "environment 6 is missing"},
      {"environment out of range",
       [](nlohmann::json& t) { t["environments"][0]["environment"] = 7; }, "/environments/0",
       "\"environment\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    nlohmann::json table = ValidTable();
    c.change(table);
    const auto grounds = GroundSounds::Parse(table.dump(), "grounds.json", kClips);
    ASSERT_FALSE(grounds);
    EXPECT_EQ(grounds.error->file, "grounds.json");
    EXPECT_EQ(grounds.error->entry, c.entry);
    EXPECT_NE(grounds.error->rule.find(c.rule), std::string::npos) << grounds.error->rule;
  }
}

namespace {

class GroundSoundsSceneTest : public scenetests::MissionFixture {};

}  // namespace

// In a real mission the level's ground carries its kind, and the enemies walking on it are
// heard stepping on it.
TEST_F(GroundSoundsSceneTest, EnemiesAreHeardWalkingOnTheLevelsGround) {
  const auto& content = scenetests::ShippedContent();
  for (int level : {1, 12}) {
    SCOPED_TRACE("level " + std::to_string(level));
    MakeMissionEngine();
    // Chosen before the scene is loaded, so that the mission comes up with this level's
    // environment.
    ArchiveData::GetInstance().SetCurrentLevel(level);
    RegisterMissionScene(engine->GetScenes(), content);
    ASSERT_TRUE(engine->GetScenes().LoadSceneNow("Game"));
    engine->Tick(kFrame);
    GameManager& mission = *GameManager::Instance;
    engine->Get<kit::KitWorld>().FindPlayer()->restarting = true;  // out of the fight
    const int environment = content->mission.catalogue->LayoutOf(level).environment;
    const std::string& clip = content->grounds.footstepClips[static_cast<std::size_t>(environment)];
    platform::GameObject* ground =
        mission.environments[static_cast<std::size_t>(environment)]->FindChild("Ground");
    ASSERT_NE(ground, nullptr);
    const auto* kind = ground->GetComponent<kit::basic::BasicGround>();
    ASSERT_NE(kind, nullptr);
    ASSERT_NE(kind->footstepClip, nullptr);
    EXPECT_EQ(kind->footstepClip->name, clip);

    Run(12.0f);
    const auto& played = engine->Get<platform::Audio>().Played();
    // Looks for a play of this clip placed at a point in the world; the source is then looked up
    // among the enemies, so a step by anyone else fails the test.
    const auto step = std::find_if(played.begin(), played.end(), [&](const platform::AudioPlay& p) {
      return p.clip == clip && p.atPoint;
    });
    ASSERT_NE(step, played.end()) << "no enemy step on " << clip;
    EXPECT_NE(content->enemies.Find(step->source), nullptr) << step->source << " is no enemy";
  }
}
