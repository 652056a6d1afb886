/*
 * Checks that player settings read from JSON are either taken over value by value or refused with
 * an error giving the file, the entry and the broken rule. Two tests load from a path through
 * LoadPlayerData; the others change a document in memory and hand it to ParsePlayerData. Those
 * documents start from the shipped asset, so that file must itself be valid: a case that changes
 * one value then has one reason to be refused. The name passed beside the document comes back as
 * the error's file.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "kit/basic/PlayerData.h"

using kit::basic::LoadPlayerData;
using kit::basic::ParsePlayerData;
using kit::basic::PlayerData;
using nlohmann::json;

namespace {

// SNIPER_ASSETS_DIR has to expand to something a std::string can be built from, such as a string
// literal set by the build.
const std::string kShipped =
    std::string(SNIPER_ASSETS_DIR) + "/" + std::string(kit::basic::kPlayerDataFile);

// Returns a fresh copy on each call, so a test can change its document freely. A failed read gives
// a null document instead of stopping here; the trouble then shows up in the parse result of the
// calling test.
json Shipped() {
  auto document = platform::ReadJsonAsset(kShipped);
  return document ? *document.value : json();
}

}  // namespace

TEST(PlayerData, ShippedFileLoadsAndKeepsTheGamesContract) {
  const auto data = LoadPlayerData(kShipped);
  ASSERT_TRUE(data) << data.error->Message();
  // The game's health bar is hit points / 100; slow motion must slow.
  EXPECT_EQ(data.value->player.maximumHitPoints, 100.0f);
  EXPECT_LT(data.value->player.slowMotionScale, 1.0f);
  // The comparison is strict, so equal pitch limits fail as well as swapped ones.
  EXPECT_LT(data.value->look.minimumPitch, data.value->look.maximumPitch);
}

TEST(PlayerData, MissingFileNamesTheFile) {
  const auto data = LoadPlayerData("/nonexistent/kit/player.json");
  ASSERT_FALSE(data);
  // There is no entry to name when the file itself cannot be read, so the message is the path
  // followed directly by the rule.
  EXPECT_EQ(data.error->Message(), "/nonexistent/kit/player.json: cannot be read");
}

TEST(PlayerData, EveryValueComesFromTheFile) {
  json document = Shipped();
  // Assigning to a section replaces it whole, so no shipped value survives in it. Whole numbers
  // such as 90 and fractions such as 1.25 are mixed on purpose of coverage: both must be accepted
  // for a float field. Each value has to stay inside the ranges listed in the refusal cases below,
  // such as 0.4 for a scale between 0 and 1.
  document["player"] = {{"maximumHitPoints", 90},   {"restartSeconds", 1.25},
                        {"invulnerableSeconds", 4}, {"slowMotionScale", 0.4},
                        {"hitMarkerSeconds", 0.7},  {"damageIndicatorSeconds", 2.5}};
  document["look"] = {{"minimumPitch", -60},
                      {"maximumPitch", 70},
                      {"defaultFieldOfView", 55},
                      {"fieldOfViewSeconds", 0.3},
                      {"recoilKickSeconds", 0.08},
                      {"recoilRecoverySeconds", 0.5},
                      {"scaleLookWithFieldOfView", false}};
  // Each clip has its own letter and each volume its own number, so two fields read from each
  // other's key would fail the comparisons.
  document["effects"] = {
      {"recentCapacity", 12},   {"impactClip", "a"},      {"whizClip", "b"},
      {"explosionClip", "c"},   {"impactVolume", 0.1},    {"whizVolume", 0.2},
      {"explosionVolume", 0.3}, {"fleshImpactClip", "d"}, {"groundImpactClip", "e"},
      {"metalImpactClip", "f"}, {"woodImpactClip", "g"}};
  document["pool"] = {{"maximumPerSlot", 7}};
  const auto data = ParsePlayerData(document, "player.json");
  // Has to be an ASSERT: the next line dereferences the value, which a refused document does not
  // provide.
  ASSERT_TRUE(data) << data.error->Message();
  const PlayerData& d = *data.value;
  EXPECT_FLOAT_EQ(d.player.maximumHitPoints, 90.0f);
  EXPECT_FLOAT_EQ(d.player.restartSeconds, 1.25f);
  EXPECT_FLOAT_EQ(d.player.invulnerableSeconds, 4.0f);
  EXPECT_FLOAT_EQ(d.player.slowMotionScale, 0.4f);
  EXPECT_FLOAT_EQ(d.player.hitMarkerSeconds, 0.7f);
  EXPECT_FLOAT_EQ(d.player.damageIndicatorSeconds, 2.5f);
  EXPECT_FLOAT_EQ(d.look.minimumPitch, -60.0f);
  EXPECT_FLOAT_EQ(d.look.maximumPitch, 70.0f);
  EXPECT_FLOAT_EQ(d.look.defaultFieldOfView, 55.0f);
  EXPECT_FLOAT_EQ(d.look.fieldOfViewSeconds, 0.3f);
  EXPECT_FLOAT_EQ(d.look.recoilKickSeconds, 0.08f);
  EXPECT_FLOAT_EQ(d.look.recoilRecoverySeconds, 0.5f);
  EXPECT_FALSE(d.look.scaleLookWithFieldOfView);
  EXPECT_EQ(d.effects.recentCapacity, 12u);
  EXPECT_EQ(d.effects.impactClip, "a");
  EXPECT_EQ(d.effects.fleshImpactClip, "d");
  EXPECT_EQ(d.effects.groundImpactClip, "e");
  EXPECT_EQ(d.effects.metalImpactClip, "f");
  EXPECT_EQ(d.effects.woodImpactClip, "g");
  EXPECT_EQ(d.effects.whizClip, "b");
  EXPECT_EQ(d.effects.explosionClip, "c");
  EXPECT_FLOAT_EQ(d.effects.impactVolume, 0.1f);
  EXPECT_FLOAT_EQ(d.effects.whizVolume, 0.2f);
  EXPECT_FLOAT_EQ(d.effects.explosionVolume, 0.3f);
  EXPECT_EQ(d.pool.maximumPerSlot, 7u);
}

namespace {

// One change to the shipped document and the error it must cause. The entry and rule are compared
// as exact text, so rewording a message means changing this table too.
struct BadData {
  const char* name;
  const char* pointer;  // the value changed; a missing value means the member is removed
  json value;
  // JSON pointer of the object that holds the field, not of the field itself: a bad
  // "/player/speed" is reported at "/player". Trouble with a whole section is reported at the
  // document root, whose pointer is the empty string.
  const char* entry;
  const char* rule;
};

}  // namespace

TEST(PlayerData, BadDataIsRefusedNamingEntryAndRule) {
  // Several values sit exactly on a limit to show whether it belongs to the range. The slow motion
  // scale is refused at both 0 and 1, while a pitch of -90 is one degree past the allowed -89.
  // Others have the wrong type but a plausible content, such as "3" for a number or 1 for a flag,
  // and must not be converted.
  const std::vector<BadData> cases = {
      {"section missing", "/look", json(), "", "field \"look\" is required"},
      {"section not an object", "/pool", json::array(), "", "field \"pool\" must be an object"},
      {"unknown section", "/extra", json::object(), "", "unknown field \"extra\""},
      {"unknown field", "/player/speed", 3, "/player", "unknown field \"speed\""},
      {"field missing", "/player/maximumHitPoints", json(), "/player",
       "field \"maximumHitPoints\" is required"},
      {"text for a number", "/player/invulnerableSeconds", "3", "/player",
       "field \"invulnerableSeconds\" must be a number"},
      {"more hit points than the bar shows", "/player/maximumHitPoints", 150, "/player",
       "field \"maximumHitPoints\" must be above 0 and at most 100"},
      {"no hit points", "/player/maximumHitPoints", 0, "/player",
       "field \"maximumHitPoints\" must be above 0 and at most 100"},
      {"slow motion that does not slow", "/player/slowMotionScale", 1, "/player",
       "field \"slowMotionScale\" must be above 0 and below 1"},
      {"slow motion that stops time", "/player/slowMotionScale", 0, "/player",
       "field \"slowMotionScale\" must be above 0 and below 1"},
      {"negative invulnerability", "/player/invulnerableSeconds", -1, "/player",
       "field \"invulnerableSeconds\" must be from 0 to 60"},
      {"pitch past straight down", "/look/minimumPitch", -90, "/look",
       "field \"minimumPitch\" must be from -89 to 0"},
      {"pitch past straight up", "/look/maximumPitch", 95, "/look",
       "field \"maximumPitch\" must be from 0 to 89"},
      {"field of view too wide", "/look/defaultFieldOfView", 150, "/look",
       "field \"defaultFieldOfView\" must be from 10 to 120"},
      {"no recoil recovery", "/look/recoilRecoverySeconds", 0, "/look",
       "field \"recoilRecoverySeconds\" must be above 0 and at most 5"},
      {"number for a flag", "/look/scaleLookWithFieldOfView", 1, "/look",
       "field \"scaleLookWithFieldOfView\" must be true or false"},
      {"no room for effects", "/effects/recentCapacity", 0, "/effects",
       "field \"recentCapacity\" must be from 1 to 4096"},
      {"fractional capacity", "/effects/recentCapacity", 2.5, "/effects",
       "field \"recentCapacity\" must be a whole number"},
      {"number for a clip", "/effects/impactClip", 3, "/effects",
       "field \"impactClip\" must be text"},
      {"volume above full", "/effects/whizVolume", 1.5, "/effects",
       "field \"whizVolume\" must be from 0 to 1"},
      {"pool slot that holds nothing", "/pool/maximumPerSlot", 0, "/pool",
       "field \"maximumPerSlot\" must be from 1 to 1024"},
  };
  for (const BadData& bad : cases) {
    SCOPED_TRACE(bad.name);
    // Starts again from the shipped values, so the change made for one case cannot cause the error
    // seen in the next.
    json document = Shipped();
    const json::json_pointer pointer(bad.pointer);
    if (bad.value.is_null()) {
      // For "/look" the parent pointer is the root, so this erases "look" from the document
      // itself; for "/player/maximumHitPoints" it erases from the player section. Because null
      // stands for removal, the table cannot express a member that is present with a null value.
      document[pointer.parent_pointer()].erase(pointer.back());
    } else {
      // Indexing by pointer creates a member that is not there yet, which is how "/extra" and
      // "/player/speed" get into the document.
      document[pointer] = bad.value;
    }
    const auto data = ParsePlayerData(document, "player.json");
    // An accepted document ends the whole test here, since the lines below dereference the error.
    // The trace set above tells which case it was.
    ASSERT_FALSE(data);
    EXPECT_EQ(data.error->file, "player.json");
    EXPECT_EQ(data.error->entry, bad.entry);
    EXPECT_EQ(data.error->rule, bad.rule);
  }
}
