#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/Sprite.h"

// A promotion picture decoded from a PNG file: an icon of the more-games list or a large
// picture of the highly-recommended list. Shared by the lists that show it, never changed.
struct PromotionTexture {
  std::string name;  // the file name without its last four characters ("icon7" for icon7.png)
  int width = 0;
  int height = 0;
  int channels = 0;                  // 3 (RGB) or 4 (RGBA)
  std::vector<std::uint8_t> pixels;  // width * height * channels bytes, rows top to bottom
  std::filesystem::path file;        // the file it was decoded from

  // What a raw-image widget shows.
  [[nodiscard]] platform::Texture AsTexture() const { return {name, width, height}; }
  // What an image widget shows.
  [[nodiscard]] platform::Sprite AsSprite() const {
    return {name, static_cast<float>(width), static_cast<float>(height)};
  }
};

using PromotionTextureList = std::vector<std::shared_ptr<const PromotionTexture>>;

// The pictures the game ships for both lists, decoded once when start-up checks them and
// shared from then on: shipped files do not change while the game runs.
struct ShippedPromotionPictures {
  PromotionTextureList common;  // the more-games icons
  PromotionTextureList highly;  // the highly-recommended pictures
};

// Picture names and files come from promotion texts, which are outside input: a name must be
// a plain file name inside its folder, and a file is decoded only when it is a PNG of at most
// kMaxPromotionPictureBytes whose header gives at most kMaxPromotionPictureSide pixels a side.
inline constexpr std::size_t kMaxPromotionPictureNameLength = 64;
inline constexpr int kMaxPromotionPictureSide = 1024;
inline constexpr std::uintmax_t kMaxPromotionPictureBytes = 2u << 20;

// Empty when name is a plain file name: 1 to kMaxPromotionPictureNameLength letters, digits,
// '_', '-' or '.', neither "." nor "..", holding no "..". Else why not.
[[nodiscard]] std::string PromotionPictureNameProblem(std::string_view name);

// The outcome of loading one picture: a texture, or why not. absent tells a file that is
// simply not there (not a fault) from one that was refused.
struct PromotionPictureLoad {
  std::shared_ptr<const PromotionTexture> texture;
  std::string problem;
  bool absent = false;
};

// Decodes folder/fileName with channels (3 or 4) per pixel. The name must pass
// PromotionPictureNameProblem, and the file, once links are resolved, must be a regular file
// inside folder.
[[nodiscard]] PromotionPictureLoad LoadPromotionPicture(const std::filesystem::path& folder,
                                                        std::string_view fileName, int channels);

// Every ".png" file of folder, sorted by name, decoded as LoadPromotionPicture does; one line
// per file that could not be, in problems. A missing folder gives none.
[[nodiscard]] PromotionTextureList LoadPromotionPictures(const std::filesystem::path& folder,
                                                         int channels,
                                                         std::vector<std::string>& problems);

// Decodes PNG bytes held in memory, with the same limits; name and file label the texture.
[[nodiscard]] PromotionPictureLoad DecodePromotionPicture(std::string_view bytes, std::string name,
                                                          std::filesystem::path file, int channels);
