#pragma once

#include <string>

#include "platform/ui/Graphic.h"

namespace platform {

// Where a text sits in its rectangle; the values are the engine's.
enum class TextAnchor {
  UpperLeft = 0,
  UpperCenter = 1,
  UpperRight = 2,
  MiddleLeft = 3,
  MiddleCenter = 4,
  MiddleRight = 5,
  LowerLeft = 6,
  LowerCenter = 7,
  LowerRight = 8,
};

// A text label. Texts do not take the pointer unless raycastTarget is set.
class Text final : public Graphic {
 public:
  Text() { raycastTarget = false; }
  explicit Text(std::string initial) : Text() { text = std::move(initial); }

  std::string text;
  int fontSize = 14;
  TextAnchor alignment = TextAnchor::UpperLeft;
};

}  // namespace platform
