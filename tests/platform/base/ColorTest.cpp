/*
 * Checks colour parsing from HTML-style text, the way back to text, and blending. Parsing takes a
 * known name in either case or "#" with 3, 4, 6 or 8 hex digits, and tolerates no surrounding
 * blanks.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/base/Color.h"

using namespace platform;

TEST(ColorParse, HtmlTexts) {
  struct Case {
    const char* text;
    bool ok;
    Color color;
  };
  const std::vector<Case> cases = {
      {"#585858FF", true, Color::FromBytes(0x58, 0x58, 0x58, 0xFF)},
      {"#1C1A17FF", true, Color::FromBytes(0x1C, 0x1A, 0x17)},
      {"#41606cff", true, Color::FromBytes(0x41, 0x60, 0x6C)},
      {"#FF000080", true, Color::FromBytes(255, 0, 0, 128)},
      {"#00FF00", true, Color{0, 1, 0, 1}},
      {"#F80", true, Color::FromBytes(0xFF, 0x88, 0x00)},
      {"#F808", true, Color::FromBytes(0xFF, 0x88, 0x00, 0x88)},
      {"red", true, Color::red},
      {"CLEAR", true, Color::clear},
      {"", false, {}},
      {"#", false, {}},
      {"585858FF", false, {}},
      {"#58585", false, {}},
      {"#585858F", false, {}},
      {"#585858FF0", false, {}},
      {"#GG5858", false, {}},
      {" #585858", false, {}},
      {"#585858 ", false, {}},
      {"reddish", false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Magenta marks the output as untouched: a failed parse must leave the caller's colour as it
    // was.
    Color color = Color::magenta;
    EXPECT_EQ(TryParseHtmlString(c.text, color), c.ok);
    EXPECT_TRUE(NearlyEqual(color, c.ok ? c.color : Color::magenta));
  }
  EXPECT_EQ(ToHtmlStringRGBA(*ParseHtmlColor("#1F221CFF")), "#1F221CFF");
  // Channels are clamped before conversion, so 2 becomes FF and -1 becomes 00. Half of 255 is
  // 127.5, which rounds up to 80 in hex.
  EXPECT_EQ(ToHtmlStringRGBA({2.0f, -1.0f, 0.5f, 1.0f}), "#FF0080FF");
  EXPECT_EQ(Color::Lerp(Color::black, Color::white, 2.0f), Color::white);
  EXPECT_EQ(Color::Lerp(Color::clear, Color::white, 0.5f), (Color{0.5f, 0.5f, 0.5f, 0.5f}));
}
