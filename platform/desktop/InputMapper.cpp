/*
 * Counts how many physical inputs hold each named button and passes the first press and the last
 * release on to TouchControls, while pointer and finger events reach UiInput in canvas
 * coordinates. Handle takes one event at a time and adds up mouse motion and wheel; EndEvents then
 * hands the sums on as axes and decides whether the mouse looks. looking_ changes nowhere else, so
 * it holds still for a whole batch of events. ReleaseAll brings the hold counts and sums back to
 * zero, also when a gamepad goes away.
 */
#include "platform/desktop/InputMapper.h"

#include <SDL2/SDL.h>

#include <algorithm>

#include "platform/desktop/InputNames.h"
#include "platform/desktop/UiGeometry.h"
#include "platform/desktop/Window.h"
#include "platform/engine/Engine.h"
#include "platform/input/InputNames.h"
#include "platform/input/TouchControls.h"
#include "platform/ui/UiInput.h"

namespace platform::desktop {

namespace {

constexpr float kStickRange = 32767.0f;

struct NamedButton {
  std::string_view name;
  std::uint8_t button;
};
constexpr NamedButton kMouseButtons[] = {{"Left", SDL_BUTTON_LEFT},
                                         {"Middle", SDL_BUTTON_MIDDLE},
                                         {"Right", SDL_BUTTON_RIGHT},
                                         {"X1", SDL_BUTTON_X1},
                                         {"X2", SDL_BUTTON_X2}};

}  // namespace

std::uint8_t MouseButtonFromName(std::string_view name) {
  for (const NamedButton& b : kMouseButtons) {
    if (b.name == name) {
      return b.button;
    }
  }
  return 0;
}

InputMapper::InputMapper(Engine& engine, InputBindings bindings,
                         std::vector<std::string> mouseLookScenes)
    : engine_(engine),
      bindings_(std::move(bindings)),
      mouseLookScenes_(std::move(mouseLookScenes)) {
  // The table is checked when read; names are resolved once here, not per event.
  for (const auto& [key, name] : bindings_.keys) {
    // A key name SDL does not know is skipped, and of two names that resolve to the same scancode
    // the later one wins.
    const SDL_Scancode code = SDL_GetScancodeFromName(key.c_str());
    if (code != SDL_SCANCODE_UNKNOWN) {
      keyNames_[code] = name;
    }
  }
  for (const auto& [button, name] : bindings_.mouseButtons) {
    // An unknown name gives 0, which lands in slot 0. SDL numbers mouse buttons from 1, and the
    // release loop in EndEvents starts at 1 too.
    if (const std::uint8_t b = MouseButtonFromName(button); b < mouseNames_.size()) {
      mouseNames_[b] = name;
    }
  }
  for (const auto& [button, name] : bindings_.gamepadButtons) {
    const SDL_GameControllerButton b = SDL_GameControllerGetButtonFromString(button.c_str());
    if (b != SDL_CONTROLLER_BUTTON_INVALID) {
      padButtons_[b] = name;
    }
  }
  for (const auto& [axis, binding] : bindings_.gamepadAxes) {
    const SDL_GameControllerAxis a = SDL_GameControllerGetAxisFromString(axis.c_str());
    if (a != SDL_CONTROLLER_AXIS_INVALID) {
      padAxes_[a] = binding;
    }
  }
}

// Relative mode is SDL's own state and would outlive this object, so the cursor is given back
// here. The pads were opened in Handle and are closed here unless a removal event already did so.
InputMapper::~InputMapper() {
  if (looking_) {
    SDL_SetRelativeMouseMode(SDL_FALSE);
  }
  for (const auto& [id, pad] : pads_) {
    SDL_GameControllerClose(static_cast<SDL_GameController*>(pad));
  }
}

// An empty name means the input has no binding, as with unfilled slots of mouseNames_. With Space
// and a pad button bound to one name, the count runs 1, 2, 1, 0: Press goes out at the first step
// and Release at the last.
void InputMapper::Feed(const std::string& name, bool down) {
  if (name.empty()) {
    return;
  }
  // A button bound to several inputs stays down until the last of them lets go.
  int& holds = holds_[name];
  auto& touch = engine_.Get<TouchControls>();
  if (down) {
    if (holds++ == 0) {
      touch.Press(name);
    }
  } else if (holds > 0 && --holds == 0) {
    touch.Release(name);
  }
}

void InputMapper::ReleaseAll() {
  auto& touch = engine_.Get<TouchControls>();
  for (auto& [name, holds] : holds_) {
    if (holds > 0) {
      touch.Release(name);
    }
    // Entries stay in the map at 0, so the late release of an input still held down does nothing
    // in Feed.
    holds = 0;
  }
  mouseHeld_ = 0;
  dpad_ = {0, 0};
  motion_ = {0.0f, 0.0f};
  wheel_ = 0.0f;
  touch.SetAxis(inputs::kXboxDpadX, 0.0f);
  touch.SetAxis(inputs::kXboxDpadY, 0.0f);
  for (const auto& [axis, binding] : padAxes_) {
    touch.SetAxis(binding.axis, 0.0f);
  }
}

// SDL reports the mouse in window units, which on a high-density display are larger than pixels.
// With a window 800 wide and a drawable 1600 wide, x = 100 becomes pixel 200 before the canvas
// mapping. The lower bound of 1 keeps a window of size zero from dividing by zero.
glm::vec2 InputMapper::CanvasPoint(int x, int y, const Window& window) const {
  const glm::vec2 drawable(window.DrawableSize());
  const glm::vec2 size = glm::max(glm::vec2(window.Size()), glm::vec2(1.0f));
  const glm::vec2 pixel = glm::vec2(static_cast<float>(x), static_cast<float>(y)) * drawable / size;
  return CanvasMapping::Fit(window.DrawableSize(), CanvasSize(engine_)).ToCanvas(pixel);
}

void InputMapper::PointerEvent(const SDL_Event& event, Window& window) {
  auto& ui = engine_.Get<UiInput>();
  if (event.type == SDL_MOUSEMOTION) {
    ui.PointerMove(CanvasPoint(event.motion.x, event.motion.y, window));
    return;
  }
  if (event.button.button != SDL_BUTTON_LEFT) {
    return;
  }
  const glm::vec2 point = CanvasPoint(event.button.x, event.button.y, window);
  if (event.type == SDL_MOUSEBUTTONDOWN) {
    // In a scene the mouse looks in, a click beside every widget takes the mouse back.
    const bool lookScene =
        std::find(mouseLookScenes_.begin(), mouseLookScenes_.end(),
                  engine_.GetScenes().ActiveSceneName()) != mouseLookScenes_.end();
    // Its release finds the trigger never pressed, so the click is no shot.
    if (lookScene && freed_ && engine_.GetTime().timeScale > 0.0f && !ui.HitTest(point).graphic) {
      freed_ = false;
      return;
    }
    ui.PointerDown(point);
  } else {
    ui.PointerUp(point);
  }
}

void InputMapper::FingerEvent(const SDL_Event& event, Window& window) {
  const std::int64_t id = event.tfinger.fingerId;
  // A new finger is refused while one is tracked, and motion or lift counts only from the tracked
  // id. With no finger tracked, the empty optional differs from every id, so stray motion and
  // lifts are dropped as well.
  if (event.type == SDL_FINGERDOWN ? finger_.has_value() : finger_ != id) {
    return;
  }
  // SDL gives a finger's place as fractions of the window.
  const glm::vec2 size(window.Size());
  const glm::vec2 point = CanvasPoint(static_cast<int>(event.tfinger.x * size.x),
                                      static_cast<int>(event.tfinger.y * size.y), window);
  auto& ui = engine_.Get<UiInput>();
  if (event.type == SDL_FINGERDOWN) {
    finger_ = id;
    ui.PointerDown(point);
  } else if (event.type == SDL_FINGERMOTION) {
    ui.PointerMove(point);
  } else {
    finger_.reset();
    ui.PointerUp(point);
  }
}

void InputMapper::Handle(const SDL_Event& event, Window& window) {
  auto& touch = engine_.Get<TouchControls>();
  switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      // Repeats would raise the hold count with no release to match: one press and three repeats
      // make 4, and the single key-up would leave the button down at 3.
      if (event.key.repeat) {
        return;
      }
      const bool down = event.type == SDL_KEYDOWN;
      const SDL_Scancode code = event.key.keysym.scancode;
      // F11 returns before the lookup, so a binding for it never fires.
      if (code == SDL_SCANCODE_F11) {
        if (down) {
          window.SetFullscreen(!window.IsFullscreen());
        }
        return;
      }
      // No return here: Escape frees the mouse and still presses whatever button it is bound to.
      if (code == SDL_SCANCODE_ESCAPE && down) {
        freed_ = true;
      }
      if (auto it = keyNames_.find(code); it != keyNames_.end()) {
        Feed(it->second, down);
      }
      return;
    }
    case SDL_MOUSEMOTION:
      // SDL's mouse events made from touches: the finger's own events carry them.
      if (event.motion.which == SDL_TOUCH_MOUSEID) {
        return;
      }
      if (looking_) {
        motion_ +=
            glm::vec2(static_cast<float>(event.motion.xrel), static_cast<float>(event.motion.yrel));
      } else {
        PointerEvent(event, window);
      }
      return;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      const bool down = event.type == SDL_MOUSEBUTTONDOWN;
      const std::uint8_t button = event.button.button;
      const unsigned bit = SDL_BUTTON(button);
      if (event.button.which == SDL_TOUCH_MOUSEID) {
        return;
      }
      // While the mouse looks, buttons go to their bound names instead of the UI. mouseHeld_
      // remembers which ones are down, so that EndEvents can let go of them when looking stops.
      if (looking_ || (!down && (mouseHeld_ & bit))) {
        if (button < mouseNames_.size()) {
          Feed(mouseNames_[button], down);
        }
        mouseHeld_ = down ? (mouseHeld_ | bit) : (mouseHeld_ & ~bit);
        return;
      }
      PointerEvent(event, window);
      return;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP:
      FingerEvent(event, window);
      return;
    case SDL_MOUSEWHEEL:
      // Several wheel events can arrive in one frame, so they add up until EndEvents sends the
      // sum.
      wheel_ += event.wheel.preciseY;
      return;
    case SDL_CONTROLLERDEVICEADDED:
      // For an added device, which is a device index; for a removed one it is the instance id. The
      // map is keyed by instance id so that the removal event can find its pad.
      if (SDL_GameController* pad = SDL_GameControllerOpen(event.cdevice.which)) {
        pads_[SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad))] = pad;
      }
      return;
    case SDL_CONTROLLERDEVICEREMOVED:
      if (auto it = pads_.find(event.cdevice.which); it != pads_.end()) {
        SDL_GameControllerClose(static_cast<SDL_GameController*>(it->second));
        pads_.erase(it);
        // holds_ does not record which device holds a button, so losing a pad lets go of
        // everything, keys and mouse buttons included.
        ReleaseAll();
      }
      return;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
      const bool down = event.type == SDL_CONTROLLERBUTTONDOWN;
      const int step = down ? 1 : -1;
      switch (event.cbutton.button) {
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
          dpad_.x += step;
          break;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
          dpad_.x -= step;
          break;
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
          dpad_.y += step;
          break;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
          dpad_.y -= step;
          break;
        default:
          if (auto it = padButtons_.find(event.cbutton.button); it != padButtons_.end()) {
            Feed(it->second, down);
          }
          return;
      }
      dpad_ = glm::clamp(dpad_, glm::ivec2(-1), glm::ivec2(1));
      touch.SetAxis(inputs::kXboxDpadX, static_cast<float>(dpad_.x));
      touch.SetAxis(inputs::kXboxDpadY, static_cast<float>(dpad_.y));
      return;
    }
    case SDL_CONTROLLERAXISMOTION:
      // The raw range is -32768 to 32767, so the far negative end divides to slightly below -1 and
      // the clamp brings it back. An inverted axis flips the sign after that.
      if (auto it = padAxes_.find(event.caxis.axis); it != padAxes_.end()) {
        const float value =
            std::clamp(static_cast<float>(event.caxis.value) / kStickRange, -1.0f, 1.0f);
        touch.SetAxis(it->second.axis, it->second.inverted ? -value : value);
      }
      return;
    default:
      return;
  }
}

