/*
 * Builds menu objects from positions, sizes and font sizes given in reference units, multiplying
 * each by kReferenceToCanvas. Widget does the scaling for rectangles and CanvasFont for text; the
 * image, label and button helpers go through them. Callers therefore pass unscaled numbers
 * throughout and get back a reference to the new component for further setup.
 */
#include "scenes/MenuWidgets.h"

#include <cmath>
#include <utility>

#include "platform/engine/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "scenes/MenuScene.h"

namespace menuwidgets {

// Rounds to the nearest whole size, halves away from zero: at a factor of 0.5, 38 gives 19 and 25
// gives 13. A plain cast would cut 12.5 down to 12.
int CanvasFont(int referenceSize) {
  return static_cast<int>(std::lround(static_cast<float>(referenceSize) * kReferenceToCanvas));
}

platform::GameObject& Widget(platform::Engine& engine, std::string name,
                             platform::GameObject& parent, glm::vec2 position, glm::vec2 size) {
  platform::GameObject& object = engine.CreateGameObject(std::move(name), &parent);
  platform::RectTransform& rect = platform::RectTransform::Ensure(object);
  rect.SetSize(size * kReferenceToCanvas);
  rect.SetAnchoredPosition(position * kReferenceToCanvas);
  return object;
}

platform::Image& ImageAt(platform::Engine& engine, std::string name, platform::GameObject& parent,
                         glm::vec2 position, glm::vec2 size, std::string_view sprite) {
  platform::Image& image =
      Widget(engine, std::move(name), parent, position, size).AddComponent<platform::Image>();
  image.SetSprite(sprite);
  image.preserveAspect = true;
  return image;
}

platform::Text& Label(platform::Engine& engine, std::string name, platform::GameObject& parent,
                      glm::vec2 position, glm::vec2 size, std::string text, int referenceFont,
                      platform::TextAnchor alignment, platform::Color color) {
  platform::Text& label = Widget(engine, std::move(name), parent, position, size)
                              .AddComponent<platform::Text>(std::move(text));
  label.fontSize = CanvasFont(referenceFont);
  label.alignment = alignment;
  label.color = color;
  return label;
}

platform::Button& ButtonAt(platform::Engine& engine, std::string name, platform::GameObject& parent,
                           glm::vec2 position, glm::vec2 size, std::string_view sprite,
                           std::string label, int referenceFont) {
  platform::GameObject& object = Widget(engine, std::move(name), parent, position, size);
  object.AddComponent<platform::Image>().SetSprite(sprite);
  if (!label.empty()) {
    // The button's size goes in unscaled because Label scales it again through Widget; a scaled
    // size would shrink twice. An empty label leaves the button without a "Text" child.
    Label(engine, "Text", object, {}, size, std::move(label), referenceFont);
  }
  return object.AddComponent<platform::Button>();
}

}  // namespace menuwidgets
