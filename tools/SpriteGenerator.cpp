// Paints the flat art of every sprite in assets/ui/sprites.json into assets/ui/<name>.png, at
// the catalogue's size. The pictures are committed; run this again after adding a sprite:
//
//   build/release/tools/sniper_spritegen assets
//
// A sprite is painted by the first rule its name matches (button_*, panel_*, icon_*, gun_*, and
// the named ones); a name no rule knows stops the run, so new sprites get art on purpose.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <stb_image_write.h>
#include <nlohmann/json.hpp>

namespace {

// Turns sprite names into PNG files by layered drawing. A canvas holds floating-point pixels, and
// its shapes pass a point test, a bounding box and a colour to one fill routine, which samples the
// test and blends the result over what is already there. Glyphs, buttons, panels, scopes and guns
// are composed from those shapes, mostly in fractions of the canvas size, and the order of calls
// matters because later shapes cover earlier ones. A chain of name tests picks the recipe, and the
// catalogue loop paints and saves a new canvas per sprite, so no pixels carry over between
// pictures.
constexpr float kPi = 3.14159265358979f;
// Samples per pixel along each axis; edges come out smooth at 4 x 4.
constexpr int kSubsamples = 4;

// Channels run from 0 to 1 and the colour is not multiplied by alpha. The default is opaque black,
// so code that wants an empty pixel has to clear a itself.
struct Rgba {
  float r = 0, g = 0, b = 0, a = 1;
};

// Splits 0xRRGGBB into channels by shifting and masking, with alpha passed separately.
// Hex(0xFFC233) gives r = 255/255 = 1, g = 194/255 = 0.76 and b = 51/255 = 0.2.
constexpr Rgba Hex(std::uint32_t rgb, float alpha = 1.0f) {
  return {static_cast<float>((rgb >> 16) & 0xFF) / 255.0f,
          static_cast<float>((rgb >> 8) & 0xFF) / 255.0f, static_cast<float>(rgb & 0xFF) / 255.0f,
          alpha};
}

constexpr Rgba kWhite = Hex(0xFFFFFF);
constexpr Rgba kInk = Hex(0x1F2A30);
constexpr Rgba kPanel = Hex(0x2B3A44);
constexpr Rgba kPanelDark = Hex(0x1C262D);
constexpr Rgba kGold = Hex(0xFFC233);
constexpr Rgba kGreen = Hex(0x43A047);
constexpr Rgba kRed = Hex(0xE53935);
constexpr Rgba kBlue = Hex(0x1E88E5);
constexpr Rgba kOrange = Hex(0xFB8C00);
constexpr Rgba kGrey = Hex(0x78909C);
constexpr Rgba kSteel = Hex(0x55616B);

// Scales brightness and leaves alpha alone, so a translucent button keeps its transparency in its
// darker rim. Factors above 1 lighten until a channel reaches 1: kOrange shaded by 1.18 has its
// red clamped from 1.16 to 1 while its green rises from 0.55 to 0.65.
Rgba Shade(Rgba c, float f) {
  return {std::clamp(c.r * f, 0.0f, 1.0f), std::clamp(c.g * f, 0.0f, 1.0f),
          std::clamp(c.b * f, 0.0f, 1.0f), c.a};
}

// Interpolates linearly, alpha included; t = 0 gives a and t = 1 gives b. t is not clamped, so a
// pixel centre just past a gradient's end extrapolates slightly, and Save clamps the channels when
// it writes them.
Rgba Mix(Rgba a, Rgba b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
          a.a + (b.a - a.a) * t};
}

struct Point {
  float x, y;
};

// A picture being painted: straight-alpha colours, origin at the top left, y down.
class Canvas {
 public:
  Canvas(int width, int height)
      : width_(width), height_(height), pixels_(static_cast<std::size_t>(width * height)) {
    // The default Rgba is opaque, so without this loop the unpainted parts would be saved as solid
    // black instead of transparent.
    for (Rgba& p : pixels_) {
      p.a = 0.0f;
    }
  }

  [[nodiscard]] float W() const { return static_cast<float>(width_); }
  [[nodiscard]] float H() const { return static_cast<float>(height_); }

  // Paints colour over the points of the box [x0, x1) x [y0, y1) where inside holds, weighted by
  // how many subsamples of each pixel it covers.
  void Fill(float x0, float y0, float x1, float y1, const std::function<bool(float, float)>& inside,
            const std::function<Rgba(float, float)>& colour) {
    // The box is widened to whole pixels and clipped to the canvas, so shapes may hang over the
    // edge, and one wholly outside gives an empty loop. A box from x0 = 2.3 to x1 = 5.1 visits
    // columns 2 to 5. The box only bounds the search: a test that holds everywhere paints the
    // widened pixels in full.
    const int ix0 = std::max(0, static_cast<int>(std::floor(x0)));
    const int iy0 = std::max(0, static_cast<int>(std::floor(y0)));
    const int ix1 = std::min(width_, static_cast<int>(std::ceil(x1)));
    const int iy1 = std::min(height_, static_cast<int>(std::ceil(y1)));
    for (int y = iy0; y < iy1; ++y) {
      for (int x = ix0; x < ix1; ++x) {
        int hits = 0;
        for (int sy = 0; sy < kSubsamples; ++sy) {
          for (int sx = 0; sx < kSubsamples; ++sx) {
            // Samples sit at the centres of a 4 x 4 grid, at offsets 0.125, 0.375, 0.625 and
            // 0.875. None lies on a pixel border, so a straight edge at a whole coordinate comes
            // out sharp.
            if (inside(static_cast<float>(x) + (static_cast<float>(sx) + 0.5f) / kSubsamples,
                       static_cast<float>(y) + (static_cast<float>(sy) + 0.5f) / kSubsamples)) {
              ++hits;
            }
          }
        }
        // An untouched pixel keeps its value, and the colour function is not called for it.
        if (hits == 0) {
          continue;
        }
        // Coverage scales alpha rather than colour. With 8 of 16 samples inside, a colour of alpha
        // 0.85 is blended at 0.425, which softens the edge against whatever lies below.
        const float coverage = static_cast<float>(hits) / (kSubsamples * kSubsamples);
        // The colour is read once, at the pixel centre, so gradients are not supersampled. On an
        // edge pixel that centre can lie outside the shape, and colour functions must cope with
        // such points.
        Rgba c = colour(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
        c.a *= coverage;
        Over(pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
                     static_cast<std::size_t>(x)],
             c);
      }
    }
  }
  // Wraps the flat colour in a function that ignores its position, so both overloads share one
  // sampling loop.
  void Fill(float x0, float y0, float x1, float y1, const std::function<bool(float, float)>& inside,
            Rgba colour) {
    Fill(x0, y0, x1, y1, inside, [colour](float, float) { return colour; });
  }

