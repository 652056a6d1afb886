/*
 * Builds a window with its renderers, input and sound around an engine, then runs the outer half
 * of each frame. Open makes the parts in an order that lets font baking and shader compiling
 * overlap with other work, and hands over a Desktop only when all required steps succeed. After
 * that PumpEvents feeds SDL events to the engine, Draw paints the scene with the UI over it, and
 * Present swaps and fences the frame. The Push methods put made-up events in the same SDL queue,
 * so they take effect at the next PumpEvents.
 */
#include "platform/desktop/Desktop.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <future>

#include "platform/desktop/DrawLayer.h"
#include "platform/desktop/FrameFences.h"
#include "platform/desktop/Gl.h"
#include "platform/desktop/InputMapper.h"
#include "platform/desktop/InputNames.h"
#include "platform/desktop/SceneRenderer.h"
#include "platform/desktop/SoundPlayer.h"
#include "platform/desktop/SpriteTextures.h"
#include "platform/desktop/UiRenderer.h"
#include "platform/engine/Engine.h"
#include "platform/render/Screen.h"
#include "platform/ui/SpriteLibrary.h"

namespace platform::desktop {

struct Desktop::Parts {
  std::unique_ptr<DrawLayer> layer;
  std::unique_ptr<SpriteTextures> sprites;
  FrameFences fences;
};

// Leaves the renderers, input and sound null; Open fills them in, and PumpEvents and Draw use all
// but the sound without a check.
Desktop::Desktop(Engine& engine, std::unique_ptr<Window> window)
    : engine_(engine), window_(std::move(window)), parts_(std::make_unique<Parts>()) {}

Desktop::~Desktop() {
  // Sound and input let go of the engine first; the GL objects go while the context lives.
  sound_.reset();
  input_.reset();
  ui_.reset();
  scene_.reset();
  // The UI renderer was built on the layer and sprites held here, so they go after it. The window
  // is a member and is destroyed only after this body, which keeps the context alive for all of
  // them.
  parts_.reset();
}

namespace {

// When the program was loaded (its static objects made, just before main): what the start
// times count from.
const std::chrono::steady_clock::time_point kLoaded = std::chrono::steady_clock::now();

double SinceLoaded() {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - kLoaded)
      .count();
}

#ifdef __EMSCRIPTEN__
// The web build has one thread: there the atlas is baked when the draw layer takes it.
constexpr std::launch kFontBaking = std::launch::deferred;
#else
constexpr std::launch kFontBaking = std::launch::async;
#endif

}  // namespace

// On failure error is set and desktop stays empty, because the local one is moved into the result
// only at the very end; an early return destroys what was built so far. Lesser troubles go into
// notes and the start carries on.
Desktop::Opened Desktop::Open(Engine& engine, DesktopConfig config) {
  Opened opened;
  StartTimes times;
  times.openBegan = SinceLoaded();
  // The atlas needs no GL: it is baked while the window and its context are made.
  std::future<DrawLayer::BakedFonts> fonts =
      std::async(kFontBaking, [file = config.fontFile] { return DrawLayer::BakeFonts(file); });
  std::unique_ptr<Window> window = Window::Open(config.window, opened.error);
  // Returning here still waits for a bake running on its own thread, since the destructor of a
  // future from std::async blocks until the task is done. A deferred bake is simply never run.
  if (!window) {
    return opened;
  }
  times.window = SinceLoaded();
  times.parallelCompile = window->HasParallelShaderCompile();
  std::unique_ptr<Desktop> desktop(new Desktop(engine, std::move(window)));

  // Every program is started before any is waited for: a driver that compiles on threads of
  // its own works on them while the rest of the start goes on.
  ProgramBuilder programs;
  desktop->scene_ = std::make_unique<SceneRenderer>(programs);
  Parts& parts = *desktop->parts_;
  // Taking the future's result waits for the baking thread, or does the baking now when it was
  // deferred. A font that failed to bake comes back through opened.error.
  parts.layer = std::make_unique<DrawLayer>(fonts.get(), programs, opened.error);
  if (!opened.error.empty()) {
    return opened;
  }
  times.renderers = SinceLoaded();
  parts.sprites = std::make_unique<SpriteTextures>(
      engine.Get<SpriteLibrary>(), engine.GetApplication().assetsPath, engine.GetLog());
  if (std::optional<AssetError> missing = parts.sprites->Check()) {
    opened.error = missing->Message();
    return opened;
  }
  desktop->ui_ = std::make_unique<UiRenderer>(*parts.layer, *parts.sprites, desktop->scene_.get());

  LoadedBindings bindings{InputBindings::Defaults(), {}};
  if (!config.bindingsFile.empty()) {
    bindings = LoadBindings(config.bindingsFile);
  }
  if (!bindings.message.empty()) {
    opened.notes.push_back(bindings.message);
    engine.GetLog().Warning("Input: " + bindings.message);
  }
  desktop->input_ = std::make_unique<InputMapper>(engine, std::move(bindings.bindings),
                                                  std::move(config.mouseLookScenes));
  if (config.sound) {
    std::string note;
    desktop->sound_ = std::make_unique<SoundPlayer>(engine, note);
    // Dropping a player that has no device makes GetSound return null and Draw skip the mixing, so
    // the rest of the code tests one pointer only.
    if (!desktop->sound_->HasDevice()) {
      desktop->sound_.reset();
      opened.notes.push_back(note);
    }
  }
  if (!desktop->window_->HasVsync() && config.window.vsync) {
    opened.notes.push_back("the display does not wait for vsync; frames run unpaced");
  }
  // The wait for the shader programs comes last, so the sprite check, input and sound have already
  // used the time the driver needs. An error in any program ends the start.
  if (opened.error = programs.Finish(); !opened.error.empty()) {
    return opened;
  }
  // Uniform locations exist only in a linked program, so these calls must follow Finish and come
  // before the first Draw.
  desktop->scene_->ProgramsLinked();
  parts.layer->ProgramsLinked();
  times.linked = SinceLoaded();
  desktop->UpdateScreen();
  times.opened = SinceLoaded();
  desktop->startTimes_ = times;
  opened.desktop = std::move(desktop);
  return opened;
}

