#include <cmath>
#include <cstdint>

#include "app/lib/Console.h"
#include "app/lib/ConsoleCommands.h"
#include "platform/engine/Engine.h"

namespace app {

namespace {

// No advance runs longer than this, so a script cannot hang the run.
constexpr std::int64_t kMaxAdvanceFrames = 100'000'000;
// Game time sums float steps; a target this close counts as reached.
constexpr double kTimeTolerance = 1e-6;

Reply FrameAnswer(Console& console) {
  return Reply::Line("frame " + std::to_string(console.GetEngine().GetTime().frameCount));
}

std::int64_t FramesFor(Console& console, double seconds) {
  double frames = std::ceil(seconds / console.FrameDelta() - kTimeTolerance);
  if (!(frames <= static_cast<double>(kMaxAdvanceFrames)))
    throw ConsoleError("more than " + std::to_string(kMaxAdvanceFrames) + " frames");
  return frames < 0 ? 0 : static_cast<std::int64_t>(frames);
}

double Seconds(const Args& args) {
  double seconds = args.Double(0);
  if (!(seconds >= 0.0) || !std::isfinite(seconds))
    throw ConsoleError("bad SECONDS '" + args.Text(0) + "': expected a number of at least 0");
  return seconds;
}

Reply AdvanceFrames(Console& console, const Args& args) {
  std::int64_t n = args.NonNegative(0);
  if (n > kMaxAdvanceFrames)
    throw ConsoleError("more than " + std::to_string(kMaxAdvanceFrames) + " frames");
  console.AdvanceFrames(n);
  return FrameAnswer(console);
}

// Runs frames until the game clock has moved by the given seconds. The time scale may change
// on the way (a pause); when it reaches 0 game time cannot move and the advance stops.
Reply AdvanceGameSeconds(Console& console, const Args& args) {
  double seconds = Seconds(args);
  const platform::Time& time = console.GetEngine().GetTime();
  double target = time.time + seconds;
  for (std::int64_t frames = 0; time.time < target - kTimeTolerance; ++frames) {
    if (time.timeScale <= 0.0f)
      throw ConsoleError("game time is stopped (time scale 0) at frame " +
                         std::to_string(time.frameCount) + "; use 'advance realtime'");
    if (frames == kMaxAdvanceFrames)
      throw ConsoleError("more than " + std::to_string(kMaxAdvanceFrames) + " frames");
    console.AdvanceFrames(1);
  }
  return FrameAnswer(console);
}

Reply AdvanceRealSeconds(Console& console, const Args& args) {
  console.AdvanceFrames(FramesFor(console, Seconds(args)));
  return FrameAnswer(console);
}

Reply TimeSummary(Console& console, const Args&) {
  const platform::Time& time = console.GetEngine().GetTime();
  return Reply::Line("{\"frame\":" + std::to_string(time.frameCount) +
                     ",\"time\":" + FormatDouble(time.time) +
                     ",\"realtime\":" + FormatDouble(time.realtimeSinceStartup) +
                     ",\"timeScale\":" + FormatFloat(time.timeScale) + "}");
}

Reply TimeScale(Console& console, const Args& args) {
  platform::Engine& engine = console.GetEngine();
  if (args.Has(0) && !engine.SetTimeScale(args.Float(0)))
    throw ConsoleError("bad VALUE '" + args.Text(0) + "': expected a number of at least 0");
  return Reply::Line(FormatFloat(engine.GetTime().timeScale));
}

}  // namespace

void RegisterTimeCommands(Console& console) {
  console.Register("advance frames", "N", "runs N frames; answers the frame count", AdvanceFrames);
  console.Register("advance seconds", "SECONDS",
                   "runs frames until SECONDS of game time have passed (fails at time scale 0)",
                   AdvanceGameSeconds);
  console.Register("advance realtime", "SECONDS",
                   "runs the frames of SECONDS of real time, whatever the time scale",
                   AdvanceRealSeconds);
  console.Register("time", "", "the frame count, game time, real time and time scale as JSON",
                   TimeSummary);
  console.Register("time frame", "", "the frames begun so far", [](Console& c, const Args&) {
    return Reply::Line(std::to_string(c.GetEngine().GetTime().frameCount));
  });
  console.Register("time game", "", "game seconds since start", [](Console& c, const Args&) {
    return Reply::Line(FormatDouble(c.GetEngine().GetTime().time));
  });
  console.Register("time real", "", "real seconds since start", [](Console& c, const Args&) {
    return Reply::Line(FormatDouble(c.GetEngine().GetTime().realtimeSinceStartup));
  });
  console.Register("time scale", "[VALUE]", "the time scale; sets it first when VALUE is given",
                   TimeScale);
}

}  // namespace app