  // Shapes.
  void RoundRect(float x0, float y0, float x1, float y1, float radius, Rgba c) {
    Fill(x0, y0, x1, y1, RoundRectTest(x0, y0, x1, y1, radius), c);
  }
  void RoundRectGradient(float x0, float y0, float x1, float y1, float radius, Rgba top,
                         Rgba bottom) {
    // The lower bound of 1 on the height keeps the division defined for a flat box. A box less
    // than one pixel high therefore does not reach the bottom colour.
    Fill(x0, y0, x1, y1, RoundRectTest(x0, y0, x1, y1, radius),
         [=](float, float y) { return Mix(top, bottom, (y - y0) / std::max(y1 - y0, 1.0f)); });
  }
  void Circle(float cx, float cy, float r, Rgba c) {
    Fill(
        cx - r, cy - r, cx + r, cy + r,
        [=](float x, float y) { return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r; }, c);
  }
  void Ring(float cx, float cy, float r, float thickness, Rgba c) {
    // Thickness is measured inwards, so r is the outer edge. It must not exceed r: inner is
    // squared below, and a negative value would cut a hole again instead of giving a full disc.
    const float inner = r - thickness;
    Fill(
        cx - r, cy - r, cx + r, cy + r,
        [=](float x, float y) {
          const float d = (x - cx) * (x - cx) + (y - cy) * (y - cy);
          return d <= r * r && d >= inner * inner;
        },
        c);
  }
  // A thick segment with round ends.
  void Line(Point a, Point b, float thickness, Rgba c) {
    const float h = thickness * 0.5f;
    Fill(
        std::min(a.x, b.x) - h, std::min(a.y, b.y) - h, std::max(a.x, b.x) + h,
        std::max(a.y, b.y) + h,
        [=](float x, float y) {
          const float dx = b.x - a.x;
          const float dy = b.y - a.y;
          // This is the squared length. Dividing the dot product by it gives the position along
          // the segment as a fraction, without a square root.
          const float len = dx * dx + dy * dy;
          // When both ends coincide, t stays 0 and the shape becomes a disc round a, with no
          // division by zero.
          float t = len > 0.0f ? ((x - a.x) * dx + (y - a.y) * dy) / len : 0.0f;
          // Clamping measures points beyond an end from that end, which makes the round caps. For
          // a line from (0, 0) to (10, 0) of thickness 2, the point (10.5, 0) gets t = 1 and
          // distance 0.5, inside; (12, 0) is 2 away, outside.
          t = std::clamp(t, 0.0f, 1.0f);
          const float px = a.x + t * dx - x;
          const float py = a.y + t * dy - y;
          return px * px + py * py <= h * h;
        },
        c);
  }
  void Polyline(const std::vector<Point>& points, float thickness, Rgba c) {
    // Writing i + 1 < size avoids unsigned wraparound on an empty list; fewer than two points draw
    // nothing. The round ends of neighbouring segments fill the corners, but they are blended
    // separately, so translucent ink would show denser joints.
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
      Line(points[i], points[i + 1], thickness, c);
    }
  }
  // A polygon filled by the even-odd rule.
  void Polygon(const std::vector<Point>& points, Rgba c) {
    // The box starts inside out and the points stretch it. With no points it stays inverted, Fill
    // visits nothing, and the size() - 1 in the test below is not evaluated.
    float x0 = W(), y0 = H(), x1 = 0, y1 = 0;
    for (Point p : points) {
      x0 = std::min(x0, p.x);
      y0 = std::min(y0, p.y);
      x1 = std::max(x1, p.x);
      y1 = std::max(y1, p.y);
    }
    Fill(
        x0, y0, x1, y1,
        [&points](float x, float y) {
          bool in = false;
          // j trails i by one and starts at the last point, so the closing edge is included and
          // callers need not repeat the first point.
          for (std::size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
            const Point a = points[i];
            const Point b = points[j];
            // Counts the edges crossed by a ray going right from the sample. The comparison of the
            // two heights skips horizontal edges, so b.y - a.y is not zero in the division, and it
            // counts a corner shared by a rising and a further rising edge once rather than twice.
            if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x) {
              in = !in;
            }
          }
          return in;
        },
        c);
  }
  // A pie slice between two angles (radians, clockwise from +x on screen).
  void Arc(float cx, float cy, float r, float thickness, float from, float to, Rgba c) {
    const float inner = r - thickness;
    Fill(
        cx - r, cy - r, cx + r, cy + r,
        [=](float x, float y) {
          const float d = (x - cx) * (x - cx) + (y - cy) * (y - cy);
          if (d > r * r || d < inner * inner) {
            return false;
          }
          // atan2 answers between -pi and pi, so the angle is raised by whole turns until it
          // reaches from. For an arc from -0.35 pi to 1.35 pi, an angle of -0.75 pi becomes 1.25
          // pi and is inside, while -0.5 pi becomes 1.5 pi and falls in the gap. Angles are not
          // lowered, so from must not lie below -pi.
          float a = std::atan2(y - cy, x - cx);
          while (a < from) {
            a += 2 * kPi;
          }
          return a <= to;
        },
        c);
  }
  void Star(float cx, float cy, float outer, float inner, Rgba c) {
    std::vector<Point> points;
    for (int i = 0; i < 10; ++i) {
      // The first point is straight up, since y grows downwards, and each step turns 36 degrees.
      // Even steps are the five tips and odd steps the notches between them.
      const float a = -kPi / 2 + static_cast<float>(i) * kPi / 5;
      const float r = i % 2 == 0 ? outer : inner;
      points.push_back({cx + std::cos(a) * r, cy + std::sin(a) * r});
    }
    Polygon(points, c);
  }

  [[nodiscard]] bool Save(const std::filesystem::path& file) const {
    // Pixels become four 8-bit channels, row by row from the top. PNG stores straight alpha as the
    // canvas does, so colours need no conversion beyond clamping and rounding: 0.5 becomes 127.5
    // and is written as 128.
    std::vector<std::uint8_t> bytes(pixels_.size() * 4);
    for (std::size_t i = 0; i < pixels_.size(); ++i) {
      const Rgba& p = pixels_[i];
      const auto byte = [](float v) {
        return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
      };
      bytes[i * 4] = byte(p.r);
      bytes[i * 4 + 1] = byte(p.g);
      bytes[i * 4 + 2] = byte(p.b);
      bytes[i * 4 + 3] = byte(p.a);
    }
    // The last argument is the row stride in bytes, with no padding between rows. stb returns 0 on
    // failure, for example when the file cannot be opened, and this reports it as false.
    return stbi_write_png(file.c_str(), width_, height_, 4, bytes.data(), width_ * 4) != 0;
  }

 private:
  static std::function<bool(float, float)> RoundRectTest(float x0, float y0, float x1, float y1,
                                                         float radius) {
    // Captures by value because the returned test is used after this call's parameters are gone.
    return [=](float x, float y) {
      if (x < x0 || x > x1 || y < y0 || y > y1) {
        return false;
      }
      // Finds the nearest point of the inner rectangle whose corners are the arc centres, then
      // compares distances. In a 100 x 40 box at the origin with radius 10, (3, 3) is measured
      // from (10, 10): 49 + 49 = 98, within 100, so inside; (2, 2) gives 128, outside. The radius
      // must not exceed half the shorter side, since std::clamp needs its lower bound no higher
      // than its upper.
      const float cx = std::clamp(x, x0 + radius, x1 - radius);
      const float cy = std::clamp(y, y0 + radius, y1 - radius);
      return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= radius * radius;
    };
  }
  static void Over(Rgba& dst, const Rgba& src) {
    // Source-over blending for straight alpha: colours are weighted by alpha, then divided by the
    // combined alpha. Half-transparent white over an empty pixel stays pure white at alpha 0.5,
    // without a dark fringe; over opaque black it becomes mid grey at alpha 1.
    const float a = src.a + dst.a * (1.0f - src.a);
    // With both layers fully transparent there is no colour to recover, and the divisions below
    // would be by zero.
    if (a <= 0.0f) {
      dst = {0, 0, 0, 0};
      return;
    }
    dst.r = (src.r * src.a + dst.r * dst.a * (1.0f - src.a)) / a;
    dst.g = (src.g * src.a + dst.g * dst.a * (1.0f - src.a)) / a;
    dst.b = (src.b * src.a + dst.b * dst.a * (1.0f - src.a)) / a;
    dst.a = a;
  }

  int width_;
  int height_;
  std::vector<Rgba> pixels_;
};

