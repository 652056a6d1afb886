// The desktop window's cost under SDL's offscreen driver (Mesa's llvmpipe unless a GPU is
// there): a frame of a plain scene with its HUD, and the whole process up to the main menu's
// first frame with a cold and a warm shader cache.
#include <benchmark/benchmark.h>

#include <stdlib.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "core/ArchiveData.h"
#include "kit/KitWorld.h"
#include "kit/Player.h"
#include "platform/audio/Audio.h"
#include "platform/desktop/Desktop.h"
#include "platform/desktop/SceneRenderer.h"
#include "platform/desktop/UiRenderer.h"
#include "platform/engine/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Shape.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/SpriteLibrary.h"
#include "platform/ui/Text.h"
#include "scenes/MissionScene.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kBoxes = 300;
constexpr int kHudRects = 60;
constexpr int kHudTexts = 40;
constexpr int kWarmUpFrames = 30;

// An empty folder of its own under the temporary folder.
fs::path NewFolder(const char* prefix) {
  std::string pattern = (fs::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
  return mkdtemp(pattern.data()) ? fs::path(pattern) : fs::path();
}

void UseOffscreenDrivers(const fs::path& shaderCache) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  setenv("MESA_SHADER_CACHE_DIR", shaderCache.c_str(), 1);
}

// 300 boxes in a field under fog and the day sky, and a HUD of 60 rectangles and 40 texts.
void BuildBareScene(platform::Engine& engine) {
  auto& render = engine.Get<platform::RenderSettings>();
  render.fog = true;
  render.fogColor = platform::Color::FromBytes(0xB4, 0xC4, 0xCE);
  render.fogDensity = 0.012f;
  render.skybox = "Day";
  platform::GameObject& eye = engine.CreateGameObject("Camera");
  eye.SetTag(platform::Camera::kMainCameraTag);
  eye.transform.SetPosition({0, 1.6f, -5});
  eye.AddComponent<platform::Camera>();
  engine.CreateGameObject("Ground").AddComponent<platform::Shape>(
      platform::PrimitiveType::Plane, glm::vec3{400, 0, 400},
      platform::Color::FromBytes(0x6B, 0x7A, 0x4F));
  for (int i = 0; i < kBoxes; ++i) {
    platform::GameObject& box = engine.CreateGameObject("Box");
    // Rows of 20 going away from the camera, of three heights and four sizes.
    const auto column = static_cast<float>(i % 20 - 10);
    const int rowIndex = i / 20;
    const auto row = static_cast<float>(rowIndex);
    box.transform.SetPosition(
        {column * 3.0f, 0.5f + static_cast<float>(i % 3) * 0.5f, 5.0f + row * 4.0f});
    box.transform.SetEulerAngles({0, static_cast<float>(i) * 17.0f, 0});
    box.AddComponent<platform::Shape>(platform::PrimitiveType::Box,
                                      glm::vec3{1.2f, 1 + static_cast<float>(i % 4) * 0.5f, 1.2f},
                                      platform::Color::FromBytes(0xA8, 0x74, 0x3C));
  }
  platform::GameObject& canvas = engine.CreateGameObject("Canvas");
  platform::RectTransform::Ensure(canvas);
  canvas.AddComponent<platform::Canvas>();
  for (int i = 0; i < kHudRects + kHudTexts; ++i) {
    platform::GameObject& widget = engine.CreateGameObject("Widget", &canvas);
    platform::RectTransform& rect = platform::RectTransform::Ensure(widget);
    rect.SetAnchors({0, 0}, {0, 0});
    rect.SetSize(120, 36);
    // A grid of ten a row, from the lower left.
    const int row = i / 10;
    rect.SetAnchoredPosition(
        {80.0f + static_cast<float>(i % 10) * 125.0f, 60.0f + static_cast<float>(row) * 60.0f});
    if (i < kHudRects) {
      widget.AddComponent<platform::Image>().color = platform::Color{0.1f, 0.1f, 0.1f, 0.5f};
    } else {
      platform::Text& text =
          widget.AddComponent<platform::Text>("Score " + std::to_string(i * 137));
      text.fontSize = 20;
      text.alignment = platform::TextAnchor::MiddleCenter;
    }
  }
}

