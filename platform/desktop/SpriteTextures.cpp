/*
 * Checks the sprite catalogue's pictures on disk and turns a picture into a GL texture when it is
 * first asked for. Check reads file headers only; Get keeps its textures by name and has two
 * paths, one for entries that hold their pixels as bytes and one for entries with a picture file.
 * Both methods find files through PictureFile.
 */
#include "platform/desktop/SpriteTextures.h"

#include <system_error>

#include <stb_image.h>

#include "platform/base/Log.h"
#include "platform/ui/SpriteLibrary.h"

namespace platform::desktop {

namespace {

constexpr int kRgba = 4;

}  // namespace

SpriteTextures::SpriteTextures(const SpriteLibrary& library, std::filesystem::path assetsFolder,
                               Log& log)
    : library_(library), assetsFolder_(std::move(assetsFolder)), log_(log) {}

std::filesystem::path SpriteTextures::PictureFile(std::string_view name, std::string_view file) {
  if (!file.empty()) {
    return std::filesystem::path(std::string(file));
  }
  return std::filesystem::path("ui") / (std::string(name) + ".png");
}

std::optional<AssetError> SpriteTextures::Check() const {
  for (const std::string& name : library_.Names()) {
    const SpriteLibrary::Entry* entry = library_.Find(name);
    // Pictures held as bytes have no file to look for.
    if (entry->rgba) {
      continue;
    }
    const std::filesystem::path path = assetsFolder_ / PictureFile(name, entry->file);
    const std::string sprite = "the picture of sprite \"" + name + "\"";
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
      return AssetError{path.string(), {}, sprite + " is missing"};
    }
    int width = 0;
    int height = 0;
    int channels = 0;
    // Only the header is read here; the pixels wait for the first use.
    if (!stbi_info(path.c_str(), &width, &height, &channels)) {
      return AssetError{path.string(), {}, sprite + " is not a readable picture"};
    }
    if (width != entry->width || height != entry->height) {
      return AssetError{path.string(),
                        {},
                        sprite + " is " + std::to_string(width) + " x " + std::to_string(height) +
                            " pixels; the catalogue says " + std::to_string(entry->width) + " x " +
                            std::to_string(entry->height)};
    }
  }
  return std::nullopt;
}

GLuint SpriteTextures::Get(std::string_view name) {
  const SpriteLibrary::Entry* entry = library_.Find(name);
  // This comes before the lookup in loaded_, so a name that failed earlier gets its texture once
  // the catalogue holds its bytes.
  if (entry && entry->rgba) {
    auto from = uploadedFrom_.find(name);
    // Pointers are compared, not pixels. uploadedFrom_ shares ownership of the old bytes, so a new
    // buffer cannot turn up at the same address and pass for the old one.
    if (from == uploadedFrom_.end() || from->second != entry->rgba) {
      loaded_[std::string(name)] =
          MakeRgbaTexture(entry->width, entry->height, entry->rgba->data());
      uploadedFrom_[std::string(name)] = entry->rgba;
    }
    return loaded_.find(name)->second.get();
  }
  if (auto it = loaded_.find(name); it != loaded_.end()) {
    return it->second.get();
  }
  // The entry is made before anything can fail. On failure it stays empty, and later calls return
  // it from loaded_ above without decoding or logging again.
  GlTexture& texture = loaded_[std::string(name)];
  if (!entry) {
    log_.Warning("Renderer: no picture for \"" + std::string(name) + "\"; drawn as its colour");
    return 0;
  }
  const std::filesystem::path path = assetsFolder_ / PictureFile(name, entry->file);
  int width = 0;
  int height = 0;
  int channels = 0;
  // kRgba makes stb_image deliver four channels whatever the file has; channels still reports the
  // file's own count.
  stbi_uc* pixels = stbi_load(path.c_str(), &width, &height, &channels, kRgba);
  if (!pixels) {
    log_.Error("Renderer: cannot decode " + path.string() + ": " + stbi_failure_reason());
    return 0;
  }
  texture = MakeRgbaTexture(width, height, pixels);
  stbi_image_free(pixels);
  return texture.get();
}

}  // namespace platform::desktop