// Glyphs drawn in a square of side s whose top left is (x, y), in white unless told.
void Glyph(Canvas& c, std::string_view glyph, float x, float y, float s, Rgba ink = kWhite) {
  // Maps glyph coordinates, 0 to 1 across the square, to canvas pixels. Lines and polygons go
  // through it, while circles, rings and rounded boxes spell out the same scaling by hand.
  const auto P = [&](float u, float v) { return Point{x + u * s, y + v * s}; };
  const float t = s * 0.12f;
  // A name that matches none of the branches draws nothing and raises no error, unlike an unknown
  // sprite name in Paint. A new glyph needs its branch here before a button refers to it.
  if (glyph == "close") {
    c.Line(P(0.25f, 0.25f), P(0.75f, 0.75f), t, ink);
    c.Line(P(0.75f, 0.25f), P(0.25f, 0.75f), t, ink);
  } else if (glyph == "back") {
    c.Polyline({P(0.55f, 0.22f), P(0.27f, 0.5f), P(0.55f, 0.78f)}, t, ink);
    c.Line(P(0.3f, 0.5f), P(0.76f, 0.5f), t, ink);
  } else if (glyph == "pause") {
    c.RoundRect(x + 0.3f * s, y + 0.25f * s, x + 0.43f * s, y + 0.75f * s, t * 0.3f, ink);
    c.RoundRect(x + 0.57f * s, y + 0.25f * s, x + 0.7f * s, y + 0.75f * s, t * 0.3f, ink);
  } else if (glyph == "play") {
    c.Polygon({P(0.36f, 0.24f), P(0.78f, 0.5f), P(0.36f, 0.76f)}, ink);
  } else if (glyph == "settings") {
    for (int i = 0; i < 8; ++i) {
      const float a = static_cast<float>(i) * kPi / 4;
      // Teeth start at radius 0.2, within the ring drawn next, which spans 0.15 to 0.26, so the
      // ring joins them into one gear and they stick out to 0.33 plus their round caps.
      c.Line(P(0.5f + std::cos(a) * 0.2f, 0.5f + std::sin(a) * 0.2f),
             P(0.5f + std::cos(a) * 0.33f, 0.5f + std::sin(a) * 0.33f), t * 1.1f, ink);
    }
    c.Ring(x + 0.5f * s, y + 0.5f * s, 0.26f * s, 0.11f * s, ink);
  } else if (glyph == "more") {
    for (float u : {0.28f, 0.5f, 0.72f}) {
      c.Circle(x + u * s, y + 0.5f * s, 0.07f * s, ink);
    }
  } else if (glyph == "share") {
    c.Line(P(0.32f, 0.5f), P(0.68f, 0.28f), t * 0.6f, ink);
    c.Line(P(0.32f, 0.5f), P(0.68f, 0.72f), t * 0.6f, ink);
    for (Point p : {P(0.32f, 0.5f), P(0.68f, 0.28f), P(0.68f, 0.72f)}) {
      c.Circle(p.x, p.y, 0.1f * s, ink);
    }
  } else if (glyph == "star") {
    c.Star(x + 0.5f * s, y + 0.53f * s, 0.34f * s, 0.15f * s, ink);
  } else if (glyph == "video") {
    c.RoundRect(x + 0.18f * s, y + 0.3f * s, x + 0.62f * s, y + 0.7f * s, 0.06f * s, ink);
    c.Polygon({P(0.62f, 0.5f), P(0.84f, 0.32f), P(0.84f, 0.68f)}, ink);
  } else if (glyph == "crosshair") {
    c.Ring(x + 0.5f * s, y + 0.5f * s, 0.3f * s, t * 0.6f, ink);
    c.Line(P(0.5f, 0.12f), P(0.5f, 0.36f), t * 0.6f, ink);
    c.Line(P(0.5f, 0.64f), P(0.5f, 0.88f), t * 0.6f, ink);
    c.Line(P(0.12f, 0.5f), P(0.36f, 0.5f), t * 0.6f, ink);
    c.Line(P(0.64f, 0.5f), P(0.88f, 0.5f), t * 0.6f, ink);
  } else if (glyph == "zoom") {
    c.Ring(x + 0.44f * s, y + 0.44f * s, 0.24f * s, t * 0.7f, ink);
    c.Line(P(0.6f, 0.6f), P(0.8f, 0.8f), t * 1.2f, ink);
    c.Line(P(0.34f, 0.44f), P(0.54f, 0.44f), t * 0.5f, ink);
    c.Line(P(0.44f, 0.34f), P(0.44f, 0.54f), t * 0.5f, ink);
  } else if (glyph == "reload") {
    // The arc runs clockwise from -63 to 243 degrees, leaving a gap of 54 degrees centred at the
    // top. The triangle that follows sits on the arc's starting end as an arrowhead.
    c.Arc(x + 0.5f * s, y + 0.5f * s, 0.3f * s, t * 0.8f, -kPi * 0.35f, kPi * 1.35f, ink);
    c.Polygon({P(0.62f, 0.1f), P(0.86f, 0.3f), P(0.58f, 0.38f)}, ink);
  } else if (glyph == "jump") {
    c.Polyline({P(0.26f, 0.6f), P(0.5f, 0.34f), P(0.74f, 0.6f)}, t * 1.1f, ink);
    c.Line(P(0.3f, 0.76f), P(0.7f, 0.76f), t * 0.7f, ink);
  } else if (glyph == "crouch") {
    c.Polyline({P(0.26f, 0.4f), P(0.5f, 0.66f), P(0.74f, 0.4f)}, t * 1.1f, ink);
    c.Line(P(0.3f, 0.24f), P(0.7f, 0.24f), t * 0.7f, ink);
  } else if (glyph == "switch") {
    c.Line(P(0.2f, 0.38f), P(0.74f, 0.38f), t * 0.8f, ink);
    c.Polygon({P(0.7f, 0.24f), P(0.86f, 0.38f), P(0.7f, 0.52f)}, ink);
    c.Line(P(0.8f, 0.64f), P(0.26f, 0.64f), t * 0.8f, ink);
    c.Polygon({P(0.3f, 0.5f), P(0.14f, 0.64f), P(0.3f, 0.78f)}, ink);
  } else if (glyph == "auto") {
    c.Polyline({P(0.3f, 0.74f), P(0.5f, 0.26f), P(0.7f, 0.74f)}, t, ink);
    c.Line(P(0.38f, 0.58f), P(0.62f, 0.58f), t * 0.8f, ink);
  } else if (glyph == "cross") {
    c.RoundRect(x + 0.4f * s, y + 0.2f * s, x + 0.6f * s, y + 0.8f * s, 0.03f * s, ink);
    c.RoundRect(x + 0.2f * s, y + 0.4f * s, x + 0.8f * s, y + 0.6f * s, 0.03f * s, ink);
  } else if (glyph == "grenade") {
    c.Circle(x + 0.5f * s, y + 0.58f * s, 0.26f * s, ink);
    c.RoundRect(x + 0.4f * s, y + 0.2f * s, x + 0.6f * s, y + 0.36f * s, 0.03f * s, ink);
    c.Line(P(0.6f, 0.26f), P(0.76f, 0.2f), t * 0.5f, ink);
  } else if (glyph == "check") {
    c.Polyline({P(0.24f, 0.52f), P(0.43f, 0.7f), P(0.78f, 0.3f)}, t * 1.2f, ink);
  } else if (glyph == "lock") {
    // From -pi to 0 is the upper half, because y points down. The two short lines carry the
    // shackle down to the body, which is drawn last and covers their ends.
    c.Arc(x + 0.5f * s, y + 0.42f * s, 0.2f * s, t * 0.8f, -kPi, 0.0f, ink);
    c.Line(P(0.3f, 0.42f), P(0.3f, 0.5f), t * 0.8f, ink);
    c.Line(P(0.7f, 0.42f), P(0.7f, 0.5f), t * 0.8f, ink);
    c.RoundRect(x + 0.22f * s, y + 0.48f * s, x + 0.78f * s, y + 0.86f * s, 0.06f * s, ink);
  } else if (glyph == "bolt") {
    c.Polygon({P(0.56f, 0.1f), P(0.26f, 0.56f), P(0.47f, 0.56f), P(0.4f, 0.9f), P(0.74f, 0.42f),
               P(0.53f, 0.42f)},
              ink);
  } else if (glyph == "note") {
    c.Circle(x + 0.36f * s, y + 0.72f * s, 0.12f * s, ink);
    c.Line(P(0.46f, 0.72f), P(0.46f, 0.2f), t * 0.6f, ink);
    c.Line(P(0.46f, 0.22f), P(0.72f, 0.32f), t * 0.8f, ink);
  } else if (glyph == "speaker") {
    c.Polygon({P(0.18f, 0.4f), P(0.34f, 0.4f), P(0.54f, 0.22f), P(0.54f, 0.78f), P(0.34f, 0.6f),
               P(0.18f, 0.6f)},
              ink);
    c.Arc(x + 0.54f * s, y + 0.5f * s, 0.26f * s, t * 0.5f, -kPi * 0.3f, kPi * 0.3f, ink);
  }
}

