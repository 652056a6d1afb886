#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include <glm/vec2.hpp>

struct SDL_Window;

namespace platform::desktop {

struct WindowConfig {
  std::string title = "Sniper";
  glm::ivec2 size{1280, 720};
  bool fullscreen = false;  // at the desktop's resolution
  bool vsync = true;
  // Refuse SDL's drivers that show nothing (offscreen, dummy): a person is to see the window.
  bool visible = false;
};

// An SDL window with an OpenGL 3.3 core context made current on it. SDL's video and
// game-controller subsystems live as long as the window. One window per process.
class Window {
 public:
  // The window, or nullptr with error saying why (no display, no GL 3.3).
  // SDL_VIDEODRIVER=offscreen makes one with no display at all (EGL on Mesa), for tests and
  // automation.
  [[nodiscard]] static std::unique_ptr<Window> Open(const WindowConfig& config, std::string& error);
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;
  ~Window();

  // The pixels GL draws into; the size in screen units (mouse coordinates) may differ on a
  // high-density display.
  [[nodiscard]] glm::ivec2 DrawableSize() const;
  [[nodiscard]] glm::ivec2 Size() const;
  void SetSize(glm::ivec2 size);
  [[nodiscard]] bool IsFullscreen() const;
  void SetFullscreen(bool fullscreen);
  // Shows the frame drawn (waits for the display's refresh with vsync).
  void Swap();
  [[nodiscard]] std::uint32_t Id() const;
  [[nodiscard]] SDL_Window* Handle() const { return window_; }
  // Whether the swap waits for the display.
  [[nodiscard]] bool HasVsync() const { return vsync_; }
  // Whether the driver compiles shaders on threads of its own (GL_KHR_parallel_shader_compile),
  // told to use as many as it likes.
  [[nodiscard]] bool HasParallelShaderCompile() const { return parallelCompile_; }

 private:
  Window() = default;

  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;  // SDL_GLContext
  bool vsync_ = false;
  bool parallelCompile_ = false;
};

}  // namespace platform::desktop
