/*
 * Awake looks up the label's text among the children once; SetScreenPosition needs it, and without
 * it neither moves the object nor writes a number.
 */
#include "mission/IndicatorTipsOnScreen.h"

#include <string>

#include "platform/engine/GameObject.h"
#include "platform/ui/Text.h"

void IndicatorTipsOnScreen::Awake() {
  distanceTips = gameObject().GetComponentInChildren<platform::Text>(true);
}

void IndicatorTipsOnScreen::SetScreenPosition(glm::vec3 position, int distance) {
  platform::Text* label = distanceTips.Get();
  if (!label) {
    return;
  }
  transform().SetPosition(position);
  label->text = std::to_string(distance < 2 ? 1 : distance);
}
