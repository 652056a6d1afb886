/*
 * Builds the two promotion lists from JSON texts and matches each entry with a picture. OnEnable
 * schedules a delayed load. For each list, the load refreshes the shipped pictures, lets
 * ReadListText choose between cached and shipped text, and hands the text to a Deal method, which
 * parses it and drops entries that have no picture or are this game. ApplyJsonData joins the same
 * path by replacing the cached text and scheduling another load. CheckShippedContent stands apart:
 * it needs no manager and stops at the first problem, where the running manager logs problems and
 * carries on.
 */
#include "services/PromotionGameManager.h"

#include <algorithm>
#include <system_error>

#include "core/events/EventDispatcher.h"
#include "core/events/EventStringEnum.h"
#include "platform/base/EnumTable.h"
#include "platform/engine/Engine.h"
#include "platform/standins/AndroidBridge.h"
#include "services/PackageManager.h"
#include "services/PromotionFiles.h"
#include "services/PromotionText.h"

namespace fs = std::filesystem;

namespace {

using TextSource = PromotionGameManager::TextSource;

// The dot and three letters, as in ".png" or ".txt". A longer extension is cut short: "icon7.jpeg"
// becomes "icon7.", which does not match a picture named icon7.
constexpr std::size_t kExtensionLength = 4;
// Shipped pictures keep their transparency; cached ones are read as 24-bit RGB.
constexpr int kShippedChannels = 4;
constexpr int kCachedChannels = 3;

// PromotionTextSourceName looks names up here, so a new TextSource value needs its own row.
constexpr platform::EnumName<TextSource> kTextSourceNames[] = {
    {TextSource::None, "none"},
    {TextSource::Shipped, "shipped"},
    {TextSource::Cache, "cache"},
    {TextSource::Recreated, "recreated"},
};

std::string WithoutExtension(std::string_view fileName) {
  // The min keeps the unsigned subtraction from wrapping. A three-character name gives 3 - 3 = 0
  // and so an empty string; without it the wrapped length would make substr return the whole name.
  return std::string(
      fileName.substr(0, fileName.size() - std::min(fileName.size(), kExtensionLength)));
}

// The cache folder as log lines name it: below the data folder, so that transcripts of runs
// in different folders read the same.
std::string ShownCachePath(std::string_view fileName = {}) {
  fs::path shown = fs::path(PromotionGameManager::kCacheFolder) / PromotionGameManager::kJsonFolder;
  if (!fileName.empty()) {
    shown /= fs::path(std::string(fileName));
  }
  // generic_string writes forward slashes on every platform, so the log line is
  // "Cache/JsonDataHarbor1" with no file name and
  // "Cache/JsonDataHarbor1/HighlyPromotionLocalJson.txt" with one.
  return shown.generic_string();
}

// Every picture of a shipped folder, decoded; the first that is not, as an error.
std::optional<platform::AssetError> LoadShippedPictures(const fs::path& folder,
                                                        PromotionTextureList& list) {
  std::vector<std::string> problems;
  // list is overwritten even when an error is returned, so a caller must not use it in that case.
  list = LoadPromotionPictures(folder, kShippedChannels, problems);
  if (problems.empty()) {
    return std::nullopt;
  }
  return platform::AssetError{folder.string(), {}, problems.front()};
}

// A shipped text read by the rules of the game, and held to more: it is UTF-8, no entry is left
// out and every picture is shipped.
template <class Info>
std::optional<platform::AssetError> CheckShippedText(
    const fs::path& folder, std::string_view textName,
    PromotionTextRead<Info> (*read)(std::string_view, std::string_view),
    const PromotionTextureList& pictures, std::string_view pictureKey,
    std::string_view pictureFolder) {
  // Gives "HighlyPromotionLocalJson.json" for "HighlyPromotionLocalJson.txt". ShippedTextPath
  // derives the name in the same way, and the two must agree or the text checked is not the one
  // loaded.
  const std::string fileName =
      WithoutExtension(textName) + std::string(PromotionGameManager::kShippedTextExtension);
  const std::string file = (folder / fileName).string();
  const PromotionFileRead bytes = ReadPromotionFile(folder, fileName, kMaxPromotionTextBytes);
  if (!bytes.bytes) {
    return platform::AssetError{file, {}, bytes.problem};
  }
  if (!IsUtf8Text(*bytes.bytes)) {
    return platform::AssetError{file, {}, "is not UTF-8 text"};
  }
  const PromotionTextRead<Info> parsed = read(*bytes.bytes, file);
  if (!parsed.problems.empty()) {
    return parsed.problems.front();
  }
  const platform::AssetPlace entries = platform::AssetPlace::Document(file).Child("AdContent");
  // The index i names the entry's place in "AdContent" for the error. That holds because a text
  // with problems has already returned above; an entry left out would shift the later positions.
  for (std::size_t i = 0; i < parsed.entries.size(); ++i) {
    const std::string& picture = parsed.entries[i].textureName;
    if (PromotionGameManager::LocalTextureIndex(pictures, picture) < 0) {
      return entries.Child(i).Error("field \"" + std::string(pictureKey) + "\" names \"" + picture +
                                    "\", which is not shipped in " + std::string(pictureFolder) +
                                    "/");
    }
  }
  return std::nullopt;
}

}  // namespace