// A round button: a disc with a darker rim and a glyph.
void RoundButton(Canvas& c, Rgba base, std::string_view glyph) {
  // The button is sized by the shorter side and centred, so a canvas that is not square keeps
  // transparent margins.
  const float s = std::min(c.W(), c.H());
  const float cx = c.W() * 0.5f;
  const float cy = c.H() * 0.5f;
  c.Circle(cx, cy, s * 0.48f, Shade(base, 0.7f));
  // The face has radius 0.44 s and its centre is moved up by 0.02 s, so the rim of the 0.48 s disc
  // shows 0.02 s at the top and 0.06 s at the bottom, which gives the raised look. With a
  // translucent base the two layers add up: alpha 0.85 over 0.85 gives about 0.98 in the middle.
  c.Fill(
      cx - s * 0.44f, cy - s * 0.46f, cx + s * 0.44f, cy + s * 0.44f,
      [=](float x, float y) {
        return (x - cx) * (x - cx) + (y - cy + s * 0.02f) * (y - cy + s * 0.02f) <=
               s * s * 0.44f * 0.44f;
      },
      [=](float, float y) { return Mix(Shade(base, 1.15f), base, (y - cy + s * 0.5f) / s); });
  Glyph(c, glyph, cx - s * 0.5f, cy - s * 0.5f, s);
}

// A wide button: a rounded bar, lighter at the top, with a darker lip along the bottom.
void BarButton(Canvas& c, Rgba base) {
  const float r = c.H() * 0.22f;
  // The dark bar starts one pixel lower than the face so that it does not show along the top edge.
  // At a height of 100 the face ends at 91 and the dark bar at 99, leaving a lip of 8 pixels.
  c.RoundRect(1, 2, c.W() - 1, c.H() - 1, r, Shade(base, 0.7f));
  c.RoundRectGradient(1, 1, c.W() - 1, c.H() - c.H() * 0.09f, r, Shade(base, 1.18f), base);
}

void Panel(Canvas& c, Rgba top, Rgba bottom, float radius, Rgba border, float borderWidth) {
  if (borderWidth > 0) {
    // The border is a full rounded box under the face, not a frame. Behind an opaque face only its
    // edge shows, but a translucent face lets the border colour through everywhere and ends up
    // denser than its own alpha.
    c.RoundRect(0, 0, c.W(), c.H(), radius, border);
  }
  // The radius shrinks by the border width so that inner and outer corners share a centre and the
  // border keeps an even width round them. It stops at 0, for square corners.
  c.RoundRectGradient(borderWidth, borderWidth, c.W() - borderWidth, c.H() - borderWidth,
                      std::max(radius - borderWidth, 0.0f), top, bottom);
}

// A radius of half the height makes a capsule, so the canvas must be at least as wide as it is
// high.
void Bar(Canvas& c, Rgba colour) { c.RoundRect(0, 0, c.W(), c.H(), c.H() * 0.5f, colour); }

