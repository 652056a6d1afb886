#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "kit/basic/PlayerData.h"

using kit::basic::MoverValues;
using nlohmann::json;

// Data

namespace {

const std::string kShipped =
    std::string(SNIPER_ASSETS_DIR) + "/" + std::string(kit::basic::kPlayerDataFile);

json ShippedDocument() {
  auto document = platform::ReadJsonAsset(kShipped);
  return document ? *document.value : json();
}

}  // namespace

TEST(MoverData, ShippedValuesKeepTheStancesInOrder) {
  const auto data = kit::basic::LoadPlayerData(kShipped);
  ASSERT_TRUE(data) << data.error->Message();
  const MoverValues& m = data.value->mover;
  EXPECT_GT(m.sprintSpeed, m.walkSpeed);
  EXPECT_GT(m.walkSpeed, m.crouchSpeed);
  EXPECT_GT(m.crouchSpeed, m.proneSpeed);
  EXPECT_GT(m.standingHeight, m.crouchingHeight);
  EXPECT_GT(m.crouchingHeight, m.proneHeight);
  EXPECT_LT(m.standingEyeHeight, m.standingHeight);
}

TEST(MoverData, EveryValueComesFromTheFile) {
  json document = ShippedDocument();
  document["mover"] = {{"walkSpeed", 3.5},
                       {"sprintSpeed", 7},
                       {"crouchSpeed", 1.5},
                       {"proneSpeed", 0.5},
                       {"groundAcceleration", 30},
                       {"airAcceleration", 2},
                       {"gravity", 12},
                       {"jumpHeight", 0.8},
                       {"maximumFallSpeed", 30},
                       {"standingHeight", 1.9},
                       {"crouchingHeight", 1.1},
                       {"proneHeight", 0.6},
                       {"standingEyeHeight", 1.7},
                       {"crouchingEyeHeight", 0.9},
                       {"proneEyeHeight", 0.3},
                       {"eyeSpeed", 3},
                       {"stepHeight", 0.35},
                       {"slopeLimit", 40},
                       {"leanDistance", 0.3},
                       {"leanAngle", 10},
                       {"leanSeconds", 0.25},
                       {"leanColliderRadius", 0.15}};
  const auto data = kit::basic::ParsePlayerData(document, "player.json");
  ASSERT_TRUE(data) << data.error->Message();
  const MoverValues& m = data.value->mover;
  const std::vector<std::pair<float, float>> pairs = {{m.walkSpeed, 3.5f},
                                                      {m.sprintSpeed, 7.0f},
                                                      {m.crouchSpeed, 1.5f},
                                                      {m.proneSpeed, 0.5f},
                                                      {m.groundAcceleration, 30},
                                                      {m.airAcceleration, 2},
                                                      {m.gravity, 12},
                                                      {m.jumpHeight, 0.8f},
                                                      {m.maximumFallSpeed, 30},
                                                      {m.standingHeight, 1.9f},
                                                      {m.crouchingHeight, 1.1f},
                                                      {m.proneHeight, 0.6f},
                                                      {m.standingEyeHeight, 1.7f},
                                                      {m.crouchingEyeHeight, 0.9f},
                                                      {m.proneEyeHeight, 0.3f},
                                                      {m.eyeSpeed, 3},
                                                      {m.stepHeight, 0.35f},
                                                      {m.slopeLimit, 40},
                                                      {m.leanDistance, 0.3f},
                                                      {m.leanAngle, 10},
                                                      {m.leanSeconds, 0.25f},
                                                      {m.leanColliderRadius, 0.15f}};
  for (std::size_t i = 0; i < pairs.size(); ++i)
    EXPECT_FLOAT_EQ(pairs[i].first, pairs[i].second) << "field " << i;
}

TEST(MoverData, BadDataIsRefusedNamingEntryAndRule) {
  struct Bad {
    const char* name;
    const char* field;
    json value;  // null removes the field
    const char* rule;
  };
  const std::vector<Bad> cases = {
      {"missing field", "walkSpeed", json(), "field \"walkSpeed\" is required"},
      {"unknown field", "flySpeed", 3, "unknown field \"flySpeed\""},
      {"standing still", "walkSpeed", 0, "field \"walkSpeed\" must be above 0 and at most 50"},
      {"no gravity", "gravity", 0, "field \"gravity\" must be above 0 and at most 100"},
      {"text for a number", "jumpHeight", "1", "field \"jumpHeight\" must be a number"},
      {"walls as ground", "slopeLimit", 90, "field \"slopeLimit\" must be from 0 to 89"},
      {"a step past a metre", "stepHeight", 1.5, "field \"stepHeight\" must be from 0 to 1"},
      {"a lean that never arrives", "leanSeconds", 0,
       "field \"leanSeconds\" must be above 0 and at most 2"},
      {"crouching taller than standing", "crouchingHeight", 2.0,
       "field \"crouchingHeight\" must be at most \"standingHeight\""},
      {"prone taller than crouching", "proneHeight", 1.3,
       "field \"proneHeight\" must be at most \"crouchingHeight\""},
      {"eye above the head", "standingEyeHeight", 1.9,
       "field \"standingEyeHeight\" must be at most \"standingHeight\""},
      {"prone eye above the body", "proneEyeHeight", 0.8,
       "field \"proneEyeHeight\" must be at most \"proneHeight\""},
  };
  for (const Bad& bad : cases) {
    SCOPED_TRACE(bad.name);
    json document = ShippedDocument();
    if (bad.value.is_null())
      document["mover"].erase(bad.field);
    else
      document["mover"][bad.field] = bad.value;
    const auto data = kit::basic::ParsePlayerData(document, "player.json");
    ASSERT_FALSE(data);
    EXPECT_EQ(data.error->file, "player.json");
    EXPECT_EQ(data.error->entry, "/mover");
    EXPECT_EQ(data.error->rule, bad.rule);
  }
}
