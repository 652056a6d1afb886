#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"

using namespace platform;

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kGroupSize = 100;

// A light behaviour with a frame hook, so every object sits in the frame loop's lists.
class Spinner : public Component {
 public:
  float angle = 0.0f;
  void Update() override { angle += 90.0f * GetEngine().GetTime().deltaTime; }
};

// A behaviour that keeps a routine waiting, as a delayed call or a patrol loop does.
class Patroller : public Component {
 public:
  void Start() override { StartRoutine(Patrol()); }

 private:
  Routine Patrol() {
    for (;;) {
      co_await WaitForSeconds(60.0);
    }
  }
};

// A behaviour stepping a routine every frame (a fade, a countdown).
class Stepper : public Component {
 public:
  int steps = 0;
  void Start() override { StartRoutine(Step()); }

 private:
  Routine Step() {
    for (;;) {
      ++steps;
      co_await NextFrame{};
    }
  }
};

// count objects with a Spinner each: all at the root, or grouped under parents of a hundred.
void BuildCrowd(Engine& engine, int count, bool grouped) {
  GameObject* parent = nullptr;
  for (int i = 0; i < count; ++i) {
    if (grouped && i % kGroupSize == 0) {
      parent = &engine.CreateGameObject("Group" + std::to_string(i / kGroupSize));
    }
    engine.CreateGameObject("Item" + std::to_string(i), parent).AddComponent<Spinner>();
  }
}

// A scene change in a frame replaces a running scene with an empty one; only that frame is
// timed.
void BM_SceneChangeTeardown(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  const bool grouped = state.range(1) != 0;
  Engine engine;
  engine.GetScenes().RegisterScene("Crowd",
                                   [count, grouped](Engine& e) { BuildCrowd(e, count, grouped); });
  engine.GetScenes().RegisterScene("Empty", [](Engine&) {});
  for (auto _ : state) {
    state.PauseTiming();
    engine.GetScenes().LoadSceneNow("Crowd");
    engine.Tick(kFrame);
    engine.GetScenes().LoadScene("Empty");
    state.ResumeTiming();
    engine.Tick(kFrame);
  }
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_SceneChangeTeardown)
    ->ArgNames({"objects", "grouped"})
    ->Args({1000, 0})
    ->Args({10000, 0})
    ->Args({1000, 1})
    ->Args({10000, 1})
    ->Unit(benchmark::kMillisecond);

// The same, each object running a routine.
void BM_SceneChangeTeardownWithRoutines(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  Engine engine;
  engine.GetScenes().RegisterScene("Crowd", [count](Engine& e) {
    for (int i = 0; i < count; ++i) {
      e.CreateGameObject("Item" + std::to_string(i)).AddComponent<Patroller>();
    }
  });
  engine.GetScenes().RegisterScene("Empty", [](Engine&) {});
  for (auto _ : state) {
    state.PauseTiming();
    engine.GetScenes().LoadSceneNow("Crowd");
    engine.Tick(kFrame);
    engine.GetScenes().LoadScene("Empty");
    state.ResumeTiming();
    engine.Tick(kFrame);
  }
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_SceneChangeTeardownWithRoutines)
    ->ArgNames({"objects"})
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond);

// The same teardown outside a frame (LoadSceneNow, as start-up and the console do).
void BM_SceneLoadNowTeardown(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  Engine engine;
  engine.GetScenes().RegisterScene("Crowd", [count](Engine& e) { BuildCrowd(e, count, false); });
  engine.GetScenes().RegisterScene("Empty", [](Engine&) {});
  for (auto _ : state) {
    state.PauseTiming();
    engine.GetScenes().LoadSceneNow("Crowd");
    engine.Tick(kFrame);
    state.ResumeTiming();
    engine.GetScenes().LoadSceneNow("Empty");
  }
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_SceneLoadNowTeardown)
    ->ArgNames({"objects"})
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond);

// Destroys every target from its Update, in the order they were made.
class Reaper : public Component {
 public:
  std::vector<Ref<GameObject>> targets;
  void Update() override {
    for (Ref<GameObject>& target : targets) {
      if (target) {
        GetEngine().Destroy(*target);
      }
    }
    targets.clear();
  }
};

// Many objects destroyed in one frame go at its end: siblings under one parent (a list being
// rebuilt) or roots. Only that frame is timed.
void BM_DestroyManyInOneFrame(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  const bool siblings = state.range(1) != 0;
  Engine engine;
  Reaper& reaper = engine.CreateGameObject("Reaper").AddComponent<Reaper>();
  GameObject& pool = engine.CreateGameObject("Pool");
  for (auto _ : state) {
    state.PauseTiming();
    for (int i = 0; i < count; ++i) {
      GameObject& o =
          engine.CreateGameObject("Item" + std::to_string(i), siblings ? &pool : nullptr);
      o.AddComponent<Spinner>();
      reaper.targets.emplace_back(o);
    }
    reaper.SetEnabled(false);
    engine.Tick(kFrame);
    reaper.SetEnabled(true);
    state.ResumeTiming();
    engine.Tick(kFrame);
  }
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_DestroyManyInOneFrame)
    ->ArgNames({"objects", "siblings"})
    ->Args({1000, 0})
    ->Args({10000, 0})
    ->Args({1000, 1})
    ->Args({10000, 1})
    ->Unit(benchmark::kMillisecond);

