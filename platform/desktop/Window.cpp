/*
 * Opens and owns an SDL window together with its OpenGL context. Open starts the subsystems, sets
 * the context attributes, creates the window and then the context, and finally settles shader
 * threads and vsync; each step depends on those before it. Failures come back as nullptr with a
 * message, and the destructor undoes whatever had been done. The remaining methods pass straight
 * through to SDL on the owned handle.
 */
#include "platform/desktop/Window.h"

#include <SDL2/SDL.h>

#include "platform/desktop/Gl.h"

namespace platform::desktop {

namespace {

// Start and quit must use this same mask, because SDL counts the users of each subsystem
// separately.
constexpr Uint32 kSubsystems = SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS;
#ifdef __EMSCRIPTEN__
// WebGL 2, which SDL makes when asked for OpenGL ES 3.0.
constexpr int kGlProfile = SDL_GL_CONTEXT_PROFILE_ES;
constexpr int kGlMajor = 3;
constexpr int kGlMinor = 0;
#else
constexpr int kGlProfile = SDL_GL_CONTEXT_PROFILE_CORE;
constexpr int kGlMajor = 3;
constexpr int kGlMinor = 3;
#endif
constexpr int kDepthBits = 24;
// glMaxShaderCompilerThreadsKHR's "as many threads as the implementation likes".
constexpr GLuint kAsManyAsTheDriverLikes = 0xFFFFFFFFu;

}  // namespace

std::unique_ptr<Window> Window::Open(const WindowConfig& config, std::string& error) {
  // Keep a fullscreen window up when the player looks at another one.
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  if (SDL_InitSubSystem(kSubsystems) != 0) {
    error = std::string("cannot start SDL's video: ") + SDL_GetError();
    return nullptr;
  }
  const std::string driver = SDL_GetCurrentVideoDriver();
  if (config.visible && (driver == "offscreen" || driver == "dummy")) {
    // No Window exists yet to do this in its destructor, so the subsystems are released by hand.
    SDL_QuitSubSystem(kSubsystems);
    error = "no display to show a window on (SDL found only its " + driver +
            " driver); set DISPLAY or WAYLAND_DISPLAY, or run with --headless";
    return nullptr;
  }
  // From here on an early return destroys the Window, which releases the subsystems and whatever
  // was created. The constructor is private, so make_unique could not call it.
  std::unique_ptr<Window> window(new Window());
  // SDL reads these attributes when it creates the window and context, so setting them later would
  // not affect either.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, kGlProfile);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, kGlMajor);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, kGlMinor);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, kDepthBits);
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (config.fullscreen) {
    flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  }
  window->window_ = SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                     SDL_WINDOWPOS_CENTERED, config.size.x, config.size.y, flags);
  if (!window->window_) {
    // The message is copied before the return, since the destructor's own SDL calls could replace
    // SDL's error text.
    error = std::string("cannot open a window: ") + SDL_GetError();
    return nullptr;
  }
  window->context_ = SDL_GL_CreateContext(window->window_);
  if (!window->context_) {
    error = std::string("cannot make an OpenGL 3.3 core context: ") + SDL_GetError();
    return nullptr;
  }
  // Programs started together (ProgramBuilder) then compile at once where the driver can. The
  // browser decides that for itself: WebGL has no call for it.
#ifndef __EMSCRIPTEN__
  if (SDL_GL_ExtensionSupported("GL_KHR_parallel_shader_compile") == SDL_TRUE) {
    // The lookup relies on the context made above being current. If it gives null,
    // parallelCompile_ stays false.
    const auto threads = reinterpret_cast<PFNGLMAXSHADERCOMPILERTHREADSKHRPROC>(
        SDL_GL_GetProcAddress("glMaxShaderCompilerThreadsKHR"));
    if (threads != nullptr) {
      threads(kAsManyAsTheDriverLikes);
      window->parallelCompile_ = true;
    }
  }
#endif
  // True only when vsync was asked for and SDL accepted it; a refusal does not stop the window
  // from opening.
  window->vsync_ = config.vsync && SDL_GL_SetSwapInterval(1) == 0;
  if (!config.vsync) {
    // Set explicitly, because the driver's default interval may already wait for the display.
    SDL_GL_SetSwapInterval(0);
  }
  return window;
}

// Runs for half-opened windows too, hence the null checks. The context goes before its window, and
// the subsystems go last because both depend on them.
Window::~Window() {
  if (context_) {
    SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
  }
  if (window_) {
    SDL_DestroyWindow(window_);
  }
  SDL_QuitSubSystem(kSubsystems);
}

// Differs from Size on high-density displays, which the window allows through its creation flags.
glm::ivec2 Window::DrawableSize() const {
  glm::ivec2 size{0};
  SDL_GL_GetDrawableSize(window_, &size.x, &size.y);
  return size;
}

glm::ivec2 Window::Size() const {
  glm::ivec2 size{0};
  SDL_GetWindowSize(window_, &size.x, &size.y);
  return size;
}

void Window::SetSize(glm::ivec2 size) { SDL_SetWindowSize(window_, size.x, size.y); }

bool Window::IsFullscreen() const {
  // SDL's desktop fullscreen flag contains this bit, so the test covers both kinds of fullscreen.
  return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
}

void Window::SetFullscreen(bool fullscreen) {
  // Takes the desktop's resolution instead of changing the display mode; 0 returns to a window.
  SDL_SetWindowFullscreen(window_, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

void Window::Swap() { SDL_GL_SwapWindow(window_); }

std::uint32_t Window::Id() const { return SDL_GetWindowID(window_); }

}  // namespace platform::desktop
