/*
 * Turns the product's JSON document into a ProductSettings, or into an error that names the place
 * of the first rule broken. Load and Parse differ in where the text comes from, and both pass the
 * parsed document to FromJson, which checks the fields one after another. The game's own package
 * identifier is read first, because the cross-promotion entries are compared with it. Load alone
 * goes on to look for the pictures on disk. No partly filled settings reach the caller: an error
 * is returned in their place.
 */
#include "services/ProductSettings.h"

#include <system_error>
#include <utility>

#include <nlohmann/json.hpp>

#include "platform/standins/AndroidBridge.h"
#include "services/PromotionGameManager.h"
#include "services/PromotionTexture.h"

namespace {

using platform::AssetPlace;
using platform::JsonType;

constexpr std::string_view kPackageKey = "packageId";
constexpr std::string_view kStoreKey = "storeAddress";
constexpr std::string_view kStoreBaseKey = "storeBaseAddress";
constexpr std::string_view kCrossPromotionKey = "crossPromotion";
constexpr std::string_view kSourceTagsKey = "sourceTags";
constexpr std::string_view kDefaultGameKey = "defaultGame";
constexpr std::string_view kFixedListKey = "fixedList";
constexpr std::string_view kBannerKey = "banner";

// A text field that must pass check (empty: fine, else the rule broken).
template <class Check>
std::optional<platform::AssetError> ReadText(const nlohmann::json& object, std::string_view key,
                                             const AssetPlace& at, std::string& into, Check check) {
  auto field = platform::RequireField(object, key, JsonType::Text, at);
  if (!field) {
    return std::move(*field.error);
  }
  // Written before it is checked, so after an error the target holds the refused text; the callers
  // here give up the whole settings object in that case.
  into = (*field.value)->get<std::string>();
  if (std::string problem = check(into); !problem.empty()) {
    return at.Child(key).Error(problem);
  }
  return std::nullopt;
}

// The limit in the message comes from the bridge's constant, so the text follows if that limit
// changes.
std::string TagProblem(const std::string& tag) {
  return platform::AndroidBridge::IsSourceTag(tag)
             ? std::string()
             : "a source tag is 1 to " +
                   std::to_string(platform::AndroidBridge::kMaxSourceTagLength) +
                   " letters, digits, '_', '-' or '.'";
}

// A package identifier of another game of the studio.
std::string OtherGameProblem(const std::string& id, const std::string& self) {
  std::string problem = platform::AndroidBridge::PackageNameProblem(id);
  // Compared only once the identifier is well formed, so a malformed one is reported for its form.
  // With packageId "com.tallowfen.quietridge", a page naming the same identifier is refused here.
  if (problem.empty() && id == self) {
    problem = "is this game's own package identifier";
  }
  return problem;
}

// N is deduced from the array passed in, so the same code demands 5 pages for the fixed list and 4
// for the banner.
template <std::size_t N>
std::optional<platform::AssetError> ReadPages(const nlohmann::json& block, std::string_view key,
                                              const AssetPlace& at, const std::string& self,
                                              std::array<PromotionStorePage, N>& pages) {
  auto list = platform::RequireField(block, key, JsonType::Array, at);
  if (!list) {
    return std::move(*list.error);
  }
  const nlohmann::json& array = **list.value;
  // Must come before the loop, which indexes the JSON array up to N - 1 without looking at its
  // size again.
  if (array.size() != N) {
    return at.Child(key).Error("must list exactly " + std::to_string(N) + " store pages");
  }
  for (std::size_t i = 0; i < N; ++i) {
    const AssetPlace pageAt = at.Child(key).Child(i);
    if (auto wrong = platform::CheckFields(array[i], {"package", "picture"}, pageAt)) {
      return wrong;
    }
    const auto package = [&self](const std::string& id) { return OtherGameProblem(id, self); };
    if (auto wrong = ReadText(array[i], "package", pageAt, pages[i].packageId, package)) {
      return wrong;
    }
    if (auto wrong =
            ReadText(array[i], "picture", pageAt, pages[i].picture,
                     [](const std::string& name) { return PromotionPictureNameProblem(name); })) {
      return wrong;
    }
  }
  return std::nullopt;
}

// Needs settings.packageId filled in beforehand: with it still empty, an entry naming this game
// itself would pass.
std::optional<platform::AssetError> ReadCrossPromotion(const nlohmann::json& document,
                                                       const AssetPlace& documentAt,
                                                       ProductSettings& settings) {
  auto field = platform::RequireField(document, kCrossPromotionKey, JsonType::Object, documentAt);
  if (!field) {
    return std::move(*field.error);
  }
  const nlohmann::json& block = **field.value;
  const AssetPlace at = documentAt.Child(kCrossPromotionKey);
  if (auto wrong = platform::CheckFields(
          block, {kSourceTagsKey, kDefaultGameKey, kFixedListKey, kBannerKey}, at)) {
    return wrong;
  }
  auto tags = platform::RequireField(block, kSourceTagsKey, JsonType::Object, at);
  if (!tags) {
    return std::move(*tags.error);
  }
  const AssetPlace tagsAt = at.Child(kSourceTagsKey);
  if (auto wrong =
          platform::CheckFields(**tags.value, {"moreGames", "fixedList", "banner"}, tagsAt)) {
    return wrong;
  }
  // Each key is paired with the member it fills, so adding a display's tag means adding it both
  // here and to the list of allowed keys above.
  for (auto [key, into] : {std::pair{"moreGames", &settings.moreGamesSourceTag},
                           std::pair{"fixedList", &settings.fixedListSourceTag},
                           std::pair{"banner", &settings.bannerSourceTag}}) {
    if (auto wrong = ReadText(**tags.value, key, tagsAt, *into, TagProblem)) {
      return wrong;
    }
  }
  const std::string& self = settings.packageId;
  if (auto wrong =
          ReadText(block, kDefaultGameKey, at, settings.defaultGamePackageId,
                   [&self](const std::string& id) { return OtherGameProblem(id, self); })) {
    return wrong;
  }
  if (auto wrong = ReadPages(block, kFixedListKey, at, self, settings.fixedList)) {
    return wrong;
  }
  return ReadPages(block, kBannerKey, at, self, settings.banner);
}

std::optional<platform::AssetError> ReadStoreBase(const nlohmann::json& document,
                                                  const AssetPlace& documentAt, std::string& base) {
  auto field = platform::RequireField(document, kStoreBaseKey, JsonType::Text, documentAt);
  if (!field) {
    return std::move(*field.error);
  }
  base = (*field.value)->get<std::string>();
  const AssetPlace at = documentAt.Child(kStoreBaseKey);
  if (std::string problem = platform::AndroidBridge::AddressProblem(base); !problem.empty()) {
    return at.Error(problem);
  }
  // The comparison is case-sensitive, so the scheme must be in lower case. It also guarantees that
  // "//" is found below; without it find could return npos and the start of the host would be
  // wrong.
  if (!base.starts_with("http://") && !base.starts_with("https://")) {
    return at.Error("the store's address is not http or https");
  }
  // Only the host: the details path and the query are added to it.
  const std::size_t hostStart = base.find("//") + 2;
  const std::size_t after = base.find_first_of("/?#", hostStart);
  if (after != std::string::npos && base.substr(after) != "/") {
    return at.Error("the store's address has something after its host name");
  }
  return std::nullopt;
}

platform::AssetResult<ProductSettings> FromJson(const nlohmann::json& document,
                                                std::string_view file) {
  const AssetPlace at = AssetPlace::Document(std::string(file));
  if (auto wrong = platform::CheckFields(
          document, {kPackageKey, kStoreKey, kCrossPromotionKey, kStoreBaseKey}, at)) {
    return std::move(*wrong);
  }
  auto package = platform::RequireField(document, kPackageKey, JsonType::Text, at);
  if (!package) {
    return std::move(*package.error);
  }
  auto store = platform::RequireField(document, kStoreKey, JsonType::Text, at);
  if (!store) {
    return std::move(*store.error);
  }

  ProductSettings settings;
  settings.packageId = (*package.value)->get<std::string>();
  settings.storeAddress = (*store.value)->get<std::string>();
  if (std::string problem = platform::AndroidBridge::PackageNameProblem(settings.packageId);
      !problem.empty()) {
    return at.Child(kPackageKey).Error(problem);
  }
  // One problem text runs through the checks on the store address: each later check applies only
  // while it is empty, so the first rule broken is the one reported.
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
  // Comes after settings.packageId is set and checked, since the entries are compared with it.
  if (auto wrong = ReadCrossPromotion(document, at, settings)) {
    return std::move(*wrong);
  }
  if (auto wrong = ReadStoreBase(document, at, settings.storeBaseAddress)) {
    return std::move(*wrong);
  }
  return settings;
}

// Every picture the fixed lists name is shipped in its folder.
template <std::size_t N>
std::optional<platform::AssetError> CheckPictures(const std::array<PromotionStorePage, N>& pages,
                                                  const std::filesystem::path& folder,
                                                  std::string_view folderName,
                                                  const AssetPlace& at) {
  for (std::size_t i = 0; i < N; ++i) {
    // With an error code, is_regular_file returns false and does not throw when the path cannot be
    // examined, so such a picture is reported as not shipped as well.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(folder / pages[i].picture, ec)) {
      return at.Child(i).Error("field \"picture\" names \"" + pages[i].picture +
                               "\", which is not shipped in " + std::string(folderName) + "/");
    }
  }
  return std::nullopt;
}

}  // namespace

