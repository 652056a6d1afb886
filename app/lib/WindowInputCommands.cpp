/*
 * Registers console commands that report the window's start times and feed it keyboard and mouse
 * input. The input handlers only queue events through the desktop, so a script must run a frame
 * afterwards for the game to react. The handlers hold the desktop by reference, so it must outlive
 * their use.
 */
#include "app/lib/WindowInputCommands.h"

#include <cmath>

#include "app/lib/Console.h"
#include "platform/desktop/Desktop.h"

namespace app {

namespace {

// The handlers test for index 0, so "down" must stay first.
const std::vector<std::string> kUpDown = {"down", "up"};

// The window's centre, in drawable pixels: where the pointer is unless a command says.
glm::vec2 Centre(platform::desktop::Desktop& desktop) {
  // Converted to float before halving, so an odd size keeps its half: 1281 by 720 gives 640.5,
  // 360.
  return glm::vec2(desktop.DrawableSize()) * 0.5f;
}

}  // namespace

void RegisterWindowInputCommands(Console& console, platform::desktop::Desktop& desktop) {
  console.Register(
      "window start", "",
      "where the window's start went: milliseconds from the program's load to each step",
      [&desktop](Console&, const Args&) {
        const platform::desktop::Desktop::StartTimes& t = desktop.GetStartTimes();
        // Rounds to a tenth of a millisecond: 12.345 becomes 12.3.
        const auto ms = [](double value) { return FormatDouble(std::round(value * 10.0) / 10.0); };
        return Reply::Line("{\"parallelCompile\":" + std::string(FormatBool(t.parallelCompile)) +
                           ",\"openBegan\":" + ms(t.openBegan) + ",\"window\":" + ms(t.window) +
                           ",\"renderers\":" + ms(t.renderers) + ",\"linked\":" + ms(t.linked) +
                           ",\"opened\":" + ms(t.opened) + ",\"frames\":[" + ms(t.frames[0]) + "," +
                           ms(t.frames[1]) + "]}");
      });
  console.Register("window key", "NAME down|up",
                   "presses or lets go of a key by SDL's name (W, Space, Escape) at the next "
                   "frame",
                   [&desktop](Console&, const Args& a) {
                     const bool down = a.Choice(1, kUpDown) == 0;
                     // PushKey returns false for a name it cannot match, and the refusal then
                     // points at argument 0, the name.
                     if (!desktop.PushKey(a.Text(0), down)) {
                       throw a.Refuse(0, "not a key SDL knows");
                     }
                     return Reply::Ok();
                   });
  console.Register("window mouse move", "DX DY [X] [Y]",
                   "moves the mouse by DX DY pixels (to X Y, default the window's centre) at "
                   "the next frame",
                   [&desktop](Console&, const Args& a) {
                     // Only X is tested; once it is given, Y is read as well, so the two go
                     // together.
                     const glm::vec2 at =
                         a.Has(2) ? glm::vec2(a.FiniteFloat(2), a.FiniteFloat(3)) : Centre(desktop);
                     // The position goes first here although it comes last on the line: `window
                     // mouse move 10 -5 300 200` moves by (10, -5) at (300, 200).
                     desktop.PushMouseMotion(at, {a.FiniteFloat(0), a.FiniteFloat(1)});
                     return Reply::Ok();
                   });
  console.Register("window mouse button", "NAME down|up [X] [Y]",
                   "presses or lets go of Left, Middle or Right (at X Y, default the window's "
                   "centre) at the next frame",
                   [&desktop](Console&, const Args& a) {
                     // One line gives half a click: a full one takes a line with down and another
                     // with up.
                     const bool down = a.Choice(1, kUpDown) == 0;
                     const glm::vec2 at =
                         a.Has(2) ? glm::vec2(a.FiniteFloat(2), a.FiniteFloat(3)) : Centre(desktop);
                     if (!desktop.PushMouseButton(at, a.Text(0), down)) {
                       throw a.Refuse(0, "expected Left, Middle, Right, X1 or X2");
                     }
                     return Reply::Ok();
                   });
  console.Register("window mouse wheel", "NOTCHES",
                   "turns the wheel by NOTCHES (up is positive) at the next frame",
                   [&desktop](Console&, const Args& a) {
                     // The sign and any fraction pass through, so -1.5 turns the wheel down by one
                     // and a half notches.
                     desktop.PushMouseWheel(a.FiniteFloat(0));
                     return Reply::Ok();
                   });
}

}  // namespace app
