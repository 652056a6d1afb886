/*
 * Turns two JSON documents, the environments and the levels, into one checked MissionContent. Load
 * takes them from disk and Parse from memory, and both end in Read, which reads prefabs,
 * environments, the level catalogue and level layouts in that order, because each step leans on an
 * earlier one. Environment objects name prefabs that must be known already, and ReadLevel takes
 * fields unchecked that the catalogue has accepted. Every reader gives back either its value or
 * the first AssetError with its place in the document, and the callers pass that error straight
 * up, so a caller gets complete content or none.
 */
#include "scenes/MissionContent.h"

#include <array>
#include <cmath>
#include <map>
#include <optional>
#include <string>

#include <glm/geometric.hpp>
#include <nlohmann/json.hpp>

#include "platform/base/EnumTable.h"

namespace {

using nlohmann::json;
using platform::AssetError;
using platform::AssetPlace;
using platform::AssetResult;
using platform::JsonType;
using Content = MissionContent;

// The words the document may use for each kind. NameOf uses the same table, so a kind is written
// back as it was read.
constexpr platform::EnumName<Content::ObjectKind> kObjectKinds[] = {
    {Content::ObjectKind::Building, "building"}, {Content::ObjectKind::Wall, "wall"},
    {Content::ObjectKind::Crate, "crate"},       {Content::ObjectKind::Rock, "rock"},
    {Content::ObjectKind::Tree, "tree"},         {Content::ObjectKind::Barrel, "barrel"},
    {Content::ObjectKind::Mine, "mine"},         {Content::ObjectKind::Prop, "prop"},
};
// The shapes a prefab part may name; a shape that is not in this table is refused by ReadPart.
constexpr platform::EnumName<platform::PrimitiveType> kShapes[] = {
    {platform::PrimitiveType::Box, "box"},         {platform::PrimitiveType::Sphere, "sphere"},
    {platform::PrimitiveType::Capsule, "capsule"}, {platform::PrimitiveType::Cylinder, "cylinder"},
    {platform::PrimitiveType::Cone, "cone"},
};
// The purposes a level point may have. ReadLevel counts the spawn entries after reading them all.
constexpr platform::EnumName<Content::PointKind> kPointKinds[] = {
    {Content::PointKind::Spawn, "spawn"},
    {Content::PointKind::Cover, "cover"},
    {Content::PointKind::Patrol, "patrol"},
    {Content::PointKind::Approach, "approach"},
};

// A yaw in degrees in field key: at most a full turn either way.
AssetResult<float> Yaw(const json& object, std::string_view key, const AssetPlace& at) {
  // A result converts to true when it holds a value. The value is itself a pointer into the
  // document, hence the double dereference further down.
  auto field = platform::RequireField(object, key, JsonType::Number, at);
  if (!field) {
    return *field.error;
  }
  // The message is made only for a yaw out of range: the content holds thousands.
  const double value = (*field.value)->get<double>();
  // Written as a negated comparison so that a value which compares false with everything, NaN,
  // also goes to the full check.
  if (!(std::fabs(value) <= Content::kMaxYaw)) {
    if (auto e = platform::CheckNumberRange(**field.value, -Content::kMaxYaw, Content::kMaxYaw, at,
                                            "field \"" + std::string(key) + "\"")) {
      return *e;
    }
  }
  // Narrowed after the range test, which works on the number as the document gives it.
  return static_cast<float>(value);
}

// Three numbers in field key, each at most kWorldLimit either side of 0.
AssetResult<glm::vec3> Vector(const json& object, std::string_view key, const AssetPlace& at) {
  auto field = platform::RequireField(object, key, JsonType::Array, at);
  if (!field) {
    return *field.error;
  }
  // A reference into the document, not a copy; the document outlives this call.
  const json& list = **field.value;
  // The message is made only for a list that breaks the rule: the content holds thousands.
  const auto broken = [&] {
    return at.Error("field \"" + std::string(key) + "\" must be three numbers from " +
                    std::to_string(static_cast<int>(-Content::kWorldLimit)) + " to " +
                    std::to_string(static_cast<int>(Content::kWorldLimit)));
  };
  // The length is settled first, so the loop can index three entries without further tests.
  if (list.size() != 3) {
    return broken();
  }
  glm::vec3 v;
  for (std::size_t i = 0; i < 3; ++i) {
    if (!platform::HasType(list[i], JsonType::Number)) {
      return broken();
    }
    // Read as double so that the limit is tested before the value is narrowed to float.
    const double value = list[i].get<double>();
    if (!(std::fabs(value) <= Content::kWorldLimit)) {
      return broken();
    }
    v[static_cast<int>(i)] = static_cast<float>(value);
  }
  return v;
}

// Reads the field named "colour", which objects, parts and the ground have in common. The field is
// required here, so a caller for which it is optional tests for it first.
AssetResult<platform::Color> Colour(const json& object, const AssetPlace& at) {
  auto field = platform::RequireField(object, "colour", JsonType::Text, at);
  if (!field) {
    return *field.error;
  }
  const std::string text = (*field.value)->get<std::string>();
  if (auto colour = platform::ParseHtmlColor(text)) {
    return *colour;
  }
  return at.Error("field \"colour\" must be an HTML colour, not \"" + text + "\"");
}

// The same reading for a colour under another key, as the light and the terrain have several each.
// The key goes into the message to tell them apart.
AssetResult<platform::Color> ColourField(const json& object, std::string_view key,
                                         const AssetPlace& at) {
  auto field = platform::RequireField(object, key, JsonType::Text, at);
  if (!field) {
    return *field.error;
  }
  const std::string text = (*field.value)->get<std::string>();
  if (auto colour = platform::ParseHtmlColor(text)) {
    return *colour;
  }
  return at.Error("field \"" + std::string(key) + "\" must be an HTML colour, not \"" + text +
                  "\"");
}

// The optional "light" of an environment: toward the sun (not zero), its colour and the
// ambient colours from above and below.
std::optional<AssetError> ReadLight(const json& item, const AssetPlace& at, Content::Light& light) {
  // An optional field has three outcomes: an error when it has the wrong type, a null pointer when
  // it is absent, and a pointer to the value otherwise.
  auto field = platform::OptionalField(item, "light", JsonType::Object, at);
  if (!field) {
    return *field.error;
  }
  // Without a "light" the caller's Light keeps the values it came with.
  if (!*field.value) {
    return std::nullopt;
  }
  const json& l = **field.value;
  const AssetPlace lightAt = at.Child("light");
  if (auto e = platform::CheckFields(l, {"toSun", "sun", "sky", "ground"}, lightAt)) {
    return e;
  }
  auto toSun = Vector(l, "toSun", lightAt);
  if (!toSun) {
    return *toSun.error;
  }
  // Compares the squared length, so the limit is a length of about 0.001: (0.0005, 0, 0) gives
  // 0.00000025 and is refused, (0, 1, 0) gives 1 and passes. A zero vector has no direction to the
  // sun.
  if (glm::dot(*toSun.value, *toSun.value) < 1e-6f) {
    return lightAt.Error("field \"toSun\" must not be zero");
  }
  // Stored as written, without being brought to length 1.
  light.toSun = *toSun.value;
  // The two arrays run in step: "sun" fills colour, "sky" fills skyAmbient and "ground" fills
  // groundAmbient. A new colour needs an entry at the same position in both, and a higher loop
  // count.
  platform::Color* targets[] = {&light.colour, &light.skyAmbient, &light.groundAmbient};
  const char* keys[] = {"sun", "sky", "ground"};
  for (std::size_t i = 0; i < 3; ++i) {
    auto colour = ColourField(l, keys[i], lightAt);
    if (!colour) {
      return *colour.error;
    }
    *targets[i] = *colour.value;
  }
  return std::nullopt;
}

using PrefabNames = std::map<std::string, int, std::less<>>;

// Reads one scenery object. The prefabs map gives each name its index in the content's prefab
// list, so it must be complete before the first object is read.
AssetResult<Content::SceneryObject> ReadObject(const json& item, const PrefabNames& prefabs,
                                               const AssetPlace& at) {
  if (auto e = platform::CheckFields(item, {"kind", "prefab", "position", "size", "yaw", "colour"},
                                     at)) {
    return *e;
  }
  Content::SceneryObject object;
  auto kind = platform::RequireField(item, "kind", JsonType::Text, at);
  if (!kind) {
    return *kind.error;
  }
  const std::string kindText = (*kind.value)->get<std::string>();
  // Empty when the word is not in the table, so a misspelt kind stops the load instead of becoming
  // some default kind.
  const auto parsed = platform::ValueOf(kObjectKinds, kindText);
  if (!parsed) {
    return at.Error("unknown kind \"" + kindText + "\"");
  }
  object.kind = *parsed;
  auto position = Vector(item, "position", at);
  if (!position) {
    return *position.error;
  }
  object.position = *position.value;
  auto size = Vector(item, "size", at);
  if (!size) {
    return *size.error;
  }
  object.size = *size.value;
  // Vector limits the distance from 0 on both sides, so zero and negative sizes get through it and
  // are refused here.
  if (object.size.x <= 0.0f || object.size.y <= 0.0f || object.size.z <= 0.0f) {
    return at.Error("every size must be above 0");
  }
  auto yaw = Yaw(item, "yaw", at);
  if (!yaw) {
    return *yaw.error;
  }
  object.yaw = *yaw.value;
  auto colour = Colour(item, at);
  if (!colour) {
    return *colour.error;
  }
  object.colour = *colour.value;
  // Most fields are required, but an object may do without a prefab and then keeps the default
  // that SceneryObject gives the field.
  auto prefab = platform::OptionalField(item, "prefab", JsonType::Text, at);
  if (!prefab) {
    return *prefab.error;
  }
  if (*prefab.value) {
    const std::string name = (*prefab.value)->get<std::string>();
    const auto found = prefabs.find(name);
    if (found == prefabs.end()) {
      return at.Error("no prefab named \"" + name + "\"");
    }
    // The name is replaced by the index, so later users need no lookup by text: an object naming
    // the third prefab in the document stores 2.
    object.prefab = found->second;
  }
  return object;
}

// Reads one piece of a prefab. Shape, position and size are required; yaw, pitch, colour and solid
// keep the defaults of Part when absent.
AssetResult<Content::Part> ReadPart(const json& item, const AssetPlace& at) {
  if (auto e = platform::CheckFields(
          item, {"shape", "position", "size", "yaw", "pitch", "colour", "solid"}, at)) {
    return *e;
  }
  Content::Part part;
  auto shape = platform::RequireField(item, "shape", JsonType::Text, at);
  if (!shape) {
    return *shape.error;
  }
  const std::string shapeText = (*shape.value)->get<std::string>();
  const auto parsed = platform::ValueOf(kShapes, shapeText);
  if (!parsed) {
    return at.Error("unknown shape \"" + shapeText + "\"");
  }
  part.shape = *parsed;
  auto position = Vector(item, "position", at);
  if (!position) {
    return *position.error;
  }
  part.position = *position.value;
  auto size = Vector(item, "size", at);
  if (!size) {
    return *size.error;
  }
  part.size = *size.value;
  // The same rule as for scenery objects, needed for the same reason: Vector alone would accept a
  // size of 0 or below.
  if (part.size.x <= 0.0f || part.size.y <= 0.0f || part.size.z <= 0.0f) {
    return at.Error("every size must be above 0");
  }
  // An exact comparison is enough because equal numbers in the document become equal floats: 2, 2,
  // 2 passes and 2, 2, 2.1 is refused.
  if (part.shape == platform::PrimitiveType::Sphere &&
      (part.size.x != part.size.y || part.size.x != part.size.z)) {
    return at.Error("a sphere is as wide every way");
  }
  // Both angles go through one loop that pairs each key with the member it fills. Pitch therefore
  // has the same limit as yaw. Each key is tested first because Yaw reports an absent field as an
  // error.
  for (auto [key, target] : {std::pair{"yaw", &part.yaw}, std::pair{"pitch", &part.pitch}}) {
    if (item.contains(key)) {
      auto angle = Yaw(item, key, at);
      if (!angle) {
        return *angle.error;
      }
      *target = *angle.value;
    }
  }
  // Tested first because Colour requires the field. A part without one keeps the default of
  // Part::colour.
  if (item.contains("colour")) {
    auto colour = Colour(item, at);
    if (!colour) {
      return *colour.error;
    }
    part.colour = *colour.value;
  }
  auto solid = platform::OptionalField(item, "solid", JsonType::Boolean, at);
  if (!solid) {
    return *solid.error;
  }
  // This tests the pointer and not the flag: an explicit false still gives a pointer and is
  // stored, while an absent field leaves the default.
  if (*solid.value) {
    part.solid = (*solid.value)->get<bool>();
  }
  return part;
}

// Fills two outputs in step: the prefab list in document order, and for each name its index in
// that list. Both start empty and are used together by the caller.
std::optional<AssetError> ReadPrefabs(const json& document, const AssetPlace& at,
                                      std::vector<Content::Prefab>& prefabs, PrefabNames& names) {
  auto field = platform::OptionalField(document, "prefabs", JsonType::Array, at);
  if (!field) {
    return *field.error;
  }
  // A document without prefabs is valid; an object that then names one fails in ReadObject.
  if (!*field.value) {
    return std::nullopt;
  }
  const AssetPlace prefabsAt = at.Child("prefabs");
  const json& all = **field.value;
  for (std::size_t n = 0; n < all.size(); ++n) {
    const json& body = all[n];
    const AssetPlace prefabAt = prefabsAt.Child(n);
    if (auto e = platform::CheckType(body, JsonType::Object, prefabAt)) {
      return e;
    }
    if (auto e = platform::CheckFields(body, {"name", "parts"}, prefabAt)) {
      return e;
    }
    auto nameField = platform::RequireField(body, "name", JsonType::Text, prefabAt);
    if (!nameField) {
      return *nameField.error;
    }
    const std::string name = (*nameField.value)->get<std::string>();
    // From here on the errors carry the prefab's name as well as its number.
    const AssetPlace namedAt = prefabAt.Named(name);
    // Objects refer to prefabs by name, so a second one with the same name would leave the
    // reference open to two meanings.
    if (names.contains(name)) {
      return namedAt.Error("prefab \"" + name + "\" appears twice");
    }
    auto parts = platform::RequireField(body, "parts", JsonType::Array, namedAt);
    if (!parts) {
      return *parts.error;
    }
    const json& list = **parts.value;
    // An empty prefab would place nothing, and the upper bound limits how many parts one object
    // can bring into the scene.
    if (list.empty() || list.size() > Content::kMaxPrefabParts) {
      return namedAt.Error("a prefab has 1 to " + std::to_string(Content::kMaxPrefabParts) +
                           " parts");
    }
    Content::Prefab prefab{name, {}};
    for (std::size_t i = 0; i < list.size(); ++i) {
      const AssetPlace partAt = namedAt.Child("parts").Child(i);
      if (auto e = platform::CheckType(list[i], JsonType::Object, partAt)) {
        return e;
      }
      auto part = ReadPart(list[i], partAt);
      if (!part) {
        return *part.error;
      }
      prefab.parts.push_back(*part.value);
    }
    // The size before the push is the index the prefab is about to get: with two stored already,
    // the third is entered as 2. Swapping this with the push would shift each index by one.
    names.emplace(name, static_cast<int>(prefabs.size()));
    prefabs.push_back(std::move(prefab));
  }
  return std::nullopt;
}

// Reads the optional height grid. Everything is collected in a local value and moved into terrain
// at the very end, so terrain stays empty both when the field is absent and when a check fails.
std::optional<AssetError> ReadTerrain(const json& item, const AssetPlace& at,
                                      std::optional<Content::TerrainData>& terrain) {
  auto field = platform::OptionalField(item, "terrain", JsonType::Object, at);
  if (!field) {
    return *field.error;
  }
  if (!*field.value) {
    return std::nullopt;
  }
  const json& t = **field.value;
  const AssetPlace terrainAt = at.Child("terrain");
  if (auto e = platform::CheckFields(
          t, {"grid", "size", "centre", "heights", "patch", "steep", "high", "water", "highLine"},
          terrainAt)) {
    return e;
  }
  Content::TerrainData data;
  // Reads a list of exactly two numbers within low and high, for "grid" as whole numbers and for
  // "size" as any numbers. Returning doubles serves both, since grid counts are small enough to be
  // exact.
  const auto pair = [&](std::string_view key, bool whole, double low,
                        double high) -> AssetResult<glm::dvec2> {
    auto f = platform::RequireField(t, key, JsonType::Array, terrainAt);
    if (!f) {
      return *f.error;
    }
    const json& list = **f.value;
    const std::string rule = "field \"" + std::string(key) + "\" must be two " +
                             (whole ? "whole numbers" : "numbers") + " from " +
                             std::to_string(static_cast<int>(low)) + " to " +
                             std::to_string(static_cast<int>(high));
    if (list.size() != 2) {
      return terrainAt.Error(rule);
    }
    glm::dvec2 v;
    for (std::size_t i = 0; i < 2; ++i) {
      // With whole set, a grid count such as 2.5 is refused here and not rounded later.
      if (!platform::HasType(list[i], whole ? JsonType::WholeNumber : JsonType::Number)) {
        return terrainAt.Error(rule);
      }
      v[static_cast<int>(i)] = list[i].get<double>();
      // Both bounds are inclusive, and the negated form also refuses a value that compares false
      // with everything.
      if (!(v[static_cast<int>(i)] >= low && v[static_cast<int>(i)] <= high)) {
        return terrainAt.Error(rule);
      }
    }
    return v;
  };
  // At least 2 each way, because one cell of terrain needs a point at either end of each side.
  auto grid = pair("grid", true, 2, Content::kMaxTerrainPoints);
  if (!grid) {
    return *grid.error;
  }
  data.columns = static_cast<int>(grid.value->x);
  data.rows = static_cast<int>(grid.value->y);
  // Each side may be up to four times kWorldLimit, twice what the flat ground below is allowed.
  auto size = pair("size", false, 1, 4.0 * Content::kWorldLimit);
  if (!size) {
    return *size.error;
  }
  data.size = glm::vec2(*size.value);
  auto centre = Vector(t, "centre", terrainAt);
  if (!centre) {
    return *centre.error;
  }
  data.centre = *centre.value;
  auto heights = platform::RequireField(t, "heights", JsonType::Text, terrainAt);
  if (!heights) {
    return *heights.error;
  }
  const std::string text = (*heights.value)->get<std::string>();
  // Each factor is widened before the multiplication, so the product is formed in size_t and not
  // in int.
  const auto count = static_cast<std::size_t>(data.columns) * static_cast<std::size_t>(data.rows);
  const std::string rule = "field \"heights\" must be two hex digits for each of the " +
                           std::to_string(count) + " grid points";
  // Checked before decoding, so that the index 2 * i + 1 stays inside the text. A grid of 3 by 2
  // has 6 points and needs exactly 12 digits.
  if (text.size() != 2 * count) {
    return terrainAt.Error(rule);
  }
  // Gives the value of one hex digit: '7' gives 7 and 'B' gives 11. Lower-case letters are not
  // accepted and give -1 like any other character.
  const auto digit = [](char c) -> int {
    if (c >= '0' && c <= '9') {
      return c - '0';
    }
    if (c >= 'A' && c <= 'F') {
      return c - 'A' + 10;
    }
    return -1;
  };
  data.heights.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    // The first digit of a pair counts sixteens. "00" is the lowest height, "1A" is 1 * 16 + 10 =
    // 26 steps above it, and "FF" is 255 steps above it.
    const int high = digit(text[2 * i]);
    const int low = digit(text[2 * i + 1]);
    if (high < 0 || low < 0) {
      return terrainAt.Error(rule);
    }
    // One height is added for each point in the order of the text, so the list ends with exactly
    // columns times rows entries.
    data.heights.push_back(Content::kTerrainLowest +
                           static_cast<float>(high * 16 + low) * Content::kTerrainStep);
  }
  // Keys and targets correspond by position, as they do for the light colours.
  platform::Color* targets[] = {&data.patch, &data.steep, &data.high, &data.water};
  const char* keys[] = {"patch", "steep", "high", "water"};
  for (std::size_t i = 0; i < 4; ++i) {
    auto colour = ColourField(t, keys[i], terrainAt);
    if (!colour) {
      return *colour.error;
    }
    *targets[i] = *colour.value;
  }
  auto line = platform::RequireField(t, "highLine", JsonType::Number, terrainAt);
  if (!line) {
    return *line.error;
  }
  // The line is held to the same limit as a coordinate of Vector, and both ends are allowed.
  if (auto e = platform::CheckNumberRange(**line.value, -Content::kWorldLimit, Content::kWorldLimit,
                                          terrainAt, "field \"highLine\"")) {
    return *e;
  }
  data.highLine = (*line.value)->get<float>();
  // The single place where terrain is given a value, reached after all the checks have passed.
  terrain = std::move(data);
  return std::nullopt;
}

