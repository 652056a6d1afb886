#pragma once

#include "platform/base/Color.h"
#include "platform/engine/Component.h"

namespace platform {

// Base of the widgets that draw something (Text, Image, RawImage). A disabled graphic is
// neither drawn nor hit; raycastTarget false lets the pointer through while still drawing.
class Graphic : public Component {
 public:
  Color color = Color::white;
  bool raycastTarget = true;
};

}  // namespace platform
