/*
 * Works out which footstep clip each environment uses and puts it on that environment's ground.
 * The data is resolved in two steps, environment to ground kind and kind to clip, and only the
 * final clip name per environment is kept. Load and Parse get the text and the known clip names
 * from different places but share one checker. The build step needs a manager whose environments
 * are already filled in.
 */
#include "scenes/GroundSounds.h"

#include "kit/basic/BasicFootsteps.h"
#include "mission/GameManager.h"
#include "platform/audio/Audio.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"

namespace {

using platform::AssetPlace;
using platform::AssetResult;
using platform::JsonType;

// Kinds come first because each ground is resolved as its entry is read. For example, kinds
// {"grass": "step"} and the entry {"environment": 0, "ground": "grass"} put "step" in
// footstepClips[0], provided "step" is in clips.
AssetResult<GroundSounds> Read(const nlohmann::json& document, std::string_view file,
                               const std::set<std::string, std::less<>>& clips) {
  const AssetPlace doc = AssetPlace::Document(std::string(file));
  if (auto e = platform::CheckFields(document, {"kinds", "environments"}, doc)) {
    return *e;
  }
  auto kindList = platform::RequireField(document, "kinds", JsonType::Object, doc);
  if (!kindList) {
    return *kindList.error;
  }
  std::map<std::string, std::string, std::less<>> kinds;
  for (const auto& [name, clip] : (*kindList.value)->items()) {
    const AssetPlace at = doc.Child("kinds").Child(name);
    if (auto e = platform::CheckName(name, at)) {
      return *e;
    }
    if (auto e = platform::CheckType(clip, JsonType::Text, at)) {
      return *e;
    }
    const auto clipName = clip.get<std::string>();
    if (!clips.contains(clipName)) {
      return at.Error("clip \"" + clipName + "\" is not one of " +
                      std::string(GroundSounds::kClipsFile));
    }
    kinds[name] = clipName;
  }
  auto list = platform::RequireField(document, "environments", JsonType::Array, doc);
  if (!list) {
    return *list.error;
  }
  GroundSounds result;
  std::array<bool, MissionContent::kEnvironmentCount> seen{};
  for (std::size_t i = 0; i < (*list.value)->size(); ++i) {
    const nlohmann::json& item = (**list.value)[i];
    const AssetPlace at = doc.Child("environments").Child(i);
    if (auto e = platform::CheckFields(item, {"environment", "name", "ground"}, at)) {
      return *e;
    }
    auto index = platform::RequireField(item, "environment", JsonType::WholeNumber, at);
    if (!index) {
      return *index.error;
    }
    // Has to come before the conversion to size_t and the indexing below: -1 would become a huge
    // number and reach far outside seen.
    if (auto e = platform::CheckRange(**index.value, 0, MissionContent::kEnvironmentCount - 1, at,
                                      "\"environment\"")) {
      return *e;
    }
    const auto environment = (*index.value)->get<std::size_t>();
    // Entries may come in any order, but a repeated number is refused rather than letting the
    // later entry win.
    if (seen[environment]) {
      return at.Error("environment " + std::to_string(environment) + " appears twice");
    }
    seen[environment] = true;
    // The name is only checked for its type; its value is not kept or used.
    if (auto name = platform::OptionalField(item, "name", JsonType::Text, at); !name) {
      return *name.error;
    }
    auto ground = platform::RequireField(item, "ground", JsonType::Text, at);
    if (!ground) {
      return *ground.error;
    }
    const auto kind = (*ground.value)->get<std::string>();
    const auto found = kinds.find(kind);
    if (found == kinds.end()) {
      return at.Error("ground \"" + kind + "\" is not one of \"kinds\"");
    }
    result.footstepClips[environment] = found->second;
  }
  // Together with the duplicate check this ensures that each environment got its clip exactly
  // once. An empty list fails here with "environment 0 is missing".
  for (std::size_t i = 0; i < seen.size(); ++i) {
    if (!seen[i]) {
      return doc.Child("environments").Error("environment " + std::to_string(i) + " is missing");
    }
  }
  return result;
}

}  // namespace

AssetResult<GroundSounds> GroundSounds::Load(const std::filesystem::path& assetsFolder) {
  auto clipTable = platform::ReadJsonAsset(assetsFolder / kClipsFile);
  if (!clipTable) {
    return *clipTable.error;
  }
  std::set<std::string, std::less<>> clips;
  // Only the keys count as clip names. A table that is not an object leaves the set empty, and
  // then the first entry of "kinds" is refused as an unknown clip.
  if (clipTable.value->is_object()) {
    for (const auto& [name, length] : clipTable.value->items()) {
      clips.insert(name);
    }
  }
  const std::filesystem::path file = assetsFolder / kFile;
  auto document = platform::ReadJsonAsset(file);
  if (!document) {
    return *document.error;
  }
  return Read(*document.value, file.string(), clips);
}

// The caller supplies the known clips, so no clip table is read here, and the file name only
// labels errors.
AssetResult<GroundSounds> GroundSounds::Parse(std::string_view text, std::string_view file,
                                              const std::set<std::string, std::less<>>& clips) {
  auto document = platform::ParseJsonAsset(text, file);
  if (!document) {
    return *document.error;
  }
  return Read(*document.value, file, clips);
}

void BuildGroundSounds(platform::Engine& engine, const GroundSounds& grounds,
                       GameManager& manager) {
  platform::Audio& audio = engine.Get<platform::Audio>();
  // Position i in the manager's list is taken as the environment number of the JSON. The loop ends
  // at the shorter of the two lists, so environments beyond the data get no clip.
  for (std::size_t i = 0; i < manager.environments.size() && i < grounds.footstepClips.size();
       ++i) {
    platform::GameObject* environment = manager.environments[i].Get();
    // An empty slot, or an environment without a child named "Ground", is passed over without an
    // error and the rest are still handled.
    platform::GameObject* ground = environment ? environment->FindChild("Ground") : nullptr;
    if (!ground) {
      continue;
    }
    ground->AddComponent<kit::basic::BasicGround>().footstepClip =
        audio.Clip(grounds.footstepClips[i]);
  }
}