glm::ivec2 Desktop::DrawableSize() const { return window_->DrawableSize(); }

void Desktop::UpdateScreen() {
  const glm::ivec2 size = window_->DrawableSize();
  engine_.Get<Screen>().SetResolution(size.x, size.y);
}

// A quit event does not end the loop: the events queued behind it are still handled, and false is
// returned afterwards.
bool Desktop::PumpEvents() {
  bool open = true;
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
    if (event.type == SDL_QUIT) {
      open = false;
      continue;
    }
    if (event.type == SDL_WINDOWEVENT) {
      switch (event.window.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          UpdateScreen();
          break;
        case SDL_WINDOWEVENT_MINIMIZED:
          engine_.GetApplication().SetPaused(true);
          break;
        case SDL_WINDOWEVENT_RESTORED:
          // SDL also reports a restore when a maximised window returns to its normal size, so the
          // pause is lifted only if there is one.
          if (engine_.GetApplication().IsPaused()) {
            engine_.GetApplication().SetPaused(false);
          }
          break;
        // A key let go while another window has the focus may never be reported here, so held
        // input is released now rather than left stuck.
        case SDL_WINDOWEVENT_FOCUS_LOST:
          input_->ReleaseAll();
          break;
        default:
          break;
      }
      continue;
    }
    input_->Handle(event, *window_);
  }
  // Runs once per pump, after the queue is empty, even when no event came.
  input_->EndEvents();
  return open;
}

// The size is read afresh so that the engine's Screen and both renderers agree on it within the
// frame. The UI is drawn second because it lies over the scene.
void Desktop::Draw() {
  UpdateScreen();
  const glm::ivec2 size = window_->DrawableSize();
  scene_->Draw(engine_, size);
  ui_->Draw(engine_, size);
  if (sound_) {
    sound_->Update();
  }
}

void Desktop::Present() {
  window_->Swap();
  // The fence goes in after the swap so that it stands behind all of this frame's commands.
  parts_->fences.EndFrame();
  // Zero marks a free slot: the first Present fills frames[0], the second frames[1], and later
  // ones find no zero and change nothing.
  for (double& shown : startTimes_.frames) {
    if (shown == 0.0) {
      shown = SinceLoaded();
      break;
    }
  }
}

std::size_t Desktop::FramesInFlight() const { return parts_->fences.InFlight(); }

