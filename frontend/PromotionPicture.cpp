#include "frontend/PromotionPicture.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>
#include <system_error>

#include "platform/base/AssetReader.h"
#include "platform/engine/Engine.h"
#include "platform/ui/SpriteLibrary.h"
#include "services/PromotionGameManager.h"
#include "services/PromotionTexture.h"

namespace {

namespace fs = std::filesystem;

// The catalogue name of a shipped picture, entered on first use; empty for a picture the
// catalogue cannot hold (not shipped, or a name too long for it).
std::string CatalogueName(platform::Engine& engine, const PromotionTexture& texture) {
  const fs::path& assetsFolder = engine.GetApplication().assetsPath;
  if (assetsFolder.empty() || texture.file.empty()) {
    return {};
  }
  // Pictures are read with their links resolved, so the assets folder is compared the same way.
  std::error_code ec;
  const fs::path file = fs::weakly_canonical(texture.file, ec);
  const fs::path assets = fs::weakly_canonical(assetsFolder, ec);
  if (ec) {
    return {};
  }
  const fs::path relative = file.lexically_relative(assets);
  const fs::path folder = relative.parent_path();
  const fs::path promotion(PromotionGameManager::kPromotionFolder);
  std::string kind;
  if (folder == promotion / PromotionGameManager::kCommonIconFolder) {
    kind = "c_";
  } else if (folder == promotion / PromotionGameManager::kHighlyIconFolder) {
    kind = "h_";
  } else {
    return {};
  }
  std::string name = std::string(kPictureSpritePrefix) + kind + texture.name;
  if (!platform::IsAssetName(name)) {
    return {};
  }
  platform::SpriteLibrary& library = engine.Get<platform::SpriteLibrary>();
  const platform::SpriteLibrary::Entry* entry = library.Find(name);
  if (!entry || entry->width != texture.width || entry->height != texture.height) {
    if (!library.Add(name, texture.width, texture.height, relative.generic_string())) {
      return {};
    }
  }
  return name;
}

// The catalogue name of a picture that is not shipped (a downloaded one in the cache), entered
// from its decoded bytes so the renderer draws it as it draws shipped ones; empty when its name
// cannot be a catalogue name.
std::string MemoryName(platform::Engine& engine, const PromotionTexture& texture) {
  std::string folder = texture.file.parent_path().filename().string();
  std::transform(folder.begin(), folder.end(), folder.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  std::string name = std::string(kPictureSpritePrefix) + "cache_" + folder + "_" + texture.name;
  if (!platform::IsAssetName(name)) {
    return {};
  }
  platform::SpriteLibrary& library = engine.Get<platform::SpriteLibrary>();
  const platform::SpriteLibrary::Entry* entry = library.Find(name);
  if (entry && entry->rgba && entry->width == texture.width && entry->height == texture.height) {
    return name;
  }
  if (!library.AddPixels(name, texture.width, texture.height, texture.channels, texture.pixels)) {
    return {};
  }
  return name;
}

// The catalogue name a picture is drawn by: its shipped file's, else its bytes'.
std::string DrawnName(platform::Engine& engine, const PromotionTexture& texture) {
  std::string name = CatalogueName(engine, texture);
  return name.empty() ? MemoryName(engine, texture) : name;
}

}  // namespace

platform::Sprite PromotionSprite(platform::Engine& engine, const PromotionTexture& texture) {
  std::string name = DrawnName(engine, texture);
  if (name.empty()) {
    return texture.AsSprite();
  }
  return {std::move(name), static_cast<float>(texture.width), static_cast<float>(texture.height)};
}

platform::Texture PromotionRawTexture(platform::Engine& engine, const PromotionTexture& texture) {
  std::string name = DrawnName(engine, texture);
  if (name.empty()) {
    return texture.AsTexture();
  }
  return {std::move(name), texture.width, texture.height};
}
