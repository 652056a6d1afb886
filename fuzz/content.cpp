// Arbitrary bytes as every content file the game reads at start-up: each loader must answer
// with its content or one line naming its file, the entry and the rule, and never crash, hang
// or throw. The mission's two files are each tried beside the shipped other one (for a text that
// names its list), so a mutated shipped file reaches every rule of its loader. What the mission
// content keeps must be finite and within the world, as the physics needs it.

#include <stdlib.h>
#include <unistd.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "core/weapons/WeaponCatalogue.h"
#include "economy/WheelPrizes.h"
#include "frontend/SignInCalendar.h"
#include "kit/basic/EnemyData.h"
#include "kit/basic/PlayerData.h"
#include "kit/basic/WeaponData.h"
#include "mission/LevelCatalogue.h"
#include "mission/LoadingTips.h"
#include "platform/audio/Audio.h"
#include "platform/base/AssetReader.h"
#include "platform/engine/Engine.h"
#include "platform/ui/SpriteLibrary.h"
#include "scenes/EnemyTemplates.h"
#include "scenes/MissionContent.h"
#include "scenes/TouchLayout.h"
#include "services/ProductSettings.h"

namespace {

[[noreturn]] void Fail(std::string_view why, std::string_view detail) {
  std::fprintf(stderr, "content: %.*s: %.*s\n", static_cast<int>(why.size()), why.data(),
               static_cast<int>(detail.size()), detail.data());
  std::abort();
}

std::string Shipped(std::string_view file) {
  const std::filesystem::path path = std::filesystem::path(SNIPER_ASSETS_DIR) / file;
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    Fail("cannot read the shipped", path.string());
  }
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// An error is one line that starts with the file it was given.
void CheckError(const platform::AssetError& error, std::string_view file) {
  const std::string message = error.Message();
  if (message.rfind(std::string(file) + ": ", 0) != 0 || message.find('\n') != std::string::npos) {
    Fail("a message not of one line naming the file", message);
  }
}

template <class T>
void Check(const platform::AssetResult<T>& result, std::string_view file) {
  if (!result) {
    CheckError(*result.error, file);
  }
}

void Check(const std::optional<platform::AssetError>& error, std::string_view file) {
  if (error) {
    CheckError(*error, file);
  }
}

bool Within(float value) { return std::fabs(value) <= MissionContent::kWorldLimit; }

bool Within(glm::vec3 v) { return Within(v.x) && Within(v.y) && Within(v.z); }

void CheckMission(const platform::AssetResult<MissionContent>& result, std::string_view file) {
  Check(result, file);
  if (!result) {
    return;
  }
  for (const MissionContent::Environment& env : result.value->environments) {
    if (!Within(env.groundCentre) || !(env.groundWidth > 0.0f) || !(env.groundDepth > 0.0f) ||
        !Within(env.groundWidth / 2.0f) || !Within(env.groundDepth / 2.0f)) {
      Fail("a ground beyond the world", env.name);
    }
    for (const MissionContent::SceneryObject& object : env.objects) {
      if (!Within(object.position) || !Within(object.size) || !std::isfinite(object.yaw)) {
        Fail("an object beyond the world", env.name);
      }
    }
  }
  for (const MissionContent::Level& level : result.value->levels) {
    if (!Within(level.playerStart) || !std::isfinite(level.playerYaw)) {
      Fail("a player start beyond the world", std::to_string(level.level));
    }
    for (const MissionContent::Point& point : level.points) {
      if (!Within(point.position)) {
        Fail("a point beyond the world", std::to_string(level.level));
      }
    }
  }
}

// What every input is read against: the shipped other half of the mission, the engine the
// sprite and clip tables load into, and a file for the wheel, whose loader reads only files.
struct Fixture {
  std::string environments = Shipped(MissionContent::kEnvironmentsFile);
  std::string levels = Shipped(LevelCatalogue::kFile);
  std::unique_ptr<platform::Engine> engine = std::make_unique<platform::Engine>();
  std::filesystem::path wheel;

  Fixture() {
    std::string pattern = (std::filesystem::temp_directory_path() / "fuzz-wheel-XXXXXX").string();
    const int fd = mkstemp(pattern.data());
    if (fd < 0) {
      Fail("cannot make a file for the wheel", pattern);
    }
    close(fd);
    wheel = pattern;
  }
  ~Fixture() {
    std::error_code ec;
    std::filesystem::remove(wheel, ec);
  }
};

Fixture& TheFixture() {
  static Fixture fixture;
  return fixture;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Fixture& fixture = TheFixture();
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  Check(WeaponCatalogue::Parse(text, WeaponCatalogue::kFile), WeaponCatalogue::kFile);
  Check(LoadingTips::Parse(text, LoadingTips::kFile), LoadingTips::kFile);
  // Each mission file is read beside the shipped other one, whose parse costs more than most
  // inputs: only for a text that names the file's list somewhere.
  if (text.find("environments") != std::string_view::npos) {
    CheckMission(MissionContent::Parse(text, fixture.levels, MissionContent::kEnvironmentsFile,
                                       LevelCatalogue::kFile),
                 MissionContent::kEnvironmentsFile);
  }
  if (text.find("levels") != std::string_view::npos) {
    CheckMission(MissionContent::Parse(fixture.environments, text,
                                       MissionContent::kEnvironmentsFile, LevelCatalogue::kFile),
                 LevelCatalogue::kFile);
  }
  const std::string playerFile(kit::basic::kPlayerDataFile);
  const platform::AssetResult<nlohmann::json> player = platform::ParseJsonAsset(text, playerFile);
  Check(player, playerFile);
  if (player) {
    Check(kit::basic::ParsePlayerData(*player.value, playerFile), playerFile);
  }
  Check(kit::basic::EnemyData::Parse(text, kit::basic::EnemyData::kFile),
        kit::basic::EnemyData::kFile);
  Check(EnemyTemplates::Parse(text, EnemyTemplates::kFile), EnemyTemplates::kFile);
  Check(kit::basic::ParseWeaponData(text, kit::basic::kWeaponDataFile),
        kit::basic::kWeaponDataFile);
  Check(TouchLayout::Parse(text, TouchLayout::kFile), TouchLayout::kFile);
  Check(ProductSettings::Parse(text, "product.json"), "product.json");
  Check(SignInCalendar::Parse(text, SignInCalendar::kFile), SignInCalendar::kFile);
  Check(fixture.engine->Get<platform::SpriteLibrary>().LoadText(text, "ui/sprites.json"),
        "ui/sprites.json");
  Check(fixture.engine->Get<platform::Audio>().LoadClipsFromText(text, "audio/clips.json"),
        "audio/clips.json");
  { std::ofstream(fixture.wheel, std::ios::binary | std::ios::trunc) << text; }
  Check(WheelPrizes::Load(fixture.wheel, 25), fixture.wheel.string());
  return 0;
}
