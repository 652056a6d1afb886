// Feeds arbitrary bytes to the automation console, one line at a time, over a fresh engine with
// the game's scenes. Every line must answer with at most one output line (none only for a
// blank line, a comment, a met expectation or quit), and nothing may crash, hang or leak.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "app/lib/Assets.h"
#include "app/lib/Console.h"
#include "app/lib/ConsoleCommands.h"
#include "platform/audio/Audio.h"
#include "platform/engine/Engine.h"
#include "platform/ui/SpriteLibrary.h"
#include "scenes/FiringRange.h"
#include "scenes/MenuScene.h"
#include "scenes/MissionScene.h"

namespace {

// Enough frames for the start-up scene to give way to the menu, few enough that an input of
// many advancing lines stays quick under the sanitizers.
constexpr std::int64_t kFrameLimit = 1'000;
// Lines of one input that are run; the rest are ignored, for the same reason.
constexpr std::size_t kMaxLines = 64;

[[noreturn]] void Fail(std::string_view line, std::string_view why, std::string_view answer) {
  std::fprintf(stderr, "console_line: %.*s\n  line: %.*s\n  answer: %.*s\n",
               static_cast<int>(why.size()), why.data(), static_cast<int>(line.size()), line.data(),
               static_cast<int>(answer.size()), answer.data());
  std::abort();
}

// Whether a line may answer nothing: blank, a comment, an expectation (met) or quit.
bool MayBeSilent(std::string_view line) {
  std::vector<std::string> words;
  try {
    words = app::Console::Split(line);
  } catch (const app::ConsoleError&) {
    return false;
  }
  return words.empty() || words[0] == "expect" || words[0] == "quit";
}

// The shipped content is read and checked once, on an engine of its own; every input's engine
// gets its own sprite and clip tables (engine state) and shares the scenes' content, which
// nothing changes. Reading it all again for each input kept the target to a few inputs a second.
std::shared_ptr<const GameContent> SharedContent(platform::Engine& engine) {
  static const std::shared_ptr<const GameContent> content = [] {
    platform::EngineConfig config;
    config.assetsFolder = SNIPER_ASSETS_DIR;
    platform::Engine scratch(std::move(config));
    std::shared_ptr<const GameContent> loaded;
    if (app::LoadAssets(scratch, loaded)) Fail("", "the shipped assets do not load", "");
    return loaded;
  }();
  const std::filesystem::path& folder = engine.GetApplication().assetsPath;
  if (engine.Get<platform::SpriteLibrary>().Load(folder) ||
      engine.Get<platform::Audio>().Load(folder)) {
    Fail("", "the shipped sprites or clips do not load", "");
  }
  engine.GetApplication().identifier = content->product.packageId;
  return content;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);

  platform::EngineConfig config;
  config.assetsFolder = SNIPER_ASSETS_DIR;
  platform::Engine engine(std::move(config));
  app::Console console(engine, 1.0f / 60.0f);
  console.SetFrameLimit(kFrameLimit);
  app::RegisterBuiltInCommands(console);
  std::shared_ptr<const GameContent> content = SharedContent(engine);
  RegisterMissionScene(engine.GetScenes(), content);
  RegisterMenuScenes(engine.GetScenes(), content);
  RegisterFiringRange(engine.GetScenes(), std::move(content));
  engine.GetScenes().LoadSceneNow("Start");

  std::size_t start = 0;
  for (std::size_t lines = 0; start < input.size() && lines < kMaxLines; ++lines) {
    std::size_t end = input.find('\n', start);
    if (end == std::string_view::npos) end = input.size();
    const std::string_view line = input.substr(start, end - start);
    start = end + 1;

    std::istringstream in{std::string(line) + "\n"};
    std::ostringstream out;
    console.Run(in, out, app::Console::Mode::Interactive);
    const std::string answer = out.str();
    if (answer.empty()) {
      if (!MayBeSilent(line)) Fail(line, "no answer", answer);
      continue;
    }
    if (answer.back() != '\n' || answer.find('\n') != answer.size() - 1)
      Fail(line, "not one line", answer);
  }
  return 0;
}
