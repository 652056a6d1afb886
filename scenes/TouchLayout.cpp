/*
 * Turns a JSON description of on-screen controls into a checked TouchLayout, and such a layout
 * into game objects. Load and Parse differ only in where the JSON comes from; both hand it to
 * Read, which stops at the first error and returns a layout only when the whole document passes.
 * Build relies on those checks and does none of its own. It shares no state with the reading half
 * beyond the layout's own fields.
 */
#include "scenes/TouchLayout.h"

#include <cmath>
#include <set>

#include "mission/TouchControl.h"
#include "platform/engine/Engine.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace {

// Buttons drawn with this plain picture carry their name as a label.
constexpr const char* kLabelledSprite = "button_grey";
constexpr int kLabelFontSize = 14;
// The largest radius, itself included, at which Build still draws a stick.
constexpr float kVisibleStickRadius = 150.0f;
constexpr const char* kStickSprite = "page_dot";
// The layout's positions are offsets from the middle of a 1280 x 720 screen.
constexpr glm::vec2 kReferenceScreen{1280.0f, 720.0f};

// Places a control at its layout position on the reference screen, anchored to the corner or
// edge nearest to it (the middle third of a side stays with the middle), so on a wider or
// taller screen it keeps its distance from that corner, under the player's thumb.
void AnchorNearEdges(platform::RectTransform& rect, glm::vec2 position) {
  // Each axis is decided by itself, and the comparisons are strict: x from -213.3 to 213.3 and y
  // from -120 to 120 keep the 0.5 anchor.
  glm::vec2 anchor{0.5f};
  for (int axis = 0; axis < 2; ++axis) {
    if (position[axis] < -kReferenceScreen[axis] / 6.0f) {
      anchor[axis] = 0.0f;
    } else if (position[axis] > kReferenceScreen[axis] / 6.0f) {
      anchor[axis] = 1.0f;
    }
  }
  rect.SetAnchors(anchor, anchor);
  // Moves the origin from the screen's middle to the chosen anchor. For position (500, -300) the
  // anchor is (1, 0), so the result is (500 - 640, -300 + 360) = (-140, 60): 140 in from the right
  // edge and 60 up from the bottom.
  rect.SetAnchoredPosition(position - (anchor - 0.5f) * kReferenceScreen);
}

using platform::AssetPlace;
using platform::AssetResult;
using platform::JsonType;

// Reads a two-number array such as [500, -300]. Sign and size are left to the caller, since a
// position may be negative but a size may not.
AssetResult<glm::vec2> Pair(const nlohmann::json& object, std::string_view key,
                            const AssetPlace& at) {
  auto field = platform::RequireField(object, key, JsonType::Array, at);
  if (!field) {
    return *field.error;
  }
  // The result wraps a pointer into object, hence the double dereference; the list is read in
  // place, not copied.
  const nlohmann::json& list = **field.value;
  const std::string rule = "field \"" + std::string(key) + "\" must be two finite numbers";
  if (list.size() != 2 || !list[0].is_number() || !list[1].is_number()) {
    return at.Error(rule);
  }
  const glm::vec2 v{list[0].get<float>(), list[1].get<float>()};
  // Checked after the conversion to float, because a number that is finite in JSON, such as 1e39,
  // does not fit a float.
  if (!std::isfinite(v.x) || !std::isfinite(v.y)) {
    return at.Error(rule);
  }
  return v;
}

// The length is counted in bytes, so a name with non-ASCII letters reaches the limit of 64 with
// fewer characters.
AssetResult<std::string> Name(const nlohmann::json& object, std::string_view key,
                              const AssetPlace& at) {
  auto field = platform::RequireField(object, key, JsonType::Text, at);
  if (!field) {
    return *field.error;
  }
  std::string name = (*field.value)->get<std::string>();
  if (name.empty() || name.size() > 64) {
    return at.Error("field \"" + std::string(key) + "\" must be 1 to 64 characters");
  }
  return name;
}

