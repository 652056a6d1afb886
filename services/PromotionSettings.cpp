/*
 * Turns the product settings JSON into a checked PromotionSettings or the first error found. Load
 * starts from a file and Parse from text already in memory; both hand the parsed document to
 * FromJson, so the same rules hold either way.
 */
#include "services/PromotionSettings.h"

#include <nlohmann/json.hpp>

#include "platform/standins/AndroidBridge.h"

namespace {

using platform::JsonType;

constexpr std::string_view kPackageKey = "packageId";
constexpr std::string_view kStoreKey = "storeAddress";

platform::AssetResult<PromotionSettings> FromJson(const nlohmann::json& document,
                                                  std::string_view file) {
  const platform::AssetPlace at = platform::AssetPlace::Document(std::string(file));
  if (auto wrong =
          platform::CheckFields(document, {kPackageKey, kStoreKey, "storeBaseAddress"}, at)) {
    return std::move(*wrong);
  }
  // RequireField settles presence and type first; get<std::string> further down would throw on a
  // value that is not a string.
  auto package = platform::RequireField(document, kPackageKey, JsonType::Text, at);
  if (!package) {
    return std::move(*package.error);
  }
  auto store = platform::RequireField(document, kStoreKey, JsonType::Text, at);
  if (!store) {
    return std::move(*store.error);
  }

  PromotionSettings settings;
  settings.packageId = (*package.value)->get<std::string>();
  settings.storeAddress = (*store.value)->get<std::string>();
  if (std::string problem = platform::AndroidBridge::PackageNameProblem(settings.packageId);
      !problem.empty()) {
    return at.Child(kPackageKey).Error(problem);
  }
  std::string problem = platform::AndroidBridge::AddressProblem(settings.storeAddress);
  // Only the store's own secure page is ever opened, and the link adds the query itself.
  if (problem.empty() && !settings.storeAddress.starts_with("https://")) {
    problem = "store address must start with https://";
  }
  if (problem.empty() && settings.storeAddress.find_first_of("?#") != std::string::npos) {
    problem = "store address must have no query or fragment";
  }
  if (!problem.empty()) {
    return at.Child(kStoreKey).Error(problem);
  }
  return settings;
}

}  // namespace

platform::AssetResult<PromotionSettings> PromotionSettings::Load(
    const std::filesystem::path& assetsFolder) {
  const std::filesystem::path path = assetsFolder / kFile;
  platform::AssetResult<nlohmann::json> read = platform::ReadJsonAsset(path);
  if (!read) {
    return std::move(*read.error);
  }
  // The full path goes along so that errors about fields name the file that was read.
  return FromJson(*read.value, path.string());
}

platform::AssetResult<PromotionSettings> PromotionSettings::Parse(std::string_view text,
                                                                  std::string_view file) {
  platform::AssetResult<nlohmann::json> parsed = platform::ParseJsonAsset(text, file);
  if (!parsed) {
    return std::move(*parsed.error);
  }
  return FromJson(*parsed.value, file);
}