std::string_view PromotionTextSourceName(TextSource source) {
  return platform::NameOf(kTextSourceNames, source);
}

void PromotionGameManager::Awake() {
  // A second manager stops here before it touches instance or reads settings. OnEnable tests
  // instance as well, so a duplicate does not schedule a load.
  if (instance && instance.Get() != this) {
    GetEngine().Destroy(*this);
    return;
  }
  instance = this;
  GetEngine().DontDestroyOnLoad(gameObject());
  const fs::path& assets = GetEngine().GetApplication().assetsPath;
  // A store address handed in through the constructor keeps the file from being read. If loading
  // fails, the error is logged and settings stay as they were, so the lists still work without a
  // store address.
  if (settings.storeAddress.empty() && !assets.empty()) {
    platform::AssetResult<ProductSettings> loaded = ProductSettings::Load(assets);
    if (loaded) {
      settings = std::move(*loaded.value);
    } else {
      GetEngine().GetLog().Error(loaded.error->Message());
    }
  }
}

void PromotionGameManager::OnEnable() {
  if (instance.Get() != this) {
    return;
  }
  // Until this delay has passed and the load has run, the lists hold only what other calls put
  // there; on a new manager they are empty.
  DelayTimeCallBack(kLoadDelay, [this] { LoadFromLocalJsonData(); });
}

void PromotionGameManager::OnDestroy() {
  // Only the manager that is instance clears it, so destroying a duplicate leaves the live one in
  // place.
  if (instance == this) {
    instance = nullptr;
  }
}

std::vector<HighlyPromotionGameInfo> PromotionGameManager::HighlyPromotionGameInfoList() const {
  PackageManager& packages = GetEngine().Get<PackageManager>();
  std::vector<HighlyPromotionGameInfo> offered;
  for (const HighlyPromotionGameInfo& info : _highlyPromotionGameList) {
    // Asked anew on each call, so a game installed or removed since the last load is left out or
    // offered again without reading the text again.
    if (!packages.IsPackageInstalled(info.highlyGamePackageId)) {
      offered.push_back(info);
    }
  }
  return offered;
}

std::vector<MoreGameInfo> PromotionGameManager::GetHighlyPromotionIconListWithOutSelf() const {
  std::vector<MoreGameInfo> others;
  for (const MoreGameInfo& info : _commonPromotionGameList) {
    // DealMoreGameMessages already leaves this game out; the test here also covers entries put
    // straight into the public list.
    if (!IsSelf(info.androidGamePackageId)) {
      others.push_back(info);
    }
  }
  return others;
}