// Reads buttons, then sticks, then axes, so with several mistakes in a document the earliest in
// that order is the one reported. The layout returned holds copies and does not refer to doc.
AssetResult<TouchLayout> Read(const nlohmann::json& doc, std::string_view file) {
  const AssetPlace top = AssetPlace::Document(std::string(file));
  if (auto e = platform::CheckFields(doc, {"buttons", "sticks", "axes"}, top)) {
    return *e;
  }
  TouchLayout layout;
  // Button names seen so far; insert reports a repeat through its second member.
  std::set<std::string> names;
  auto buttons = platform::RequireField(doc, "buttons", JsonType::Array, top);
  if (!buttons) {
    return *buttons.error;
  }
  for (std::size_t i = 0; i < (*buttons.value)->size(); ++i) {
    const nlohmann::json& item = (**buttons.value)[i];
    AssetPlace at = top.Child("buttons").Child(i);
    if (auto e = platform::CheckType(item, JsonType::Object, at)) {
      return *e;
    }
    if (auto e = platform::CheckFields(item, {"name", "position", "size", "sprite"}, at)) {
      return *e;
    }
    TouchLayout::Button button;
    auto name = Name(item, "name", at);
    if (!name) {
      return *name.error;
    }
    button.name = *name.value;
    // From here on errors are placed by the button's name as well as its index.
    at = at.Named(button.name);
    if (!names.insert(button.name).second) {
      return at.Error("button \"" + button.name + "\" is given twice");
    }
    // The position decides whether a button is drawn. With one, size and sprite become required;
    // without one they are not read, and the button keeps an empty position, which Build skips.
    if (item.contains("position")) {
      auto position = Pair(item, "position", at);
      if (!position) {
        return *position.error;
      }
      auto size = Pair(item, "size", at);
      if (!size) {
        return *size.error;
      }
      // Pair accepts zero and negative numbers, so the size needs this check of its own.
      if (size.value->x <= 0.0f || size.value->y <= 0.0f) {
        return at.Error("field \"size\" must be above 0");
      }
      auto sprite = Name(item, "sprite", at);
      if (!sprite) {
        return *sprite.error;
      }
      button.position = *position.value;
      button.size = *size.value;
      button.sprite = *sprite.value;
    }
    layout.buttons.push_back(button);
  }
  auto sticks = platform::RequireField(doc, "sticks", JsonType::Array, top);
  if (!sticks) {
    return *sticks.error;
  }
  for (std::size_t i = 0; i < (*sticks.value)->size(); ++i) {
    const nlohmann::json& item = (**sticks.value)[i];
    AssetPlace at = top.Child("sticks").Child(i);
    if (auto e = platform::CheckType(item, JsonType::Object, at)) {
      return *e;
    }
    if (auto e =
            platform::CheckFields(item, {"name", "axisX", "axisY", "position", "radius"}, at)) {
      return *e;
    }
    TouchLayout::Stick stick;
    // The three texts obey the same rule, so each key is paired with the member it fills. The
    // stick's name is read here too, which is why at is named only after the loop.
    for (auto [key, out] : {std::pair{"name", &stick.name}, std::pair{"axisX", &stick.axisX},
                            std::pair{"axisY", &stick.axisY}}) {
      auto name = Name(item, key, at);
      if (!name) {
        return *name.error;
      }
      *out = *name.value;
    }
    at = at.Named(stick.name);
    auto position = Pair(item, "position", at);
    if (!position) {
      return *position.error;
    }
    stick.position = *position.value;
    auto radius = platform::RequireField(item, "radius", JsonType::Number, at);
    if (!radius) {
      return *radius.error;
    }
    stick.radius = (*radius.value)->get<float>();
    // Written as a negated comparison so that NaN, which compares false with everything, is
    // refused too; infinity is caught by the second test.
    if (!(stick.radius > 0.0f) || !std::isfinite(stick.radius)) {
      return at.Error("field \"radius\" must be above 0");
    }
    layout.sticks.push_back(stick);
  }
  auto axes = platform::RequireField(doc, "axes", JsonType::Array, top);
  if (!axes) {
    return *axes.error;
  }
  for (std::size_t i = 0; i < (*axes.value)->size(); ++i) {
    const nlohmann::json& item = (**axes.value)[i];
    const AssetPlace at = top.Child("axes").Child(i);
    if (!item.is_string() || item.get<std::string>().empty()) {
      return at.Error("an axis is a name of 1 to 64 characters");
    }
    layout.axes.push_back(item.get<std::string>());
  }
  return layout;
}

}  // namespace