// A full-screen scope: black all round a clear circle, with the reticle of the variant.
void Scope(Canvas& c, int variant) {
  const float cx = c.W() * 0.5f;
  const float cy = c.H() * 0.5f;
  // The radius follows the height, so on a wide screen the whole circle fits and the extra width
  // is black.
  const float r = c.H() * 0.46f;
  c.Fill(
      0, 0, c.W(), c.H(),
      [=](float x, float y) { return (x - cx) * (x - cx) + (y - cy) * (y - cy) > r * r; },
      Hex(0x000000));
  // The ring spans r - 6 to r + 2 and so covers the border between the black surround and the
  // clear circle.
  c.Ring(cx, cy, r + 2, 8, Hex(0x101010));
  const Rgba ink = Hex(0x000000, 0.9f);
  // Variant 3 has lines that meet in the centre, no upper line, and a red chevron with its tip on
  // the aiming point. Variant 2 has thicker lines and dots. Any other number gets the plain cross
  // with a centre gap and a red dot.
  const float gap = variant == 3 ? 0.0f : r * 0.06f;
  const float thin = variant == 2 ? 3.0f : 2.0f;
  c.Line({cx - r, cy}, {cx - gap, cy}, thin, ink);
  c.Line({cx + gap, cy}, {cx + r, cy}, thin, ink);
  c.Line({cx, cy + gap}, {cx, cy + r}, thin, ink);
  if (variant != 3) {
    c.Line({cx, cy - r}, {cx, cy - gap}, thin, ink);
  }
  // The outer 45 percent of the left, right and lower arms is drawn again at three times the
  // width. The upper arm stays thin in the variants that have one.
  c.Line({cx - r, cy}, {cx - r * 0.55f, cy}, thin * 3.0f, ink);
  c.Line({cx + r * 0.55f, cy}, {cx + r, cy}, thin * 3.0f, ink);
  c.Line({cx, cy + r * 0.55f}, {cx, cy + r}, thin * 3.0f, ink);
  if (variant == 2) {
    for (int i = -4; i <= 4; ++i) {
      if (i == 0) {
        continue;
      }
      // Dots fall at 0.1 to 0.4 of the radius on both sides of the centre, short of the thick
      // parts that begin at 0.55. Zero is skipped to keep the aiming point free.
      const float d = static_cast<float>(i) * r * 0.1f;
      c.Circle(cx + d, cy, 3.0f, ink);
      c.Circle(cx, cy + d, 3.0f, ink);
    }
  }
  if (variant == 3) {
    c.Polyline({{cx - 14, cy + 16}, {cx, cy}, {cx + 14, cy + 16}}, 3.0f, Hex(0xD32F2F));
  } else {
    c.Circle(cx, cy, 2.5f, Hex(0xD32F2F));
  }
}

// A side view of a gun, its parts sized by the catalogue number so the list shows variety.
void Gun(Canvas& c, int number) {
  const float w = c.W();
  const float h = c.H();
  // Numbers are expected from 1 up; a negative one would also break the stripe index at the end.
  // Number 7 gives kind 1, a long barrel, the second body colour, a stock in the body colour, a
  // scope because of its kind, and stripe 7 % 5 = 2, green. The remainders line up again for odd
  // numbers 30 apart, so 1 and 31 look the same.
  const int kind = (number - 1) % 5;  // rifle, sniper, smg, shotgun, heavy
  const Rgba body = number % 3 == 0   ? Hex(0x3A3F44)
                    : number % 3 == 1 ? Hex(0x2F353A)
                                      : Hex(0x4A4036);
  const Rgba metal = Hex(0x6E7A84);
  const Rgba wood = Hex(0x8A5A33);
  const float mid = h * 0.42f;
  const float barrelEnd = kind == 1 ? w * 0.98f : kind == 2 ? w * 0.78f : w * 0.92f;
  // Barrel and body.
  c.RoundRect(w * 0.42f, mid - h * 0.05f, barrelEnd, mid + h * 0.04f, h * 0.02f, metal);
  c.RoundRect(w * 0.24f, mid - h * 0.14f, w * 0.62f, mid + h * 0.12f, h * 0.04f, body);
  // Stock.
  const Rgba stock = kind == 3 || number % 4 == 0 ? wood : body;
  c.Polygon({{w * 0.25f, mid - h * 0.1f},
             {w * 0.03f, mid - h * 0.02f},
             {w * 0.03f, mid + h * 0.3f},
             {w * 0.09f, mid + h * 0.3f},
             {w * 0.25f, mid + h * 0.12f}},
            stock);
  // Grip and trigger guard.
  c.Polygon({{w * 0.3f, mid + h * 0.1f},
             {w * 0.36f, mid + h * 0.1f},
             {w * 0.33f, mid + h * 0.5f},
             {w * 0.26f, mid + h * 0.5f}},
            body);
  c.Ring(w * 0.4f, mid + h * 0.16f, h * 0.09f, h * 0.03f, body);
  // Magazine.
  if (kind != 3) {
    // A heavy gun's magazine hangs 0.5 of the height below its top edge, the others 0.36. Shotguns
    // have none.
    const float magLength = kind == 4 ? 0.5f : 0.36f;
    c.Polygon({{w * 0.44f, mid + h * 0.1f},
               {w * 0.5f, mid + h * 0.1f},
               {w * 0.53f, mid + h * magLength + h * 0.1f},
               {w * 0.47f, mid + h * magLength + h * 0.1f}},
              Shade(body, 0.8f));
  }
  // Scope on the snipers and on every other rifle.
  if (kind == 1 || number % 2 == 0) {
    c.RoundRect(w * 0.34f, mid - h * 0.34f, w * 0.6f, mid - h * 0.2f, h * 0.06f, Hex(0x22272B));
    c.RoundRect(w * 0.42f, mid - h * 0.22f, w * 0.46f, mid - h * 0.13f, 1, body);
  }
  // Fore grip.
  if (kind == 3 || kind == 4) {
    c.RoundRect(w * 0.62f, mid + h * 0.02f, w * 0.78f, mid + h * 0.14f, h * 0.04f, wood);
  }
  // A stripe of colour by number, so neighbours tell apart.
  constexpr std::array<Rgba, 5> stripes{kOrange, kBlue, kGreen, kRed, kGold};
  c.RoundRect(w * 0.52f, mid - h * 0.12f, w * 0.58f, mid + h * 0.1f, 1,
              stripes[static_cast<std::size_t>(number % 5)]);
}