// Reads one environment. Index and name come first so that later errors can carry the name. Light
// and terrain may be absent; the ground and the object list may not, so an environment with
// terrain still has its flat ground.
AssetResult<Content::Environment> ReadEnvironment(const json& item, const PrefabNames& prefabs,
                                                  const AssetPlace& at) {
  if (auto e = platform::CheckFields(
          item, {"index", "name", "ground", "light", "terrain", "objects"}, at)) {
    return *e;
  }
  Content::Environment env;
  auto index = platform::RequireField(item, "index", JsonType::WholeNumber, at);
  if (!index) {
    return *index.error;
  }
  // Read uses this index as a subscript into its list of environments, so it must lie within 0 to
  // kEnvironmentCount - 1 before it leaves this function.
  if (auto e =
          platform::CheckRange(**index.value, 0, Content::kEnvironmentCount - 1, at, "\"index\"")) {
    return *e;
  }
  env.index = (*index.value)->get<int>();
  auto name = platform::RequireField(item, "name", JsonType::Text, at);
  if (!name) {
    return *name.error;
  }
  env.name = (*name.value)->get<std::string>();
  const AssetPlace named = at.Named(env.name);
  if (auto e = ReadLight(item, named, env.light)) {
    return *e;
  }
  // An absent terrain leaves env.terrain empty, which is how an environment without a height grid
  // can be told from one that has it.
  if (auto e = ReadTerrain(item, named, env.terrain)) {
    return *e;
  }

  auto ground = platform::RequireField(item, "ground", JsonType::Object, named);
  if (!ground) {
    return *ground.error;
  }
  const AssetPlace groundAt = named.Child("ground");
  if (auto e = platform::CheckFields(**ground.value, {"size", "centre", "colour"}, groundAt)) {
    return *e;
  }
  auto centre = Vector(**ground.value, "centre", groundAt);
  if (!centre) {
    return *centre.error;
  }
  env.groundCentre = *centre.value;
  auto size = platform::RequireField(**ground.value, "size", JsonType::Array, groundAt);
  if (!size) {
    return *size.error;
  }
  const json& extent = **size.value;
  // The type is tested first: taking a double from a value that is not a number would throw. 0 is
  // excluded and 2 * kWorldLimit is allowed.
  const auto side = [](const json& value) {
    return platform::HasType(value, JsonType::Number) && value.get<double>() > 0.0 &&
           value.get<double>() <= 2.0 * Content::kWorldLimit;
  };
  // The length stands first in the condition, so the entries are looked at when there are exactly
  // two of them.
  if (extent.size() != 2 || !side(extent[0]) || !side(extent[1])) {
    return groundAt.Error("field \"size\" must be two numbers above 0 and at most " +
                          std::to_string(static_cast<int>(2.0f * Content::kWorldLimit)));
  }
  env.groundWidth = extent[0].get<float>();
  env.groundDepth = extent[1].get<float>();
  auto colour = Colour(**ground.value, groundAt);
  if (!colour) {
    return *colour.error;
  }
  env.groundColour = *colour.value;

  auto objects = platform::RequireField(item, "objects", JsonType::Array, named);
  if (!objects) {
    return *objects.error;
  }
  const AssetPlace objectsAt = named.Child("objects");
  // An empty list is accepted and gives a bare environment; a missing one is an error.
  for (std::size_t i = 0; i < (*objects.value)->size(); ++i) {
    const AssetPlace objectAt = objectsAt.Child(i);
    if (auto e = platform::CheckType((**objects.value)[i], JsonType::Object, objectAt)) {
      return *e;
    }
    // The known prefabs are handed down here so that a name can be resolved while the object is
    // read and an unknown one is reported at the object's own place.
    auto object = ReadObject((**objects.value)[i], prefabs, objectAt);
    if (!object) {
      return *object.error;
    }
    env.objects.push_back(*object.value);
  }
  return env;
}