// One frame of the bare scene at 1280 x 720 as the window runs it (Present keeps at most two
// frames unfinished on the GPU, so a steady frame costs what the GPU's drawing costs); the median
// and 90th percentile of the timed frames are the counters.
void BM_BareSceneFrame(benchmark::State& state) {
  const fs::path cache = NewFolder("sniper-bench-cache");
  UseOffscreenDrivers(cache);
  platform::EngineConfig config;
  config.assetsFolder = SNIPER_ASSETS_DIR;
  platform::Engine engine(std::move(config));
  engine.GetLog().SetEchoOff();
  if (engine.Get<platform::SpriteLibrary>().Load(SNIPER_ASSETS_DIR)) {
    state.SkipWithError("cannot read the sprite catalogue");
    return;
  }
  BuildBareScene(engine);
  platform::desktop::DesktopConfig desktopConfig;
  desktopConfig.window.vsync = false;
  desktopConfig.sound = false;
  auto opened = platform::desktop::Desktop::Open(engine, std::move(desktopConfig));
  if (!opened.desktop) {
    state.SkipWithError(opened.error.c_str());
    return;
  }
  platform::desktop::Desktop& desktop = *opened.desktop;
  const auto frame = [&] {
    desktop.PumpEvents();
    engine.Tick(1.0f / 60.0f);
    desktop.Draw();
    desktop.Present();
  };
  for (int i = 0; i < kWarmUpFrames; ++i) {
    frame();
  }
  std::vector<double> milliseconds;
  for (auto _ : state) {
    const Clock::time_point start = Clock::now();
    frame();
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    state.SetIterationTime(seconds);
    milliseconds.push_back(seconds * 1000.0);
  }
  std::sort(milliseconds.begin(), milliseconds.end());
  state.counters["median_ms"] = milliseconds[milliseconds.size() / 2];
  state.counters["p90_ms"] = milliseconds[milliseconds.size() * 9 / 10];
  state.counters["shapes"] = static_cast<double>(desktop.GetSceneRenderer().LastStats().shapes);
  state.counters["draws"] = desktop.GetSceneRenderer().LastStats().drawCalls;
  state.counters["texts"] = desktop.GetUiRenderer().LastStats().texts;
  // Outside the timed frames: a picture of what was measured, for a look.
  desktop.Draw();
  std::string error;
  platform::desktop::WritePng(desktop.ReadPixels(),
                              fs::temp_directory_path() / "sniper-bench-scene.png", error);
  fs::remove_all(cache);
}
BENCHMARK(BM_BareSceneFrame)->Iterations(300)->UseManualTime()->Unit(benchmark::kMillisecond);

