#pragma once

namespace platform::desktop {
class Desktop;
}

namespace app {

class Console;

// `window key`, `window mouse move`, `window mouse button`, `window mouse wheel`: a person's
// keyboard and mouse, queued as the window's own events for the next frame, so a script plays
// through the window's input mapping as a person does.
void RegisterWindowInputCommands(Console& console, platform::desktop::Desktop& desktop);

}  // namespace app
