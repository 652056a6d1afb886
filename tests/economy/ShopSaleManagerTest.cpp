#include "economy/ShopSaleManager.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/engine/Engine.h"
#include "platform/ui/RectTransform.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
// Seconds between the starts of two steps with the defaults.
constexpr float kCycle = 5.0f + ShopSaleManager::kStepPause;

// A banner built inactive with a content of the given width, so enabling it starts the loop.
class ShopSaleManagerTest : public ::testing::Test {
 protected:
  void Build(float width) {
    banner = &engine.CreateGameObject("Banner");
    banner->SetActive(false);
    platform::RectTransform::Ensure(*banner).SetSize({272.0f, 100.0f});
    content = &engine.CreateGameObject("Content", banner);
    platform::RectTransform::Ensure(*content).SetSize({width, 100.0f});
    sale = &banner->AddComponent<ShopSaleManager>();
    sale->_content = content->GetComponent<platform::RectTransform>();
  }

  void Advance(float seconds) {
    for (float t = 0.0f; t < seconds; t += kFrame) {
      engine.Tick(kFrame);
    }
  }

  [[nodiscard]] float X() const { return content->transform.LocalPosition().x; }

  platform::Engine engine;
  platform::GameObject* banner = nullptr;
  platform::GameObject* content = nullptr;
  ShopSaleManager* sale = nullptr;
};

// Where the content rests after each step: left a page at a time until its right end shows
// (overshooting when the width is not whole pages), then back to 0.
TEST_F(ShopSaleManagerTest, PagesLeftToTheEndThenBackToTheStart) {
  struct Case {
    float width;
    std::vector<float> rests;
  };
  const Case cases[] = {
      {816.0f, {-272.0f, -544.0f, -272.0f, 0.0f, -272.0f}},
      {500.0f, {-272.0f, 0.0f, -272.0f, 0.0f}},
      {600.0f, {-272.0f, -544.0f, -272.0f, 0.0f}},
  };
  for (const Case& c : cases) {
    Build(c.width);
    // Moved aside before it is shown: enabling puts it back at the start.
    content->transform.SetLocalPosition({90.0f, 0.0f, 0.0f});
    banner->SetActive(true);
    EXPECT_FLOAT_EQ(X(), 0.0f);
    Advance(kCycle - 0.1f);
    EXPECT_FLOAT_EQ(X(), 0.0f) << "no step before the first pause ends";
    Advance(0.1f + ShopSaleManager::kStepSeconds + 0.1f);
    for (std::size_t i = 0; i < c.rests.size(); ++i) {
      EXPECT_NEAR(X(), c.rests[i], 1e-3f) << "width " << c.width << ", step " << i + 1;
      Advance(kCycle);
    }
    engine.Destroy(*banner);
    engine.Tick(kFrame);
  }
}

// A content of one page or less never moves and sits at 0.
TEST_F(ShopSaleManagerTest, AContentOfOnePageOrLessStaysAtZero) {
  for (float width : {272.0f, 100.0f}) {
    Build(width);
    banner->SetActive(true);
    for (int i = 0; i < 4; ++i) {
      Advance(kCycle);
      EXPECT_FLOAT_EQ(X(), 0.0f) << width;
    }
    EXPECT_FLOAT_EQ(sale->widthContent, width);
    engine.Destroy(*banner);
    engine.Tick(kFrame);
  }
}

// A step is animated over half a second; disabling stops the loop where it is, and enabling
// again starts over from 0.
TEST_F(ShopSaleManagerTest, DisablingStopsTheLoopAndEnablingStartsOver) {
  Build(816.0f);
  banner->SetActive(true);
  Advance(kCycle + ShopSaleManager::kStepSeconds * 0.5f);
  EXPECT_LT(X(), 0.0f);
  EXPECT_GT(X(), -272.0f);
  sale->SetEnabled(false);
  const float stopped = X();
  Advance(3.0f * kCycle);
  EXPECT_FLOAT_EQ(X(), stopped);
  sale->SetEnabled(true);
  EXPECT_FLOAT_EQ(X(), 0.0f);
  EXPECT_FLOAT_EQ(sale->nowPosition, 0.0f);
  Advance(kCycle + ShopSaleManager::kStepSeconds + 0.1f);
  EXPECT_NEAR(X(), -272.0f, 1e-3f);
}

}  // namespace
