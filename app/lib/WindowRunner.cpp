/*
 * Runs the game in a desktop window around a HeadlessRunner, which owns the engine and console.
 * Run opens the window, registers its commands, starts the bot if asked and then the recording,
 * and goes on to a replay, a script or its own frame loop. In all three a frame is a tick, a draw
 * and a present. The console and frame callbacks refer to the desktop, so it has to exist before
 * they are set.
 */
#include "app/lib/WindowRunner.h"

#include <chrono>
#include <fstream>
#include <optional>
#include <ostream>
#include <thread>

#include <nlohmann/json.hpp>

#include "app/lib/BotRuns.h"
#include "app/lib/Console.h"
#include "app/lib/Replay.h"
#include "app/lib/WindowInputCommands.h"
#include "platform/desktop/Desktop.h"
#include "platform/desktop/InputBindings.h"
#include "platform/desktop/SceneRenderer.h"
#include "platform/engine/Engine.h"
#include "scenes/GameContent.h"

namespace app {

namespace {

// Returned when the window does not open, the bot cannot start its level or the recording cannot
// start.
constexpr int kBadStartStatus = 2;
// The longest step a played frame counts, so a stall (a dragged window) is not replayed.
constexpr float kMaxPlayedStep = 0.25f;
// How long a minimised window sleeps between frames, since vsync no longer paces it.
constexpr std::chrono::milliseconds kMinimisedNap{50};

bool WriteScreenshot(platform::desktop::Desktop& desktop, const std::string& file,
                     std::ostream& err) {
  // The back buffer is gone once shown, so the current state is drawn again to be read.
  desktop.Draw();
  std::string error;
  if (platform::desktop::WritePng(desktop.ReadPixels(), file, error)) {
    return true;
  }
  err << "sniper: " << error << "\n";
  return false;
}

void RegisterWindowCommands(Console& console, platform::desktop::Desktop& desktop) {
  console.Register(
      "screenshot", "FILE", "writes what the window shows to FILE as a PNG; answers its size",
      [&desktop](Console&, const Args& args) {
        // Draws without a tick or a present, so taking the picture does not advance the game.
        desktop.Draw();
        const platform::desktop::PixelImage image = desktop.ReadPixels();
        std::string error;
        if (!platform::desktop::WritePng(image, args.Text(0), error)) {
          throw ConsoleError(error);
        }
        return Reply::Line(std::to_string(image.width) + "x" + std::to_string(image.height));
      });
  console.Register(
      "render shadows", "on|off", "draws the sun's shadows or leaves them out",
      [&desktop](Console&, const Args& args) {
        // "on" is index 0 of the choices, so their order decides the meaning.
        desktop.GetSceneRenderer().shadows.enabled = args.Choice(0, {"on", "off"}) == 0;
        return Reply::Ok();
      });
  console.Register(
      "render", "",
      "what the last frame drew: shapes in view, left out, casting shadows, draw calls of the "
      "view and of the shadow pass, whether the stationary shapes' shadow was kept from an "
      "earlier frame, whether shadows are on and the shadow map's size",
      [&desktop](Console&, const Args&) {
        platform::desktop::SceneRenderer& renderer = desktop.GetSceneRenderer();
        // The counts come from the renderer's last statistics, but the shadow switch and map size
        // are read as they are now. Just after `render shadows off` the answer can therefore pair
        // shadows false with counts from a frame that had them.
        const platform::desktop::SceneRenderer::Stats& stats = renderer.LastStats();
        nlohmann::json answer = {{"shapes", stats.shapes},
                                 {"culled", stats.culled},
                                 {"shadowCasters", stats.shadowCasters},
                                 {"drawCalls", stats.drawCalls},
                                 {"shadowDrawCalls", stats.shadowDrawCalls},
                                 {"staticShadowKept", stats.staticShadowKept},
                                 {"shadows", renderer.shadows.enabled},
                                 {"shadowMap", renderer.shadows.resolution}};
        return Reply::Line(answer.dump());
      });
}

// A recorded session drawn frame by frame at its recorded steps; the person watching gives
// no input to it.
int ReplayInWindow(HeadlessRunner& core, platform::desktop::Desktop& desktop, std::ostream& out,
                   std::ostream& err) {
  platform::Engine& engine = core.GetEngine();
  using Clock = std::chrono::steady_clock;
  // The due time adds up the recorded steps and is not reset to the present, so a late frame is
  // made up for. With 20 ms steps, a first frame that takes 30 ms does not sleep, and the second
  // is still due at 40 ms.
  Clock::time_point due = Clock::now();
  return ReplayFrames(
      core,
      [&](float step) {
        engine.Tick(step);
        desktop.Draw();
        desktop.Present();
        due += std::chrono::duration_cast<Clock::duration>(std::chrono::duration<float>(step));
        std::this_thread::sleep_until(due);
      },
      out, err);
}

}  // namespace

int WindowRunner::Run(HeadlessOptions options, std::istream& in, std::ostream& out,
                      std::ostream& err) {
  // A replay without a script or a frame count is also played by this test, so its window is
  // visible.
  const bool played = options.script.empty() && !options.frames;
  // Set before the runner is built, since it is constructed from these options.
  options.wallClock = played;
  HeadlessRunner core(options);
  if (core.StartupError()) {
    // A failed start is left to the headless runner to report, before any window is opened.
    return core.Run(in, out, err);
  }
  platform::Engine& engine = core.GetEngine();

  platform::desktop::DesktopConfig config;
  config.window.size = {options.windowWidth, options.windowHeight};
  config.window.fullscreen = options.fullscreen;
  // A script or a frame count may run unseen (SDL_VIDEODRIVER=offscreen); play may not.
  config.window.visible = played;
  // Without a data folder the bindings file keeps its default setting.
  if (!core.DataFolder().empty()) {
    config.bindingsFile = core.DataFolder() / platform::desktop::InputBindings::kFileName;
  }
  config.mouseLookScenes = {kMouseLookScene};
  // Declared after core, so the desktop is destroyed before the engine it was opened on.
  platform::desktop::Desktop::Opened opened =
      platform::desktop::Desktop::Open(engine, std::move(config));
  // Notes are printed whether or not the window opened, ahead of the error if there is one.
  for (const std::string& note : opened.notes) {
    err << "sniper: " << note << "\n";
  }
  if (!opened.desktop) {
    err << "sniper: " << opened.error << "\n";
    return kBadStartStatus;
  }
  platform::desktop::Desktop& desktop = *opened.desktop;
  Console& console = core.GetConsole();
  // Both sets are registered before the replay and the script, whose lines may use them.
  RegisterWindowCommands(console, desktop);
  RegisterWindowInputCommands(console, desktop);
  // --bot in the window: the first level asked for, played by the bot for a person to watch.
  if (options.bot.enabled) {
    // No level list means level 1; a list of 3 and 5 plays 3 only.
    const int level = options.bot.levels.empty() ? 1 : options.bot.levels.front();
    if (!StartMissionWithBot(core, level, options.seed, options.bot.skill)) {
      err << "sniper: the bot could not start level " << level << "\n";
      return kBadStartStatus;
    }
  }

  // After the bot's start, which a replay makes as the window did.
  if (!StartWindowRecording(core, err)) {
    return kBadStartStatus;
  }
  int status = 0;
  if (options.recording.replaying) {
    status = ReplayInWindow(core, desktop, out, err);
    // A script after a replay runs only if the replay succeeded, and goes on from the state it
    // left.
    if (status != 0 || options.script.empty()) {
      return status;
    }
  }
  if (!options.script.empty()) {
    // The console calls this for each frame of an advance. Events are pumped before the tick so
    // that input queued by earlier `window` lines reaches this frame.
    console.SetFrameRunner([&](float step) {
      if (!desktop.PumpEvents()) {
        throw ConsoleError("the window was closed");
      }
      engine.Tick(step);
      desktop.Draw();
      desktop.Present();
    });
    // The first picture shows before the script's first advance.
    desktop.Draw();
    desktop.Present();
    status = core.Run(in, out, err);
  } else {
    const float fixedStep = 1.0f / options.frameRate;
    using Clock = std::chrono::steady_clock;
    Clock::time_point last = Clock::now();
    // Without a frame count the loop ends only by the break below; with a count of 3 it runs
    // frames 0, 1 and 2.
    for (std::int64_t frame = 0; !options.frames || frame < *options.frames; ++frame) {
      // Closing the window or asking to quit leaves status at 0, so it counts as a normal end.
      if (!desktop.PumpEvents() || engine.GetApplication().IsQuitRequested()) {
        break;
      }
      float step = fixedStep;
      if (played) {
        const Clock::time_point now = Clock::now();
        // The first frame has no earlier one to measure from and takes the fixed step. Later ones
        // run from frame start to frame start, and a stall of 3 seconds counts as 0.25.
        if (frame > 0) {
          step = std::min(std::chrono::duration<float>(now - last).count(), kMaxPlayedStep);
        }
        last = now;
      }
      engine.Tick(step);
      desktop.Draw();
      desktop.Present();
      // Tested before vsync, so a paused window naps in a run with a frame count too.
      if (engine.GetApplication().IsPaused()) {
        std::this_thread::sleep_for(kMinimisedNap);
      } else if (played && !desktop.GetWindow().HasVsync()) {
        // Without vsync to wait on, play keeps to --fps rather than spin.
        std::this_thread::sleep_until(last + std::chrono::duration_cast<Clock::duration>(
                                                 std::chrono::duration<float>(fixedStep)));
      }
    }
  }
  // The picture is tried even after a failed script. Its own failure turns 0 into 1 but does not
  // replace an earlier status.
  if (!options.screenshot.empty() && !WriteScreenshot(desktop, options.screenshot, err)) {
    status = status == 0 ? 1 : status;
  }
  return status;
}

}  // namespace app
