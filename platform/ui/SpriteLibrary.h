#pragma once

#include <filesystem>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/engine/System.h"
#include "platform/ui/Sprite.h"

namespace platform {

// A catalogue entry could not be loaded; what() names the file, the entry and the rule.
class SpriteCatalogueError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The catalogue of pictures the widgets draw, by name: sprites and textures share one table.
// Made on first use; it loads <assets>/ui/sprites.json when the application has an assets
// folder, and throws SpriteCatalogueError when that file breaks a rule.
//
// The file: {"sprites": {"<name>": {"width": W, "height": H, "file": "<path>"}, ...}}. A name
// is 1 to 64 letters, digits, '_', '-' or '.'; width and height are whole numbers from 1 to
// kMaxSide; "file" is optional, a relative path inside assets/ without "..". No other keys,
// no name twice.
//
// Asking for a name that is not in the catalogue gives a picture that keeps the name and has
// size 0, and logs one warning per name.
class SpriteLibrary final : public System {
 public:
  static constexpr int kMaxSide = 8192;
  static constexpr std::size_t kMaxNameLength = 64;
  static constexpr std::string_view kCatalogueFile = "ui/sprites.json";

  struct Entry {
    int width = 0;
    int height = 0;
    std::string file;  // relative to the assets folder; empty when not given
  };

  explicit SpriteLibrary(Engine& engine);

  // Adds the entries of a catalogue file to the table (a name already there is replaced).
  // Nothing is added when the file breaks a rule.
  void Load(const std::filesystem::path& path);
  // The same for a catalogue text; source names it in errors.
  void LoadText(std::string_view text, std::string_view source);
  // Adds or replaces one entry (a texture loaded at run time); the name must be valid.
  void Add(std::string name, int width, int height, std::string file = {});

  [[nodiscard]] bool Has(std::string_view name) const;
  [[nodiscard]] const Entry* Find(std::string_view name) const;
  [[nodiscard]] std::size_t Count() const { return entries_.size(); }
  // The picture of that name (size 0 and a warning once when unknown; empty name: none).
  [[nodiscard]] Sprite GetSprite(std::string_view name);
  [[nodiscard]] Texture GetTexture(std::string_view name);

  // True when name follows the naming rule above.
  [[nodiscard]] static bool IsValidName(std::string_view name);

 private:
  void WarnUnknown(std::string_view name);

  std::map<std::string, Entry, std::less<>> entries_;
  std::set<std::string, std::less<>> warned_;
};

}  // namespace platform