std::string ProductSettings::StoreDetailsAddress() const {
  std::string address = storeBaseAddress;
  if (address.ends_with('/')) {
    address.pop_back();
  }
  return address + std::string(kDetailsPath);
}

platform::AssetResult<ProductSettings> ProductSettings::Load(
    const std::filesystem::path& assetsFolder) {
  const std::filesystem::path path = assetsFolder / kFile;
  platform::AssetResult<nlohmann::json> read = platform::ReadJsonAsset(path);
  if (!read) {
    return std::move(*read.error);
  }
  // The full path is passed as the document's name, so errors tell which file on disk was read.
  platform::AssetResult<ProductSettings> settings = FromJson(*read.value, path.string());
  if (!settings) {
    return settings;
  }
  const std::filesystem::path promotion = assetsFolder / PromotionGameManager::kPromotionFolder;
  // Rebuilds the place that FromJson used for this block, so a missing picture is reported at its
  // entry in the list just like a malformed field.
  const AssetPlace at = AssetPlace::Document(path.string()).Child(kCrossPromotionKey);
  // Each list is checked against its own folder: a fixed-list picture that lies only in the
  // banner's folder still fails.
  if (auto wrong = CheckPictures(
          settings.value->fixedList, promotion / PromotionGameManager::kCommonIconFolder,
          PromotionGameManager::kCommonIconFolder, at.Child(kFixedListKey))) {
    return std::move(*wrong);
  }
  if (auto wrong =
          CheckPictures(settings.value->banner, promotion / PromotionGameManager::kHighlyIconFolder,
                        PromotionGameManager::kHighlyIconFolder, at.Child(kBannerKey))) {
    return std::move(*wrong);
  }
  return settings;
}

platform::AssetResult<ProductSettings> ProductSettings::Parse(std::string_view text,
                                                              std::string_view file) {
  platform::AssetResult<nlohmann::json> parsed = platform::ParseJsonAsset(text, file);
  if (!parsed) {
    return std::move(*parsed.error);
  }
  // Stops short of the picture check, so settings accepted here can still be refused by Load.
  return FromJson(*parsed.value, file);
}
