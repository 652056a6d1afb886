/*
 * Turns an accepted press into an onClick call and reports refused ones.
 */
#include "platform/ui/Button.h"

namespace platform {

bool Button::Press() {
  if (!AcceptsInput()) {
    return false;
  }
  onClick.Invoke();
  return true;
}

}  // namespace platform
