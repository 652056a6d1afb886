/*
 * Registers the console commands that work the virtual touch controls. Presses, releases and axis
 * values are handed to the engine's TouchControls, and the query commands read the same object
 * back. Only "touch hold" runs frames itself; after the other commands the caller has to advance
 * the console for the game to react.
 */
#include "app/lib/Console.h"
#include "app/lib/ConsoleCommands.h"
#include "platform/engine/Engine.h"
#include "platform/input/TouchControls.h"

namespace app {

namespace {

// Fetched from the engine on each use, so no reference to the controls is kept between commands.
platform::TouchControls& Touch(Console& console) {
  return console.GetEngine().Get<platform::TouchControls>();
}

// Press, N frames held, release: the release is seen in the frame after the last held one.
Reply Hold(Console& console, const Args& args) {
  std::int64_t frames = args.NonNegative(1);
  // The frame count is checked before the press, so a refused request does not leave the button
  // held down. The final argument is the position of FRAMES, which here is 1 because the button
  // name comes first.
  console.CheckFrames(static_cast<double>(frames), args, 1);
  Touch(console).Press(args.Text(0));
  // Must sit between press and release, as these are the frames in which the game sees the button
  // held. With FRAMES at 5, five frames run before the release.
  console.AdvanceFrames(frames);
  Touch(console).Release(args.Text(0));
  return Reply::Line("frame " + std::to_string(console.GetEngine().GetTime().frameCount));
}

Reply ButtonState(Console& console, const Args& args) {
  // A pure query that runs no frame, so asking twice in a row gives the same answer. "held",
  // "down" and "up" are separate flags read from the controls.
  const platform::TouchControls& touch = Touch(console);
  const std::string& name = args.Text(0);
  return Reply::Line(std::string("{\"held\":") + FormatBool(touch.GetButton(name)) +
                     ",\"down\":" + FormatBool(touch.GetButtonDown(name)) +
                     ",\"up\":" + FormatBool(touch.GetButtonUp(name)) + "}");
}

}  // namespace

void RegisterTouchCommands(Console& console) {
  console.Register("touch press", "BUTTON", "presses a virtual button (seen from the next frame)",
                   [](Console& c, const Args& a) {
                     Touch(c).Press(a.Text(0));
                     return Reply::Ok();
                   });
  console.Register("touch release", "BUTTON",
                   "releases a virtual button (seen from the next frame)",
                   [](Console& c, const Args& a) {
                     Touch(c).Release(a.Text(0));
                     return Reply::Ok();
                   });
  console.Register("touch hold", "BUTTON FRAMES",
                   "presses the button, runs FRAMES frames, releases it; answers the frame count",
                   Hold);
  console.Register("touch axis", "AXIS VALUE", "sets a virtual axis's raw value",
                   [](Console& c, const Args& a) {
                     // FiniteFloat is used in place of Float, keeping NaN and infinity out of the
                     // axis value.
                     Touch(c).SetAxis(a.Text(0), a.FiniteFloat(1));
                     return Reply::Ok();
                   });
  console.Register("touch button", "BUTTON", "the button's held, down and up state as JSON",
                   ButtonState);
  console.Register("touch value", "AXIS", "the axis's smoothed value this frame",
                   [](Console& c, const Args& a) {
                     return Reply::Line(FormatFloat(Touch(c).GetAxis(a.Text(0))));
                   });
}

}  // namespace app
