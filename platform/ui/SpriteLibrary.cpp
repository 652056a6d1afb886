/*
 * Keeps a table of pictures by name, each with its size and either a file path or RGBA bytes, and
 * hands out Sprite and Texture values filled from it. Load and LoadText turn a JSON catalogue into
 * a separate list first and reach the table only through Commit, once every check has passed. Add
 * and AddPixels check a single picture and write it to the table directly. Lookups by GetSprite
 * and GetTexture never fail: an unknown name is logged once and comes back with a zero size.
 */
#include "platform/ui/SpriteLibrary.h"

#include <system_error>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/engine/Engine.h"

namespace platform {

namespace {

using nlohmann::json;

using Loaded = std::vector<std::pair<std::string, SpriteLibrary::Entry>>;

constexpr std::string_view kPathRule =
    "\"file\" must be a relative path inside assets, without \"..\"";

// A path that stays inside the assets folder: relative, no "..", forward slashes only.
bool IsSafeRelativePath(std::string_view text) {
  // A backslash separates folders on Windows but is an ordinary character elsewhere, so refusing
  // it gives a path one meaning on each platform. An embedded null would end the path early in
  // system calls that take C strings.
  if (text.empty() || text.find('\\') != std::string_view::npos ||
      text.find('\0') != std::string_view::npos) {
    return false;
  }
  const std::filesystem::path path{std::string(text)};
  // is_absolute alone is not enough on Windows, where "C:a.png" and "/a.png" are both not absolute
  // yet leave the folder they are joined to.
  if (path.is_absolute() || path.has_root_name() || path.has_root_directory()) {
    return false;
  }
  // Compares whole path parts, so "ui/../a.png" is refused while "a..b.png" passes.
  for (const auto& part : path) {
    if (part == "..") {
      return false;
    }
  }
  return true;
}

AssetResult<int> Side(const json& entry, std::string_view key, const AssetPlace& at) {
  const AssetResult<const json*> field = RequireField(entry, key, JsonType::WholeNumber, at);
  if (!field) {
    return *field.error;
  }
  // The range is checked on the JSON value before it is read as an int, so a number too large for
  // int is reported rather than converted.
  if (auto wrong = CheckRange(**field.value, 1, SpriteLibrary::kMaxSide, at,
                              "field \"" + std::string(key) + "\"")) {
    return *wrong;
  }
  return (*field.value)->get<int>();
}

// Checks the whole catalogue before anything is added, so a bad file changes nothing.
AssetResult<Loaded> Parse(const AssetResult<json>& catalogue, std::string_view source) {
  // Takes the reader's result as it is, so a read or syntax error passes straight through to the
  // caller of Load or LoadText.
  if (!catalogue) {
    return *catalogue.error;
  }
  const json& root = *catalogue.value;
  const AssetPlace top = AssetPlace::Document(std::string(source));
  if (auto wrong = CheckFields(root, {"sprites"}, top)) {
    return *wrong;
  }
  const AssetResult<const json*> sprites = RequireField(root, "sprites", JsonType::Object, top);
  if (!sprites) {
    return *sprites.error;
  }

  // Local until the end: an early return in the loop drops the entries gathered so far.
  Loaded loaded;
  const AssetPlace list = top.Child("sprites");
  for (const auto& [name, entry] : (*sprites.value)->items()) {
    const AssetPlace at = list.Child(name);
    if (auto wrong = CheckName(name, at)) {
      return *wrong;
    }
    if (auto wrong = CheckFields(entry, {"width", "height", "file"}, at)) {
      return *wrong;
    }
    SpriteLibrary::Entry e;
    const AssetResult<int> width = Side(entry, "width", at);
    if (!width) {
      return *width.error;
    }
    const AssetResult<int> height = Side(entry, "height", at);
    if (!height) {
      return *height.error;
    }
    e.width = *width.value;
    e.height = *height.value;
    const AssetResult<const json*> file = OptionalField(entry, "file", JsonType::Text, at);
    if (!file) {
      return *file.error;
    }
    // The result can hold a null pointer even without an error, when the optional field is absent;
    // e.file then stays empty.
    if (*file.value) {
      e.file = (*file.value)->get<std::string>();
      if (!IsSafeRelativePath(e.file)) {
        return at.Error(std::string(kPathRule));
      }
    }
    loaded.emplace_back(name, std::move(e));
  }
  return loaded;
}

}  // namespace

SpriteLibrary::SpriteLibrary(Engine& engine) : System(engine) {}

std::optional<AssetError> SpriteLibrary::Load(const std::filesystem::path& assetsFolder) {
  const std::filesystem::path file = assetsFolder / kCatalogueFile;
  AssetResult<Loaded> parsed = Parse(ReadJsonAsset(file), file.string());
  if (!parsed) {
    return parsed.error;
  }
  // A picture named by the catalogue must ship with it.
  const AssetPlace list = AssetPlace::Document(file.string()).Child("sprites");
  // Runs before Commit, so one missing picture leaves the table as it was. The error_code overload
  // reports a failed file query as false instead of throwing, and such a picture counts as
  // missing. Entries without a file are skipped.
  for (const auto& [name, entry] : *parsed.value) {
    std::error_code ec;
    if (!entry.file.empty() && !std::filesystem::is_regular_file(assetsFolder / entry.file, ec)) {
      return list.Child(name).Error("\"file\" names \"" + entry.file +
                                    "\", which is not in the assets folder");
    }
  }
  Commit(std::move(*parsed.value));
  return std::nullopt;
}

// Has no assets folder to look in, so unlike Load it does not check that the named files exist.
std::optional<AssetError> SpriteLibrary::LoadText(std::string_view text, std::string_view source) {
  AssetResult<Loaded> parsed = Parse(ParseJsonAsset(text, source), source);
  if (!parsed) {
    return parsed.error;
  }
  Commit(std::move(*parsed.value));
  return std::nullopt;
}

// Merges into the table: an entry of the same name is replaced whole, including bytes set by
// AddPixels, and other names stay.
void SpriteLibrary::Commit(std::vector<std::pair<std::string, Entry>>&& loaded) {
  for (auto& [name, e] : loaded) {
    entries_[name] = std::move(e);
  }
}

bool SpriteLibrary::Add(std::string name, int width, int height, std::string file) {
  // Zero is accepted as a side here, while a catalogue entry needs at least 1.
  if (!IsAssetName(name) || width < 0 || height < 0 ||
      (!file.empty() && !IsSafeRelativePath(file))) {
    GetEngine().GetLog().Warning("SpriteLibrary: refused picture \"" + name + "\" (" +
                                 std::to_string(width) + " x " + std::to_string(height) +
                                 (file.empty() ? "" : ", " + file) + ")");
    return false;
  }
  entries_[std::move(name)] = Entry{width, height, std::move(file), nullptr};
  return true;
}

// Stores the picture as four bytes per pixel whatever the input: a 2 x 2 picture with 3 channels
// must come as exactly 12 bytes and is kept as 16. On refusal the table is unchanged.
bool SpriteLibrary::AddPixels(std::string name, int width, int height, int channels,
                              const std::vector<std::uint8_t>& pixels) {
  // The signs are tested before the casts, and the product is formed in size_t, so neither a
  // negative side nor int overflow can distort the expected byte count.
  const bool sized = width > 0 && height > 0 && width <= kMaxSide && height <= kMaxSide &&
                     (channels == 3 || channels == 4) &&
                     pixels.size() == static_cast<std::size_t>(width) *
                                          static_cast<std::size_t>(height) *
                                          static_cast<std::size_t>(channels);
  if (!IsAssetName(name) || !sized) {
    GetEngine().GetLog().Warning("SpriteLibrary: refused picture \"" + name + "\" from bytes (" +
                                 std::to_string(width) + " x " + std::to_string(height) + ", " +
                                 std::to_string(pixels.size()) + " bytes)");
    return false;
  }
  auto rgba = std::make_shared<std::vector<std::uint8_t>>();
  rgba->reserve(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
  // The exact size check above makes the length a multiple of channels, so at + 3 stays within
  // pixels on each step. Pixels without an alpha channel become opaque.
  for (std::size_t at = 0; at < pixels.size(); at += static_cast<std::size_t>(channels)) {
    rgba->insert(rgba->end(), pixels.begin() + static_cast<std::ptrdiff_t>(at),
                 pixels.begin() + static_cast<std::ptrdiff_t>(at + 3));
    rgba->push_back(channels == 4 ? pixels[at + 3] : std::uint8_t{255});
  }
  entries_[std::move(name)] = Entry{width, height, {}, std::move(rgba)};
  return true;
}

std::optional<AssetError> SpriteLibrary::CheckKnown(std::string_view name, const AssetPlace& at,
                                                    std::string_view field) const {
  // An empty name means no sprite and is accepted. An unknown one becomes an error at the caller's
  // place in its own document, with no log warning.
  if (name.empty() || Has(name)) {
    return std::nullopt;
  }
  return at.Error("field \"" + std::string(field) + "\" names unknown sprite \"" +
                  std::string(name) + "\"");
}

bool SpriteLibrary::Has(std::string_view name) const { return Find(name) != nullptr; }

// The pointer leads into the table itself, so adding the same name again changes the entry behind
// it.
const SpriteLibrary::Entry* SpriteLibrary::Find(std::string_view name) const {
  const auto it = entries_.find(name);
  return it == entries_.end() ? nullptr : &it->second;
}

std::vector<std::string> SpriteLibrary::Names() const {
  std::vector<std::string> names;
  names.reserve(entries_.size());
  for (const auto& [name, entry] : entries_) {
    names.push_back(name);
  }
  return names;
}

void SpriteLibrary::WarnUnknown(std::string_view name) {
  if (warned_.contains(name)) {
    return;
  }
  // Remembered for the library's lifetime, so a widget asking for the same missing picture every
  // frame logs one line.
  warned_.emplace(name);
  GetEngine().GetLog().Warning("SpriteLibrary: unknown picture \"" + std::string(name) + "\"");
}

Sprite SpriteLibrary::GetSprite(std::string_view name) {
  if (name.empty()) {
    return {};
  }
  // An unknown name is kept in the result, so empty(), which tests only the name, is false for it.
  // The size is copied, and later changes to the table do not reach sprites already handed out.
  Sprite sprite{std::string(name)};
  if (const Entry* e = Find(name)) {
    sprite.width = static_cast<float>(e->width);
    sprite.height = static_cast<float>(e->height);
  } else {
    WarnUnknown(name);
  }
  return sprite;
}

Texture SpriteLibrary::GetTexture(std::string_view name) {
  if (name.empty()) {
    return {};
  }
  Texture texture{std::string(name)};
  if (const Entry* e = Find(name)) {
    texture.width = e->width;
    texture.height = e->height;
  } else {
    WarnUnknown(name);
  }
  return texture;
}

}  // namespace platform
