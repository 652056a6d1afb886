#include "platform/ui/SpriteLibrary.h"

#include <fstream>
#include <sstream>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/engine/Engine.h"

namespace platform {

namespace {

using nlohmann::json;

// A rule broken by the file as a whole.
[[noreturn]] void Fail(std::string_view source, std::string_view rule) {
  throw SpriteCatalogueError(std::string(source) + ": " + std::string(rule));
}

// A rule broken by one entry (whose name may itself be the fault, even empty).
[[noreturn]] void Fail(std::string_view source, std::string_view entry, std::string_view rule) {
  throw SpriteCatalogueError(std::string(source) + ": entry \"" + std::string(entry) +
                             "\": " + std::string(rule));
}

// A path that stays inside the assets folder: relative, no "..", forward slashes only.
bool IsSafeRelativePath(std::string_view text) {
  if (text.empty() || text.find('\\') != std::string_view::npos ||
      text.find('\0') != std::string_view::npos)
    return false;
  const std::filesystem::path path{std::string(text)};
  if (path.is_absolute() || path.has_root_name() || path.has_root_directory()) return false;
  for (const auto& part : path)
    if (part == "..") return false;
  return true;
}

int Side(const json& entry, const char* key, std::string_view source, std::string_view name) {
  const auto it = entry.find(key);
  if (it == entry.end()) Fail(source, name, std::string("\"") + key + "\" is missing");
  if (!it->is_number_integer())
    Fail(source, name, std::string("\"") + key + "\" must be a whole number");
  const auto value = it->get<std::int64_t>();
  if (value < 1 || value > SpriteLibrary::kMaxSide)
    Fail(source, name,
         std::string("\"") + key + "\" must be from 1 to " +
             std::to_string(SpriteLibrary::kMaxSide));
  return static_cast<int>(value);
}

// Parses text, refusing an object that names a key twice (the parser would keep the last).
json ParseStrict(std::string_view text, std::string_view source) {
  std::vector<std::vector<std::string>> keys;
  std::string duplicate;
  json::parser_callback_t watch = [&](int, json::parse_event_t event, json& parsed) {
    switch (event) {
      case json::parse_event_t::object_start:
        keys.emplace_back();
        break;
      case json::parse_event_t::object_end:
        if (!keys.empty()) keys.pop_back();
        break;
      case json::parse_event_t::key:
        if (!keys.empty()) {
          const std::string key = parsed.get<std::string>();
          for (const std::string& k : keys.back())
            if (k == key && duplicate.empty()) duplicate = key;
          keys.back().push_back(key);
        }
        break;
      default:
        break;
    }
    return true;
  };
  json parsed;
  try {
    parsed = json::parse(text.begin(), text.end(), watch);
  } catch (const json::parse_error& e) {
    Fail(source, std::string("not valid JSON: ") + e.what());
  }
  if (!duplicate.empty()) Fail(source, "\"" + duplicate + "\" appears twice in one object");
  return parsed;
}

}  // namespace

SpriteLibrary::SpriteLibrary(Engine& engine) : System(engine) {
  const std::filesystem::path& assets = engine.GetApplication().assetsPath;
  if (assets.empty()) return;
  const std::filesystem::path catalogue = assets / kCatalogueFile;
  if (std::filesystem::exists(catalogue)) Load(catalogue);
}

bool SpriteLibrary::IsValidName(std::string_view name) {
  if (name.empty() || name.size() > kMaxNameLength) return false;
  for (char c : name) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                    c == '_' || c == '-' || c == '.';
    if (!ok) return false;
  }
  return true;
}

void SpriteLibrary::Load(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) Fail(path.string(), "cannot be read");
  std::ostringstream text;
  text << in.rdbuf();
  LoadText(text.str(), path.string());
}

void SpriteLibrary::LoadText(std::string_view text, std::string_view source) {
  const json root = ParseStrict(text, source);
  if (!root.is_object()) Fail(source, "the catalogue must be an object");
  for (const auto& [key, value] : root.items())
    if (key != "sprites") Fail(source, "unknown key \"" + key + "\" (only \"sprites\")");
  const auto sprites = root.find("sprites");
  if (sprites == root.end() || !sprites->is_object())
    Fail(source, "\"sprites\" must be an object of name to {width, height}");

  // Everything is checked before anything is added, so a bad file changes nothing.
  std::vector<std::pair<std::string, Entry>> loaded;
  for (const auto& [name, entry] : sprites->items()) {
    if (!IsValidName(name))
      Fail(
          source, name,
          "a name is 1 to " + std::to_string(kMaxNameLength) + " letters, digits, '_', '-' or '.'");
    if (!entry.is_object()) Fail(source, name, "must be an object {width, height}");
    for (const auto& [key, unused] : entry.items())
      if (key != "width" && key != "height" && key != "file")
        Fail(source, name, "unknown key \"" + key + "\"");
    Entry e;
    e.width = Side(entry, "width", source, name);
    e.height = Side(entry, "height", source, name);
    if (const auto file = entry.find("file"); file != entry.end()) {
      if (!file->is_string() || !IsSafeRelativePath(file->get<std::string>()))
        Fail(source, name, "\"file\" must be a relative path inside assets, without \"..\"");
      e.file = file->get<std::string>();
    }
    loaded.emplace_back(name, std::move(e));
  }
  for (auto& [name, e] : loaded) entries_[name] = std::move(e);
}

void SpriteLibrary::Add(std::string name, int width, int height, std::string file) {
  if (!IsValidName(name)) Fail("SpriteLibrary::Add", name, "not a valid name");
  if (width < 0 || height < 0) Fail("SpriteLibrary::Add", name, "sizes must not be negative");
  if (!file.empty() && !IsSafeRelativePath(file))
    Fail("SpriteLibrary::Add", name, "\"file\" must be a relative path without \"..\"");
  entries_[std::move(name)] = Entry{width, height, std::move(file)};
}

bool SpriteLibrary::Has(std::string_view name) const { return Find(name) != nullptr; }

const SpriteLibrary::Entry* SpriteLibrary::Find(std::string_view name) const {
  const auto it = entries_.find(name);
  return it == entries_.end() ? nullptr : &it->second;
}

void SpriteLibrary::WarnUnknown(std::string_view name) {
  if (warned_.contains(name)) return;
  warned_.emplace(name);
  GetEngine().GetLog().Warning("SpriteLibrary: unknown picture \"" + std::string(name) + "\"");
}

Sprite SpriteLibrary::GetSprite(std::string_view name) {
  if (name.empty()) return {};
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
  if (name.empty()) return {};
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
