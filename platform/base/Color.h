#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// An RGBA colour, each channel a float nominally in 0..1 (not clamped: tweens may overshoot).
// An aggregate: Color{r, g, b} is opaque, Color{} is white.
struct Color {
  float r = 1.0f;
  float g = 1.0f;
  float b = 1.0f;
  float a = 1.0f;

  static const Color white;
  static const Color black;
  static const Color red;
  static const Color green;
  static const Color blue;
  static const Color yellow;
  static const Color cyan;
  static const Color magenta;
  static const Color gray;
  static const Color grey;
  static const Color clear;

  // From 0..255 channels (as a 32-bit colour's bytes).
  [[nodiscard]] static constexpr Color FromBytes(std::uint8_t red, std::uint8_t green,
                                                 std::uint8_t blue, std::uint8_t alpha = 255) {
    return {static_cast<float>(red) / 255.0f, static_cast<float>(green) / 255.0f,
            static_cast<float>(blue) / 255.0f, static_cast<float>(alpha) / 255.0f};
  }

  // Interpolates every channel; t is clamped to 0..1.
  [[nodiscard]] static constexpr Color Lerp(const Color& from, const Color& to, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return LerpUnclamped(from, to, t);
  }
  [[nodiscard]] static constexpr Color LerpUnclamped(const Color& from, const Color& to, float t) {
    return {from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t,
            from.b + (to.b - from.b) * t, from.a + (to.a - from.a) * t};
  }

  // The same colour with another alpha.
  [[nodiscard]] constexpr Color WithAlpha(float alpha) const { return {r, g, b, alpha}; }

  // Exact channel equality.
  friend constexpr bool operator==(const Color&, const Color&) = default;
};

inline constexpr Color Color::white{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr Color Color::black{0.0f, 0.0f, 0.0f, 1.0f};
inline constexpr Color Color::red{1.0f, 0.0f, 0.0f, 1.0f};
inline constexpr Color Color::green{0.0f, 1.0f, 0.0f, 1.0f};
inline constexpr Color Color::blue{0.0f, 0.0f, 1.0f, 1.0f};
inline constexpr Color Color::yellow{1.0f, 0.92156863f, 0.015686275f, 1.0f};
inline constexpr Color Color::cyan{0.0f, 1.0f, 1.0f, 1.0f};
inline constexpr Color Color::magenta{1.0f, 0.0f, 1.0f, 1.0f};
inline constexpr Color Color::gray{0.5f, 0.5f, 0.5f, 1.0f};
inline constexpr Color Color::grey{0.5f, 0.5f, 0.5f, 1.0f};
inline constexpr Color Color::clear{0.0f, 0.0f, 0.0f, 0.0f};

// True when two colours differ by at most epsilon in every channel.
[[nodiscard]] bool NearlyEqual(const Color& a, const Color& b, float epsilon = 1e-4f);

// Parses an HTML colour text: "#RGB", "#RGBA", "#RRGGBB", "#RRGGBBAA" (hex digits in either
// case; a missing alpha is opaque) or one of the named colours ("red", "white", "black",
// "clear"...). Anything else, including surrounding spaces, is refused.
[[nodiscard]] std::optional<Color> ParseHtmlColor(std::string_view text);
// ParseHtmlColor in the engine's shape: on failure color is left unchanged and false returned.
bool TryParseHtmlString(std::string_view text, Color& color);
// "#RRGGBBAA" in upper-case hex, channels clamped to 0..1 and rounded.
[[nodiscard]] std::string ToHtmlStringRGBA(const Color& color);

}  // namespace platform
