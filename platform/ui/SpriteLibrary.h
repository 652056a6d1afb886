#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/base/AssetReader.h"
#include "platform/engine/System.h"
#include "platform/ui/Sprite.h"

namespace platform {

// The catalogue of pictures the widgets draw, by name: sprites and textures share one table.
// Start-up fills it with Load(assetsFolder), which reads <assets>/ui/sprites.json; the library
// reads nothing when made, so a bad file stops start-up rather than surfacing in a frame.
//
// The file: {"sprites": {"<name>": {"width": W, "height": H, "file": "<path>"}, ...}}. A name
// follows the asset naming rule (IsAssetName); width and height are whole numbers from 1 to
// kMaxSide; "file" is optional, a relative path inside assets/ without "..", and Load requires
// that picture to be there. No other keys, no name twice.
//
// Assets that name a picture check it with CheckKnown: an unknown sprite is a load error. At
// run time, asking for a name that is not in the catalogue gives a picture that keeps the name
// and has size 0, and logs one warning per name.
class SpriteLibrary final : public System {
 public:
  static constexpr int kMaxSide = 8192;
  static constexpr std::string_view kCatalogueFile = "ui/sprites.json";

  struct Entry {
    int width = 0;
    int height = 0;
    std::string file;  // relative to the assets folder; empty when not given
    // A picture made from bytes at run time (a downloaded one): width * height RGBA pixels,
    // rows top to bottom; drawn instead of a file when set.
    std::shared_ptr<const std::vector<std::uint8_t>> rgba;
  };

  explicit SpriteLibrary(Engine& engine);

  // Reads <assetsFolder>/ui/sprites.json and adds its entries (a name already there is
  // replaced). On a broken rule nothing is added and the error is returned.
  [[nodiscard]] std::optional<AssetError> Load(const std::filesystem::path& assetsFolder);
  // The same for catalogue text, without looking for the pictures; source names it in errors.
  [[nodiscard]] std::optional<AssetError> LoadText(std::string_view text, std::string_view source);
  // Adds or replaces one entry (a texture loaded at run time). A bad name, a negative size or a
  // path outside the assets is refused with a warning (false).
  bool Add(std::string name, int width, int height, std::string file = {});
  // Adds or replaces a picture made from bytes: width * height pixels of channels (3 or 4)
  // bytes each, rows top to bottom, kept as RGBA. A bad name, size or byte count is refused
  // with a warning (false).
  bool AddPixels(std::string name, int width, int height, int channels,
                 const std::vector<std::uint8_t>& pixels);
  // For an asset that refers to a picture by name: nothing when the catalogue has it (or the
  // name is empty, no picture), else the "unknown sprite" error at that place; field names the
  // referring field in the rule.
  [[nodiscard]] std::optional<AssetError> CheckKnown(std::string_view name, const AssetPlace& at,
                                                     std::string_view field) const;

  [[nodiscard]] bool Has(std::string_view name) const;
  [[nodiscard]] const Entry* Find(std::string_view name) const;
  [[nodiscard]] std::size_t Count() const { return entries_.size(); }
  // Every name in the catalogue, sorted.
  [[nodiscard]] std::vector<std::string> Names() const;
  // The picture of that name (size 0 and a warning once when unknown; empty name: none).
  [[nodiscard]] Sprite GetSprite(std::string_view name);
  [[nodiscard]] Texture GetTexture(std::string_view name);

 private:
  void Commit(std::vector<std::pair<std::string, Entry>>&& loaded);
  void WarnUnknown(std::string_view name);

  std::map<std::string, Entry, std::less<>> entries_;
  std::set<std::string, std::less<>> warned_;
};

}  // namespace platform