std::optional<MoreGameInfo> PromotionGameManager::GetIconAdsMessageItem() {
  const std::vector<MoreGameInfo> others = GetHighlyPromotionIconListWithOutSelf();
  // The increment below may leave the index equal to the size, and this is where it wraps: with
  // three entries the calls use 0, 1, 2, then find 3 and start again at 0. It also covers a list
  // that became shorter after a reload.
  if (adsIconIndex < 0 || adsIconIndex >= static_cast<std::int32_t>(others.size())) {
    adsIconIndex = 0;
  }
  EventManager& bus = EventDispatcher::GetInstance().GetEventManagerInstance();
  if (others.empty()) {
    bus.TriggerEvent(EventStringEnum::OnPromotionAdsOn, false);
    return std::nullopt;
  }
  MoreGameInfo item = others[static_cast<std::size_t>(adsIconIndex)];
  // Advanced before the event is raised, so a handler that calls PeekIconAdsMessageItem gets the
  // entry after this one.
  ++adsIconIndex;
  bus.TriggerEvent(EventStringEnum::OnPromotionAdsOn, true);
  return item;
}

std::optional<MoreGameInfo> PromotionGameManager::PeekIconAdsMessageItem() const {
  const std::vector<MoreGameInfo> others = GetHighlyPromotionIconListWithOutSelf();
  if (others.empty()) {
    return std::nullopt;
  }
  // Mirrors the range rule of GetIconAdsMessageItem without storing the reset. Change both
  // together, or the peeked entry will differ from the one given next.
  const bool inRange = adsIconIndex >= 0 && adsIconIndex < static_cast<std::int32_t>(others.size());
  return others[inRange ? static_cast<std::size_t>(adsIconIndex) : 0];
}

void PromotionGameManager::LoadFromLocalJsonData() {
  LoadAndCheckLocalJsonTxt(false);
  LoadAndCheckLocalJsonTxt(true);
}

void PromotionGameManager::LoadAndCheckLocalJsonTxt(bool isHighlyPromotion) {
  // Must come before the text is dealt with, because FindPicture searches the lists filled here.
  ReloadShippedTextures();
  TextSource source = TextSource::None;
  const std::string text = ReadListText(isHighlyPromotion, source);
  (isHighlyPromotion ? highlySource_ : commonSource_) = source;
  // With no text the list keeps its earlier entries, although the source recorded above already
  // belongs to this read.
  if (text.empty()) {
    return;
  }
  const std::string& name = isHighlyPromotion ? _highlyJsonTxtName : _commonJsonTxtName;
  if (isHighlyPromotion) {
    DealPromotionMessages(text, name);
  } else {
    DealMoreGameMessages(text, name);
  }
}

void PromotionGameManager::ApplyJsonData(bool isHighlyPromotion,
                                         const std::string& contentMessage) {
  platform::Log& log = GetEngine().GetLog();
  const std::string& name = isHighlyPromotion ? _highlyJsonTxtName : _commonJsonTxtName;
  // The same limit applies when the cache is read back, so a text accepted here is not refused
  // there for its size. Exactly the limit is still accepted.
  if (contentMessage.size() > kMaxPromotionTextBytes) {
    log.Error("Promotion: refused a text of " + std::to_string(contentMessage.size()) +
              " bytes for " + name + " (at most " + std::to_string(kMaxPromotionTextBytes) + ")");
    return;
  }
  // The cache holds the text byte for byte, so it must already be the UTF-8 the reader takes.
  if (!IsUtf8Text(contentMessage)) {
    log.Error("Promotion: refused a text for " + name + " that is not UTF-8");
    return;
  }
  const fs::path& data = GetEngine().GetApplication().persistentDataPath;
  if (data.empty()) {
    log.Warning("Promotion: no data folder to keep " + name + " in");
    return;
  }
  targetFilePath = data / kCacheFolder / kJsonFolder;
  std::error_code ec;
  // The error code is not looked at: if the folder is missing afterwards, the write below fails
  // and reports why.
  fs::create_directories(targetFilePath, ec);
  // Size and encoding are the only checks made before the write. Entries are judged when the text
  // is read back, and until then the list in memory is unchanged.
  if (const std::string why = WritePromotionText(targetFilePath / name, contentMessage);
      !why.empty()) {
    log.Error("Promotion: " + ShownCachePath(name) + " " + why);
    return;
  }
  // The read takes whatever the cache holds when it runs. If a second text is written 0.1 seconds
  // after the first, the read scheduled by the first already finds the second.
  DelayTimeCallBack(kApplyDelay,
                    [this, isHighlyPromotion] { LoadAndCheckLocalJsonTxt(isHighlyPromotion); });
}