// The layout of a level entry whose rules the catalogue has read.
AssetResult<Content::Level> ReadLevel(const json& item, const AssetPlace& at) {
  // "mission" and "look" are in the list although this function does not read them: the same entry
  // also holds the catalogue's fields, and leaving them out would make it fail here.
  if (auto e = platform::CheckFields(item,
                                     {"level", "environment", "mission", "look", "playerStart",
                                      "playerYaw", "points", "links"},
                                     at)) {
    return *e;
  }
  Content::Level level;
  // These two reads have no checks of their own. They depend on LevelCatalogue::Read having
  // accepted the whole document first, so ReadLevel must not be called on an entry that has not
  // been through it.
  level.level = item["level"].get<int>();
  level.environment = item["environment"].get<int>();
  const AssetPlace named = at.Named("level " + std::to_string(level.level));
  // Environments are numbered from 0, so kEnvironmentCount itself is the first number refused.
  // Read has made sure that each number below it was supplied.
  if (level.environment >= Content::kEnvironmentCount) {
    return named.Error("field \"environment\" must be below " +
                       std::to_string(Content::kEnvironmentCount));
  }
  auto start = Vector(item, "playerStart", named);
  if (!start) {
    return *start.error;
  }
  level.playerStart = *start.value;
  auto yaw = Yaw(item, "playerYaw", named);
  if (!yaw) {
    return *yaw.error;
  }
  level.playerYaw = *yaw.value;

  auto points = platform::RequireField(item, "points", JsonType::Array, named);
  if (!points) {
    return *points.error;
  }
  const AssetPlace pointsAt = named.Child("points");
  for (std::size_t i = 0; i < (*points.value)->size(); ++i) {
    const json& p = (**points.value)[i];
    const AssetPlace pointAt = pointsAt.Child(i);
    if (auto e = platform::CheckType(p, JsonType::Object, pointAt)) {
      return *e;
    }
    if (auto e = platform::CheckFields(p, {"kind", "position"}, pointAt)) {
      return *e;
    }
    auto kind = platform::RequireField(p, "kind", JsonType::Text, pointAt);
    if (!kind) {
      return *kind.error;
    }
    const std::string kindText = (*kind.value)->get<std::string>();
    const auto parsed = platform::ValueOf(kPointKinds, kindText);
    if (!parsed) {
      return pointAt.Error("unknown kind \"" + kindText + "\"");
    }
    auto position = Vector(p, "position", pointAt);
    if (!position) {
      return *position.error;
    }
    // Each point is either added or ends the load, so its index in level.points equals its index
    // in the document. The links below rely on that; skipping or sorting points here would make
    // them join the wrong ones.
    level.points.push_back({*parsed, *position.value});
  }
  // Counted after the whole list is read, since the spawn points may stand anywhere in it.
  if (level.PointsOf(Content::PointKind::Spawn).size() <
      static_cast<std::size_t>(Content::kMinSpawnPoints)) {
    return named.Error("needs at least " + std::to_string(Content::kMinSpawnPoints) +
                       " spawn points");
  }

  auto links = platform::RequireField(item, "links", JsonType::Array, named);
  if (!links) {
    return *links.error;
  }
  const AssetPlace linksAt = named.Child("links");
  // Signed and 64 bits wide like the indexes it is compared with, so a negative index stays
  // negative in the comparison.
  const auto count = static_cast<std::int64_t>(level.points.size());
  for (std::size_t i = 0; i < (*links.value)->size(); ++i) {
    const json& link = (**links.value)[i];
    const AssetPlace linkAt = linksAt.Child(i);
    const std::string rule = "a link is two different point indexes below " + std::to_string(count);
    // The checks go from outside in: the list and its length must be settled before its two
    // entries are looked at. A number with a fraction, such as 1.5, is refused as an index.
    if (!link.is_array() || link.size() != 2 || !link[0].is_number_integer() ||
        !link[1].is_number_integer()) {
      return linkAt.Error(rule);
    }
    const std::int64_t a = link[0].get<std::int64_t>();
    const std::int64_t b = link[1].get<std::int64_t>();
    // With 4 points, [0, 3] is accepted, while [0, 4] is past the end and [2, 2] would join a
    // point to itself.
    if (a < 0 || b < 0 || a >= count || b >= count || a == b) {
      return linkAt.Error(rule);
    }
    // Both indexes are below the number of points by now, so the narrowing to int keeps their
    // values. The order within the pair is kept as written.
    level.links.emplace_back(static_cast<int>(a), static_cast<int>(b));
  }
  return level;
}

}  // namespace