// In file order, including the buttons that are not drawn.
std::vector<std::string> TouchLayout::ButtonNames() const {
  std::vector<std::string> names;
  for (const Button& b : buttons) {
    names.push_back(b.name);
  }
  return names;
}

// The separate axes come first, then X and Y of each stick. Nothing removes repeats, so an axis
// named in two places appears twice.
std::vector<std::string> TouchLayout::AxisNames() const {
  std::vector<std::string> names = axes;
  for (const Stick& s : sticks) {
    names.push_back(s.axisX);
    names.push_back(s.axisY);
  }
  return names;
}

// The parsed document needs to live only until Read returns.
AssetResult<TouchLayout> TouchLayout::Load(const std::filesystem::path& file) {
  auto doc = platform::ReadJsonAsset(file);
  if (!doc) {
    return *doc.error;
  }
  return Read(*doc.value, file.string());
}

// The file argument is not opened; it only names the text in errors.
AssetResult<TouchLayout> TouchLayout::Parse(std::string_view text, std::string_view file) {
  auto doc = platform::ParseJsonAsset(text, file);
  if (!doc) {
    return *doc.error;
  }
  return Read(*doc.value, file);
}

void TouchLayout::Build(platform::Engine& engine, platform::GameObject& parent) const {
  platform::GameObject& root = engine.CreateGameObject("TouchControls", &parent);
  // The layer covers its parent, so its controls can keep to the screen's edges.
  platform::RectTransform& layer = platform::RectTransform::Ensure(root);
  // Anchors on opposite corners with no size delta make the layer follow its parent's size, which
  // the edge anchoring of the controls depends on.
  layer.SetAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
  layer.SetSizeDelta({0.0f, 0.0f});
  layer.SetAnchoredPosition({0.0f, 0.0f});
  for (const Button& b : buttons) {
    if (!b.position) {
      continue;
    }
    platform::GameObject& o = engine.CreateGameObject(b.name, &root);
    platform::RectTransform& rect = platform::RectTransform::Ensure(o);
    rect.SetSize(b.size);
    AnchorNearEdges(rect, *b.position);
    o.AddComponent<platform::Image>().SetSprite(b.sprite);
    // The component carries the button's name, the same one ButtonNames lists.
    o.AddComponent<TouchButton>().buttonName = b.name;
    // Compares the text of the two names, not their addresses.
    if (b.sprite == kLabelledSprite) {
      // A plain button says what it does.
      platform::GameObject& label = engine.CreateGameObject("Label", &o);
      // As large as the button, so centred text sits in the button's middle.
      platform::RectTransform::Ensure(label).SetSize(b.size);
      platform::Text& text = label.AddComponent<platform::Text>(b.name);
      text.fontSize = kLabelFontSize;
      text.alignment = platform::TextAnchor::MiddleCenter;
      text.color = platform::Color{0.1f, 0.1f, 0.12f, 1.0f};
    }
  }
  for (const Stick& s : sticks) {
    platform::GameObject& o = engine.CreateGameObject(s.name, &root);
    platform::RectTransform& rect = platform::RectTransform::Ensure(o);
    // The rectangle is the square around the stick's circle: radius 140 gives 280 x 280.
    rect.SetSize({2.0f * s.radius, 2.0f * s.radius});
    AnchorNearEdges(rect, s.position);
    // The stick's ring shows; a pad as large as a look area is an invisible touch surface.
    platform::Image& pad = o.AddComponent<platform::Image>();
    // Radius 140 gets the sprite at alpha 0.2; radius 300 gets no sprite and alpha 0, yet keeps
    // its image and its TouchStick.
    const bool visible = s.radius <= kVisibleStickRadius;
    if (visible) {
      pad.SetSprite(kStickSprite);
    }
    pad.color = platform::Color{1.0f, 1.0f, 1.0f, visible ? 0.2f : 0.0f};
    TouchStick& stick = o.AddComponent<TouchStick>();
    stick.axisX = s.axisX;
    stick.axisY = s.axisY;
    stick.radius = s.radius;
  }
}
