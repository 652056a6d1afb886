#include <gtest/gtest.h>

#include <cmath>

#include "DesktopFixture.h"
#include "platform/desktop/SceneRenderer.h"
#include "platform/desktop/Skies.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Sun.h"

namespace {

using desktoptest::DesktopTest;
using desktoptest::Near;
using platform::Color;
using platform::PrimitiveType;
using platform::desktop::Skies;
using platform::desktop::SkyColor;

constexpr glm::ivec2 kSize{320, 180};

// Pure red, lit: the darkest face (toward the ground, away from the sun) keeps a fifth.
bool Reddish(const Color& c) { return c.r > 0.15f && c.g < 0.08f && c.b < 0.08f; }

class SceneRendererTest : public DesktopTest {};

TEST_F(SceneRendererTest, ARedBoxInFrontOfTheCameraFillsTheCentre) {
  ASSERT_TRUE(Open(kSize));
  MakeCamera();
  MakeShape({0, 0, 5}, PrimitiveType::Box, {1, 1, 1}, Color::red);
  Frame();
  EXPECT_TRUE(Reddish(Centre())) << platform::ToHtmlStringRGBA(Centre());
  EXPECT_TRUE(Near(Pixel(2, 2), platform::desktop::kBackgroundColor));
  EXPECT_EQ(desktop().GetSceneRenderer().LastStats().shapes, 1u);
}

// Every primitive faces outward: seen from any side, it covers the centre (a mesh turned
// inside out would be culled and show the background).
TEST_F(SceneRendererTest, EveryPrimitiveIsSeenFromEverySide) {
  ASSERT_TRUE(Open(kSize));
  platform::Camera& camera = MakeCamera();
  platform::Shape& shape = MakeShape({0, 0, 0}, PrimitiveType::Box, {1, 1, 1}, Color::red);
  const glm::vec3 sides[] = {{0, 0, -1}, {0, 0, 1}, {1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}};
  for (PrimitiveType type : {PrimitiveType::Box, PrimitiveType::Sphere, PrimitiveType::Capsule,
                             PrimitiveType::Cylinder, PrimitiveType::Cone}) {
    shape.primitive = type;
    for (glm::vec3 side : sides) {
      const glm::vec3 from = side * 4.0f;
      camera.transform().SetPosition(from);
      const glm::vec3 up = std::abs(side.y) > 0.5f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
      camera.transform().LookAt({0, 0, 0}, up);
      Frame();
      EXPECT_TRUE(Reddish(Centre())) << "primitive " << static_cast<int>(type) << " seen from "
                                     << side.x << "," << side.y << "," << side.z;
    }
  }
  // A plane shows from above only.
  shape.primitive = PrimitiveType::Plane;
  shape.size = {4, 0, 4};
  for (float y : {4.0f, -4.0f}) {
    camera.transform().SetPosition({0, y, 0});
    camera.transform().LookAt({0, 0, 0}, {0, 0, 1});
    Frame();
    EXPECT_EQ(Reddish(Centre()), y > 0.0f) << "plane seen from y " << y;
  }
}

// One draw per primitive kind, however many shapes.
TEST_F(SceneRendererTest, ManyShapesOfAKindAreOneDraw) {
  ASSERT_TRUE(Open(kSize));
  MakeCamera();
  for (int i = 0; i < 50; ++i) {
    // A grid of ten by five.
    const int row = i / 10;
    const float x = static_cast<float>(i % 10) - 5.0f;
    const float y = static_cast<float>(row) - 2.5f;
    MakeShape({x, y, 20}, PrimitiveType::Box, {0.5f, 0.5f, 0.5f}, Color::red);
    MakeShape({x, y, 25}, PrimitiveType::Sphere, {0.5f, 0.5f, 0.5f}, Color::blue);
  }
  Frame();
  EXPECT_EQ(desktop().GetSceneRenderer().LastStats().shapes, 100u);
  EXPECT_EQ(desktop().GetSceneRenderer().LastStats().drawCalls, 2);
}

TEST_F(SceneRendererTest, HiddenShapesAreNotDrawn) {
  ASSERT_TRUE(Open(kSize));
  MakeCamera();
  platform::Shape& box = MakeShape({0, 0, 5}, PrimitiveType::Box, {1, 1, 1}, Color::red);
  box.SetEnabled(false);
  platform::Shape& other = MakeShape({0, 0, 5}, PrimitiveType::Box, {1, 1, 1}, Color::red);
  other.gameObject().SetActive(false);
  Frame();
  EXPECT_FALSE(Reddish(Centre()));
  EXPECT_EQ(desktop().GetSceneRenderer().LastStats().shapes, 0u);
}

// Fog draws a far box toward the fog colour and leaves a near one, and the ground under the
// camera, as they are; without fog the far box keeps its colour.
TEST_F(SceneRendererTest, FogTurnsFarShapesTowardTheFogColour) {
  const Color fogColour = Color::FromBytes(0x40, 0xA0, 0xE0);
  struct Case {
    const char* name;
    bool fog;
    float distance;
    bool expectFogColour;
  };
  const Case cases[] = {
      {"far, fog on", true, 200.0f, true},
      {"far, fog off", false, 200.0f, false},
      {"near, fog on", true, 3.0f, false},
  };
  ASSERT_TRUE(Open(kSize));
  platform::Camera& camera = MakeCamera();
  platform::Shape& box = MakeShape({0, 0, 0}, PrimitiveType::Box, {1, 1, 1}, Color::red);
  auto& render = engine().Get<platform::RenderSettings>();
  render.fogColor = fogColour;
  render.fogDensity = 0.02f;
  render.fogMode = platform::FogMode::ExponentialSquared;
  for (const Case& c : cases) {
    render.fog = c.fog;
    box.transform().SetPosition({0, 0, c.distance});
    box.size = glm::vec3(c.distance * 0.2f);
    Frame();
    if (c.expectFogColour) {
      EXPECT_TRUE(Near(Centre(), fogColour, 0.02f)) << c.name;
    } else {
      EXPECT_TRUE(Reddish(Centre())) << c.name << ": " << platform::ToHtmlStringRGBA(Centre());
    }
  }
  // A large ground plane is fogged by each pixel's own distance, so under the camera it is
  // still nearly its own colour.
  box.gameObject().SetActive(false);
  MakeShape({0, -1, 0}, PrimitiveType::Plane, {2000, 0, 2000}, Color::red);
  render.fog = true;
  camera.transform().LookAt({0, -1, 1});
  Frame();
  EXPECT_TRUE(Reddish(Pixel(kSize.x / 2, kSize.y - 2)))
      << platform::ToHtmlStringRGBA(Pixel(kSize.x / 2, kSize.y - 2));
}

// Each sky draws its zenith straight up, its horizon level and its ground straight down.
TEST_F(SceneRendererTest, EachSkyDrawsItsColours) {
  ASSERT_TRUE(Open(kSize));
  platform::Camera& camera = MakeCamera();
  auto& render = engine().Get<platform::RenderSettings>();
  for (const platform::desktop::Sky& sky : Skies()) {
    render.skybox = std::string(sky.name);
    for (float elevation : {1.0f, 0.0f, -1.0f}) {
      const glm::vec3 forward = elevation == 0.0f ? glm::vec3(0, 0, 1) : glm::vec3(0, elevation, 0);
      const glm::vec3 up = elevation == 0.0f ? glm::vec3(0, 1, 0) : glm::vec3(0, 0, 1);
      camera.transform().LookAt(forward, up);
      Frame();
      EXPECT_TRUE(Near(Centre(), SkyColor(sky, elevation)))
          << sky.name << " at elevation " << elevation;
    }
  }
  render.skybox = "NoSuchSky";
  Frame();
  EXPECT_TRUE(Near(Centre(), platform::desktop::kBackgroundColor));
}

// The width of a box at the centre, in pixels, as the field of view narrows.
TEST_F(SceneRendererTest, ASmallerFieldOfViewNarrowsWhatIsSeen) {
  ASSERT_TRUE(Open(kSize));
  platform::Camera& camera = MakeCamera();
  MakeShape({0, 0, 10}, PrimitiveType::Box, {1, 1, 1}, Color::red);
  // Beside the view at 60 degrees, outside it at 20.
  MakeShape({4, 0, 10}, PrimitiveType::Box, {1, 1, 1}, Color::blue);
  const auto measure = [&](float fov, int& width, bool& sideSeen) {
    camera.fieldOfView = fov;
    Frame();
    const platform::desktop::PixelImage image = desktop().ReadPixels();
    width = 0;
    sideSeen = false;
    for (int x = 0; x < image.width; ++x) {
      const Color c = image.At(x, image.height / 2);
      if (Reddish(c)) {
        ++width;
      }
      if (c.b > 0.4f && c.r < 0.15f) {
        sideSeen = true;
      }
    }
  };
  int wide = 0;
  int zoomed = 0;
  bool sideWide = false;
  bool sideZoomed = true;
  measure(60.0f, wide, sideWide);
  measure(20.0f, zoomed, sideZoomed);
  EXPECT_TRUE(sideWide);
  EXPECT_FALSE(sideZoomed);
  const double expected = std::tan(glm::radians(30.0)) / std::tan(glm::radians(10.0));
  EXPECT_NEAR(static_cast<double>(zoomed) / wide, expected, 0.1 * expected)
      << wide << " px at 60 degrees, " << zoomed << " px at 20";
}

// A box over red ground in a low sun from +x: with shadows on, a patch of the ground beside
// it keeps only the ambient light; with them off every ground pixel is lit alike. A drawer's
// ShadowCaster is asked for its depth with the map's own matrix every frame.
class RecordingCaster : public platform::desktop::ShadowCaster {
 public:
  void DrawShadowDepth(platform::Engine&, const glm::mat4& lightViewProjection) override {
    ++calls;
    last = lightViewProjection;
  }
  int calls = 0;
  glm::mat4 last{0.0f};
};

TEST_F(SceneRendererTest, TheSunsShadowDarkensTheGroundBesideABoxAndAsksEveryCaster) {
  ASSERT_TRUE(Open(kSize));
  MakeCamera({0, 12, -12}, glm::normalize(glm::vec3(0, -1, 1)));
  MakeShape({0, 0, 0}, PrimitiveType::Plane, {60, 0, 60}, Color::red);
  platform::Shape& box = MakeShape({0, 2.5f, 0}, PrimitiveType::Box, {2, 5, 2}, Color::blue);
  platform::Sun& sun = engine().CreateGameObject("Sun").AddComponent<platform::Sun>();
  sun.toSun = {1.0f, 0.8f, 0.0f};
  sun.color = Color::white;
  sun.skyAmbient = sun.groundAmbient = Color{0.2f, 0.2f, 0.2f, 1.0f};
  RecordingCaster caster;
  platform::desktop::SceneRenderer& renderer = desktop().GetSceneRenderer();
  renderer.AddShadowCaster(caster);
  const auto shadedGround = [&] {
    int count = 0;
    const platform::desktop::PixelImage image = desktop().ReadPixels();
    for (int y = 0; y < image.height; ++y) {
      for (int x = 0; x < image.width; ++x) {
        const Color c = image.At(x, y);
        // Red ground at a fraction of its lit brightness; the box is blue.
        count += c.b < 0.05f && c.r > 0.1f && c.r < 0.4f;
      }
    }
    return count;
  };
  for (bool stationary : {false, true}) {
    SCOPED_TRACE(stationary ? "stationary box" : "moving box");
    box.stationary = stationary;
    renderer.shadows.enabled = true;
    Frame();
    Frame();
    EXPECT_GT(shadedGround(), 200);
    renderer.shadows.enabled = false;
    Frame();
    EXPECT_EQ(shadedGround(), 0);
  }
  EXPECT_EQ(caster.calls, 4);
  const glm::vec4 texture = renderer.ShadowMatrix() * glm::vec4(1, 2, 3, 1);
  const glm::vec4 clip = caster.last * glm::vec4(1, 2, 3, 1);
  EXPECT_NEAR(texture.x, clip.x * 0.5f + 0.5f, 1e-4f);
  EXPECT_NEAR(texture.y, clip.y * 0.5f + 0.5f, 1e-4f);
  renderer.RemoveShadowCaster(caster);
  renderer.shadows.enabled = true;
  Frame();
  EXPECT_EQ(caster.calls, 4);
}

// The scenery's shadow is drawn once and kept while nothing stationary comes or goes.
TEST_F(SceneRendererTest, AStationaryShapesShadowIsKeptUntilTheSceneryChanges) {
  ASSERT_TRUE(Open(kSize));
  MakeCamera({0, 12, -12}, glm::normalize(glm::vec3(0, -1, 1)));
  MakeShape({0, 0, 0}, PrimitiveType::Plane, {60, 0, 60}, Color::red).stationary = true;
  MakeShape({0, 2.5f, 0}, PrimitiveType::Box, {2, 5, 2}, Color::blue).stationary = true;
  const platform::desktop::SceneRenderer& renderer = desktop().GetSceneRenderer();
  Frame();
  EXPECT_FALSE(renderer.LastStats().staticShadowKept);
  Frame();
  EXPECT_TRUE(renderer.LastStats().staticShadowKept);
  MakeShape({5, 1, 0}, PrimitiveType::Box, {1, 2, 1}, Color::blue).stationary = true;
  Frame();
  EXPECT_FALSE(renderer.LastStats().staticShadowKept);
  Frame();
  EXPECT_TRUE(renderer.LastStats().staticShadowKept);
}

}  // namespace
