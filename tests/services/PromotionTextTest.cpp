// Promotion texts are outside input: each hostile text keeps what the rules let through and
// logs one line per thing it drops, and no text can put a line break or a control character
// into the log.

#include "services/PromotionText.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "services/PromotionGameManager.h"
#include "support/PromotionFixture.h"

namespace {

using namespace promotiontest;
using nlohmann::json;
using Lines = std::vector<std::string>;

// A text of entries (a vector, since a braced list of one json reads as that one value).
std::string Text(const std::vector<json>& entries) { return json{{"AdContent", entries}}.dump(); }

// Makes an entry that passes the rules as long as its arguments do. The default picture is one the
// fixture ships, so such an entry is not lost for lack of a picture.
json More(const std::string& name, const std::string& icon = "a.png") {
  return MoreGameEntry({name, icon});
}

// Starts from a valid entry and sets one key, so a drop can only come from that value. The key is
// added if it is not there, which the unknown-key case needs, and "Name" can be replaced as well.
json MoreWith(const std::string& name, const std::string& key, const json& value) {
  json entry = More(name);
  entry[key] = value;
  return entry;
}

// Takes one key out of a valid entry, to tell a missing field from an empty or mistyped one.
json MoreWithout(const std::string& name, const std::string& key) {
  json entry = More(name);
  entry.erase(key);
  return entry;
}

// The weight is taken as json and not as a string, so that a case can pass the number 3, which
// must be refused even though "3" would be fine.
json Highly(const std::string& name, const json& weight = "1", const std::string& picture = "a.png",
            const std::string& package = {}) {
  json entry = HighlyEntry({name, picture, package});
  // Written over the finished entry, so the other fields stay valid and the weight is the only
  // thing under test.
  entry["DisplayWeight"] = weight;
  return entry;
}

// The outer object counts as a level too: Nested(40) is one object and 40 lists, 41 levels, which
// is over the limit of 32.
std::string Nested(int depth) {
  return "{\"AdContent\": " + std::string(depth, '[') + std::string(depth, ']') + "}";
}

// One row of the table: the text, which of the two readers gets it, the names that must remain in
// order, and the warnings to expect. The number of warnings must match the length of logged, so an
// empty list means that none is allowed.
struct Case {
  const char* name;
  bool highly;
  std::string text;
  Lines kept;
  Lines logged;  // each is found in one warning line
};

// The file name is spelled exactly as the manager logs it; correcting the spelling here alone
// would make the comparisons fail.
const std::string kAt = "Promotion: CommmonPromotionLocalJson.txt: ";
const std::string kHighlyAt = "Promotion: HighlyPromotionLocalJson.txt: ";
// Ends the warnings that cost a single entry. Warnings about the form do not carry it, because
// there the read itself stops.
const std::string kLeftOut = "; the entry is left out";

// Builds the table in a function, since some rows need texts and name lists that are put together
// in loops first.
std::vector<Case> Cases() {
  // Eight entries more than the 32 that one text may hold. The extra ones are valid, so only the
  // count can keep them out.
  std::vector<json> forty;
  forty.reserve(40);
  for (int i = 0; i < 40; ++i) {
    forty.push_back(More("G" + std::to_string(i)));
  }
  // A valid text followed by 300 * 1024 = 307200 spaces. JSON allows trailing space, so the size
  // is the only reason for refusing it, and A must not be kept either.
  const std::string oversize = Text({More("A")}) + std::string(std::size_t{300} << 10, ' ');
  // The limit keeps the entries at the front, G0 to G31, and does not refuse the text as a whole.
  Lines firstThirtyTwo;
  for (int i = 0; i < 32; ++i) {
    firstThirtyTwo.push_back("G" + std::to_string(i));
  }
  // The number in a path counts from 0 and includes dropped entries. Where a rule drops one entry,
  // a valid one after it must be kept; where the form breaks, the valid one after it must be
  // missing. So a bad package between A and B keeps both, but a name of 5 there keeps only A, and
  // a bad weight in first place keeps nothing. In the repeated-key row the key holds a real line
  // break, which the log must show as a backslash and an "n".
  return {
      // Picture names that are not a plain name in their folder.
      {"parent folder in IconUrl",
       false,
       Text({More("A"), More("Up", "../a.png"), More("B", "b.png")}),
       {"A", "B"},
       {kAt + "/AdContent/1: field \"IconUrl\": picture name holds a path separator" + kLeftOut}},
      {"absolute IconUrl",
       false,
       Text({More("Abs", "/etc/passwd"), More("A")}),
       {"A"},
       {kAt + "/AdContent/0: field \"IconUrl\": picture name holds a path separator" + kLeftOut}},
      {"backslash IconUrl",
       false,
       Text({More("Win", "..\\a.png"), More("A")}),
       {"A"},
       {kAt + "/AdContent/0: field \"IconUrl\": picture name holds a path separator" + kLeftOut}},
      {"dot-dot IconUrl",
       false,
       Text({More("Dots", ".."), More("Dots2", "a..png"), More("A")}),
       {"A"},
       {kAt + "/AdContent/0: field \"IconUrl\": picture name holds \"..\"" + kLeftOut,
        kAt + "/AdContent/1: field \"IconUrl\": picture name holds \"..\"" + kLeftOut}},
      {"IconUrl with a space and a NUL",
       false,
       Text({More("Space", "a b.png"), More("Nul", std::string("a\0.png", 6)), More("A")}),
       {"A"},
       {kAt + "/AdContent/0: field \"IconUrl\": picture name has a character other than",
        kAt + "/AdContent/1: field \"IconUrl\": picture name has a character other than"}},
      {"IconUrl too long",
       false,
       Text({More("Long", std::string(100, 'a') + ".png"), More("A")}),
       {"A"},
       {kAt + "/AdContent/0: field \"IconUrl\": picture name is longer than 64" + kLeftOut}},
      // Size and depth.
      {"deep nesting", false, Nested(40), {}, {"nested deeper than 32 levels"}},
      {"huge name",
       false,
       Text({MoreWith("H", "Name", std::string(100000, 'x')), More("A")}),
       {"A"},
       {kAt + "/AdContent/0: field \"Name\" is longer than 64 bytes" + kLeftOut}},
      {"huge description",
       false,
       Text({MoreWith("D", "Description", std::string(201, 'd')), More("A")}),
       {"A"},
       {kAt + "/AdContent/0: field \"Description\" is longer than 200 bytes" + kLeftOut}},
      {"huge other-store id",
       false,
       Text({MoreWith("I", "IOSAppStoreId", std::string(65, '1')), More("A")}),
       {"A"},
       {kAt + "/AdContent/0: field \"IOSAppStoreId\" is longer than 64 bytes" + kLeftOut}},
      {"text over the limit",
       false,
       oversize,
       {},
       {kAt + std::to_string(oversize.size()) +
        " bytes is larger than a promotion text may be (262144 bytes)"}},
      {"too many entries",
       false,
       Text(forty),
       firstThirtyTwo,
       {kAt + "/AdContent: more than 32 entries; the rest are left out"}},
      // Package identifiers that must never become an address.
      {"bad package identifiers",
       false,
       Text({More("A"), MoreWith("Amp", "AndroidPackageName", "com.x&y=1"),
             MoreWith("Js", "AndroidPackageName", "javascript:alert(1)"),
             MoreWith("Empty", "AndroidPackageName", ""),
             MoreWith("One", "AndroidPackageName", "tallowfen"),
             MoreWith("Url", "AndroidPackageName", "https://evil.example/x"),
             MoreWith("Long", "AndroidPackageName", "com." + std::string(300, 'a')),
             MoreWith("Digit", "AndroidPackageName", "com.1studio.game"), More("B", "b.png")}),
       {"A", "B"},
       {kAt +
            "/AdContent/1: field \"AndroidPackageName\": package identifier segment has a "
            "character other than letters, digits and '_'" +
            kLeftOut,
        kAt +
            "/AdContent/2: field \"AndroidPackageName\": package identifier segment has a "
            "character other than letters, digits and '_'" +
            kLeftOut,
        kAt + "/AdContent/3: field \"AndroidPackageName\": package identifier is empty" + kLeftOut,
        kAt +
            "/AdContent/4: field \"AndroidPackageName\": package identifier has fewer than two "
            "segments" +
            kLeftOut,
        kAt +
            "/AdContent/5: field \"AndroidPackageName\": package identifier segment has a "
            "character other than letters, digits and '_'" +
            kLeftOut,
        kAt + "/AdContent/6: field \"AndroidPackageName\": package identifier is longer than 255" +
            kLeftOut,
        kAt +
            "/AdContent/7: field \"AndroidPackageName\": package identifier segment does not "
            "start with a letter" +
            kLeftOut}},
      // Texts that could forge log lines.
      {"line break in a name",
       false,
       Text({MoreWith("E", "Name", "Evil\n[error] forged line"),
             MoreWith("Tab", "Description", "a\tb"), More("A")}),
       {"A"},
       {kAt + "/AdContent/0: field \"Name\" holds a control character" + kLeftOut,
        kAt + "/AdContent/1: field \"Description\" holds a control character" + kLeftOut}},
      {"line break in a key",
       false,
       "{\"AdContent\": [], \"x\\n[error] y\": 1, \"x\\n[error] y\": 2}",
       {},
       {kAt + "key \"x\\n[error] y\" appears twice in one object"}},
      // The form broken: the read stops there, what came before stays.
      {"name of the wrong type",
       false,
       Text({More("A"), MoreWith("Five", "Name", 5), More("B", "b.png")}),
       {"A"},
       {kAt + "/AdContent/1: field \"Name\" must be text"}},
      {"null value",
       false,
       Text({More("A"), MoreWith("Null", "IconUrl", nullptr), More("B")}),
       {"A"},
       {kAt + "/AdContent/1: field \"IconUrl\" must be text"}},
      {"missing key",
       false,
       Text({More("A"), MoreWithout("NoDesc", "Description"), More("B")}),
       {"A"},
       {kAt + "/AdContent/1: field \"Description\" is required"}},
      {"entry not an object",
       false,
       Text({More("A"), 7, More("B")}),
       {"A"},
       {kAt + "/AdContent/1: must be an object"}},
      {"no AdContent", false, R"({"Ads": []})", {}, {kAt + "field \"AdContent\" is required"}},
      {"AdContent not a list",
       false,
       R"({"AdContent": {"0": {}}})",
       {},
       {kAt + "field \"AdContent\" must be a list"}},
      {"top level a list", false, "[1, 2]", {}, {kAt + "must be an object"}},
      {"not JSON", false, "{\"AdContent\": [", {}, {kAt + "/AdContent: not valid JSON"}},
      {"key twice",
       false,
       R"({"AdContent": [], "AdContent": []})",
       {},
       {kAt + "key \"AdContent\" appears twice in one object"}},
      {"unknown keys are ignored",
       false,
       Text({MoreWith("A", "Extra", json{{"deep", {1, 2}}}), More("B", "b.png")}),
       {"A", "B"},
       {}},
      // The highly-recommended text: the weight is a string of decimal digits.
      {"weight not digits",
       true,
       Text({Highly("A"), Highly("W", "abc"), Highly("B")}),
       {"A"},
       {kHighlyAt + "/AdContent/1: field \"DisplayWeight\" must be 1 to 9 decimal digits"}},
      {"negative weight",
       true,
       Text({Highly("N", "-3"), Highly("A")}),
       {},
       {kHighlyAt + "/AdContent/0: field \"DisplayWeight\" must be 1 to 9 decimal digits"}},
      {"weight past an int",
       true,
       Text({Highly("A"), Highly("Big", "99999999999")}),
       {"A"},
       {kHighlyAt + "/AdContent/1: field \"DisplayWeight\" must be 1 to 9 decimal digits"}},
      {"empty weight",
       true,
       Text({Highly("E", "")}),
       {},
       {kHighlyAt + "/AdContent/0: field \"DisplayWeight\" must be 1 to 9 decimal digits"}},
      {"weight as a number",
       true,
       Text({Highly("A"), Highly("Num", 3)}),
       {"A"},
       {kHighlyAt + "/AdContent/1: field \"DisplayWeight\" must be text"}},
      {"hostile picture and package",
       true,
       Text({Highly("Up", "1", "../../a.png"), Highly("Pkg", "1", "a.png", "com.x/../y"),
             Highly("A", "2")}),
       {"A"},
       {kHighlyAt +
            "/AdContent/0: field \"GameTextureName\": picture name holds a path "
            "separator" +
            kLeftOut,
        kHighlyAt +
            "/AdContent/1: field \"GamePackageId\": package identifier segment has a "
            "character other than letters, digits and '_'" +
            kLeftOut}},
  };
}

// Ships just enough for the table: pictures for the entries that pass and two texts without
// entries, so what a list holds comes from the case being run.
class HostilePromotionTextTest : public PromotionFixture {
 protected:
  void SetUp() override {
    // Valid rows use a.png and b.png, so an entry that passes the rules also finds its picture.
    ShipIcons({"a", "b"});
    ShipPictures({"a"});
    // Empty but well-formed texts let the manager start without adding names or warnings of their
    // own.
    ShipTexts(MoreGamesText({}), HighlyText({}));
  }
};

TEST_F(HostilePromotionTextTest, EachTextKeepsWhatTheRulesAllowAndLogsWhatItDrops) {
  // One manager serves the whole table, so each text has to replace the entries of the one before;
  // leftovers would show up in the next comparison.
  PromotionGameManager& manager = StartManager();
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.name);
    // Empties the log of start-up lines and of the last case, because the warnings are counted
    // exactly below.
    static_cast<void>(engine->GetLog().TakeNew());
    Lines kept;
    if (c.highly) {
      // Handing the text over directly fills the list at once, without the cache or a delay, so
      // the result can be read on the next line.
      manager.DealPromotionMessages(c.text);
      kept = Names(manager._highlyPromotionGameList);
    } else {
      manager.DealMoreGameMessages(c.text);
      kept = Names(manager.CommonPromotionGameInfoList());
    }
    EXPECT_EQ(kept, c.kept);
    // Taken once and kept, since the lines are needed for three checks and another TakeNew would
    // not return them again.
    const std::vector<platform::LogLine> lines = engine->GetLog().TakeNew();
    Lines warnings;
    for (const platform::LogLine& line : lines) {
      // Lines of each level are checked, not just warnings. A byte of 0x80 or more fails whether
      // char is signed or not: it is then either below the space or above 0x7e.
      EXPECT_TRUE(std::all_of(line.text.begin(), line.text.end(), [](char ch) {
        return ch >= ' ' && ch < 0x7f;
      })) << line.text;
      // The margin covers what is put around an echoed text: "Promotion: " is 11 bytes and the
      // closing dots are 3, together 14.
      EXPECT_LE(line.text.size(), kMaxPromotionEchoLength + 16) << line.text;
      if (line.level == platform::LogLevel::Warning) {
        warnings.push_back(line.text);
      }
    }
    // A fragment only has to occur inside a warning, so a row can leave out the end of a long
    // message.
    for (const std::string& fragment : c.logged) {
      EXPECT_TRUE(
          std::any_of(warnings.begin(), warnings.end(),
                      [&](const std::string& w) { return w.find(fragment) != std::string::npos; }))
          << "not logged: " << fragment << "\nlogged: " << testing::PrintToString(warnings);
    }
    // One line per thing dropped, no more.
    EXPECT_EQ(warnings.size(), c.logged.size());
    // This line would mean that an entry passed the rules and was then dropped for its picture, so
    // hostile names must be refused before a picture is looked for.
    EXPECT_FALSE(std::any_of(lines.begin(), lines.end(), [](const platform::LogLine& line) {
      return line.text == "Image Not Load";
    }));
  }
}