// One frame of a level-30 mission at 1280 x 720 with its enemies out and shooting: the
// environment, the enemies, the weapon in hand, the effects and the HUD, as the window runs it.
void BM_Level30MissionFrame(benchmark::State& state) {
  const fs::path cache = NewFolder("sniper-bench-cache");
  UseOffscreenDrivers(cache);
  auto content = GameContent::Load(SNIPER_ASSETS_DIR);
  if (!content) {
    state.SkipWithError("the shipped content does not load");
    return;
  }
  platform::EngineConfig config;
  config.assetsFolder = SNIPER_ASSETS_DIR;
  platform::Engine engine(std::move(config));
  engine.GetLog().SetEchoOff();
  if (engine.Get<platform::SpriteLibrary>().Load(SNIPER_ASSETS_DIR) ||
      engine.Get<platform::Audio>().Load(SNIPER_ASSETS_DIR)) {
    state.SkipWithError("cannot read the sprites or the clips");
    return;
  }
  ArchiveData::GetInstance().SetCurrentLevel(30);
  RegisterMissionScene(engine.GetScenes(), *content.value);
  engine.GetScenes().LoadSceneNow("Game");
  platform::desktop::DesktopConfig desktopConfig;
  desktopConfig.window.vsync = false;
  desktopConfig.sound = false;
  auto opened = platform::desktop::Desktop::Open(engine, std::move(desktopConfig));
  if (!opened.desktop) {
    state.SkipWithError(opened.error.c_str());
    return;
  }
  platform::desktop::Desktop& desktop = *opened.desktop;
  desktop.GetSceneRenderer().shadows.enabled = state.range(0) != 0;
  kit::Player* player = nullptr;
  const auto frame = [&] {
    if (player) {
      player->hitPoints = player->maximumHitPoints;  // the frames stay alike
    }
    desktop.PumpEvents();
    engine.Tick(1.0f / 60.0f);
    desktop.Draw();
    desktop.Present();
  };
  for (int i = 0; i < 180; ++i) {  // the first wave arrives and starts shooting
    player = engine.Get<kit::KitWorld>().FindPlayer();
    frame();
  }
  std::vector<double> milliseconds;
  int kept = 0;
  for (auto _ : state) {
    const Clock::time_point start = Clock::now();
    frame();
    kept += desktop.GetSceneRenderer().LastStats().staticShadowKept ? 1 : 0;
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    state.SetIterationTime(seconds);
    milliseconds.push_back(seconds * 1000.0);
  }
  std::sort(milliseconds.begin(), milliseconds.end());
  state.counters["median_ms"] = milliseconds[milliseconds.size() / 2];
  state.counters["p90_ms"] = milliseconds[milliseconds.size() * 9 / 10];
  state.counters["shapes"] = static_cast<double>(desktop.GetSceneRenderer().LastStats().shapes);
  state.counters["draws"] = desktop.GetSceneRenderer().LastStats().drawCalls;
  state.counters["models"] = static_cast<double>(desktop.GetSceneRenderer().LastStats().models);
  // The share of frames that kept the scenery's shadow and drew only what moves.
  state.counters["shadow_kept"] =
      static_cast<double>(kept) / static_cast<double>(milliseconds.size());
  state.counters["enemies"] = static_cast<double>(engine.Get<kit::KitWorld>().Enemies().size());
  desktop.Draw();
  std::string error;
  platform::desktop::WritePng(desktop.ReadPixels(),
                              fs::temp_directory_path() / "sniper-bench-level30.png", error);
  fs::remove_all(cache);
}
// Argument 1 with the sun's shadows, 0 without.
BENCHMARK(BM_Level30MissionFrame)
    ->Arg(1)
    ->Arg(0)
    ->Iterations(300)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The executable from its start to its first frame of the main menu, and out: the start-up
// scene's 0.2 s of game time in fixed frames, the menu's first frame, then quit. The cold run
// starts every time on an empty shader cache; the warm one keeps its cache.
void MainMenuFirstFrame(benchmark::State& state, bool cold) {
  const fs::path work = NewFolder("sniper-bench-menu");
  const fs::path script = work / "menu.txt";
  std::ofstream(script) << "advance seconds 0.2\nadvance frames 1\nexpect scene MainMenu\nquit\n";
  const fs::path warmCache = work / "cache";
  int failures = 0;
  for (auto _ : state) {
    const fs::path cache = cold ? NewFolder("sniper-bench-cold") : warmCache;
    const std::string command =
        "env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=offscreen "
        "SDL_AUDIODRIVER=dummy MESA_SHADER_CACHE_DIR='" +
        cache.string() + "' '" SNIPER_BINARY "' --fresh --script '" + script.string() +
        "' >/dev/null";
    const Clock::time_point start = Clock::now();
    const int status = std::system(command.c_str());
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      ++failures;
    }
    if (cold) {
      fs::remove_all(cache);
    }
  }
  if (failures > 0) {
    state.SkipWithError("the executable failed");
  }
  fs::remove_all(work);
}
void BM_MainMenuFirstFrameColdCache(benchmark::State& state) { MainMenuFirstFrame(state, true); }
void BM_MainMenuFirstFrameWarmCache(benchmark::State& state) { MainMenuFirstFrame(state, false); }
BENCHMARK(BM_MainMenuFirstFrameColdCache)
    ->Iterations(10)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MainMenuFirstFrameWarmCache)
    ->Iterations(10)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The window's start with no shader cache at all (MESA_SHADER_CACHE_DISABLE), 1280x720: the
