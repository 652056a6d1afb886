#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/AssetReader.h"
#include "platform/base/Fwd.h"
#include "platform/desktop/Gl.h"
#include "platform/ui/Fwd.h"

namespace platform::desktop {

// The pictures of the sprite catalogue as GL textures. A sprite's picture is the PNG its entry
// names in "file", else ui/<name>.png, under the assets folder; the desktop needs one for every
// sprite. Check runs at start-up; pictures are decoded on first use, so the first frame waits
// only for the ones it shows. A picture the catalogue holds as bytes (a downloaded one) is
// uploaded from them as a file's would be.
class SpriteTextures {
 public:
  SpriteTextures(const SpriteLibrary& library, std::filesystem::path assetsFolder, Log& log);

  // The picture file of a catalogue entry, relative to the assets folder.
  [[nodiscard]] static std::filesystem::path PictureFile(std::string_view name,
                                                         std::string_view file);
  // Every sprite in the catalogue has its picture: a PNG of the catalogue's width and height.
  // The first that has not is an error naming the picture's file and the sprite.
  [[nodiscard]] std::optional<AssetError> Check() const;
  // The texture of a catalogue name; 0 (logged once) when it is not in the catalogue or its
  // picture cannot be decoded.
  [[nodiscard]] GLuint Get(std::string_view name);

 private:
  const SpriteLibrary& library_;
  std::filesystem::path assetsFolder_;
  Log& log_;
  std::map<std::string, GlTexture, std::less<>> loaded_;  // an empty texture: failed, logged
  // The bytes each picture made from bytes was uploaded from: a replaced picture is uploaded
  // again.
  std::map<std::string, std::shared_ptr<const std::vector<std::uint8_t>>, std::less<>>
      uploadedFrom_;
};

}  // namespace platform::desktop
