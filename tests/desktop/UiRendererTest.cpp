#include <gtest/gtest.h>

#include "DesktopFixture.h"
#include "platform/desktop/DrawLayer.h"
#include "platform/desktop/Skies.h"
#include "platform/desktop/UiGeometry.h"
#include "platform/desktop/UiRenderer.h"
#include "platform/render/ModelView.h"
#include "platform/render/Shape.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace {

using desktoptest::DesktopTest;
using desktoptest::Near;
using platform::Color;
using platform::desktop::CanvasMapping;

const Color kGreen = Color::FromBytes(0x20, 0xC0, 0x40);

// A canvas with one green button of 200 x 80 canvas units centred at (300, 500).
class UiRendererTest : public DesktopTest {
 protected:
  UiRendererTest() {
    canvas = &engine().CreateGameObject("Canvas");
    platform::RectTransform::Ensure(*canvas);
    canvas->AddComponent<platform::Canvas>();
    button = &Widget("Button", *canvas, kButtonCentre, kButtonSize);
    image = &button->AddComponent<platform::Image>();
    image->color = kGreen;
    button->AddComponent<platform::Button>();
  }

  platform::GameObject& Widget(std::string name, platform::GameObject& parent, glm::vec2 centre,
                               glm::vec2 size) {
    platform::GameObject& object = engine().CreateGameObject(std::move(name), &parent);
    platform::RectTransform& rect = platform::RectTransform::Ensure(object);
    rect.SetSize(size);
    // Anchored at the canvas's lower left, so the position is in canvas units.
    rect.SetAnchors({0, 0}, {0, 0});
    rect.SetAnchoredPosition(centre);
    return object;
  }

  // The pixel of a canvas point in the window as it is now.
  glm::ivec2 PixelOf(glm::vec2 canvasPoint) {
    const glm::vec2 p = CanvasMapping::Fit(desktop().DrawableSize(), platform::CanvasSize(engine()))
                            .ToPixel(canvasPoint);
    return {static_cast<int>(p.x), static_cast<int>(p.y)};
  }
  Color At(glm::vec2 canvasPoint) {
    const glm::ivec2 p = PixelOf(canvasPoint);
    return Pixel(p.x, p.y);
  }

  static constexpr glm::vec2 kButtonCentre{300.0f, 500.0f};
  static constexpr glm::vec2 kButtonSize{200.0f, 80.0f};
  platform::GameObject* canvas = nullptr;
  platform::GameObject* button = nullptr;
  platform::Image* image = nullptr;
};

// Inside its rectangle and only there, at the reference size, at half of it, and in a window of
// another shape (where the canvas takes the window's shape and the button keeps its place from
// the lower left corner it is anchored to).
TEST_F(UiRendererTest, AButtonIsDrawnInsideItsRectAtEveryWindowSize) {
  for (glm::ivec2 size : {glm::ivec2{1280, 720}, glm::ivec2{640, 360}, glm::ivec2{800, 600}}) {
    ASSERT_TRUE(Open(size));
    Frame();
    const glm::vec2 half = kButtonSize * 0.5f;
    const float in = 6.0f;
    const float out = 6.0f;
    for (glm::vec2 inside : {kButtonCentre, kButtonCentre - half + in, kButtonCentre + half - in}) {
      EXPECT_TRUE(Near(At(inside), kGreen)) << size.x << "x" << size.y;
    }
    for (glm::vec2 outside : {kButtonCentre - half - out, kButtonCentre + half + out,
                              kButtonCentre + glm::vec2(half.x + out, 0)}) {
      EXPECT_TRUE(Near(At(outside), platform::desktop::kBackgroundColor))
          << size.x << "x" << size.y << " at " << outside.x << "," << outside.y;
    }
  }
}

// A disabled button is drawn greyed and half seen; a group's alpha fades what is under it.
TEST_F(UiRendererTest, StateAndGroupsTintTheImage) {
  ASSERT_TRUE(Open({640, 360}));
  const auto blend = [](Color over, float alpha) {
    return Color::Lerp(platform::desktop::kBackgroundColor, over, alpha);
  };
  const platform::desktop::SelectableTints tints;
  button->GetComponent<platform::Button>()->interactable = false;
  Frame();
  const Color greyed{kGreen.r * tints.disabled.r, kGreen.g * tints.disabled.g,
                     kGreen.b * tints.disabled.b};
  EXPECT_TRUE(Near(At(kButtonCentre), blend(greyed, tints.disabled.a), 4.0f / 255.0f));

  button->GetComponent<platform::Button>()->interactable = true;
  canvas->AddComponent<platform::CanvasGroup>().alpha = 0.5f;
  Frame();
  EXPECT_TRUE(Near(At(kButtonCentre), blend(kGreen, 0.5f), 4.0f / 255.0f));
}

// A mask hides what of a child lies outside the mask's rectangle.
TEST_F(UiRendererTest, ARectMaskClipsItsChildren) {
  ASSERT_TRUE(Open({640, 360}));
  platform::GameObject& view = Widget("View", *canvas, {800, 300}, {100, 100});
  view.AddComponent<platform::RectMask>();
  platform::GameObject& wide = Widget("Wide", view, {0, 0}, {400, 50});
  platform::RectTransform::Ensure(wide).SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
  platform::RectTransform::Ensure(wide).SetAnchoredPosition({0, 0});
  wide.AddComponent<platform::Image>().color = Color::red;
  Frame();
  EXPECT_TRUE(Near(At({800, 300}), Color::red));
  EXPECT_TRUE(Near(At({800 + 120, 300}), platform::desktop::kBackgroundColor));
}