// time from the program's load to the first frame of the start-up scene, as `window start`
// reports it, and each step's end as counters (milliseconds from the load). The first frame's
// draw is where the driver compiles the 2D program's code (llvmpipe does it at first use).
void BM_WindowFirstFrameNoShaderCache(benchmark::State& state) {
  const fs::path work = NewFolder("sniper-bench-start");
  const fs::path script = work / "start.txt";
  const fs::path answer = work / "answer.txt";
  std::ofstream(script) << "advance frames 1\nwindow start\nquit\n";
  const char* steps[] = {"openBegan", "window", "renderers", "opened"};
  std::map<std::string, double> sums;
  int failures = 0;
  for (auto _ : state) {
    const std::string command =
        "env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy "
        "MESA_SHADER_CACHE_DISABLE=true '" SNIPER_BINARY "' --fresh --window 1280x720 --script '" +
        script.string() + "' >'" + answer.string() + "' 2>/dev/null";
    const int status = std::system(command.c_str());
    std::ifstream in(answer);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // {"openBegan":8.9,...,"frames":[54.1,119.9]}: the second frame is the start-up scene's.
    const std::size_t frames = text.find("\"frames\":[");
    const std::size_t comma = frames == std::string::npos ? frames : text.find(',', frames);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || comma == std::string::npos) {
      ++failures;
      state.SetIterationTime(0.0);
      continue;
    }
    state.SetIterationTime(std::stod(text.substr(comma + 1)) / 1000.0);
    for (const char* step : steps) {
      const std::size_t at = text.find(std::string("\"") + step + "\":");
      if (at != std::string::npos) {
        sums[step] += std::stod(text.substr(at + std::string(step).size() + 3));
      }
    }
  }
  for (const char* step : steps) {
    state.counters[std::string(step) + "_ms"] =
        sums[step] / static_cast<double>(std::max<std::int64_t>(state.iterations(), 1));
  }
  if (failures > 0) {
    state.SkipWithError("the executable failed or did not report its start");
  }
  fs::remove_all(work);
}
BENCHMARK(BM_WindowFirstFrameNoShaderCache)
    ->Iterations(10)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// Opening the desktop (window, renderers, input and sound) for an engine that has loaded the
// clip table, as the game starts: without sound, with sound and its cache beside the save
// already filled by an earlier start, and with sound and an empty cache (every clip made).
enum class StartSound { None, WarmCache, ColdCache };
void DesktopStart(benchmark::State& state, StartSound sound) {
  const fs::path shaders = NewFolder("sniper-bench-shaders");
  UseOffscreenDrivers(shaders);
  const fs::path save = NewFolder("sniper-bench-save");
  const auto open = [&](const fs::path& dataFolder) {
    platform::EngineConfig config;
    config.assetsFolder = SNIPER_ASSETS_DIR;
    config.dataFolder = dataFolder;
    platform::Engine engine(std::move(config));
    engine.GetLog().SetEchoOff();
    const Clock::time_point start = Clock::now();
    bool ok = !engine.Get<platform::Audio>().Load(SNIPER_ASSETS_DIR) &&
              !engine.Get<platform::SpriteLibrary>().Load(SNIPER_ASSETS_DIR);
    platform::desktop::DesktopConfig desktopConfig;
    desktopConfig.window.vsync = false;
    desktopConfig.sound = sound != StartSound::None;
    auto opened = platform::desktop::Desktop::Open(engine, std::move(desktopConfig));
    ok = ok && opened.desktop && (sound == StartSound::None || opened.desktop->GetSound());
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    return ok ? seconds : -1.0;
  };
  if (sound == StartSound::WarmCache && open(save) < 0.0) {
    state.SkipWithError("the desktop did not open with sound");
    return;
  }
  for (auto _ : state) {
    const fs::path dataFolder =
        sound == StartSound::ColdCache ? NewFolder("sniper-bench-cold") : save;
    const double seconds = open(dataFolder);
    if (sound == StartSound::ColdCache) {
      fs::remove_all(dataFolder);
    }
    if (seconds < 0.0) {
      state.SkipWithError("the desktop did not open");
      break;
    }
    state.SetIterationTime(seconds);
  }
  fs::remove_all(save);
  fs::remove_all(shaders);
}
void BM_DesktopStartNoSound(benchmark::State& state) { DesktopStart(state, StartSound::None); }
void BM_DesktopStartSoundWarmCache(benchmark::State& state) {
  DesktopStart(state, StartSound::WarmCache);
}
void BM_DesktopStartSoundColdCache(benchmark::State& state) {
  DesktopStart(state, StartSound::ColdCache);
}
BENCHMARK(BM_DesktopStartNoSound)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DesktopStartSoundWarmCache)
    ->Iterations(10)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DesktopStartSoundColdCache)
    ->Iterations(10)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
