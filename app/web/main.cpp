// The game in a browser page (the WebAssembly build's executable): the window runner's
// engine, scenes and desktop back end, with the browser's frames driving the loop. The page
// (index.html) mounts the save's folder from IndexedDB before it calls sniper_start, and
// syncs it back after the store commits.
//
// The console runs from JavaScript too: sniper_run_script runs a script as the native
// `sniper --headless --fresh --seed S --script -` does and answers its transcript.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/lib/Console.h"
#include "app/lib/HeadlessRunner.h"
#include "app/lib/WindowInputCommands.h"
#include "app/lib/WindowRunner.h"
#include "platform/desktop/Desktop.h"
#include "platform/engine/Engine.h"

extern "C" void sniper_sync_save();  // library.js

namespace {

constexpr const char* kAssetsFolder = "/assets";
// The page mounts IndexedDB here.
constexpr const char* kSaveFolder = "/save";
// The longest step a played frame counts, so a tab in the background is not replayed.
constexpr double kMaxPlayedStep = 0.25;

// What the page keeps between frames.
struct Page {
  std::unique_ptr<app::HeadlessRunner> core;
  std::unique_ptr<platform::desktop::Desktop> desktop;
  double lastMs = 0.0;
};

void Frame(void* arg) {
  auto& page = *static_cast<Page*>(arg);
  platform::Engine& engine = page.core->GetEngine();
  if (!page.desktop->PumpEvents() || engine.GetApplication().IsQuitRequested()) {
    emscripten_cancel_main_loop();
    return;
  }
  const double now = emscripten_get_now();
  const double step =
      page.lastMs == 0.0 ? 1.0 / 60.0 : std::min((now - page.lastMs) / 1000.0, kMaxPlayedStep);
  page.lastMs = now;
  engine.Tick(static_cast<float>(step));
  page.desktop->Draw();
  page.desktop->Present();
}

// The window fills the page's canvas, in CSS pixels.
glm::ivec2 CanvasSize() {
  double width = 0;
  double height = 0;
  emscripten_get_element_css_size("#canvas", &width, &height);
  return {std::max(1, static_cast<int>(width)), std::max(1, static_cast<int>(height))};
}

char* Copy(const std::string& text) {
  char* copy = static_cast<char*>(std::malloc(text.size() + 1));
  std::memcpy(copy, text.c_str(), text.size() + 1);
  return copy;
}

}  // namespace

extern "C" {

// Starts the game on the page's canvas with the command line's options (the page's query
// string); the running page's handle for sniper_console, or null with why on standard error
// and the exit status in status.
EMSCRIPTEN_KEEPALIVE void* sniper_start(int argc, const char* const* argv, int* status) {
  std::optional<app::HeadlessOptions> options =
      app::HeadlessRunner::ParseOptions(argc, argv, std::cout, std::cerr, *status);
  if (!options) {
    return nullptr;
  }
  if (options->assetsDir.empty()) {
    options->assetsDir = kAssetsFolder;
  }
  if (options->dataDir.empty() && !options->fresh) {
    options->dataDir = kSaveFolder;
  }
  options->headless = false;
  options->wallClock = !options->clock;
  const glm::ivec2 size = CanvasSize();
  auto page = std::make_unique<Page>();
  try {
    page->core = std::make_unique<app::HeadlessRunner>(*options);
  } catch (const std::exception& e) {
    std::cerr << "sniper: " << e.what() << "\n";
    *status = 1;
    return nullptr;
  }
  if (page->core->StartupError()) {
    std::stringstream none;
    *status = page->core->Run(none, std::cout, std::cerr);
    return nullptr;
  }
  platform::desktop::DesktopConfig config;
  config.window.size = size;
  config.window.fullscreen = options->fullscreen;
  config.bindingsFile =
      page->core->DataFolder().empty()
          ? std::filesystem::path()
          : page->core->DataFolder() / platform::desktop::InputBindings::kFileName;
  config.mouseLookScenes = {app::WindowRunner::kMouseLookScene};
  platform::desktop::Desktop::Opened opened =
      platform::desktop::Desktop::Open(page->core->GetEngine(), std::move(config));
  for (const std::string& note : opened.notes) {
    std::cerr << "sniper: " << note << "\n";
  }
  if (!opened.desktop) {
    std::cerr << "sniper: " << opened.error << "\n";
    *status = 2;
    return nullptr;
  }
  page->desktop = std::move(opened.desktop);
  app::RegisterWindowInputCommands(page->core->GetConsole(), *page->desktop);
  // Each commit's file is copied to IndexedDB in the background (the page runs one copy at a
  // time and one more after it when commits come meanwhile), so no frame waits for it.
  page->core->GetEngine().GetStore().SetCommitListener([] { sniper_sync_save(); });
  // The page lives as long as the tab: the browser calls Frame before each repaint.
  Page* running = page.release();
  emscripten_set_main_loop_arg(Frame, running, 0, false);
  *status = 0;
  return running;
}

// Runs console lines on the running page's engine (between two of its frames); the
// transcript, as the console writes it for a script. The caller frees it.
EMSCRIPTEN_KEEPALIVE char* sniper_console(void* page, const char* lines) {
  return Copy(static_cast<Page*>(page)->core->GetConsole().RunScript(lines));
}

// Runs a console script headless, from a fresh store, with the seed: the transcript the
// native `sniper --headless --fresh --seed SEED --script -` writes to standard output, then
// the exit status on a line "exit N" and what went to standard error. The caller frees it.
EMSCRIPTEN_KEEPALIVE char* sniper_run_script(const char* script, const char* seed) {
  const std::vector<std::string> args = {"sniper",       "--headless",  "--fresh",  "--seed", seed,
                                         "--assets-dir", kAssetsFolder, "--script", "-"};
  std::vector<const char*> argv;
  argv.reserve(args.size());
  for (const std::string& arg : args) {
    argv.push_back(arg.c_str());
  }
  std::istringstream in(script);
  std::ostringstream out;
  std::ostringstream err;
  const int status =
      app::HeadlessRunner::Main(static_cast<int>(argv.size()), argv.data(), in, out, err);
  return Copy(out.str() + "\x1e" + std::to_string(status) + "\x1e" + err.str());
}

}  // extern "C"

// The page calls sniper_start once the save's folder is read from IndexedDB.
int main() { return 0; }
