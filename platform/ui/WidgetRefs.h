#pragma once

#include <string>
#include <utility>

#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/ui/Text.h"

namespace platform {

// Writes through handles that may be empty: scene builders leave a panel's optional widgets
// unset, and a widget destroyed with its scene reads as empty.
inline void SetShown(const Ref<GameObject>& object, bool shown) {
  if (object) {
    object->SetActive(shown);
  }
}

inline void SetText(const Ref<Text>& text, std::string value) {
  if (text) {
    text->text = std::move(value);
  }
}

}  // namespace platform
