/*
 * Turns HTML colour text into Color values and back, and compares colours within a tolerance.
 * Parsing takes one of two paths, chosen by the first character: without a '#' the text is looked
 * up in a fixed name table, and with one its hex digits are checked, widened to four bytes and
 * handed to Color::FromBytes. TryParseHtmlString wraps that parser, while ToHtmlStringRGBA goes
 * the other way through ToByte and writes eight digits, a form the parser accepts. No state is
 * kept between calls.
 */
#include "platform/base/Color.h"

#include <array>
#include <cmath>
#include <utility>

namespace platform {

namespace {

// The names the engine's colour parser knows, with their values.
constexpr std::array<std::pair<std::string_view, Color>, 24> kNamedColors{{
    {"red", Color::FromBytes(255, 0, 0)},           {"cyan", Color::FromBytes(0, 255, 255)},
    {"blue", Color::FromBytes(0, 0, 255)},          {"darkblue", Color::FromBytes(0, 0, 160)},
    {"lightblue", Color::FromBytes(173, 216, 230)}, {"purple", Color::FromBytes(128, 0, 128)},
    {"yellow", Color::FromBytes(255, 255, 0)},      {"lime", Color::FromBytes(0, 255, 0)},
    {"fuchsia", Color::FromBytes(255, 0, 255)},     {"white", Color::FromBytes(255, 255, 255)},
    {"silver", Color::FromBytes(192, 192, 192)},    {"grey", Color::FromBytes(128, 128, 128)},
    {"gray", Color::FromBytes(128, 128, 128)},      {"black", Color::FromBytes(0, 0, 0)},
    {"orange", Color::FromBytes(255, 165, 0)},      {"brown", Color::FromBytes(165, 42, 42)},
    {"maroon", Color::FromBytes(128, 0, 0)},        {"green", Color::FromBytes(0, 128, 0)},
    {"olive", Color::FromBytes(128, 128, 0)},       {"navy", Color::FromBytes(0, 0, 128)},
    {"teal", Color::FromBytes(0, 128, 128)},        {"aqua", Color::FromBytes(0, 255, 255)},
    {"magenta", Color::FromBytes(255, 0, 255)},     {"clear", Color::FromBytes(0, 0, 0, 0)},
}};

// Gives 0 to 15, or -1 for a character that is no hex digit; ParseHtmlColor then refuses the whole
// text.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') {
    return c - '0';
  }
  if (c >= 'a' && c <= 'f') {
    return c - 'a' + 10;
  }
  if (c >= 'A' && c <= 'F') {
    return c - 'A' + 10;
  }
  return -1;
}

// Clamping comes before the cast because channels may overshoot: 1.2 gives 255 instead of a value
// too large for a byte. Halves round up, so 0.5 becomes 127.5 and then 128.
std::uint8_t ToByte(float channel) {
  return static_cast<std::uint8_t>(std::lround(std::clamp(channel, 0.0f, 1.0f) * 255.0f));
}

}  // namespace

// A NaN channel fails its comparison, so a colour holding one is not nearly equal even to itself.
bool NearlyEqual(const Color& a, const Color& b, float epsilon) {
  return std::fabs(a.r - b.r) <= epsilon && std::fabs(a.g - b.g) <= epsilon &&
         std::fabs(a.b - b.b) <= epsilon && std::fabs(a.a - b.a) <= epsilon;
}

std::optional<Color> ParseHtmlColor(std::string_view text) {
  if (text.empty()) {
    return std::nullopt;
  }
  if (text.front() != '#') {
    // Names match in any letter case, as the engine's parser does.
    for (const auto& [name, color] : kNamedColors) {
      // Equal lengths are required first, which also keeps text[i] in bounds in the loop below.
      if (name.size() != text.size()) {
        continue;
      }
      bool same = true;
      for (std::size_t i = 0; i < name.size() && same; ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z') {
          c = static_cast<char>(c - 'A' + 'a');
        }
        same = c == name[i];
      }
      if (same) {
        return color;
      }
    }
    return std::nullopt;
  }
  const std::string_view digits = text.substr(1);
  const std::size_t n = digits.size();
  if (n != 3 && n != 4 && n != 6 && n != 8) {
    return std::nullopt;
  }
  std::array<int, 8> values{};
  for (std::size_t i = 0; i < n; ++i) {
    values[i] = HexDigit(digits[i]);
    if (values[i] < 0) {
      return std::nullopt;
    }
  }
  // Alpha starts opaque and is replaced only when the text has a fourth digit or a fourth pair.
  std::array<int, 4> bytes{0, 0, 0, 255};
  if (n <= 4) {
    // Short forms repeat each digit: "#F80" is "#FF8800".
    for (std::size_t i = 0; i < n; ++i) {
      // Times 17 is the digit times 16 plus the digit itself: 8 gives 136, which is hex 88.
      bytes[i] = values[i] * 17;
    }
  } else {
    for (std::size_t i = 0; i < n / 2; ++i) {
      // The high digit comes first: "A5" is 10 * 16 + 5 = 165.
      bytes[i] = values[2 * i] * 16 + values[2 * i + 1];
    }
  }
  return Color::FromBytes(static_cast<std::uint8_t>(bytes[0]), static_cast<std::uint8_t>(bytes[1]),
                          static_cast<std::uint8_t>(bytes[2]), static_cast<std::uint8_t>(bytes[3]));
}

bool TryParseHtmlString(std::string_view text, Color& color) {
  const std::optional<Color> parsed = ParseHtmlColor(text);
  if (!parsed) {
    return false;
  }
  color = *parsed;
  return true;
}

std::string ToHtmlStringRGBA(const Color& color) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out = "#";
  for (float channel : {color.r, color.g, color.b, color.a}) {
    const std::uint8_t byte = ToByte(channel);
    out += kHex[byte >> 4];
    out += kHex[byte & 0x0F];
  }
  return out;
}

}  // namespace platform