void Paint(Canvas& c, std::string_view name) {
  const float w = c.W();
  const float h = c.H();
  const float s = std::min(w, h);
  // Built once and shared by later calls. The string_view keys point at literals, which live for
  // the whole run. Names found in this map or the next are painted and return, so they do not
  // reach the chain of tests below.
  static const std::map<std::string_view, Rgba> kBarColours{
      {"button_green", kGreen}, {"button_orange", kOrange},     {"button_blue", kBlue},
      {"button_red", kRed},     {"button_grey", kGrey},         {"button_play", kGreen},
      {"button_tab", kSteel},   {"button_tab_pressed", kOrange}};
  static const std::map<std::string_view, std::pair<Rgba, std::string_view>> kRoundButtons{
      {"button_close", {kRed, "close"}},
      {"button_back", {kBlue, "back"}},
      {"button_pause", {kSteel, "pause"}},
      {"button_resume", {kGreen, "play"}},
      {"button_settings", {kSteel, "settings"}},
      {"button_more", {kBlue, "more"}},
      {"button_share", {kBlue, "share"}},
      {"button_rate", {kOrange, "star"}},
      {"button_video", {kOrange, "video"}},
      {"button_fire", {Hex(0xD32F2F, 0.85f), "crosshair"}},
      {"button_zoom", {Hex(0x37474F, 0.85f), "zoom"}},
      {"button_reload", {Hex(0x37474F, 0.85f), "reload"}},
      {"button_jump", {Hex(0x37474F, 0.85f), "jump"}},
      {"button_crouch", {Hex(0x37474F, 0.85f), "crouch"}},
      {"button_auto_shoot", {Hex(0xD32F2F, 0.85f), "auto"}},
      {"button_health_kit", {Hex(0x2E7D32, 0.9f), "cross"}},
      {"button_grenade", {Hex(0x556B2F, 0.9f), "grenade"}},
  };
  if (auto it = kBarColours.find(name); it != kBarColours.end()) {
    BarButton(c, it->second);
    if (name == "button_play") {
      // Left of centre: the button's label takes the middle.
      Glyph(c, "play", h * 0.15f, 0, h);
    }
    return;
  }
  // The stored pair is the base colour and a glyph name that Glyph must know. Base colours with an
  // alpha below 1 make those buttons partly see-through.
  if (auto it = kRoundButtons.find(name); it != kRoundButtons.end()) {
    RoundButton(c, it->second.first, it->second.second);
    return;
  }
  if (name == "button_switch_weapon") {
    BarButton(c, Hex(0x37474F, 0.85f));
    Glyph(c, "switch", w * 0.5f - h * 0.5f, 0, h);
  } else if (name == "panel_background" || name == "panel_loading" ||
             name == "loading_background") {
    c.Fill(
        0, 0, w, h, [](float, float) { return true; },
        [=](float x, float y) {
          const Rgba top = name == "panel_background" ? Hex(0x23313B) : Hex(0x1A2228);
          const Rgba bottom = name == "panel_background" ? Hex(0x101820) : Hex(0x0B0F12);
          // Faint diagonal bands give the flat fill some depth.
          const float band = std::fmod(x + y, 160.0f) < 80.0f ? 1.0f : 0.96f;
          // Bands are 80 pixels wide and follow x + y: a sum of 100 falls in the darker half,
          // shaded by 0.96, and a sum of 170 wraps to 10 and is left unchanged. The gradient under
          // them runs down the full height.
          return Shade(Mix(top, bottom, y / h), band);
        });
  } else if (name == "panel_dialog" || name == "panel_stats") {
    Panel(c, Hex(0x34464F), Hex(0x25323A), s * 0.06f, Hex(0x5B7482), 4);
  } else if (name == "panel_header") {
    c.Fill(
        0, 0, w, h, [](float, float) { return true; },
        [=](float, float y) { return Mix(Hex(0x2E3E48), Hex(0x1F2A31), y / h); });
    c.RoundRect(0, h - 5, w, h, 0, kGold);
  } else if (name == "panel_tile") {
    Panel(c, Hex(0x3A4D58), Hex(0x2A3841), 16, Hex(0x546E7A), 3);
  } else if (name == "panel_tile_selected") {
    Panel(c, Hex(0x45606E), Hex(0x324651), 16, kGold, 6);
  } else if (name == "panel_banner" || name == "panel_tip") {
    Panel(c, Hex(0x000000, 0.55f), Hex(0x000000, 0.7f), h * 0.2f, Hex(0xFFFFFF, 0.25f), 2);
  } else if (name == "icon_cash") {
    c.RoundRect(s * 0.06f, s * 0.24f, s * 0.94f, s * 0.76f, s * 0.06f, Hex(0x2E7D32));
    c.RoundRect(s * 0.12f, s * 0.3f, s * 0.88f, s * 0.7f, s * 0.04f, Hex(0x66BB6A));
    c.Circle(s * 0.5f, s * 0.5f, s * 0.14f, Hex(0x2E7D32));
  } else if (name == "icon_gold") {
    c.Circle(s * 0.5f, s * 0.5f, s * 0.44f, Hex(0xC79100));
    c.Circle(s * 0.5f, s * 0.48f, s * 0.38f, kGold);
    c.Star(s * 0.5f, s * 0.5f, s * 0.2f, s * 0.09f, Hex(0xC79100));
  } else if (name == "icon_energy") {
    Glyph(c, "bolt", 0, 0, s, kGold);
  } else if (name == "icon_grenade") {
    Glyph(c, "grenade", (w - s) * 0.5f, (h - s) * 0.5f, s, Hex(0x6B8E23));
  } else if (name == "icon_health_kit") {
    c.RoundRect(w * 0.08f, h * 0.18f, w * 0.92f, h * 0.9f, s * 0.1f, kWhite);
    Glyph(c, "cross", w * 0.5f - s * 0.4f, h * 0.54f - s * 0.4f, s * 0.8f, kRed);
  } else if (name == "icon_lock" || name == "level_page_lock") {
    if (name == "level_page_lock") {
      c.RoundRect(0, 0, w, h, 24, Hex(0x000000, 0.6f));
    }
    // The plain icon fills its shorter side with the padlock. The page version reduces it to 40
    // percent, centred over the dark translucent sheet painted just before.
    const float side = std::min(w, h) * (name == "icon_lock" ? 1.0f : 0.4f);
    Glyph(c, "lock", (w - side) * 0.5f, (h - side) * 0.5f, side, Hex(0xCFD8DC));
  } else if (name == "icon_star_empty") {
    // A smaller, darker star over a larger one leaves an outline. The filled star uses the same
    // centre and outer size, so swapping the two pictures does not make the star jump.
    c.Star(s * 0.5f, s * 0.53f, s * 0.47f, s * 0.2f, Hex(0x455A64));
    c.Star(s * 0.5f, s * 0.53f, s * 0.36f, s * 0.15f, Hex(0x263238));
  } else if (name == "icon_star_filled") {
    c.Star(s * 0.5f, s * 0.53f, s * 0.47f, s * 0.2f, Hex(0xC79100));
    c.Star(s * 0.5f, s * 0.53f, s * 0.39f, s * 0.16f, kGold);
  } else if (name == "icon_video") {
    Glyph(c, "video", (w - s) * 0.5f, (h - s) * 0.5f, s, kWhite);
  } else if (name == "icon_owned") {
    c.RoundRect(0, 0, w, h, h * 0.5f, kGreen);
    Glyph(c, "check", w * 0.5f - h * 0.5f, 0, h);
  } else if (name == "icon_music_off" || name == "icon_sound_off") {
    Glyph(c, name == "icon_music_off" ? "note" : "speaker", 0, 0, s, kWhite);
    // The strike comes last so that it crosses over the glyph.
    c.Line({s * 0.16f, s * 0.84f}, {s * 0.84f, s * 0.16f}, s * 0.1f, kRed);
  } else if (name == "icon_auto_shoot") {
    c.Circle(s * 0.5f, s * 0.5f, s * 0.46f, Hex(0xD32F2F));
    Glyph(c, "auto", 0, 0, s);
  } else if (name == "icon_auto_shoot_off") {
    c.Circle(s * 0.5f, s * 0.5f, s * 0.46f, Hex(0x616161));
    Glyph(c, "auto", 0, 0, s);
    c.Line({s * 0.16f, s * 0.84f}, {s * 0.84f, s * 0.16f}, s * 0.1f, kRed);
  } else if (name == "icon_ads_badge") {
    c.Circle(s * 0.5f, s * 0.5f, s * 0.46f, kOrange);
    Glyph(c, "video", s * 0.1f, s * 0.1f, s * 0.8f);
  } else if (name == "icon_check" || name == "signin_received") {
    c.Circle(s * 0.5f, s * 0.5f, s * 0.46f, kGreen);
    Glyph(c, "check", 0, 0, s);
  } else if (name == "tile_selected_frame") {
    // A gold edge, clear inside: the tile under it keeps its face.
    constexpr float kEdge = 6.0f;
    // The four strips overlap in the corners. That leaves no mark because the gold is opaque; a
    // translucent colour would show darker squares there.
    c.RoundRect(0, 0, w, kEdge, 3, kGold);
    c.RoundRect(0, h - kEdge, w, h, 3, kGold);
    c.RoundRect(0, 0, kEdge, h, 3, kGold);
    c.RoundRect(w - kEdge, 0, w, h, 3, kGold);
  } else if (name == "hud_plate") {
    // Behind the heads-up counters: dark enough for white figures on snow and sky alike.
    Panel(c, Hex(0x000000, 0.5f), Hex(0x000000, 0.62f), h * 0.32f, Hex(0xFFFFFF, 0.18f), 2);
  } else if (name == "icon_enemy") {
    c.Circle(s * 0.5f, s * 0.3f, s * 0.19f, Hex(0xEF5350));
    c.RoundRect(s * 0.16f, s * 0.54f, s * 0.84f, s * 0.94f, s * 0.2f, Hex(0xEF5350));
  } else if (name == "icon_bullet") {
    c.RoundRect(s * 0.36f, s * 0.34f, s * 0.64f, s * 0.9f, s * 0.03f, Hex(0xC79100));
    c.Polygon({{s * 0.36f, s * 0.36f}, {s * 0.5f, s * 0.06f}, {s * 0.64f, s * 0.36f}},
              Hex(0xD7A86E));
    c.RoundRect(s * 0.33f, s * 0.8f, s * 0.67f, s * 0.9f, s * 0.02f, Hex(0x8D6E00));
  } else if (name == "icon_clock") {
    c.Ring(s * 0.5f, s * 0.5f, s * 0.4f, s * 0.09f, kWhite);
    c.Line({s * 0.5f, s * 0.5f}, {s * 0.5f, s * 0.24f}, s * 0.08f, kWhite);
    c.Line({s * 0.5f, s * 0.5f}, {s * 0.68f, s * 0.6f}, s * 0.08f, kWhite);
  } else if (name == "icon_heart") {
    c.Circle(s * 0.32f, s * 0.36f, s * 0.2f, Hex(0xEF5350));
    c.Circle(s * 0.68f, s * 0.36f, s * 0.2f, Hex(0xEF5350));
    c.Polygon({{s * 0.13f, s * 0.42f}, {s * 0.87f, s * 0.42f}, {s * 0.5f, s * 0.88f}},
              Hex(0xEF5350));
  } else if (name == "icon_unchecked") {
    c.Ring(s * 0.5f, s * 0.5f, s * 0.4f, s * 0.08f, Hex(0xFFFFFF, 0.8f));
  } else if (name == "icon_new") {
    c.RoundRect(0, 0, w, h, h * 0.3f, kRed);
    c.Star(w * 0.5f, h * 0.52f, h * 0.36f, h * 0.16f, kWhite);
  } else if (name == "icon_ad_tag") {
    c.RoundRect(0, 0, w, h, h * 0.3f, kOrange);
    c.RoundRect(2, 2, w - 2, h - 2, h * 0.26f, Hex(0xFFA726));
  } else if (name.substr(0, 6) == "bling_") {
    // The promotion badge's frames: a red dot whose sparkle swells and shrinks.
    const int frame = std::stoi(std::string(name.substr(6)));
    static constexpr float kSparkle[] = {0.22f, 0.3f, 0.36f, 0.3f};
    // Frames count from 1, so frame 1 takes 0.22 and frame 3 the peak of 0.36, which is also drawn
    // in gold; frame 5 starts over. A frame of 0 would give a negative index.
    const float sparkle = kSparkle[(frame - 1) % 4];
    c.Circle(s * 0.5f, s * 0.5f, s * 0.44f, Hex(0xB71C1C));
    c.Circle(s * 0.5f, s * 0.5f, s * 0.38f, kRed);
    c.Star(s * 0.5f, s * 0.5f, s * sparkle, s * sparkle * 0.4f, frame == 3 ? kGold : kWhite);
  } else if (name == "panel_game_item") {
    Panel(c, Hex(0x3A4D58), Hex(0x2A3841), h * 0.2f, Hex(0x546E7A), 3);
  } else if (name == "crosshair") {
    const Rgba ink = Hex(0xFFFFFF, 0.9f);
    // Arm lengths scale with the sprite, but the thickness is fixed at 3 pixels and the centre dot
    // at a radius of 2.5.
    c.Line({s * 0.5f, s * 0.08f}, {s * 0.5f, s * 0.38f}, 3, ink);
    c.Line({s * 0.5f, s * 0.62f}, {s * 0.5f, s * 0.92f}, 3, ink);
    c.Line({s * 0.08f, s * 0.5f}, {s * 0.38f, s * 0.5f}, 3, ink);
    c.Line({s * 0.62f, s * 0.5f}, {s * 0.92f, s * 0.5f}, 3, ink);
    c.Circle(s * 0.5f, s * 0.5f, 2.5f, Hex(0xFF5252));
  } else if (name == "hit_marker") {
    // Four ticks round the crosshair's centre, tinted by the game for a head hit or a kill.
    const Rgba ink = Hex(0xFFFFFF, 0.95f);
    const float in = s * 0.2f;
    const float out = s * 0.42f;
    for (const Point d : {Point{-1, -1}, Point{1, -1}, Point{1, 1}, Point{-1, 1}}) {
      // The offsets apply along x and y separately, so a tick runs between 0.2 s and 0.42 s on
      // both axes and stays within the square, ending at 0.92 s at the far side.
      c.Line({s * 0.5f + d.x * in, s * 0.5f + d.y * in},
             {s * 0.5f + d.x * out, s * 0.5f + d.y * out}, s * 0.07f, ink);
    }
  } else if (name == "screen_edge") {
    // Clear in the middle, opaque towards the edges; the game tints it (a red flash, a pulse).
    c.Fill(
        0, 0, w, h, [](float, float) { return true; },
        [=](float x, float y) {
          // Distances are measured in half widths and half heights, so the clear area is an
          // ellipse on a wide canvas and touches 1 at the middle of a side.
          const float dx = (x - w * 0.5f) / (w * 0.5f);
          const float dy = (y - h * 0.5f) / (h * 0.5f);
          // Fully clear up to a distance of 0.55. The middle of a side gives (1 - 0.55) / 0.6 =
          // 0.75, squared to alpha 0.56, and the corners at 1.41 clamp to opaque. Squaring makes
          // the fade start gently.
          const float edge = std::clamp((std::sqrt(dx * dx + dy * dy) - 0.55f) / 0.6f, 0.0f, 1.0f);
          return Hex(0xFFFFFF, edge * edge);
        });
  } else if (name == "damage_indicator") {
    // A quarter circle centred on straight up, since -pi/2 points to the top of the picture.
    c.Arc(s * 0.5f, s * 0.5f, s * 0.48f, s * 0.08f, -kPi * 0.75f, -kPi * 0.25f,
          Hex(0xE53935, 0.85f));
  } else if (name == "enemy_arrow") {
    c.Polygon({{s * 0.5f, s * 0.1f},
               {s * 0.88f, s * 0.82f},
               {s * 0.5f, s * 0.64f},
               {s * 0.12f, s * 0.82f}},
              kRed);
  } else if (name.substr(0, 6) == "scope_") {
    // std::stoi reads the leading digits after the prefix and throws when there are none; main
    // reports that as a failed run. The same holds for the bling_ and gun_ names.
    Scope(c, std::stoi(std::string(name.substr(6))));
  } else if (name.substr(0, 5) == "kill_") {
    // Sniper and grenade kills get their own colour. Other names with this prefix share the white
    // skull, so a new kill_ sprite is accepted here without a rule of its own.
    const Rgba ink = name == "kill_sniper" ? kGold : name == "kill_grenade" ? kOrange : kWhite;
    const float side = h;
    const float x = (w - side) * 0.5f;
    c.Circle(x + side * 0.5f, side * 0.42f, side * 0.34f, ink);
    c.RoundRect(x + side * 0.3f, side * 0.55f, x + side * 0.7f, side * 0.9f, side * 0.06f, ink);
    c.Circle(x + side * 0.37f, side * 0.44f, side * 0.09f, kInk);
    c.Circle(x + side * 0.63f, side * 0.44f, side * 0.09f, kInk);
  } else if (name == "headshot_banner") {
    c.Polygon({{0, h * 0.2f},
               {w, h * 0.2f},
               {w * 0.94f, h * 0.5f},
               {w, h * 0.8f},
               {0, h * 0.8f},
               {w * 0.06f, h * 0.5f}},
              Hex(0xC62828));
    c.RoundRect(w * 0.08f, h * 0.26f, w * 0.92f, h * 0.32f, 2, Hex(0xEF5350));
  } else if (name == "health_bar_back" || name == "slider_back" || name == "loading_bar_back") {
    Bar(c, Hex(0x000000, 0.55f));
  } else if (name == "health_bar_fill") {
    Bar(c, kRed);
  } else if (name == "slider_fill") {
    Bar(c, kBlue);
  } else if (name == "loading_bar_fill") {
    Bar(c, kGold);
  } else if (name == "slider_handle") {
    c.Circle(s * 0.5f, s * 0.5f, s * 0.46f, Hex(0xB0BEC5));
    c.Circle(s * 0.5f, s * 0.48f, s * 0.4f, kWhite);
  } else if (name == "toggle_back") {
    Bar(c, Hex(0x455A64));
  } else if (name == "page_dot") {
    c.Circle(s * 0.5f, s * 0.5f, s * 0.4f, kWhite);
  } else if (name == "level_button") {
    Panel(c, Hex(0x2F80C9), Hex(0x1C5D99), s * 0.16f, Hex(0x0D3C66), 4);
  } else if (name == "level_selected") {
    c.Ring(s * 0.5f, s * 0.5f, s * 0.49f, s * 0.06f, kGold);
  } else if (name == "wheel_tile") {
    Panel(c, Hex(0x3B4F5B), Hex(0x2A3943), s * 0.14f, Hex(0x78909C), 3);
  } else if (name == "wheel_highlight") {
    c.Ring(s * 0.5f, s * 0.5f, s * 0.49f, s * 0.08f, Hex(0xFFE082, 0.9f));
  } else if (name == "signin_cell") {
    Panel(c, Hex(0x3A4D58), Hex(0x2A3841), 14, Hex(0x607D8B), 3);
  } else if (name.substr(0, 4) == "gun_") {
    Gun(c, std::stoi(std::string(name.substr(4))));
  } else {
    // The exception passes through Generate to main and ends the run there. Pictures saved before
    // this sprite remain on disk.
    throw std::runtime_error("no rule paints sprite \"" + std::string(name) + "\"");
  }
}

