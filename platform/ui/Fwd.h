#pragma once

// The UI layer's types, for headers that only refer to them.
namespace platform {
class Button;
class Image;
class RawImage;
class RectTransform;
class ScrollRect;
class Selectable;
class Slider;
class SpriteLibrary;
class Text;
class Toggle;
class UiInput;
}  // namespace platform
