/*
 * Turns the enemy fire JSON into a checked list of templates, or into an error that says where in
 * the document the trouble lies. Load starts from a file and Parse from text already in memory;
 * both hand the parsed document to Read, so the same rules hold either way. Read stops at the
 * first broken rule, so a caller gets the whole list or none of it.
 */
#include "scenes/EnemyTemplates.h"

#include <cmath>
#include <set>

namespace {

using platform::AssetPlace;
using platform::AssetResult;
using platform::JsonType;

AssetResult<EnemyTemplates> Read(const nlohmann::json& document, std::string_view file) {
  const AssetPlace doc = AssetPlace::Document(std::string(file));
  if (auto e = platform::CheckFields(document, {"templates"}, doc)) {
    return *e;
  }
  auto list = platform::RequireField(document, "templates", JsonType::Array, doc);
  if (!list) {
    return *list.error;
  }
  EnemyTemplates result;
  std::set<std::string> kinds;
  for (std::size_t i = 0; i < (*list.value)->size(); ++i) {
    const nlohmann::json& item = (**list.value)[i];
    AssetPlace at = doc.Child("templates").Child(i);
    if (auto e = platform::CheckType(item, JsonType::Object, at)) {
      return *e;
    }
    if (auto e = platform::CheckFields(
            item,
            {"kind", "fireRate", "burstShots", "randomShots", "inaccuracy", "damage", "force"},
            at)) {
      return *e;
    }
    EnemyTemplates::Template t;
    auto kind = platform::RequireField(item, "kind", JsonType::Text, at);
    if (!kind) {
      return *kind.error;
    }
    t.kind = (*kind.value)->get<std::string>();
    // The place takes the kind's name only once the kind has been read; errors from the checks
    // above can point to the entry by index alone.
    at = at.Named(t.kind);
    // The insert reports false when the kind is already in the set, so of two "Rebel" entries the
    // second is the one refused.
    if (!kinds.insert(t.kind).second) {
      return at.Error("kind \"" + t.kind + "\" is given twice");
    }
    // Tests the double before narrowing it to float, and refuses NaN and infinity as well as
    // negatives. With positive set, zero fails too: a fireRate of 0 is an error, while a damage of
    // 0 passes.
    const auto number = [&](std::string_view key, float& out,
                            bool positive) -> std::optional<platform::AssetError> {
      auto field = platform::RequireField(item, key, JsonType::Number, at);
      if (!field) {
        return field.error;
      }
      const double v = (*field.value)->get<double>();
      if (!std::isfinite(v) || v < 0.0 || (positive && v == 0.0)) {
        return at.Error("field \"" + std::string(key) + "\" must be " +
                        (positive ? "above 0" : "at least 0"));
      }
      out = static_cast<float>(v);
      return std::nullopt;
    };
    const auto whole = [&](std::string_view key, int& out) -> std::optional<platform::AssetError> {
      auto field = platform::RequireField(item, key, JsonType::WholeNumber, at);
      if (!field) {
        return field.error;
      }
      // The range is checked on the JSON value itself, before the conversion to int.
      if (auto e =
              platform::CheckRange(**field.value, 0, 1000, at, "\"" + std::string(key) + "\"")) {
        return e;
      }
      out = (*field.value)->get<int>();
      return std::nullopt;
    };
    if (auto e = number("fireRate", t.fireRate, true)) {
      return *e;
    }
    if (auto e = whole("burstShots", t.burstShots)) {
      return *e;
    }
    if (auto e = whole("randomShots", t.randomShots)) {
      return *e;
    }
    if (auto e = number("inaccuracy", t.inaccuracy, false)) {
      return *e;
    }
    if (auto e = number("damage", t.damage, false)) {
      return *e;
    }
    if (auto e = number("force", t.force, false)) {
      return *e;
    }
    result.templates.push_back(t);
  }
  // Runs after the loop, so a fault inside an entry is reported ahead of a short list. An empty
  // array skips the loop and is refused here.
  if (result.templates.size() < EnemyTemplates::kMinTemplates) {
    return doc.Child("templates")
        .Error("at least " + std::to_string(EnemyTemplates::kMinTemplates) +
               " templates are required");
  }
  return result;
}

}  // namespace

AssetResult<EnemyTemplates> EnemyTemplates::Load(const std::filesystem::path& file) {
  auto document = platform::ReadJsonAsset(file);
  if (!document) {
    return *document.error;
  }
  // The path goes along only to label errors; the file is not read again.
  return Read(*document.value, file.string());
}

AssetResult<EnemyTemplates> EnemyTemplates::Parse(std::string_view text, std::string_view file) {
  auto document = platform::ParseJsonAsset(text, file);
  if (!document) {
    return *document.error;
  }
  return Read(*document.value, file);
}