// Looks pictures up in the texture lists as last reloaded. Called directly before any reload, it
// finds only cached pictures.
void PromotionGameManager::DealMoreGameMessages(std::string_view contentMessage,
                                                std::string_view source) {
  // Cleared before parsing, so a text without a usable entry leaves the list empty rather than
  // keeping the old one.
  _commonPromotionGameList.clear();
  PromotionTextRead<MoreGameInfo> read =
      ReadMoreGameText(contentMessage, source.empty() ? _commonJsonTxtName : source);
  LogProblems(read.problems);
  for (MoreGameInfo& info : read.entries) {
    // Looked up before the test for this game, so this game's own entry also logs a missing
    // picture.
    info.commonGameIconTexture = FindPicture(false, info.textureName);
    if (!info.commonGameIconTexture) {
      GetEngine().GetLog().Error("Image Not Load");
      continue;
    }
    if (!IsSelf(info.androidGamePackageId)) {
      _commonPromotionGameList.push_back(std::move(info));
    }
  }
}

// Follows the same steps as DealMoreGameMessages. Entries whose package is installed are kept
// here, since HighlyPromotionGameInfoList filters them on each call.
void PromotionGameManager::DealPromotionMessages(std::string_view contentMessage,
                                                 std::string_view source) {
  _highlyPromotionGameList.clear();
  PromotionTextRead<HighlyPromotionGameInfo> read =
      ReadHighlyPromotionText(contentMessage, source.empty() ? _highlyJsonTxtName : source);
  LogProblems(read.problems);
  for (HighlyPromotionGameInfo& info : read.entries) {
    info.highlyGameIconTexture = FindPicture(true, info.textureName);
    if (!info.highlyGameIconTexture) {
      GetEngine().GetLog().Error("Image Not Load");
      continue;
    }
    if (!IsSelf(info.highlyGamePackageId)) {
      _highlyPromotionGameList.push_back(std::move(info));
    }
  }
}