// Reads the back buffer, whose content is undefined once it has been swapped, hence the need to
// call this between Draw and Present. Needs the window's GL context to be current.
PixelImage Desktop::ReadPixels() const {
  PixelImage image;
  const glm::ivec2 size = window_->DrawableSize();
  image.width = size.x;
  image.height = size.y;
  const std::size_t row = static_cast<std::size_t>(size.x) * 4;
  std::vector<std::uint8_t> bottomUp(row * static_cast<std::size_t>(size.y));
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadBuffer(GL_BACK);
  glReadPixels(0, 0, size.x, size.y, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
  image.rgba.resize(bottomUp.size());
  // GL counts rows from the bottom; pictures from the top.
  for (int y = 0; y < size.y; ++y) {
    std::copy_n(bottomUp.begin() + static_cast<std::ptrdiff_t>(row * static_cast<std::size_t>(y)),
                row,
                image.rgba.begin() +
                    static_cast<std::ptrdiff_t>(row * static_cast<std::size_t>(size.y - 1 - y)));
  }
  // The alpha left in the back buffer is a by-product of blending; it is set to opaque so the
  // picture does not come out see-through.
  for (std::size_t i = 3; i < image.rgba.size(); i += 4) {
    image.rgba[i] = 255;
  }
  return image;
}

// SDL wants a terminated string, which a string_view need not be, so the name is copied first.
// False means either an unknown name or an event SDL did not queue, because SDL_PushEvent gives 1
// only on success.
bool Desktop::PushKey(std::string_view key, bool down) {
  const SDL_Scancode code = SDL_GetScancodeFromName(std::string(key).c_str());
  if (code == SDL_SCANCODE_UNKNOWN) {
    return false;
  }
  SDL_Event event{};
  event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  event.key.windowID = window_->Id();
  event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  event.key.keysym.scancode = code;
  event.key.keysym.sym = SDL_GetKeyFromScancode(code);
  return SDL_PushEvent(&event) == 1;
}

namespace {

// Drawable pixels to the window's own units, which mouse events carry.
glm::ivec2 WindowPoint(const Window& window, glm::vec2 pixel) {
  // On a high-density display the two sizes differ: with a drawable 2560 wide and a window 1280
  // wide, pixel 300 becomes 150. The floor of 1 avoids dividing by zero when the drawable has no
  // area.
  const glm::vec2 drawable = glm::max(glm::vec2(window.DrawableSize()), glm::vec2(1.0f));
  const glm::vec2 point = pixel * glm::vec2(window.Size()) / drawable;
  return {static_cast<int>(std::lround(point.x)), static_cast<int>(std::lround(point.y))};
}

}  // namespace

bool Desktop::PushMouseButton(glm::vec2 pixel, std::string_view button, bool down) {
  // Zero stands for a name that is not a mouse button.
  const std::uint8_t number = MouseButtonFromName(button);
  if (number == 0) {
    return false;
  }
  const glm::ivec2 at = WindowPoint(*window_, pixel);
  SDL_Event event{};
  event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  event.button.windowID = window_->Id();
  event.button.button = number;
  event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
  event.button.clicks = 1;
  event.button.x = at.x;
  event.button.y = at.y;
  return SDL_PushEvent(&event) == 1;
}

void Desktop::PushMouseMotion(glm::vec2 pixel, glm::vec2 moved) {
  const glm::ivec2 at = WindowPoint(*window_, pixel);
  SDL_Event event{};
  event.type = SDL_MOUSEMOTION;
  event.motion.windowID = window_->Id();
  event.motion.x = at.x;
  event.motion.y = at.y;
  event.motion.xrel = static_cast<Sint32>(std::lround(moved.x));
  event.motion.yrel = static_cast<Sint32>(std::lround(moved.y));
  SDL_PushEvent(&event);
}

bool Desktop::PushGamepadButton(std::string_view button, bool down) {
  const SDL_GameControllerButton which =
      SDL_GameControllerGetButtonFromString(std::string(button).c_str());
  if (which == SDL_CONTROLLER_BUTTON_INVALID) {
    return false;
  }
  SDL_Event event{};
  event.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
  event.cbutton.button = static_cast<Uint8>(which);
  event.cbutton.state = down ? SDL_PRESSED : SDL_RELEASED;
  return SDL_PushEvent(&event) == 1;
}

bool Desktop::PushGamepadAxis(std::string_view axis, float value) {
  const SDL_GameControllerAxis which =
      SDL_GameControllerGetAxisFromString(std::string(axis).c_str());
  if (which == SDL_CONTROLLER_AXIS_INVALID) {
    return false;
  }
  constexpr float kRange = 32767.0f;
  SDL_Event event{};
  event.type = SDL_CONTROLLERAXISMOTION;
  event.caxis.axis = static_cast<Uint8>(which);
  // Clamping before scaling keeps the result within 16 bits: 0.5 gives 16383.5, rounded to 16384,
  // and -1 gives -32767, so both directions reach equally far.
  event.caxis.value = static_cast<Sint16>(std::lround(std::clamp(value, -1.0f, 1.0f) * kRange));
  return SDL_PushEvent(&event) == 1;
}

void Desktop::PushMouseWheel(float notches) {
  SDL_Event event{};
  event.type = SDL_MOUSEWHEEL;
  event.wheel.windowID = window_->Id();
  // The whole count loses fractions, so the exact value travels beside it: 0.25 notches gives y 0
  // and preciseY 0.25.
  event.wheel.y = static_cast<Sint32>(std::lround(notches));
  event.wheel.preciseY = notches;
  SDL_PushEvent(&event);
}

}  // namespace platform::desktop