bool InputMapper::WantsMouseLook() const {
  const std::string& scene = engine_.GetScenes().ActiveSceneName();
  return !freed_ && engine_.GetTime().timeScale > 0.0f &&
         std::find(mouseLookScenes_.begin(), mouseLookScenes_.end(), scene) !=
             mouseLookScenes_.end();
}

void InputMapper::EndEvents() {
  auto& touch = engine_.Get<TouchControls>();
  const float sensitivity = bindings_.mouseSensitivity;
  const float upward = bindings_.invertMouseY ? 1.0f : -1.0f;  // SDL counts rows downward
  // looking_ still has the value it had while the events came in, so the motion is judged by the
  // mode it was gathered in. The axes are set on every call, which returns them to 0 in a frame
  // without motion.
  touch.SetAxis(inputs::kMouseX, looking_ ? motion_.x * sensitivity : 0.0f);
  touch.SetAxis(inputs::kMouseY, looking_ ? motion_.y * sensitivity * upward : 0.0f);
  touch.SetAxis(inputs::kMouseScrollWheel, wheel_ * InputBindings::kWheelStep);
  motion_ = {0.0f, 0.0f};
  wheel_ = 0.0f;

  const std::string& scene = engine_.GetScenes().ActiveSceneName();
  const bool paused = engine_.GetTime().timeScale <= 0.0f;
  // Only the change from paused to running clears freed_, not running itself; otherwise Escape
  // during play would be undone in the same frame. This must come before WantsMouseLook, which
  // reads freed_.
  if (scene != lastScene_ || (wasPaused_ && !paused)) {
    freed_ = false;
  }
  lastScene_ = scene;
  wasPaused_ = paused;

  const bool want = WantsMouseLook();
  // SDL is called only when the mode changes, not each frame.
  if (want == looking_) {
    return;
  }
  looking_ = want;
  SDL_SetRelativeMouseMode(want ? SDL_TRUE : SDL_FALSE);
  if (!want) {
    // Buttons the mouse held while looking come up with the cursor.
    for (std::size_t b = 1; b < mouseNames_.size(); ++b) {
      if (mouseHeld_ & SDL_BUTTON(b)) {
        Feed(mouseNames_[b], false);
      }
    }
    mouseHeld_ = 0;
  }
}

}  // namespace platform::desktop