std::string_view MissionContent::NameOf(ObjectKind kind) {
  return platform::NameOf(kObjectKinds, kind);
}

// Returns the positions as copies in the order of the list, or an empty vector when the level has
// no point of that kind.
std::vector<glm::vec3> MissionContent::Level::PointsOf(PointKind kind) const {
  std::vector<glm::vec3> found;
  for (const Point& p : points) {
    if (p.kind == kind) {
      found.push_back(p.position);
    }
  }
  return found;
}

// Both files must be readable before either is interpreted, so a missing levels file is reported
// ahead of a mistake inside the environments. The paths are passed on to name the file in later
// errors.
AssetResult<MissionContent> MissionContent::Load(const std::filesystem::path& assetsFolder) {
  const std::filesystem::path envFile = assetsFolder / kEnvironmentsFile;
  const std::filesystem::path lvlFile = assetsFolder / LevelCatalogue::kFile;
  auto envs = platform::ReadJsonAsset(envFile);
  if (!envs) {
    return *envs.error;
  }
  auto lvls = platform::ReadJsonAsset(lvlFile);
  if (!lvls) {
    return *lvls.error;
  }
  return Read(*envs.value, *lvls.value, envFile.string(), lvlFile.string());
}

// Does the same from text already in memory. The two file names are not opened; they label the
// errors.
AssetResult<MissionContent> MissionContent::Parse(std::string_view environments,
                                                  std::string_view levels,
                                                  std::string_view environmentsFile,
                                                  std::string_view levelsFile) {
  auto envs = platform::ParseJsonAsset(environments, environmentsFile);
  if (!envs) {
    return *envs.error;
  }
  auto lvls = platform::ParseJsonAsset(levels, levelsFile);
  if (!lvls) {
    return *lvls.error;
  }
  return Read(*envs.value, *lvls.value, environmentsFile, levelsFile);
}

