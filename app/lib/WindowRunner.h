#pragma once

#include <iosfwd>

#include "app/lib/HeadlessRunner.h"

namespace app {

// The game in a desktop window: the headless runner's engine, scenes and console, drawn and
// fed by the desktop backend (platform/desktop).
//
// Played by a person (no --script, no --frames), each frame is as long as it took (the
// engine's variable step, paced by vsync, or by --fps where the display gives no vsync) and
// the clock is the system's unless --clock is given. A script (--script) drives the window from the
// console language instead: every frame of an advance is a fixed 1/fps step that takes the window's
// input and draws, and the run ends with the script. --frames N ends the run after N fixed steps.
// --screenshot FILE writes the last frame as a PNG when the run ends; the console's `screenshot
// FILE` writes one at once. The window closing ends the run (a script then fails at the line that
// was running).
class WindowRunner {
 public:
  // The scene in which the mouse looks around while game time runs.
  static constexpr const char* kMouseLookScene = "Game";

  // Runs it; the exit status (2 when the window cannot open or a sprite's picture is missing,
  // as for any bad start).
  static int Run(HeadlessOptions options, std::istream& in, std::ostream& out, std::ostream& err);
};

}  // namespace app
