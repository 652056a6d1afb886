#pragma once

#include <array>
#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

#include "platform/desktop/InputBindings.h"
#include "platform/desktop/PixelImage.h"
#include "platform/desktop/Window.h"
#include "platform/engine/Fwd.h"

namespace platform::desktop {

class InputMapper;
class SceneRenderer;
class SoundPlayer;
class UiRenderer;

inline constexpr const char* kDefaultFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

struct DesktopConfig {
  WindowConfig window;
  std::filesystem::path fontFile = kDefaultFontFile;
  // The key, mouse and gamepad bindings (InputBindings); empty: the defaults, no file.
  std::filesystem::path bindingsFile;
  // The scenes in which the mouse looks around while game time runs (InputMapper).
  std::vector<std::string> mouseLookScenes;
  bool sound = true;
};

// The desktop backend of one engine: a window with its GL context, the world and UI renderers,
// the input mapping and the sound. The engine, its scenes and its components do not know it
// is there: it reads the scene to draw it, feeds the touch controls and the UI pointer, and
// listens to the audio sources.
//
// A frame of the window runner: PumpEvents, the engine's Tick, Draw, Present.
class Desktop {
 public:
  // Where the start went: milliseconds from the program's load to the end of each step, the
  // first frame's draw and its showing; 0 for a step not reached yet.
  struct StartTimes {
    bool parallelCompile = false;  // the driver compiles on threads of its own
    double openBegan = 0.0;        // Open called (the engine and its assets were ready)
    double window = 0.0;           // the window and its GL context made
    double renderers = 0.0;  // the renderers' programs given to the driver, the atlas uploaded
    double linked = 0.0;     // the sprites checked, input and sound made, the programs linked
    double opened = 0.0;     // Open done
    // The first two Presents done: a script's window shows a picture before its first frame
    // runs, so there the second is the first frame of the start-up scene.
    std::array<double, 2> frames{};
  };
  struct Opened {
    std::unique_ptr<Desktop> desktop;  // empty when the window could not be made
    std::string error;                 // why not; a missing sprite picture names its file
    std::vector<std::string> notes;    // what works otherwise than asked (no sound, bad bindings)
  };
  // Opens the window and reads what it draws with (shaders, font, the sprites' pictures).
  [[nodiscard]] static Opened Open(Engine& engine, DesktopConfig config);
  Desktop(const Desktop&) = delete;
  Desktop& operator=(const Desktop&) = delete;
  ~Desktop();

  // Takes the window's waiting events: input goes to the touch controls and the UI pointer,
  // a resize to the engine's Screen, a minimised window pauses the application. False once
  // the window has been closed.
  bool PumpEvents();
  // Draws the engine's current scene and UI into the back buffer, and mixes the sound.
  void Draw();
  // Shows what Draw drew. Waits while more than two frames shown are unfinished on the GPU, so
  // the frames queued, and the memory they hold, stay bounded whatever the driver.
  void Present();
  // The frames shown whose drawing may not have finished yet (at most two after Present).
  [[nodiscard]] std::size_t FramesInFlight() const;
  // The pixels Draw drew last (read before Present).
  [[nodiscard]] PixelImage ReadPixels() const;

  [[nodiscard]] const StartTimes& GetStartTimes() const { return startTimes_; }

  [[nodiscard]] glm::ivec2 DrawableSize() const;
  [[nodiscard]] Window& GetWindow() { return *window_; }
  [[nodiscard]] InputMapper& GetInput() { return *input_; }
  [[nodiscard]] SceneRenderer& GetSceneRenderer() { return *scene_; }
  [[nodiscard]] UiRenderer& GetUiRenderer() { return *ui_; }
  // Null when there is no sound.
  [[nodiscard]] SoundPlayer* GetSound() { return sound_.get(); }

  // Synthetic input, queued as SDL events for the next PumpEvents, so it takes the path a
  // person's input takes. Keys by SDL scancode name ("W"); pointer positions in drawable
  // pixels from the top left; buttons "Left", "Middle", "Right".
  bool PushKey(std::string_view key, bool down);
  bool PushMouseButton(glm::vec2 pixel, std::string_view button, bool down);
  void PushMouseMotion(glm::vec2 pixel, glm::vec2 moved);
  void PushMouseWheel(float notches);
  // Gamepad input by SDL's game-controller names ("a", "dpleft", "leftx"); an axis from -1 to 1
  // (triggers 0 to 1). False for a name SDL does not know.
  bool PushGamepadButton(std::string_view button, bool down);
  bool PushGamepadAxis(std::string_view axis, float value);

 private:
  struct Parts;
  Desktop(Engine& engine, std::unique_ptr<Window> window);
  void UpdateScreen();

  Engine& engine_;
  std::unique_ptr<Window> window_;
  std::unique_ptr<Parts> parts_;
  std::unique_ptr<SceneRenderer> scene_;
  std::unique_ptr<UiRenderer> ui_;
  std::unique_ptr<InputMapper> input_;
  std::unique_ptr<SoundPlayer> sound_;
  StartTimes startTimes_;
};

}  // namespace platform::desktop