// Calls the readers without a manager to see the stopped flag, which tells a text that was read to
// its end from one given up halfway.
TEST(PromotionTextReadTest, TheFormStopsTheReadAndEntryRulesDropOnlyTheEntry) {
  const PromotionTextRead<MoreGameInfo> dropped =
      ReadMoreGameText(Text({More("A"), More("Up", "../a.png"), More("B")}), "t");
  // Leaving out an entry does not count as stopping: B comes after the bad one and is still read.
  EXPECT_FALSE(dropped.stopped);
  EXPECT_EQ(Names(dropped.entries), (Lines{"A", "B"}));
  const PromotionTextRead<MoreGameInfo> stopped =
      ReadMoreGameText(Text({More("A"), MoreWithout("B", "Name"), More("C")}), "t");
  // A missing field breaks the form, so the read ends at the second entry. A stays, and C is never
  // reached although it is valid.
  EXPECT_TRUE(stopped.stopped);
  EXPECT_EQ(Names(stopped.entries), (Lines{"A"}));
  // Leading zeros are allowed and read as decimal, so "007" is 7. Nine digits are the most a
  // weight may have, and 999999999 still fits a 32-bit int.
  const PromotionTextRead<HighlyPromotionGameInfo> weights =
      ReadHighlyPromotionText(Text({Highly("A", "007"), Highly("B", "999999999")}), "t");
  ASSERT_EQ(weights.entries.size(), 2u);
  EXPECT_EQ(weights.entries[0].showWeight, 7);
  EXPECT_EQ(weights.entries[1].showWeight, 999999999);
}

