#include <algorithm>
#include <cmath>
#include <cstdint>

#include "app/lib/Console.h"
#include "app/lib/ConsoleCommands.h"
#include "platform/engine/Engine.h"

namespace app {

namespace {

// Game time sums float steps; a target this close counts as reached.
constexpr double kTimeTolerance = 1e-6;

Reply FrameAnswer(Console& console) {
  return Reply::Line("frame " + std::to_string(console.GetEngine().GetTime().frameCount));
}

// The frames that move a clock by seconds at step seconds a frame, refused over the limit.
std::int64_t FramesFor(Console& console, const Args& args, double seconds, double step) {
  double frames = std::ceil(seconds / step - kTimeTolerance);
  console.CheckFrames(frames, args, 0);
  return frames < 0 ? 0 : static_cast<std::int64_t>(frames);
}

ConsoleError GameTimeStopped(const platform::Time& time) {
  return ConsoleError("game time is stopped (time scale 0) at frame " +
                      std::to_string(time.frameCount) + "; use 'advance realtime'");
}

// Game time so large that a frame's step, or the whole request, is lost in its rounding.
ConsoleError GameTimeStuck(const platform::Time& time) {
  return ConsoleError("game time no longer moves at " + FormatDouble(time.time) +
                      " s (time scale " + FormatFloat(time.timeScale) + ", frame " +
                      std::to_string(time.frameCount) + ")");
}

double Seconds(const Args& args) {
  double seconds = args.Double(0);
  if (!(seconds >= 0.0) || !std::isfinite(seconds)) {
    throw ConsoleError("bad SECONDS '" + args.Text(0) + "': expected a number of at least 0");
  }
  return seconds;
}

Reply AdvanceFrames(Console& console, const Args& args) {
  std::int64_t n = args.NonNegative(0);
  console.CheckFrames(static_cast<double>(n), args, 0);
  if (args.Has(1)) {
    const float step = args.FiniteFloat(1);
    if (step < 0.0f) {
      throw args.Refuse(1, "a frame's step is at least 0 seconds");
    }
    console.AdvanceFrames(n, step);
  } else {
    console.AdvanceFrames(n);
  }
  return FrameAnswer(console);
}

// Runs frames until the game clock has moved by the given seconds. A request for more frames
// than the limit at the present time scale is refused before any runs. The time scale may
// change on the way (a pause); when it reaches 0, or game time no longer moves (a step too
// small to change it), the advance stops with an error.
Reply AdvanceGameSeconds(Console& console, const Args& args) {
  double seconds = Seconds(args);
  const platform::Time& time = console.GetEngine().GetTime();
  if (seconds <= kTimeTolerance) {
    return FrameAnswer(console);
  }
  if (time.timeScale <= 0.0f) {
    throw GameTimeStopped(time);
  }
  // The engine's game step of one frame, as it computes it.
  const float step = std::min(console.FrameDelta(), time.maximumDeltaTime) * time.timeScale;
  FramesFor(console, args, seconds, step);
  const double target = time.time + seconds;
  if (!(time.time < target - kTimeTolerance)) {
    throw GameTimeStuck(time);
  }
  for (std::int64_t frames = 0; time.time < target - kTimeTolerance; ++frames) {
    if (time.timeScale <= 0.0f) {
      throw GameTimeStopped(time);
    }
    if (frames == console.FrameLimit()) {
      throw args.Refuse(0, "more than " + std::to_string(console.FrameLimit()) + " frames");
    }
    const double before = time.time;
    console.AdvanceFrames(1);
    if (!(time.time > before)) {
      throw GameTimeStuck(time);
    }
  }
  return FrameAnswer(console);
}

Reply AdvanceRealSeconds(Console& console, const Args& args) {
  console.AdvanceFrames(FramesFor(console, args, Seconds(args), console.FrameDelta()));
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
  if (args.Has(0) && !engine.SetTimeScale(args.Float(0))) {
    throw ConsoleError("bad VALUE '" + args.Text(0) + "': expected a number of at least 0");
  }
  return Reply::Line(FormatFloat(engine.GetTime().timeScale));
}

}  // namespace

void RegisterTimeCommands(Console& console) {
  console.Register("advance frames", "N [STEP]",
                   "runs N frames, each of STEP real seconds (default 1/fps); answers the frame "
                   "count",
                   AdvanceFrames);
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