// A stage draws its models over its own image, inside its rectangle, and under a widget drawn
// after it; the world's camera does not see them.
TEST_F(UiRendererTest, AStageDrawsItsModelsInItsPlaceInTheOrder) {
  ASSERT_TRUE(Open({640, 360}));
  MakeCamera();
  const glm::vec2 centre{800, 300};
  platform::GameObject& stage = Widget("Stage", *canvas, centre, {300, 200});
  stage.AddComponent<platform::Image>().color = Color::blue;
  stage.AddComponent<platform::ModelView>();
  // A unit box at the stage's default distance and field of view is some 125 units wide here.
  engine()
      .CreateGameObject("Box", &stage)
      .AddComponent<platform::Shape>(platform::PrimitiveType::Box, glm::vec3(1.0f), Color::red);
  Widget("Cover", *canvas, centre + glm::vec2(100, 0), {100, 200})
      .AddComponent<platform::Image>()
      .color = kGreen;
  // Straight ahead of the world's camera, where the world pass would draw it.
  platform::GameObject& loose = engine().CreateGameObject("Loose");
  loose.transform.SetPosition({0, 0, 5});
  loose.AddComponent<platform::ModelView>();
  engine()
      .CreateGameObject("Box", &loose)
      .AddComponent<platform::Shape>(platform::PrimitiveType::Box, glm::vec3(1.0f), Color::red);
  Frame();

  const auto reddish = [](Color c) { return c.r > 0.15f && c.g < 0.08f && c.b < 0.08f; };
  EXPECT_TRUE(reddish(At(centre))) << platform::ToHtmlStringRGBA(At(centre));
  EXPECT_TRUE(reddish(At(centre - glm::vec2(40, 0))));
  EXPECT_TRUE(Near(At(centre - glm::vec2(120, 0)), Color::blue));
  EXPECT_TRUE(Near(At(centre + glm::vec2(70, 0)), kGreen));
  EXPECT_TRUE(Near(At(centre - glm::vec2(170, 0)), platform::desktop::kBackgroundColor));
  EXPECT_TRUE(Near(Centre(), platform::desktop::kBackgroundColor));
  EXPECT_EQ(desktop().GetUiRenderer().LastStats().stages, 1);

  // A disabled stage is passed over, its own image still drawn.
  stage.GetComponent<platform::ModelView>()->SetEnabled(false);
  Frame();
  EXPECT_TRUE(Near(At(centre), Color::blue));
}

// A filled image shows its fill: half a horizontal bar from the left.
TEST_F(UiRendererTest, AFilledImageShowsItsFill) {
  ASSERT_TRUE(Open({640, 360}));
  image->type = platform::Image::Type::Filled;
  image->SetFillAmount(0.5f);
  Frame();
  EXPECT_TRUE(Near(At(kButtonCentre - glm::vec2(50, 0)), kGreen));
  EXPECT_TRUE(Near(At(kButtonCentre + glm::vec2(50, 0)), platform::desktop::kBackgroundColor));
}

// A sprite's picture is drawn: the green button picture is green in its middle.
TEST_F(UiRendererTest, ASpriteDrawsItsPicture) {
  ASSERT_TRUE(Open({640, 360}));
  image->color = Color::white;
  image->SetSprite("button_red");
  Frame();
  const Color c = At(kButtonCentre);
  EXPECT_GT(c.r, 0.6f);
  EXPECT_LT(c.g, 0.4f);
}

// Text is drawn in its colour inside its rectangle, aligned as asked.
TEST_F(UiRendererTest, TextIsDrawnWhereItsAlignmentPutsIt) {
  ASSERT_TRUE(Open({1280, 720}));
  image->color = Color::black;
  platform::GameObject& label = Widget("Label", *button, {0, 0}, kButtonSize);
  platform::RectTransform::Ensure(label).SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
  platform::RectTransform::Ensure(label).SetAnchoredPosition({0, 0});
  platform::Text& text = label.AddComponent<platform::Text>("MMMM");
  text.color = Color::white;
  text.fontSize = 30;
  const auto whiteIn = [&](float x0, float x1) {
    const platform::desktop::PixelImage picture = desktop().ReadPixels();
    const glm::ivec2 a = PixelOf({x0, kButtonCentre.y + kButtonSize.y * 0.5f});
    const glm::ivec2 b = PixelOf({x1, kButtonCentre.y - kButtonSize.y * 0.5f});
    int count = 0;
    for (int y = a.y; y < b.y; ++y) {
      for (int x = a.x; x < b.x; ++x) {
        if (picture.At(x, y).r > 0.8f) {
          ++count;
        }
      }
    }
    return count;
  };
  const float left = kButtonCentre.x - kButtonSize.x * 0.5f;
  const float right = kButtonCentre.x + kButtonSize.x * 0.5f;
  for (auto [anchor, leftHalf] : {std::pair{platform::TextAnchor::MiddleLeft, true},
                                  std::pair{platform::TextAnchor::MiddleRight, false}}) {
    text.alignment = anchor;
    Frame();
    EXPECT_GT(
        whiteIn(leftHalf ? left : kButtonCentre.x + 5, leftHalf ? kButtonCentre.x - 5 : right), 50);
    EXPECT_EQ(
        whiteIn(leftHalf ? kButtonCentre.x + 25 : left, leftHalf ? right : kButtonCentre.x - 25),
        0);
  }
  EXPECT_EQ(desktop().GetUiRenderer().LastStats().texts, 1);
}

}  // namespace
