/*
 * Turns a tips document into a list of strings or an error. Load starts from a file and Parse from
 * text; both pass the parsed JSON to Check, which stops at the first broken rule, so a partly
 * filled list is never returned.
 */
#include "mission/LoadingTips.h"

#include <string>
#include <utility>

namespace {

using platform::AssetPlace;
using platform::AssetResult;
using platform::JsonType;

AssetResult<LoadingTips> Check(const nlohmann::json& document, std::string_view source) {
  const AssetPlace root = AssetPlace::Document(std::string(source));
  if (auto error = platform::CheckFields(document, {"tips"}, root)) {
    return *error;
  }
  auto list = platform::RequireField(document, "tips", JsonType::Array, root);
  if (!list) {
    return *list.error;
  }
  const AssetPlace listAt = root.Child("tips");
  // A successful result therefore holds at least one tip, and a caller can pick one without
  // handling an empty list.
  if ((*list.value)->empty()) {
    return listAt.Error("must hold at least one tip");
  }
  LoadingTips tips;
  for (std::size_t i = 0; i < (*list.value)->size(); ++i) {
    const nlohmann::json& item = (**list.value)[i];
    const AssetPlace at = listAt.Child(i);
    // Has to come before get, which throws when the JSON value is not a string.
    if (auto error = platform::CheckType(item, JsonType::Text, at)) {
      return *error;
    }
    std::string text = item.get<std::string>();
    if (text.empty() || text.size() > LoadingTips::kMaxLength) {
      return at.Error("a tip is 1 to " + std::to_string(LoadingTips::kMaxLength) + " characters");
    }
    tips.tips.push_back(std::move(text));
  }
  return tips;
}

}  // namespace

AssetResult<LoadingTips> LoadingTips::Load(const std::filesystem::path& file) {
  auto document = platform::ReadJsonAsset(file);
  if (!document) {
    return *document.error;
  }
  return Check(*document.value, file.string());
}

AssetResult<LoadingTips> LoadingTips::Parse(std::string_view text, std::string_view source) {
  auto document = platform::ParseJsonAsset(text, source);
  if (!document) {
    return *document.error;
  }
  return Check(*document.value, source);
}