int PromotionGameManager::LocalTextureIndex(const PromotionTextureList& list,
                                            std::string_view textureName) {
  // A name of four characters or fewer, such as ".png", would leave nothing to compare once cut.
  // "a.png" is long enough and looks for "a".
  if (textureName.size() <= kExtensionLength) {
    return -1;
  }
  const std::string wanted = WithoutExtension(textureName);
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (list[i] && list[i]->name == wanted) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

std::optional<std::string> PromotionGameManager::StorePageLink(std::string_view packageId,
                                                               std::string_view sourceTag) const {
  return GetEngine().Get<platform::AndroidBridge>().StorePageLink(settings.storeAddress, packageId,
                                                                  sourceTag);
}

bool PromotionGameManager::OpenStorePage(std::string_view packageId,
                                         std::string_view sourceTag) const {
  const std::optional<std::string> link = StorePageLink(packageId, sourceTag);
  // A refused link ends here without reaching OpenURL; otherwise the result is the bridge's own
  // answer.
  return link && GetEngine().Get<platform::AndroidBridge>().OpenURL(*link);
}

fs::path PromotionGameManager::CachedTextureFolder(bool isHighlyPromotion) const {
  const fs::path& data = GetEngine().GetApplication().persistentDataPath;
  // FindPicture takes the empty path as having no cache. Without this return the path would be
  // relative and point below the working directory.
  if (data.empty()) {
    return {};
  }
  return data / kCacheFolder / kTextureFolder /
         (isHighlyPromotion ? kHighlyTextureFolder : kCommonTextureFolder);
}

fs::path PromotionGameManager::ShippedTextPath(bool isHighlyPromotion) const {
  const std::string& name = isHighlyPromotion ? _highlyJsonTxtName : _commonJsonTxtName;
  return GetEngine().GetApplication().assetsPath / kPromotionFolder /
         (WithoutExtension(name) + std::string(kShippedTextExtension));
}

void PromotionGameManager::ReloadShippedTextures() {
  // Copying the lists shares the decoded pictures through their pointers, so a reload on this
  // branch reads no files.
  if (shippedPictures) {
    _commonLocalTexture2d = shippedPictures->common;
    _highlyLocalTexture2d = shippedPictures->highly;
    return;
  }
  const fs::path folder = GetEngine().GetApplication().assetsPath / kPromotionFolder;
  std::vector<std::string> problems;
  _commonLocalTexture2d =
      LoadPromotionPictures(folder / kCommonIconFolder, kShippedChannels, problems);
  _highlyLocalTexture2d =
      LoadPromotionPictures(folder / kHighlyIconFolder, kShippedChannels, problems);
  for (const std::string& problem : problems) {
    GetEngine().GetLog().Warning("Promotion: shipped " + PromotionEcho(problem));
  }
}

std::string PromotionGameManager::ReadShippedText(bool isHighlyPromotion) {
  const fs::path path = ShippedTextPath(isHighlyPromotion);
  PromotionFileRead read =
      ReadPromotionFile(path.parent_path(), path.filename().string(), kMaxPromotionTextBytes);
  // Failure is logged here and returned as an empty string, which the callers treat as having no
  // text.
  if (!read.bytes) {
    GetEngine().GetLog().Error("Promotion: the shipped text " + path.filename().string() + " " +
                               read.problem);
    return {};
  }
  return std::move(*read.bytes);
}

std::string PromotionGameManager::ReadListText(bool isHighlyPromotion, TextSource& source) {
  platform::Log& log = GetEngine().GetLog();
  const std::string& name = isHighlyPromotion ? _highlyJsonTxtName : _commonJsonTxtName;
  const fs::path& data = GetEngine().GetApplication().persistentDataPath;
  // Set first so that every fallback to the shipped text reports it. A first run that merely fills
  // a missing cache therefore says Shipped; Recreated is kept for a cached file that was there but
  // could not be read.
  source = TextSource::Shipped;
  if (data.empty()) {
    targetFilePath.clear();
    log.Debug("Promotion: no data folder; " + name + " is read from the shipped text");
    return ReadShippedText(isHighlyPromotion);
  }
  targetFilePath = data / kCacheFolder / kJsonFolder;
  std::error_code ec;
  if (!fs::is_directory(targetFilePath, ec)) {
    log.Debug("not dictionary   " + ShownCachePath());
    fs::create_directories(targetFilePath, ec);
    // Tests the folder itself rather than the result of create_directories, which is also false
    // when nothing new had to be made.
    if (!fs::is_directory(targetFilePath, ec)) {
      log.Error("Promotion: the cache folder " + ShownCachePath() +
                " cannot be made; the shipped text is read");
      return ReadShippedText(isHighlyPromotion);
    }
  }
  const fs::path file = targetFilePath / name;
  // symlink_status looks at the link, not its target, so a link pointing nowhere counts as
  // present. It is then refused by the read and replaced by the write below, instead of passing
  // for a cache not yet made.
  if (fs::symlink_status(file, ec).type() != fs::file_type::not_found) {
    log.Debug("Already Had");
    PromotionFileRead read = ReadPromotionFile(targetFilePath, name, kMaxPromotionTextBytes);
    if (read.bytes) {
      source = TextSource::Cache;
      return std::move(*read.bytes);
    }
    // Made again once from the shipped text, which is then what this read uses: a cache that
    // cannot be read is never tried twice in a row.
    log.Error("Promotion: " + ShownCachePath(name) + " " + read.problem +
              "; it is made again from the shipped text");
    source = TextSource::Recreated;
  } else {
    log.Debug(" not saved");
  }
  std::string shipped = ReadShippedText(isHighlyPromotion);
  // Returns before the write, so a shipped text that could not be read does not overwrite the
  // cached file with nothing.
  if (shipped.empty()) {
    return shipped;
  }
  // A failed write is only logged: the list still gets the shipped text, and the next load tries
  // the cache again.
  if (const std::string why = WritePromotionText(file, shipped); !why.empty()) {
    log.Error("Promotion: " + ShownCachePath(name) + " " + why);
  }
  return shipped;
}

std::shared_ptr<const PromotionTexture> PromotionGameManager::FindPicture(bool isHighlyPromotion,
                                                                          const std::string& name) {
  const PromotionTextureList& shipped =
      isHighlyPromotion ? _highlyLocalTexture2d : _commonLocalTexture2d;
  // Shipped pictures win and match without the extension, while the cache is searched by full
  // name. "icon7.jpg" thus takes a shipped icon7 before a cached icon7.jpg.
  if (const int index = LocalTextureIndex(shipped, name); index >= 0) {
    return shipped[static_cast<std::size_t>(index)];
  }
  const fs::path folder = CachedTextureFolder(isHighlyPromotion);
  if (folder.empty()) {
    return nullptr;
  }
  PromotionPictureLoad cached = LoadPromotionPicture(folder, name, kCachedChannels);
  if (cached.texture) {
    return cached.texture;
  }
  // A file that is simply not there stays silent here, as the caller logs the dropped entry; one
  // that was refused also logs its reason.
  if (!cached.absent) {
    GetEngine().GetLog().Warning("Promotion: cached " + PromotionEcho(name) + ": " +
                                 cached.problem);
  }
  return nullptr;
}

bool PromotionGameManager::IsSelf(std::string_view packageId) const {
  return packageId == GetEngine().GetApplication().identifier;
}

void PromotionGameManager::LogProblems(const std::vector<platform::AssetError>& problems) {
  for (const platform::AssetError& problem : problems) {
    GetEngine().GetLog().Warning("Promotion: " + PromotionEcho(problem.Message()));
  }
}

std::optional<platform::AssetError> PromotionGameManager::CheckShippedContent(
    const fs::path& assetsFolder, ShippedPromotionPictures* decoded) {
  const fs::path folder = assetsFolder / kPromotionFolder;
  PromotionTextureList common;
  PromotionTextureList highly;
  // Pictures are loaded before the texts because each text's entries are checked against them.
  if (auto error = LoadShippedPictures(folder / kCommonIconFolder, common)) {
    return error;
  }
  if (auto error = LoadShippedPictures(folder / kHighlyIconFolder, highly)) {
    return error;
  }
  if (auto error = CheckShippedText(folder, kCommonJsonTxtName, ReadMoreGameText, common, "IconUrl",
                                    kCommonIconFolder)) {
    return error;
  }
  if (auto error = CheckShippedText(folder, kHighlyJsonTxtName, ReadHighlyPromotionText, highly,
                                    "GameTextureName", kHighlyIconFolder)) {
    return error;
  }
  // Handed over only after every check has passed, so on an error decoded is left untouched.
  if (decoded != nullptr) {
    decoded->common = std::move(common);
    decoded->highly = std::move(highly);
  }
  return std::nullopt;
}