// The part shared by Load and Parse. The order matters: prefabs before the environments that name
// them, and the catalogue before the level layouts that take its checks for granted.
AssetResult<MissionContent> MissionContent::Read(const json& envs, const json& lvls,
                                                 std::string_view envFile,
                                                 std::string_view lvlFile) {
  MissionContent content;
  const AssetPlace envDoc = AssetPlace::Document(std::string(envFile));
  if (auto e = platform::CheckFields(envs, {"prefabs", "environments"}, envDoc)) {
    return *e;
  }
  PrefabNames prefabNames;
  // Fills content.prefabs and the name map together. The map lives only for this call, because
  // objects keep the index and not the name.
  if (auto e = ReadPrefabs(envs, envDoc, content.prefabs, prefabNames)) {
    return *e;
  }
  auto envList = platform::RequireField(envs, "environments", JsonType::Array, envDoc);
  if (!envList) {
    return *envList.error;
  }
  // Made full size at once so that each environment goes to the slot of its own index, whatever
  // order the document lists them in.
  content.environments.resize(kEnvironmentCount);
  // Records which slots have been filled, since a slot still holding its default could not be told
  // from one that was read.
  std::array<bool, kEnvironmentCount> seenEnv{};
  for (std::size_t i = 0; i < (*envList.value)->size(); ++i) {
    const AssetPlace at = envDoc.Child("environments").Child(i);
    if (auto e = platform::CheckType((**envList.value)[i], JsonType::Object, at)) {
      return *e;
    }
    auto env = ReadEnvironment((**envList.value)[i], prefabNames, at);
    if (!env) {
      return *env.error;
    }
    const auto index = static_cast<std::size_t>(env.value->index);
    // The subscript is in range because ReadEnvironment has checked the index. Without this test a
    // repeated index would silently replace the earlier environment.
    if (seenEnv[index]) {
      return at.Error("environment " + std::to_string(index) + " appears twice");
    }
    seenEnv[index] = true;
    content.environments[index] = std::move(*env.value);
  }
  // Together with the test for repeats this means each slot is filled exactly once. A document
  // that leaves out index 0 fails here with "environment 0 is missing".
  for (int i = 0; i < kEnvironmentCount; ++i) {
    if (!seenEnv[static_cast<std::size_t>(i)]) {
      return envDoc.Child("environments").Error("environment " + std::to_string(i) + " is missing");
    }
  }

  // Checks the rules part of the same levels document. It has to succeed before the lines below,
  // which index "levels" and the fields of its entries directly.
  auto catalogue = LevelCatalogue::Read(lvls, lvlFile);
  if (!catalogue) {
    return *catalogue.error;
  }
  const json& lvlList = lvls["levels"];
  // Sized by the catalogue's count, so that layouts and rules cover the same levels.
  content.levels.resize(static_cast<std::size_t>(catalogue.value->Count()));
  for (std::size_t i = 0; i < lvlList.size(); ++i) {
    auto level =
        ReadLevel(lvlList[i], AssetPlace::Document(std::string(lvlFile)).Child("levels").Child(i));
    if (!level) {
      return *level.error;
    }
    // Levels are numbered from 1 and slots from 0, so level 20 goes to slot 19. There is no range
    // test here as there is for environments; the subscript rests on the numbers the catalogue has
    // accepted.
    const auto index = static_cast<std::size_t>(level.value->level - 1);
    content.levels[index] = std::move(*level.value);
  }
  // Moved out last, because the count above still needs the catalogue. From here it is shared and
  // const, so copies of the content refer to one catalogue that none of them can change.
  content.catalogue = std::make_shared<const LevelCatalogue>(std::move(*catalogue.value));
  return content;
}
