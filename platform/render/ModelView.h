#pragma once

#include "platform/engine/Component.h"

namespace platform {

// A small 3D stage inside a user-interface rectangle (a shop's weapon on show): the Shapes on
// its object's descendants are drawn inside the rectangle of its object, in the interface's
// drawing order, so widgets drawn before it lie beneath the models and widgets drawn after
// it cover them. Its own camera looks at the object's origin from distance units away, along
// +z tipped down by elevation degrees (so the lit tops show); the models are placed relative
// to that origin, wherever the rectangle sits. The world
// pass leaves these shapes out. Plain data: the desktop renderer draws it, the headless
// backend ignores it.
class ModelView final : public Component {
 public:
  float distance = 3.0f;
  float fieldOfView = 30.0f;  // vertical, degrees
  float elevation = 0.0f;     // degrees above the models' horizon
};

}  // namespace platform
