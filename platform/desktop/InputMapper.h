#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "platform/desktop/InputBindings.h"
#include "platform/engine/Fwd.h"

union SDL_Event;

namespace platform::desktop {

class Window;

// Turns the window's keyboard, mouse and gamepad events into the touch-controls layer's named
// buttons and axes (by the binding table) and into the UI model's pointer.
//
// The mouse has two modes. While the mouse looks (a scene named in mouseLookScenes is active,
// game time runs, and the player has not freed the mouse), SDL's relative mode hides the
// cursor, motion turns into "Mouse X" / "Mouse Y", and mouse buttons press their bound
// buttons. Otherwise (menus, a pause at time scale 0) the cursor is free and the left button
// is the UI pointer, through the same UiInput calls as the console's click. Escape frees the
// mouse; a click on no widget, a resume after a pause or a scene change takes it back. A finger
// on a touch screen is always the UI pointer, so it presses the on-screen control it lands on
// (the first finger down, until it lifts; the mouse events SDL makes from touches are left
// out).
class InputMapper {
 public:
  InputMapper(Engine& engine, InputBindings bindings, std::vector<std::string> mouseLookScenes);
  InputMapper(const InputMapper&) = delete;
  InputMapper& operator=(const InputMapper&) = delete;
  ~InputMapper();

  // Takes one event (keys, mouse, gamepads); events of other kinds are left alone.
  void Handle(const SDL_Event& event, Window& window);
  // After the frame's events: feeds the frame's mouse motion and wheel, then enters or leaves
  // relative mode as the rules above say.
  void EndEvents();
  // Lets go of everything held (the window lost the keyboard).
  void ReleaseAll();

  [[nodiscard]] bool MouseLooking() const { return looking_; }
  [[nodiscard]] const InputBindings& Bindings() const { return bindings_; }

 private:
  void Feed(const std::string& name, bool down);
  void PointerEvent(const SDL_Event& event, Window& window);
  void FingerEvent(const SDL_Event& event, Window& window);
  [[nodiscard]] bool WantsMouseLook() const;
  [[nodiscard]] glm::vec2 CanvasPoint(int x, int y, const Window& window) const;

  Engine& engine_;
  InputBindings bindings_;
  std::vector<std::string> mouseLookScenes_;
  std::map<int, std::string> keyNames_;            // scancode -> button
  std::array<std::string, 8> mouseNames_;          // by SDL button number
  std::map<int, std::string> padButtons_;          // SDL controller button -> button
  std::map<int, AxisBinding> padAxes_;             // SDL controller axis -> axis
  std::map<std::string, int, std::less<>> holds_;  // inputs holding each button down
  std::map<int, void*> pads_;                      // SDL game controllers by joystick instance id
  std::optional<std::int64_t> finger_;             // the finger that is the UI pointer, by SDL's id
  glm::vec2 motion_{0.0f};
  float wheel_ = 0.0f;
  bool looking_ = false;
  bool freed_ = false;  // the player let go of the mouse (Escape)
  bool wasPaused_ = false;
  unsigned mouseHeld_ = 0;  // bound mouse buttons held, by SDL button bit
  glm::ivec2 dpad_{0};      // right minus left, up minus down
  std::string lastScene_;
};

}  // namespace platform::desktop
