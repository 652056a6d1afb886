/*
 * Checks the JSON asset reader from the outside in: parsing text, reading files, then the checks
 * on single fields, names and numbers. Failures come back as values holding the file, a pointer to
 * the entry and the broken rule, and the tests compare the full wording, so changing a message
 * means changing it here too. Limits are tested on both sides, with a value just inside that must
 * pass and one just beyond that must be refused.
 */
#include "platform/base/AssetReader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "support/TestFolder.h"

namespace platform {
namespace {

using nlohmann::json;

// Nested(3) gives "[[[]]]".
std::string Nested(std::size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); }

// The pointer of the innermost of depth nested lists.
std::string NestedPointer(std::size_t depth) {
  std::string pointer;
  // Starts at 1 because the outermost list is the document itself, whose pointer is empty: depth 3
  // gives "/0/0".
  for (std::size_t i = 1; i < depth; ++i) {
    pointer += "/0";
  }
  return pointer;
}

TEST(AssetReaderTest, BadTextNamesTheFileTheEntryAndTheRule) {
  struct Case {
    const char* name;
    std::string text;
    std::string entry;
    std::string rule;
  };
  // The entry is the innermost object or list being read when the rule broke. A duplicate key is
  // reported at the object that holds it, and text nested one level too deep at the last list
  // still allowed. Pointers follow JSON Pointer escaping, '/' as "~1" and '~' as "~0", so key "~"
  // inside "a/b" is "/a~1b/~0".
  const Case cases[] = {
      {"trailing comma", R"({"a": 1,})", "",
       "not valid JSON: line 1, column 9: syntax error while parsing object key - unexpected '}'; "
       "expected string literal"},
      {"malformed inside an entry", R"({"sprites": {"gun": {"width": }}})", "/sprites/gun",
       "not valid JSON: line 1, column 31: syntax error while parsing value - unexpected '}'; "
       "expected '[', '{', or a literal"},
      {"empty", "", "",
       "not valid JSON: line 1, column 1: syntax error while parsing value - unexpected end of "
       "input; expected '[', '{', or a literal"},
      {"text after the document", "{} x", "",
       "not valid JSON: line 1, column 4: syntax error while parsing value - invalid literal; last "
       "read: '{} x'; expected end of input"},
      {"too deep", Nested(kMaxAssetDepth + 1), NestedPointer(kMaxAssetDepth),
       "nested deeper than 32 levels"},
      {"duplicate key", R"({"a": 1, "a": 2})", "", "key \"a\" appears twice in one object"},
      {"duplicate key in a list entry", R"({"list": [{}, {"x": 1, "x": [2]}]})", "/list/1",
       "key \"x\" appears twice in one object"},
      {"duplicate key, escaped pointer", R"({"a/b": {"~": {"k": 1, "k": 2}}})", "/a~1b/~0",
       "key \"k\" appears twice in one object"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const AssetResult<json> parsed = ParseJsonAsset(c.text, "a.json");
    ASSERT_FALSE(parsed);
    EXPECT_EQ(*parsed.error, (AssetError{"a.json", c.entry, c.rule})) << parsed.error->Message();
  }
}

// Keys and excerpts come from the file; whatever they hold, the message stays one line.
TEST(AssetReaderTest, MessagesStayOneLine) {
  // The doubled backslashes reach the parser as JSON escapes, so the decoded keys hold a real
  // newline or tab. The message must write them as escapes again, both in the key and in the
  // pointer.
  const std::pair<std::string, std::string> cases[] = {
      {"{\"a\\nb\": 1, \"a\\nb\": 2}", "m.json: key \"a\\nb\" appears twice in one object"},
      {"{\"\\ns\": [{\"k\\t\": {\"x\": 1, \"x\": 2}}]}",
       "m.json: /\\ns/0/k\\t: key \"x\" appears twice in one object"},
  };
  for (const auto& [text, message] : cases) {
    const AssetResult<json> parsed = ParseJsonAsset(text, "m.json");
    ASSERT_FALSE(parsed) << text;
    EXPECT_EQ(parsed.error->Message(), message);
    EXPECT_EQ(parsed.error->Message().find('\n'), std::string::npos);
  }
}

TEST(AssetReaderTest, GoodTextParsesWhole) {
  // The object is one level and the lists under "deep" add kMaxAssetDepth - 1, so the text sits
  // exactly at the limit. "x" appears in several objects, which is allowed: keys only have to be
  // unique within one object.
  const AssetResult<json> parsed =
      ParseJsonAsset(R"({"a": {"x": 1}, "b": {"x": [true, null, 2.5, "t", {"x": -3}]}, "deep": )" +
                         Nested(kMaxAssetDepth - 1) + "}",
                     "a.json");
  ASSERT_TRUE(parsed) << parsed.error->Message();
  EXPECT_EQ(parsed.value->at("b").at("x").at(4).at("x"), -3);
  EXPECT_EQ(parsed.value->at("a").at("x"), 1);
  EXPECT_EQ(parsed.value->at("b").at("x").size(), 5u);
  // A document need not be an object or a list; a bare number parses too.
  EXPECT_EQ(*ParseJsonAsset("7", "a.json").value, 7);
}

TEST(AssetReaderTest, FilesAreCheckedBeforeTheyAreRead) {
  testsupport::TestFolder folder{"asset-reader"};
  const std::filesystem::path good = folder / "good.json";
  // The temporary stream closes at the end of the statement, so the text is on disk before it is
  // read.
  std::ofstream(good) << R"({"k": [1, 2]})";
  const std::filesystem::path large = folder / "large.json";
  // Only creates the empty file, which resize_file needs to exist.
  std::ofstream(large).close();
  // Sparse: the size alone must refuse it, nothing is read.
  std::filesystem::resize_file(large, kMaxAssetBytes + 1);

  const AssetResult<json> read = ReadJsonAsset(good);
  ASSERT_TRUE(read);
  EXPECT_EQ(read.value->at("k").at(1), 2);

  struct Case {
    std::filesystem::path path;
    std::string rule;
  };
  const Case cases[] = {
      {large, "4194305 bytes is larger than an asset may be (4194304 bytes)"},
      {folder / "missing.json", "cannot be read"},
      {folder.path(), "cannot be read"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path.string());
    const AssetResult<json> result = ReadJsonAsset(c.path);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error->Message(), c.path.string() + ": " + c.rule);
  }
  // Text passed in directly has the same size limit. Blanks alone would be a syntax error, so
  // getting the size rule shows that the size is checked before parsing.
  EXPECT_EQ(ParseJsonAsset(std::string(kMaxAssetBytes + 1, ' '), "t.json").error->rule,
            "4194305 bytes is larger than an asset may be (4194304 bytes)");
}

TEST(AssetReaderTest, FieldChecksNameTheEntryAndTheField) {
  // The entry is const, and looking up a missing key with [] on a const json object is undefined,
  // so the cases below use [] only for keys written here. The missing "h" goes through the field
  // functions instead.
  const json entry =
      json::parse(R"({"w": 5, "name": "x", "huge": 18446744073709551615, "low": -3, "f": 1.5})");
  const AssetPlace at = AssetPlace::Document("s.json").Child("sprites").Child("gun");
  struct Case {
    const char* name;
    std::optional<AssetError> error;
    std::string message;
  };
  // The checks run while this table is built, and the loop only compares their results. A label
  // passed to a range check appears in the message before the rule; without one the rule follows
  // the place directly.
  const Case cases[] = {
      {"missing", RequireField(entry, "h", JsonType::WholeNumber, at).error,
       "s.json: /sprites/gun: field \"h\" is required"},
      {"wrong type", RequireField(entry, "name", JsonType::WholeNumber, at).error,
       "s.json: /sprites/gun: field \"name\" must be a whole number"},
      {"optional of the wrong type", OptionalField(entry, "w", JsonType::Text, at).error,
       "s.json: /sprites/gun: field \"w\" must be text"},
      {"not an object", RequireField(json::array(), "w", JsonType::Number, at).error,
       "s.json: /sprites/gun: must be an object"},
      {"above the range", CheckRange(entry["w"], 1, 4, at, "\"w\""),
       "s.json: /sprites/gun: \"w\" must be from 1 to 4"},
      {"below the range", CheckRange(entry["low"], 0, 10, at),
       "s.json: /sprites/gun: must be from 0 to 10"},
      {"beyond signed numbers", CheckRange(entry["huge"], 0, 10, at),
       "s.json: /sprites/gun: must be from 0 to 10"},
      {"fraction for a whole number", CheckRange(entry["f"], 0, 10, at, "\"f\""),
       "s.json: /sprites/gun: \"f\" must be a whole number"},
      {"unknown field", CheckFields(entry, {"w", "name", "huge", "low"}, at),
       "s.json: /sprites/gun: unknown field \"f\""},
      {"blank in a name", CheckName("gun 1", at),
       "s.json: /sprites/gun: a name is 1 to 64 letters, digits, '_', '-' or '.'"},
      {"name too long", CheckName(std::string(kMaxAssetNameLength + 1, 'a'), at),
       "s.json: /sprites/gun: a name is 1 to 64 letters, digits, '_', '-' or '.'"},
      {"empty name", CheckName("", at),
       "s.json: /sprites/gun: a name is 1 to 64 letters, digits, '_', '-' or '.'"},
      {"labelled", at.Child(3).Named("id 4").Error("rule"), "s.json: /sprites/gun/3 (id 4): rule"},
      {"whole file", AssetPlace::Document("s.json").Error("rule"), "s.json: rule"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(c.error.has_value());
    EXPECT_EQ(c.error->Message(), c.message);
  }

  // The result points into entry rather than holding a copy, so it is valid only as long as entry
  // is. A whole number also passes as a Number.
  EXPECT_EQ(*RequireField(entry, "w", JsonType::Number, at).value, &entry["w"]);
  // An absent optional field is a success holding a null pointer, so a caller must test the
  // pointer as well as the error.
  EXPECT_EQ(*OptionalField(entry, "h", JsonType::Number, at).value, nullptr);
  // Both ends of a range belong to it: 5 is accepted from 5 to 5.
  EXPECT_FALSE(CheckRange(entry["w"], 5, 5, at).has_value());
  EXPECT_FALSE(CheckName("Gun_01-b.png", at).has_value());
  EXPECT_FALSE(CheckName(std::string(kMaxAssetNameLength, 'a'), at).has_value());
  EXPECT_FALSE(CheckFields(entry, {"w", "name", "huge", "low", "f"}, at).has_value());
}

// The game reads an asset's numbers as floats: one that a float cannot hold would be infinity.
TEST(AssetReaderTest, ANumberIsOneAFloatHolds) {
  const json entry = json::parse(
      R"({"big": 1e300, "low": -1e39, "edge": 3.4028234e38, "whole": 18446744073709551615,)"
      R"( "small": 1e-300, "half": 0.5})");
  const AssetPlace at = AssetPlace::Document("n.json").Child("n");
  // Begins with a blank so that it can follow either a quoted field name or the colon after the
  // place.
  const std::string kRule =
      " must be a number a float holds (at most 3.40282e+38 either side of 0)";
  // Only size counts, not precision: 1e-300 becomes 0 as a float and 18446744073709551615 is
  // rounded, yet both stay finite and pass. "edge" lies right at the largest float, while -1e39 is
  // beyond it on the negative side.
  const struct {
    const char* key;
    bool number;
  } values[] = {{"big", false},  {"low", false},  {"edge", true},
                {"whole", true}, {"small", true}, {"half", true}};
  for (const auto& v : values) {
    SCOPED_TRACE(v.key);
    EXPECT_EQ(HasType(entry[v.key], JsonType::Number), v.number);
    const AssetResult<const json*> field = RequireField(entry, v.key, JsonType::Number, at);
    if (v.number) {
      ASSERT_TRUE(field);
      EXPECT_TRUE(std::isfinite((*field.value)->get<float>()));
    } else {
      ASSERT_FALSE(field);
      EXPECT_EQ(field.error->Message(), "n.json: /n: field \"" + std::string(v.key) + "\"" + kRule);
    }
  }
  // Out-of-range doubles are refused by the parser itself.
  EXPECT_FALSE(ParseJsonAsset(R"({"x": 1e400})", "n.json"));

  EXPECT_FALSE(CheckNumberRange(entry["half"], 0.0, 1.0, at).has_value());
  EXPECT_EQ(CheckNumberRange(entry["half"], 1.0, 2.5, at, "\"half\"")->Message(),
            "n.json: /n: \"half\" must be from 1 to 2.5");
  // 1e300 is outside 0 to 1 as well, but the float rule is the one reported, so it takes
  // precedence over the range.
  EXPECT_EQ(CheckNumberRange(entry["big"], 0.0, 1.0, at)->Message(), "n.json: /n:" + kRule);
}

}  // namespace
}  // namespace platform
