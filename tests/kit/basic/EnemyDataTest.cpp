/*
 * Checks the reader that turns the enemies JSON document into EnemyKind values, using both the
 * shipped file and text built here. Rebel supplies a good entry, Document wraps it, and Broken
 * spoils a fresh copy of it. Load and Parse return either a value or an error, so each test
 * settles which one it has before reading from it. Refused documents form a table of cases that
 * pin the file, the place and the start of the message.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "kit/basic/EnemyData.h"

namespace {

using kit::basic::EnemyData;
using nlohmann::json;

// One well-formed entry; the cases below break it one rule at a time.
json Rebel() {
  // ReadsEveryValueIntoItsField expects these same numbers, so a change here needs one there. The
  // entry must stay valid, or the broken cases could fail for a reason other than the one they
  // name.
  return json::parse(R"({
    "name": "Rebel", "hitPoints": 100, "moveSpeed": 3.2, "patrolWait": 2.0, "alertTime": 8.0,
    "hitReactionTime": 0.4,
    "senses": {"sightRange": 70, "viewAngle": 120, "hearingRadius": 45, "reactionTime": 0.7,
               "eyeHeight": 1.65, "targetEyeHeight": 1.5},
    "shot": {"damage": 6, "interval": 0.9, "spread": 0.6},
    "cover": {"hideTime": 2.2, "peekTime": 2.5, "changeDelay": 1.5},
    "death": {"bodyForce": 180, "bodyMass": 70, "removalDelay": 3.0},
    "zones": {"head": 4.0, "chest": 1.0, "limb": 0.6}
  })");
}

// The outer braces start with a string and become an object; the inner ones become a list of one.
// That puts the entry at /enemies/0, the path the cases below expect.
std::string Document(const json& entry) { return json{{"enemies", {entry}}}.dump(); }

TEST(EnemyDataTest, ShippedDataHasTheKindsTheLevelsUse) {
  const auto data = EnemyData::Load(std::filesystem::path(SNIPER_ASSETS_DIR) / EnemyData::kFile);
  ASSERT_TRUE(data) << data.error->Message();
  for (const char* name : {"Rebel", "Sniper", "Heavy"}) {
    SCOPED_TRACE(name);
    const kit::basic::EnemyKind* kind = data.value->Find(name);
    ASSERT_NE(kind, nullptr);
    // Strictly greater on both checks: a kind with equal multipliers for two zones fails.
    EXPECT_GT(kind->headMultiplier, kind->chestMultiplier) << "a head shot is worth aiming for";
    EXPECT_GT(kind->chestMultiplier, kind->limbMultiplier);
  }
  // An unknown name gives null and not some default kind, so callers have to check.
  EXPECT_EQ(data.value->Find("Nobody"), nullptr);
}

TEST(EnemyDataTest, ReadsEveryValueIntoItsField) {
  const auto data = EnemyData::Parse(Document(Rebel()), "enemies.json");
  ASSERT_TRUE(data) << data.error->Message();
  // Using at throws on an empty list, which fails the test instead of reading past the end.
  const kit::basic::EnemyKind& kind = data.value->kinds.at(0);
  EXPECT_EQ(kind.name, "Rebel");
  EXPECT_FLOAT_EQ(kind.hitPoints, 100.0f);
  EXPECT_FLOAT_EQ(kind.moveSpeed, 3.2f);
  EXPECT_FLOAT_EQ(kind.patrolWait, 2.0f);
  EXPECT_FLOAT_EQ(kind.alertTime, 8.0f);
  EXPECT_FLOAT_EQ(kind.hitReactionTime, 0.4f);
  EXPECT_FLOAT_EQ(kind.sightRange, 70.0f);
  EXPECT_FLOAT_EQ(kind.viewAngle, 120.0f);
  EXPECT_FLOAT_EQ(kind.hearingRadius, 45.0f);
  EXPECT_FLOAT_EQ(kind.reactionTime, 0.7f);
  EXPECT_FLOAT_EQ(kind.eyeHeight, 1.65f);
  EXPECT_FLOAT_EQ(kind.targetEyeHeight, 1.5f);
  // From here the JSON names and the fields differ, since the groups are flattened: damage in
  // "shot" becomes shotDamage, changeDelay in "cover" becomes coverChangeDelay, and head in
  // "zones" becomes headMultiplier.
  EXPECT_FLOAT_EQ(kind.shotDamage, 6.0f);
  EXPECT_FLOAT_EQ(kind.shotInterval, 0.9f);
  EXPECT_FLOAT_EQ(kind.shotSpread, 0.6f);
  EXPECT_FLOAT_EQ(kind.hideTime, 2.2f);
  EXPECT_FLOAT_EQ(kind.peekTime, 2.5f);
  EXPECT_FLOAT_EQ(kind.coverChangeDelay, 1.5f);
  EXPECT_FLOAT_EQ(kind.bodyForce, 180.0f);
  EXPECT_FLOAT_EQ(kind.bodyMass, 70.0f);
  EXPECT_FLOAT_EQ(kind.deathRemovalDelay, 3.0f);
  EXPECT_FLOAT_EQ(kind.headMultiplier, 4.0f);
  EXPECT_FLOAT_EQ(kind.chestMultiplier, 1.0f);
  EXPECT_FLOAT_EQ(kind.limbMultiplier, 0.6f);
}

struct BadCase {
  // Also becomes part of the test's name, so it must be unique and made of letters, digits or
  // underscores.
  const char* name;
  std::string text;
  // The path to the faulty object, followed by the enemy's name in brackets once a usable name has
  // been read. It is empty for faults of the top-level object.
  std::string entry;
  std::string rule;  // how the rule begins
};

// Each case breaks one rule of a good entry (or of the document) with edit.
template <class Edit>
std::string Broken(Edit edit) {
  // Each call starts from its own copy, so one case's edit cannot leak into another.
  json entry = Rebel();
  edit(entry);
  return Document(entry);
}

class EnemyDataBad : public ::testing::TestWithParam<BadCase> {};

TEST_P(EnemyDataBad, IsRefusedNamingTheEntryAndTheRule) {
  const BadCase& c = GetParam();
  const auto data = EnemyData::Parse(c.text, "enemies.json");
  ASSERT_FALSE(data) << "accepted";
  EXPECT_EQ(data.error->file, "enemies.json");
  EXPECT_EQ(data.error->entry, c.entry);
  // The reader's own rules go on with the parser's words.
  EXPECT_EQ(data.error->rule.substr(0, c.rule.size()), c.rule);
}

// GoogleTest finds this through the type's namespace and uses it to print the parameter; without
// it a failure would show the raw bytes of the struct.
void PrintTo(const BadCase& c, std::ostream* out) { *out << c.name; }

// The cases also pin which rule wins. UnknownTopField and RepeatedKey both have empty lists, yet
// the unknown field and the repeated key are what gets reported. Entries without a usable name are
// identified by path alone, and RepeatedName blames the second entry, /enemies/1. Limits differ by
// field: zero is refused where the rule says "above 0", while a hearing radius may be zero and is
// refused only below that or above 2000.
INSTANTIATE_TEST_SUITE_P(
    Cases, EnemyDataBad,
    ::testing::Values(
        BadCase{"NotJson", "{\"enemies\": [", "/enemies", "not valid JSON: "},
        BadCase{"TopNotObject", "[]", "", "must be an object"},
        BadCase{"NoList", "{}", "", "field \"enemies\" is required"},
        BadCase{"UnknownTopField", R"({"enemies": [], "bosses": []})", "",
                "unknown field \"bosses\""},
        BadCase{"EmptyList", R"({"enemies": []})", "/enemies", "must name at least one enemy"},
        BadCase{"EntryNotObject", R"({"enemies": [3]})", "/enemies/0", "must be an object"},
        BadCase{"NoName", Broken([](json& e) { e.erase("name"); }), "/enemies/0",
                "field \"name\" is required"},
        BadCase{"EmptyName", Broken([](json& e) { e["name"] = ""; }), "/enemies/0",
                "field \"name\" must not be empty"},
        BadCase{"MissingNumber", Broken([](json& e) { e.erase("hitPoints"); }),
                "/enemies/0 (Rebel)", "field \"hitPoints\" is required"},
        BadCase{"MissingGroup", Broken([](json& e) { e.erase("cover"); }), "/enemies/0 (Rebel)",
                "field \"cover\" is required"},
        BadCase{"MissingGroupNumber", Broken([](json& e) { e["shot"].erase("interval"); }),
                "/enemies/0/shot (Rebel)", "field \"interval\" is required"},
        BadCase{"TextForNumber", Broken([](json& e) { e["moveSpeed"] = "fast"; }),
                "/enemies/0 (Rebel)", "field \"moveSpeed\" must be a number"},
        BadCase{"UnknownField", Broken([](json& e) { e["armour"] = 3; }), "/enemies/0 (Rebel)",
                "unknown field \"armour\""},
        BadCase{"UnknownGroupField", Broken([](json& e) { e["zones"]["arm"] = 0.5; }),
                "/enemies/0/zones (Rebel)", "unknown field \"arm\""},
        BadCase{"ZeroHitPoints", Broken([](json& e) { e["hitPoints"] = 0; }), "/enemies/0 (Rebel)",
                "field \"hitPoints\" must be above 0 and at most 100000"},
        BadCase{"WideCone", Broken([](json& e) { e["senses"]["viewAngle"] = 400; }),
                "/enemies/0/senses (Rebel)", "field \"viewAngle\" must be above 0 and at most 360"},
        BadCase{"NegativeHearing", Broken([](json& e) { e["senses"]["hearingRadius"] = -1; }),
                "/enemies/0/senses (Rebel)", "field \"hearingRadius\" must be from 0 to 2000"},
        BadCase{"ZeroShotInterval", Broken([](json& e) { e["shot"]["interval"] = 0; }),
                "/enemies/0/shot (Rebel)", "field \"interval\" must be above 0 and at most 600"},
        BadCase{"ZeroMultiplier", Broken([](json& e) { e["zones"]["limb"] = 0; }),
                "/enemies/0/zones (Rebel)", "field \"limb\" must be above 0 and at most 100"},
        BadCase{"RepeatedName", json{{"enemies", {Rebel(), Rebel()}}}.dump(), "/enemies/1 (Rebel)",
                "field \"name\" must be unique"},
        BadCase{"RepeatedKey", R"({"enemies": [], "enemies": []})", "",
                "key \"enemies\" appears twice in one object"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
