/*
 * Checks how visible things stay through fog at a given distance, and that one scene's fog does
 * not leak into the next. The first test writes the fog fields directly and reads the computed
 * visibility. The second loads two scenes in turn and reads the settings both inside the second
 * scene's builder and after it has run.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/base/Color.h"
#include "platform/engine/Engine.h"
#include "platform/render/RenderSettings.h"

using namespace platform;

TEST(RenderSettingsTest, FogVisibilityByMode) {
  Engine engine;
  RenderSettings& render = engine.Get<RenderSettings>();
  struct Case {
    bool fog;
    FogMode mode;
    float distance;
    float expected;
  };
  // At density 0.02 and distance 100 the product is 2, which gives exp(-2), or exp(-4) when
  // squared. At -5 the squared formula alone would give exp(-0.01), about 0.99, so expecting 1
  // means a negative distance counts as no fog.
  const Case cases[] = {
      {false, FogMode::Exponential, 500.0f, 1.0f},
      {true, FogMode::Linear, 0.0f, 1.0f},
      {true, FogMode::Linear, 150.0f, 0.5f},
      {true, FogMode::Linear, 400.0f, 0.0f},
      {true, FogMode::Exponential, 100.0f, std::exp(-2.0f)},
      {true, FogMode::ExponentialSquared, 100.0f, std::exp(-4.0f)},
      {true, FogMode::ExponentialSquared, -5.0f, 1.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << static_cast<int>(c.mode) << " at " << c.distance);
    render.fog = c.fog;
    render.fogMode = c.mode;
    render.fogDensity = 0.02f;
    EXPECT_NEAR(render.FogVisibility(c.distance), c.expected, 1e-5f);
  }
}

TEST(RenderSettingsTest, EachSceneStartsWithoutTheLastScenesFog) {
  Engine engine;
  // Starts true so that the check below fails if the MainMenu builder never runs.
  bool sawFog = true;
  engine.GetScenes().RegisterScene("Game", [](Engine& e) {
    RenderSettings& render = e.Get<RenderSettings>();
    render.fog = true;
    render.fogColor = Color{0.1f, 0.1f, 0.1f, 1.0f};
    render.skybox = "Sky2";
  });
  engine.GetScenes().RegisterScene("MainMenu",
                                   [&sawFog](Engine& e) { sawFog = e.Get<RenderSettings>().fog; });
  engine.GetScenes().LoadSceneNow("Game");
  EXPECT_TRUE(engine.Get<RenderSettings>().fog);
  engine.GetScenes().LoadSceneNow("MainMenu");
  EXPECT_FALSE(sawFog);
  EXPECT_EQ(engine.Get<RenderSettings>().skybox, "");
  EXPECT_EQ(engine.Get<RenderSettings>().fogColor, (Color{0.5f, 0.5f, 0.5f, 1.0f}));
}
