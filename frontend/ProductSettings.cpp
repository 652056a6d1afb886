/*
 * Turns the product's JSON into checked settings. Load and Parse differ only in where the text
 * comes from; both end in FromJson, which stops at the first problem and returns it with its place
 * in the document.
 */
#include "frontend/ProductSettings.h"

#include <utility>

#include "platform/standins/AndroidBridge.h"

namespace {

platform::AssetResult<ProductSettings> FromJson(const nlohmann::json& json,
                                                std::string_view source) {
  const platform::AssetPlace at = platform::AssetPlace::Document(std::string(source));
  // The promotion's two keys are accepted here but not read, so that one file can serve both
  // readers.
  if (auto error = platform::CheckFields(
          json, {"storeBaseAddress", "packageId", "storeAddress", "crossPromotion"}, at)) {
    return *error;
  }
  auto address = platform::RequireField(json, "storeBaseAddress", platform::JsonType::Text, at);
  if (!address) {
    return *address.error;
  }
  auto package = platform::RequireField(json, "packageId", platform::JsonType::Text, at);
  if (!package) {
    return *package.error;
  }

  ProductSettings settings;
  // The texts are copied out, because the parsed JSON lives only until Load or Parse returns.
  settings.storeBaseAddress = (*address.value)->get<std::string>();
  settings.packageId = (*package.value)->get<std::string>();

  const platform::AssetPlace addressAt = at.Child("storeBaseAddress");
  const std::string& base = settings.storeBaseAddress;
  if (std::string problem = platform::AndroidBridge::AddressProblem(base); !problem.empty()) {
    return addressAt.Error(problem);
  }
  if (!base.starts_with("http://") && !base.starts_with("https://")) {
    return addressAt.Error("the store's address is not http or https");
  }
  // Only the host: the details path and the query are added to it.
  const std::size_t hostStart = base.find("//") + 2;
  const std::size_t after = base.find_first_of("/?#", hostStart);
  if (after != std::string::npos && base.substr(after) != "/") {
    return addressAt.Error("the store's address has something after its host name");
  }
  if (std::string problem = platform::AndroidBridge::PackageNameProblem(settings.packageId);
      !problem.empty()) {
    return at.Child("packageId").Error(problem);
  }
  return settings;
}

}  // namespace

std::string ProductSettings::StoreDetailsAddress() const {
  std::string address = storeBaseAddress;
  if (address.ends_with('/')) {
    address.pop_back();
  }
  return address + std::string(kDetailsPath);
}

platform::AssetResult<ProductSettings> ProductSettings::Load(const std::filesystem::path& file) {
  auto json = platform::ReadJsonAsset(file);
  if (!json) {
    return *json.error;
  }
  return FromJson(*json.value, file.string());
}

platform::AssetResult<ProductSettings> ProductSettings::Parse(std::string_view text,
                                                              std::string_view source) {
  auto json = platform::ParseJsonAsset(text, source);
  if (!json) {
    return *json.error;
  }
  return FromJson(*json.value, source);
}