// Paints every sprite of the catalogue in assets; the exit status.
int Generate(const std::filesystem::path& assets) {
  std::ifstream in(assets / "ui" / "sprites.json");
  // Parsing runs with exceptions off, so a missing file and malformed text both come back as a
  // discarded value and share one message.
  const nlohmann::json catalogue = nlohmann::json::parse(in, nullptr, false);
  // The check for sprites also protects the lookup below: on a const nlohmann::json, operator[]
  // requires the key to exist. The same rule applies to width and height, which every entry must
  // provide as numbers.
  if (catalogue.is_discarded() || !catalogue.contains("sprites")) {
    std::cerr << "sniper_spritegen: cannot read " << (assets / "ui" / "sprites.json") << "\n";
    return 2;
  }
  int written = 0;
  for (const auto& [name, entry] : catalogue["sprites"].items()) {
    Canvas canvas(entry["width"].get<int>(), entry["height"].get<int>());
    Paint(canvas, name);
    // An entry may name its own file, taken relative to the assets folder and not to ui. Without
    // one, a sprite called icon_gold goes to ui/icon_gold.png. The target folder must already
    // exist, because nothing here creates it.
    const std::filesystem::path file =
        assets /
        (entry.contains("file") ? entry["file"].get<std::string>() : "ui/" + name + ".png");
    // The first picture that cannot be written stops the run with status 1, leaving the earlier
    // ones in place.
    if (!canvas.Save(file)) {
      std::cerr << "sniper_spritegen: cannot write " << file << "\n";
      return 1;
    }
    ++written;
  }
  std::cout << "sniper_spritegen: wrote " << written << " pictures\n";
  return 0;
}

}  // namespace

// Exit status 2 means wrong arguments or an unreadable catalogue, 1 a failure while painting or
// writing, and 0 that every picture was written.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: sniper_spritegen ASSETS_FOLDER (writes ui/<name>.png for every sprite "
                 "in ui/sprites.json)\n";
    return 2;
  }
  // Catches what Generate does not handle itself: a sprite without a rule, a name without its
  // number, or a catalogue value of the wrong type. The message goes to stderr instead of the
  // program being terminated.
  try {
    return Generate(argv[1]);
  } catch (const std::exception& e) {
    std::cerr << "sniper_spritegen: " << e.what() << "\n";
    return 1;
  }
}
