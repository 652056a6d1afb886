#pragma once

#include "platform/engine/Component.h"

namespace platform {

// Clips its object's descendants to its object's rectangle, for drawing and for the
// pointer: a widget scrolled outside the mask is neither seen nor hit. Needs a RectTransform
// on the same object.
class RectMask final : public Component {};

}  // namespace platform
