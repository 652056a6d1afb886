/*
 * Turns the tree of user-interface objects into one ImGui draw list for the frame. Draw resets the
 * per-frame state, fits the canvas to the window, and sends each root canvas through DrawObject,
 * which recurses through the children carrying the accumulated alpha. The helpers for images, text
 * and widget looks append to list_, which is set only between the layer's Begin and End, so they
 * can run only inside Draw. They place everything through map_, which flips y from the canvas's
 * upward axis to the window's downward one. Stages are not drawn during the walk: a callback is
 * queued, and SceneRenderer runs when the list reaches it.
 */
#include "platform/desktop/UiRenderer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string_view>
#include <vector>

#include <imgui.h>

#include <glm/mat4x4.hpp>

#include "platform/desktop/DrawLayer.h"
#include "platform/desktop/SceneRenderer.h"
#include "platform/desktop/SpriteTextures.h"
#include "platform/engine/Engine.h"
#include "platform/render/ModelView.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UiInput.h"

namespace platform::desktop {

namespace {

// The drawn looks of bare toggles and sliders.
constexpr Color kTrackColor = Color::FromBytes(0x4A, 0x50, 0x58);
constexpr Color kAccentColor = Color::FromBytes(0x3D, 0x9B, 0xF0);
constexpr Color kKnobColor = Color::FromBytes(0xF4, 0xF6, 0xF8);
constexpr float kTrackThickness = 0.3f;   // of the slider's height
constexpr float kToggleBoxShare = 0.8f;   // of the toggle's height
constexpr float kCornerRounding = 0.2f;   // of the drawn box's side
constexpr float kCheckThickness = 0.14f;  // of the drawn box's side

// NaN is turned into 0 first, because clamp lets it through and lround has no defined result for
// it. Values outside 0..1 are clamped, and 0.5 gives 127.5, which rounds to 128.
ImU32 Pack(const Color& c) {
  const auto byte = [](float v) {
    return static_cast<int>(std::lround(std::clamp(std::isnan(v) ? 0.0f : v, 0.0f, 1.0f) * 255));
  };
  return IM_COL32(byte(c.r), byte(c.g), byte(c.b), byte(c.a));
}

Color Multiply(const Color& a, const Color& b) {
  return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

ImVec2 Im(glm::vec2 v) { return {v.x, v.y}; }

// The objects' screen-space canvases that are not inside another canvas, in drawing order.
std::vector<Canvas*> RootCanvases(Engine& engine) {
  // A canvas nested in another is left out because DrawObject reaches it while walking the outer
  // one; listing it here too would draw it twice. Its own sortingOrder therefore has no effect.
  std::vector<Canvas*> canvases;
  for (Canvas* canvas : engine.FindObjectsOfType<Canvas>()) {
    if (!canvas->enabled() || canvas->renderMode != Canvas::RenderMode::ScreenSpaceOverlay) {
      continue;
    }
    const GameObject* parent = canvas->gameObject().Parent();
    if (parent && parent->GetComponentInParent<Canvas>()) {
      continue;
    }
    canvases.push_back(canvas);
  }
  // The sort must be stable so that canvases with equal sortingOrder keep the order in which the
  // engine returned them.
  std::stable_sort(canvases.begin(), canvases.end(), [](const Canvas* a, const Canvas* b) {
    return a->sortingOrder < b->sortingOrder;
  });
  return canvases;
}

// A rectangle shrunk about its centre to the given width over height.
Rect FitAspect(const Rect& r, float aspect) {
  // Without a usable shape the rectangle is returned unchanged, which also keeps the divisions
  // below away from zero.
  if (aspect <= 0.0f || r.width <= 0.0f || r.height <= 0.0f) {
    return r;
  }
  glm::vec2 size = r.size();
  // Only the side that is too long shrinks. A 200 by 100 rectangle becomes 100 by 100 for aspect
  // 1, and 200 by 50 for aspect 4.
  if (size.x / size.y > aspect) {
    size.x = size.y * aspect;
  } else {
    size.y = size.x / aspect;
  }
  const glm::vec2 c = r.center();
  return {c.x - size.x * 0.5f, c.y - size.y * 0.5f, size.x, size.y};
}

}  // namespace

void UiRenderer::Draw(Engine& engine, glm::ivec2 size) {
  stats_ = {};
  size_ = size;
  pendingStages_.clear();
  // The screen is followed before CanvasSize is read for the mapping on the next line.
  engine.Get<CanvasScreen>().Follow();
  map_ = CanvasMapping::Fit(size, CanvasSize(engine));
  // Looked up again for each Draw and may be null, in which case StateTint reports no widget as
  // hovered or pressed.
  input_ = engine.Find<UiInput>();
  list_ = &layer_.Begin(size);
  for (Canvas* canvas : RootCanvases(engine)) {
    DrawObject(canvas->gameObject(), 1.0f);
  }
  // End has to come before pendingStages_ is cleared, since the callbacks in the list hold
  // pointers to its entries.
  layer_.End();
  list_ = nullptr;
  pendingStages_.clear();
}

void UiRenderer::AddStage(const ModelView& stage, const RectTransform& rect) {
  const Rect bounds = rect.CanvasBounds();
  // The y flip makes the canvas's lower corner the one with the larger pixel y, so the
  // componentwise min and max below recover the true top left and bottom right.
  const glm::vec2 a = map_.ToPixel(bounds.min());
  const glm::vec2 b = map_.ToPixel(bounds.max());
  pendingStages_.push_back({this, &stage, glm::min(a, b), glm::max(a, b)});
  // The callback keeps the address of the entry just added. A deque does not move its elements on
  // push_back, so earlier addresses stay valid as more stages are queued; a vector could
  // reallocate and leave them dangling.
  list_->AddCallback(&UiRenderer::DrawPendingStage, &pendingStages_.back());
  ++stats_.stages;
}

void UiRenderer::DrawPendingStage(const ImDrawList*, const ImDrawCmd* command) {
  const auto& pending = *static_cast<const PendingStage*>(command->UserCallbackData);
  // ImGui records the clip rectangle in force when the callback was added, as left, top, right,
  // bottom in x, y, z, w. Any RectMask around the stage therefore limits it too.
  const ImVec4 clip = command->ClipRect;
  pending.renderer->stages_->DrawStage(*pending.stage, pending.topLeft, pending.bottomRight,
                                       {clip.x, clip.y}, {clip.z, clip.w}, pending.renderer->size_);
}

// The checks run from strongest to weakest: disabled wins over the pointer, and pressed needs the
// pointer to be still over the object. Dragging off a held button therefore shows the normal tint
// until the pointer returns.
Color UiRenderer::StateTint(const Selectable& selectable) const {
  if (!selectable.enabled() || !selectable.IsInteractable()) {
    return tints.disabled;
  }
  const GameObject* self = &selectable.gameObject();
  if (input_ && input_->Pressed() == self && input_->Hovered() == self) {
    return tints.pressed;
  }
  if (input_ && input_->Hovered() == self) {
    return tints.highlighted;
  }
  return tints.normal;
}

// Alpha is passed by value, so a group affects its own object and descendants but not its
// siblings. Two nested groups at 0.5 leave their contents at 0.25.
void UiRenderer::DrawObject(GameObject& object, float alpha) {
  if (!object.ActiveInHierarchy()) {
    return;
  }
  for (const CanvasGroup* group : object.GetComponents<CanvasGroup>()) {
    if (group->enabled()) {
      alpha *= group->alpha;
    }
  }
  const RectTransform* rect = object.GetComponent<RectTransform>();
  bool clipped = false;
  // An object without a rectangle, or fully faded, draws nothing itself, yet its children are
  // still visited below.
  if (rect && alpha > 0.0f) {
    const Selectable* selectable = object.GetComponent<Selectable>();
    const Color state = selectable ? StateTint(*selectable) : Color::white;
    const Color groupTint{1.0f, 1.0f, 1.0f, alpha};
    for (const Image* image : object.GetComponents<Image>()) {
      if (image->enabled()) {
        DrawImage(*image, *rect, Multiply(Multiply(image->color, state), groupTint));
      }
    }
    for (const RawImage* image : object.GetComponents<RawImage>()) {
      if (image->enabled()) {
        DrawRawImage(*image, *rect, Multiply(image->color, groupTint));
      }
    }
    // The drawn look stands in only when the toggle has no graphic of its own. It comes after the
    // object's images, so it lies over them.
    if (const Toggle* toggle = object.GetComponent<Toggle>(); toggle && !toggle->graphic) {
      DrawToggleLook(*toggle, *rect, Multiply(state, groupTint));
    }
    if (const Slider* slider = object.GetComponent<Slider>();
        slider && !slider->fillRect && !slider->handleRect) {
      DrawSliderLook(*slider, *rect, Multiply(state, groupTint));
    }
    for (const Text* text : object.GetComponents<Text>()) {
      if (text->enabled()) {
        DrawText(*text, *rect, alpha);
      }
    }
    if (const ModelView* stage = object.GetComponent<ModelView>();
        stage && stage->enabled() && stages_) {
      AddStage(*stage, *rect);
    }
  }
  if (rect) {
    // The clip is pushed after the object's own graphics, so it cuts only the children. It is
    // axis-aligned, and the final argument intersects it with the current clip, so a nested mask
    // can narrow the visible area but not widen it.
    if (const RectMask* mask = object.GetComponent<RectMask>(); mask && mask->enabled()) {
      const Rect bounds = rect->CanvasBounds();
      const glm::vec2 a = map_.ToPixel(bounds.min());
      const glm::vec2 b = map_.ToPixel(bounds.max());
      list_->PushClipRect(ImVec2(std::min(a.x, b.x), std::min(a.y, b.y)),
                          ImVec2(std::max(a.x, b.x), std::max(a.y, b.y)), true);
      clipped = true;
    }
  }
  // Drawing changes nothing in the tree, so the children are walked in place.
  for (GameObject* child : object.Children()) {
    DrawObject(*child, alpha);
  }
  // Each push needs its pop here, or the mask would go on clipping the siblings drawn next.
  if (clipped) {
    list_->PopClipRect();
  }
}

void UiRenderer::DrawImage(const Image& image, const RectTransform& rect, Color tint) {
  if (tint.a <= 0.0f) {
    return;
  }
  Rect r = rect.rect();
  const Sprite& sprite = image.sprite;
  if (image.preserveAspect && sprite.width > 0.0f && sprite.height > 0.0f) {
    r = FitAspect(r, sprite.width / sprite.height);
  }
  // Texture 0 means a flat rectangle, whether the sprite is empty or the lookup gave 0.
  const unsigned texture = sprite.empty() ? 0u : sprites_.Get(sprite.name);

  std::vector<glm::vec2> unit;
  if (image.type == Image::Type::Filled) {
    unit =
        FillTriangles(image.fillMethod, image.fillOrigin, image.fillClockwise, image.fillAmount());
  } else {
    unit = {{0, 0}, {1, 0}, {1, 1}, {0, 0}, {1, 1}, {0, 1}};
  }
  // A fill that yields no triangles is neither drawn nor counted in the stats.
  if (unit.empty()) {
    return;
  }
  ++stats_.images;

  const glm::mat4 toCanvas = rect.LocalToCanvasMatrix();
  const ImU32 colour = Pack(tint);
  // Untextured shapes sample the white pixel of ImGui's font atlas, so the vertex colour comes out
  // unchanged without switching texture.
  const ImVec2 white = ImGui::GetFontTexUvWhitePixel();
  if (texture) {
    list_->PushTextureID(TexturePointer(texture));
  }
  const auto count = static_cast<int>(unit.size());
  // Each corner is written as its own vertex, so there are as many indices as vertices. The base
  // index is read after reserving because PrimReserve may start a new vertex offset and reset the
  // current index to 0.
  list_->PrimReserve(count, count);
  const auto base = static_cast<ImDrawIdx>(list_->_VtxCurrentIdx);
  for (int i = 0; i < count; ++i) {
    const glm::vec2 u = unit[static_cast<std::size_t>(i)];
    // The same unit point sets both position and texture coordinate, so a partial fill cuts the
    // picture instead of squeezing it. The full matrix is applied to each corner, so rotated and
    // scaled rectangles are followed.
    const glm::vec2 local = r.min() + u * r.size();
    const glm::vec2 pixel = map_.ToPixel(glm::vec2(toCanvas * glm::vec4(local, 0.0f, 1.0f)));
    // Pictures are stored top row first.
    const ImVec2 uv = texture ? ImVec2(u.x, 1.0f - u.y) : white;
    list_->PrimWriteVtx(Im(pixel), uv, colour);
    list_->PrimWriteIdx(static_cast<ImDrawIdx>(base + i));
  }
  if (texture) {
    list_->PopTextureID();
  }
}

void UiRenderer::DrawRawImage(const RawImage& image, const RectTransform& rect, Color tint) {
  if (tint.a <= 0.0f) {
    return;
  }
  const Rect r = rect.rect();
  const glm::mat4 toCanvas = rect.LocalToCanvasMatrix();
  const auto corner = [&](float x, float y) {
    return Im(map_.ToPixel(glm::vec2(toCanvas * glm::vec4(x, y, 0.0f, 1.0f))));
  };
  const unsigned texture = image.texture.empty() ? 0u : sprites_.Get(image.texture.name);
  ++stats_.images;
  const ImU32 colour = Pack(tint);
  // Corners run top left, top right, bottom right, bottom left; the texture coordinates below must
  // keep that order.
  const ImVec2 a = corner(r.xMin(), r.yMax());
  const ImVec2 b = corner(r.xMax(), r.yMax());
  const ImVec2 c = corner(r.xMax(), r.yMin());
  const ImVec2 d = corner(r.xMin(), r.yMin());
  if (!texture) {
    list_->AddQuadFilled(a, b, c, d, colour);
    return;
  }
  // The uvRect counts v from the bottom while pictures are stored top row first, hence the 1 - v.
  // A rectangle covering v 0.5 to 1 samples 0 at the top edge and 0.5 at the bottom, the upper
  // half of the picture.
  const Rect uv = image.uvRect;
  list_->AddImageQuad(TexturePointer(texture), a, b, c, d, ImVec2(uv.xMin(), 1.0f - uv.yMax()),
                      ImVec2(uv.xMax(), 1.0f - uv.yMax()), ImVec2(uv.xMax(), 1.0f - uv.yMin()),
                      ImVec2(uv.xMin(), 1.0f - uv.yMin()), colour);
}

void UiRenderer::DrawText(const Text& text, const RectTransform& rect, float alpha) {
  const Color tint = text.color.WithAlpha(text.color.a * alpha);
  if (tint.a <= 0.0f || text.text.empty() || text.fontSize <= 0) {
    return;
  }
  // The size is in window pixels: 24 canvas units at a mapping scale of 1.5 ask for a 36 pixel
  // font. It also serves as the distance between lines.
  const float size = static_cast<float>(text.fontSize) * map_.scale;
  ImFont* font = layer_.FontFor(size);
  const Rect bounds = rect.CanvasBounds();
  const glm::vec2 topLeft = map_.ToPixel({bounds.xMin(), bounds.yMax()});
  const glm::vec2 extent = bounds.size() * map_.scale;
  // Word wrapping takes a ratio to the font's own size, whereas measuring and drawing take the
  // pixel size.
  const float scale = size / font->FontSize;

  // Lines broken at line feeds and wrapped at the rectangle's width.
  struct Line {
    const char* begin;
    const char* end;
  };
  std::vector<Line> lines;
  const char* at = text.text.data();
  const char* const end = at + text.text.size();
  // The comparison includes end so that text finishing in a line feed still gets its empty last
  // line, which counts toward the height used for alignment.
  while (at <= end) {
    const char* stop = std::find(at, end, '\n');
    const char* lineStart = at;
    while (true) {
      const char* wrap =
          extent.x > 0.0f ? font->CalcWordWrapPositionA(scale, lineStart, stop, extent.x) : stop;
      // Forces the line forward when not even one character fits the width; otherwise this loop
      // would never end.
      if (wrap <= lineStart) {
        wrap = std::min(lineStart + 1, stop);
      }
      lines.push_back({lineStart, wrap});
      lineStart = wrap;
      // Spaces at a wrap point are dropped so the next line starts at a word. Those following a
      // line feed are kept, because this runs only after a piece has been stored.
      while (lineStart < stop && *lineStart == ' ') {
        ++lineStart;
      }
      if (lineStart >= stop) {
        break;
      }
    }
    at = stop + 1;
  }

  // The alignment value is read as a three by three grid, row by row: 5 gives column 2 and row 1,
  // which is right and middle.
  const int anchor = static_cast<int>(text.alignment);
  const int column = anchor % 3;  // left, centre, right
  const int row = anchor / 3;     // upper, middle, lower
  const float total = size * static_cast<float>(lines.size());
  float y = topLeft.y;
  // Three lines of 20 pixels in a 100 pixel rectangle start 20 down when centred and 40 down when
  // at the bottom. Text taller than its rectangle gives a negative shift and spills over the top.
  if (row == 1) {
    y += (extent.y - total) * 0.5f;
  }
  if (row == 2) {
    y += extent.y - total;
  }
  const ImU32 colour = Pack(tint);
  for (const Line& line : lines) {
    float x = topLeft.x;
    if (column != 0) {
      const float width = font->CalcTextSizeA(size, FLT_MAX, 0.0f, line.begin, line.end).x;
      x += column == 1 ? (extent.x - width) * 0.5f : extent.x - width;
    }
    // Whole pixels keep the glyphs' edges sharp.
    list_->AddText(font, size, ImVec2(std::round(x), std::round(y)), colour, line.begin, line.end);
    y += size;
  }
  ++stats_.texts;
}

void UiRenderer::DrawToggleLook(const Toggle& toggle, const RectTransform& rect, Color tint) {
  const Rect bounds = rect.CanvasBounds();
  // A 200 by 40 rectangle gets a box of side 32, inset 4 from the left and bottom edges.
  const float side = std::min(bounds.height, bounds.width) * kToggleBoxShare;
  const glm::vec2 lo{bounds.xMin() + (bounds.height - side) * 0.5f,
                     bounds.yMin() + (bounds.height - side) * 0.5f};
  // In pixels a is the box's top left corner, so the tick's fractions below are measured from it
  // with y going down.
  const glm::vec2 a = map_.ToPixel({lo.x, lo.y + side});
  const glm::vec2 b = map_.ToPixel({lo.x + side, lo.y});
  const float pixels = side * map_.scale;
  ++stats_.images;
  list_->AddRectFilled(Im(a), Im(b),
                       Pack(Multiply(toggle.isOn() ? kAccentColor : kKnobColor, tint)),
                       pixels * kCornerRounding);
  if (!toggle.isOn()) {
    return;
  }
  const std::array<ImVec2, 3> check{Im(a + glm::vec2(0.22f, 0.52f) * pixels),
                                    Im(a + glm::vec2(0.42f, 0.72f) * pixels),
                                    Im(a + glm::vec2(0.78f, 0.30f) * pixels)};
  list_->AddPolyline(check.data(), static_cast<int>(check.size()), Pack(Multiply(kKnobColor, tint)),
                     ImDrawFlags_None, pixels * kCheckThickness);
}

void UiRenderer::DrawSliderLook(const Slider& slider, const RectTransform& rect, Color tint) {
  const Rect bounds = rect.CanvasBounds();
  const float thickness = bounds.height * kTrackThickness;
  const float middle = bounds.center().y;
  const float radius = bounds.height * 0.5f;
  // The knob's centre stays inside the rectangle at either end.
  const float left = bounds.xMin() + radius;
  const float right = bounds.xMax() - radius;
  // The knob travels between the two inset ends: in a 200 by 20 rectangle starting at x 0 they are
  // 10 and 190, and a normalized value of 0.25 puts it at 55.
  const float at = left + (right - left) * slider.normalizedValue();
  // Half the track's thickness as corner radius gives it round ends.
  const float round = thickness * 0.5f * map_.scale;
  ++stats_.images;
  list_->AddRectFilled(Im(map_.ToPixel({left, middle + thickness * 0.5f})),
                       Im(map_.ToPixel({right, middle - thickness * 0.5f})),
                       Pack(Multiply(kTrackColor, tint)), round);
  // The accent bar covers the track up to the knob's centre, and the knob is drawn last to hide
  // where it stops.
  list_->AddRectFilled(Im(map_.ToPixel({left, middle + thickness * 0.5f})),
                       Im(map_.ToPixel({at, middle - thickness * 0.5f})),
                       Pack(Multiply(kAccentColor, tint)), round);
  // A segment count of 0 lets ImGui choose one to suit the radius.
  list_->AddCircleFilled(Im(map_.ToPixel({at, middle})), radius * map_.scale,
                         Pack(Multiply(kKnobColor, tint)), 0);
}

}  // namespace platform::desktop