// A frame of objects whose routines resume every frame, or wait a minute.
void BM_FrameWithRoutines(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  const bool waiting = state.range(1) != 0;
  Engine engine;
  for (int i = 0; i < count; ++i) {
    GameObject& o = engine.CreateGameObject("Item" + std::to_string(i));
    if (waiting) {
      o.AddComponent<Patroller>();
    } else {
      o.AddComponent<Stepper>();
    }
  }
  engine.Tick(kFrame);
  for (auto _ : state) {
    engine.Tick(kFrame);
  }
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_FrameWithRoutines)
    ->ArgNames({"routines", "waiting"})
    ->Args({1000, 0})
    ->Args({1000, 1})
    ->Unit(benchmark::kMicrosecond);

// The few menu behaviours that do run each frame: a pulsing icon, a blinking prompt, a coin
// counter rolling up.
float Fraction(float x) { return x - static_cast<float>(static_cast<int>(x)); }

class LoadingIcon : public Component {
 public:
  float phase = 0.0f;
  void Update() override {
    phase += GetEngine().GetTime().unscaledDeltaTime;
    transform().SetLocalScale(glm::vec3(1.0f + 0.1f * Fraction(phase)));
  }
};

class Blinker : public Component {
 public:
  Ref<Text> label;
  float phase = 0.0f;
  void Update() override {
    phase += GetEngine().GetTime().unscaledDeltaTime;
    if (label) {
      label->color.a = Fraction(phase);
    }
  }
};

class CoinCounter : public Component {
 public:
  Ref<Text> label;
  int shown = 0;
  int target = 5000;
  void LateUpdate() override {
    shown = shown < target ? shown + 1 : 0;
    if (label) {
      label->text = std::to_string(shown);
    }
  }
};

// A main menu as a scene builder makes it: 40 components under a Canvas, of which three run
// each frame.
void BuildMenu(Engine& engine) {
  GameObject& canvas = engine.CreateGameObject("Canvas");
  canvas.AddComponent<Canvas>();
  engine.CreateGameObject("Background", &canvas).AddComponent<Image>();
  engine.CreateGameObject("Title", &canvas).AddComponent<Text>("SNIPER");
  GameObject& main = engine.CreateGameObject("Main", &canvas);
  for (const char* name : {"Play", "Shop", "Armory", "Settings", "Quit"}) {
    GameObject& button = engine.CreateGameObject(name, &main);
    button.AddComponent<Image>();
    button.AddComponent<Button>();
    engine.CreateGameObject("Label", &button).AddComponent<Text>(name);
  }
  for (const char* name : {"Music", "Sound"}) {
    GameObject& toggle = engine.CreateGameObject(name, &main);
    toggle.AddComponent<Image>();
    Toggle& t = toggle.AddComponent<Toggle>();
    t.graphic = &engine.CreateGameObject("Check", &toggle).AddComponent<Image>();
  }
  for (const char* name : {"Sensitivity", "Volume"}) {
    GameObject& slider = engine.CreateGameObject(name, &main);
    slider.AddComponent<Image>();
    slider.AddComponent<Slider>();
    engine.CreateGameObject("Fill", &slider).AddComponent<Image>();
  }
  GameObject& bar = engine.CreateGameObject("TopBar", &canvas);
  Text& coins = engine.CreateGameObject("Coins", &bar).AddComponent<Text>("0");
  engine.CreateGameObject("Level", &bar).AddComponent<Text>("Level 1");
  engine.CreateGameObject("Version", &canvas).AddComponent<Text>("0.1.0");
  for (const char* name : {"CoinIcon", "GemIcon", "Avatar"}) {
    engine.CreateGameObject(name, &bar).AddComponent<Image>();
  }
  engine.CreateGameObject("Loading", &canvas).AddComponent<LoadingIcon>();
  Blinker& blinker = engine.CreateGameObject("TapToStart", &canvas).AddComponent<Blinker>();
  blinker.label = blinker.gameObject().AddComponent<Text>("Tap to start");
  bar.AddComponent<CoinCounter>().label = &coins;
}

void BM_MenuSceneFrame(benchmark::State& state) {
  Engine engine;
  BuildMenu(engine);
  engine.Tick(kFrame);
  for (auto _ : state) {
    engine.Tick(kFrame);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MenuSceneFrame);

}  // namespace

BENCHMARK_MAIN();