// A list is kept only from a text that is UTF-8 throughout, whichever reader reads it.
TEST(PromotionTextReadTest, ATextThatIsNotUtf8KeepsNothing) {
  std::string latin1 = Text({More("A"), More("Caf")});
  latin1.insert(latin1.find("Caf") + 3, "\xE9");
  for (const std::string& text : {latin1, Text({More("A")}) + std::string(1, '\xFF')}) {
    const PromotionTextRead<MoreGameInfo> more = ReadMoreGameText(text, "t");
    EXPECT_TRUE(more.entries.empty());
    ASSERT_EQ(more.problems.size(), 1u);
    EXPECT_EQ(more.problems[0].Message(), "t: is not UTF-8 text");
    EXPECT_TRUE(ReadHighlyPromotionText(text, "t").entries.empty());
  }
}

TEST(PromotionEchoTest, OutsideTextsReachTheLogOnOneLineAndCutShort) {
  // The echo works byte by byte, so the two bytes of the accented letter give two marks, where
  // ToAsciiText would give one. The byte 0x7f is a control character too and is replaced.
  EXPECT_EQ(PromotionEcho("a\nb\tc\x7f\xC3\xA9"), "a?b?c???");
  // Five bytes too many are cut off and three dots are added, so the result is longer than the
  // limit by those dots.
  EXPECT_EQ(PromotionEcho(std::string(kMaxPromotionEchoLength + 5, 'x')),
            std::string(kMaxPromotionEchoLength, 'x') + "...");
}

}  // namespace
